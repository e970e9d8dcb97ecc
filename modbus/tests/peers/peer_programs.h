#pragma once
// Where the peer tests find the programs they run. The build passes each path as a compile
// definition of quelnet_peer_tests (peers/CMakeLists.txt); a program built here is named by its
// target's file, so the tests always run the one built with them.

#include <string>
#include <vector>

namespace quelnet::test {

// A command line, and one made of two.
using Args = std::vector<std::string>;

inline Args Join(Args head, const Args& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

namespace peers {

inline constexpr const char* kLibmodbusServer = QUELNET_LIBMODBUS_PEER_SERVER;
inline constexpr const char* kLibmodbusClient = QUELNET_LIBMODBUS_PEER_CLIENT;
// The pymodbus peers are scripts run by this interpreter.
inline constexpr const char* kPython = QUELNET_PEER_PYTHON;
inline constexpr const char* kPymodbusServer = QUELNET_PYMODBUS_PEER_SERVER;
inline constexpr const char* kPymodbusClient = QUELNET_PYMODBUS_PEER_CLIENT;
inline constexpr const char* kMbpoll = QUELNET_MBPOLL;
#ifdef QUELNET_MODBUS_SERIAL
// Our own command-line tools.
inline constexpr const char* kModbusSerial = QUELNET_MODBUS_SERIAL;
inline constexpr const char* kGaugeSim = QUELNET_GAUGE_SIM;
#endif

} // namespace peers
} // namespace quelnet::test
