#pragma once
// A pseudo-terminal pair standing in for a serial cable: the engine opens the slave by its path,
// the test talks through the master.

#include "testkit/unique_fd.h"

#include <string>

namespace quelnet::test {

// Puts the terminal behind fd into raw mode: no echo, no line editing, no character translation.
void MakeRaw(int fd);

// Opens a terminal by path the way a test party does: read-write, not as controlling terminal,
// raw, close-on-exec; optionally non-blocking.
UniqueFd OpenLine(const std::string& path, bool nonBlocking = false);

class PtyPair {
public:
    // Both ends are raw and close-on-exec; nonBlocking applies to both ends held here.
    explicit PtyPair(bool nonBlocking = false);

    int MasterFd() const { return master_.Get(); }
    // The pair keeps its own slave descriptor open, so the master never sees a hang-up when the
    // engine closes and reopens the path.
    int SlaveFd() const { return slave_.Get(); }
    // For example "/dev/pts/3".
    const std::string& SlavePath() const { return slavePath_; }

    // Hands the master to a new owner, typically a LinePeer.
    UniqueFd ReleaseMaster() { return std::move(master_); }
    // Drops the pair's slave descriptor: once the engine closes its own, the master reads EIO.
    void CloseSlave() { slave_.Reset(); }
    // Hangs up the line: the engine's slave then reads 0 and polls POLLHUP.
    void CloseMaster() { master_.Reset(); }

private:
    UniqueFd master_;
    UniqueFd slave_;
    std::string slavePath_;
};

} // namespace quelnet::test
