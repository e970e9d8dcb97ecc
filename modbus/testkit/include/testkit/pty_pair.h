#pragma once
// A pseudo-terminal pair standing in for a serial cable: the engine opens the slave by its path,
// the test talks through the master. The engine's pair, with the master handed out as a
// descriptor that closes itself.

#include "quelnet/pseudo_terminal.h"
#include "testkit/unique_fd.h"

#include <string>

namespace quelnet::test {

using quelnet::MakeRaw;

// Opens a terminal by path the way a test party does: read-write, not as controlling terminal,
// raw, close-on-exec; optionally non-blocking.
UniqueFd OpenLine(const std::string& path, bool nonBlocking = false);

class PtyPair : public TPseudoTerminal {
public:
    // Both ends are raw and close-on-exec; nonBlocking applies to both ends held here.
    explicit PtyPair(bool nonBlocking = false) : TPseudoTerminal(nonBlocking) {}

    // Hands the master to a new owner, typically a LinePeer.
    UniqueFd ReleaseMaster() { return UniqueFd(TPseudoTerminal::ReleaseMaster()); }
};

} // namespace quelnet::test
