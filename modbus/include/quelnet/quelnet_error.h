/*
 * Declares the engine's exception type, which carries a text and can fill its "%d" placeholders
 * with one or two numbers, together with the fixed message texts thrown with it. A caller passes
 * one of the msg constants as the format, with the numbers that its placeholders ask for. The
 * texts that have no placeholder go to the string constructor as they are.
 */
#pragma once
// The engine's one exception class and the fixed texts it carries.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quelnet {

// As a std::runtime_error, the filled text is what what() returns, and any handler that catches
// std::exception also catches this type.
class EQuelnetError : public std::runtime_error {
public:
    explicit EQuelnetError(const std::string& message) : std::runtime_error(message) {}
    // Fills the message's "%d" placeholders, in order, with the given numbers.
    EQuelnetError(const char* format, std::int64_t value);
    // The first number fills the first "%d" and the second fills the next: ValueRange with 1 and
    // 125 gives "Value must be between 1 and 125".
    EQuelnetError(const char* format, std::int64_t first, std::int64_t second);
};

// Texts that users and callers see; kept verbatim, "%d" is filled with a number.
namespace msg {
// TModbusBuffer throws this when a put or get would reach past its capacity.
inline constexpr const char* NotEnoughSpace =
    "There is not enough space in the buffer to perform the requested action";
// TModbusBuffer::SetPosition and SetSize throw these two texts with the value they rejected.
inline constexpr const char* InvalidPosition = "Buffer position is invalid (%d)";
inline constexpr const char* InvalidSize = "Buffer size is invalid (%d)";
inline constexpr const char* EncodeFailed = "Failed to encode frame";
inline constexpr const char* DecodeFailed = "Failed to decode frame";
inline constexpr const char* CouldNotOpen = "Could not open serial port";
inline constexpr const char* InitBuffersFailed = "Failed to initialize serial I/O buffers";
inline constexpr const char* InitTimeoutsFailed = "Failed to initialize communication timeouts";
inline constexpr const char* InitEventMaskFailed = "Failed to initialize serial event mask";
inline constexpr const char* UpdateDcbFailed = "Failed to update device control block";
inline constexpr const char* MustNotBeActive =
    "Connection must NOT be active for the requested action to be performed";
inline constexpr const char* MustBeActive =
    "Connection MUST be active for the requested action to be performed";
inline constexpr const char* FlowControlInvalid =
    "Flow control is not valid for the requested action to be performed";
inline constexpr const char* ValueRange = "Value must be between %d and %d";
inline constexpr const char* DiscreteCount = "Discrete i/o count must be between 1 and %d";
inline constexpr const char* DiscreteStart = "Starting discrete i/o index is invalid (%d)";
inline constexpr const char* RegisterCount = "Register count must be between 1 and %d";
inline constexpr const char* RegisterStart = "Starting register index is invalid (%d)";
inline constexpr const char* RegisterIndex = "Register index is invalid (%d)";
inline constexpr const char* FileRecordRegCount = "Register count is invalid (%d)";
inline constexpr const char* NoActiveConnection = "There is no active connection";
inline constexpr const char* ClientMustBeDisconnected = "Client must be disconnected";
inline constexpr const char* NoActiveTransaction = "There is no active transaction";
inline constexpr const char* ServerTransactionAssertion =
    "Assertion failed: the server has no transaction (Source/Quelnet/modbus_server.cpp)";
inline constexpr const char* ServerConnectionAssertion =
    "Assertion failed: the server has no connection (Source/Quelnet/modbus_server.cpp)";
inline constexpr const char* DiagnosticNotRecognized = "Diagnostic action was not recognized";
inline constexpr const char* FileRecordListInvalid = "File record list is empty or invalid";
inline constexpr const char* InvalidRequestDataSize = "Invalid request data size (%d)";
inline constexpr const char* InternalError = "Internal error";
// Texts of the Modbus exception codes, indexed by code; codes above 8 take the text of 0.
inline constexpr const char* ExceptionCodeTexts[] = {
    "Unknown exception code", "Illegal command",      "Illegal data address",
    "Illegal data value",     "Server failure",       "Acknowledge",
    "Server is busy",         "Negative acknowledge", "Memory parity error"};
inline constexpr const char* ClockResolution = "Failed to enhance system clock resolution";
} // namespace msg

} // namespace quelnet
