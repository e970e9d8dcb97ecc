#pragma once
// A pseudo-terminal pair of the simulator's own: it serves the master end, and a symbolic link
// names the other end for a client to open as it would open a serial port.

#include <string>

namespace gauge_sim {

class PtyLink {
public:
    // Opens the pair in raw mode. Raises std::system_error when the system refuses.
    PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;
    // Removes the link, when it still names this pair, and closes both ends.
    ~PtyLink();

    int MasterFd() const { return FMaster; }
    const std::string& FarEnd() const { return FFarEnd; }
    // Makes `link` name the far end; a symbolic link already there (left by an earlier run) is
    // replaced, anything else is not touched. Raises std::runtime_error.
    void Publish(const std::string& link);

private:
    int FMaster = -1;
    // Held open so that the master never sees a hang-up while clients come and go.
    int FSlave = -1;
    std::string FFarEnd;
    std::string FLink;
};

} // namespace gauge_sim
