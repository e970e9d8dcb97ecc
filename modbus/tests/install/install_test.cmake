# Installs the engine into a fresh prefix, builds the consumer in SOURCE_DIR against it with
# find_package(Quelnet), runs it and checks what it prints. Private headers must stay out.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component quelnet)
foreach(private transaction_thread.h modbus_requests.h client_reply.h line_io.h serial_port.h
                frame_split.h frame_length.h)
    if(EXISTS ${prefix}/include/quelnet/${private})
        message(FATAL_ERROR "the private header ${private} was installed")
    endif()
endforeach()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/quelnet_consumer)
if(NOT output STREQUAL "01 03 00 00 00 12 C5 C7\nCould not open serial port\n")
    message(FATAL_ERROR "unexpected output:\n${output}")
endif()
