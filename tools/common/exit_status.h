#pragma once
// The exit statuses of the tools, fixed: scripts and tests rely on them.

namespace tool {

inline constexpr int ExitOk = 0;
inline constexpr int ExitNoReply = 2;
inline constexpr int ExitException = 3;
inline constexpr int ExitInvalidFrame = 4;
inline constexpr int ExitUnmatched = 5;
inline constexpr int ExitUsage = 64;        // EX_USAGE
inline constexpr int ExitUnavailable = 69;  // EX_UNAVAILABLE: the port cannot be had, or is lost
inline constexpr int ExitInterrupted = 130; // ended by SIGINT, SIGTERM or SIGHUP

} // namespace tool
