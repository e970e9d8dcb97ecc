#pragma once
// A pseudo-terminal pair of the simulator's own: it serves the master end, and a symbolic link
// names the other end for a client to open as it would open a serial port.

#include "quelnet/pseudo_terminal.h"

#include <string>

namespace gauge::sim {

class PtyLink {
public:
    // Opens the pair in raw mode. Raises std::system_error when the system refuses.
    PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;
    // Removes the link, when it still names this pair, and closes both ends.
    ~PtyLink();

    int MasterFd() const { return FPair.MasterFd(); }
    const std::string& FarEnd() const { return FPair.SlavePath(); }
    // Makes `link` name the far end. A link that another simulated gauge serves is refused; a
    // symbolic link left by an earlier run is replaced; anything else is not touched. Beside
    // the link, LINK.lock marks it as served while this object lives. Raises
    // std::runtime_error.
    void Publish(const std::string& link);

private:
    // The pair keeps its slave open, so that the master never sees a hang-up while clients
    // come and go.
    quelnet::TPseudoTerminal FPair;
    std::string FLink;
    int FLockFd = -1;
};

} // namespace gauge::sim
