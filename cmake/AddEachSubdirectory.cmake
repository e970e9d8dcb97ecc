# Adds every folder below the current one that has a CMakeLists.txt of its own, so that a new
# tool or benchmark needs no edit here.
function(add_each_subdirectory)
    file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list ${lists})
        get_filename_component(dir ${list} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()
