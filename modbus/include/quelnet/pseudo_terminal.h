#pragma once
// A pseudo-terminal pair standing in for a serial cable: a program opens the slave by its path
// as it would open a serial port, and the other party talks through the master. Simulated
// devices serve their line this way, and tests use it as a null-modem cable. Linux: openpty.

#include <string>

namespace quelnet {

// Puts the terminal behind fd into raw mode: no echo, no line editing, no character translation.
// Raises std::system_error.
void MakeRaw(int fd);

class TPseudoTerminal {
public:
    // Opens the pair; both ends are raw and close-on-exec, and non-blocking when asked. Raises
    // std::system_error when the system refuses.
    explicit TPseudoTerminal(bool nonBlocking = false);
    // Closes the ends it still holds.
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;
    TPseudoTerminal(TPseudoTerminal&& other) noexcept;
    TPseudoTerminal& operator=(TPseudoTerminal&& other) noexcept;

    int MasterFd() const { return FMaster; }
    // The pair keeps its own slave descriptor open, so the master never sees a hang-up while
    // the programs that open the path close and reopen it.
    int SlaveFd() const { return FSlave; }
    // For example "/dev/pts/3".
    const std::string& SlavePath() const { return FSlavePath; }

    // Hands the master to a new owner, who closes it.
    int ReleaseMaster();
    // Drops the pair's slave descriptor: once the other programs close theirs, the master reads
    // EIO.
    void CloseSlave();
    // Hangs up the line: the slave's readers then read 0 and poll POLLHUP.
    void CloseMaster();

private:
    int FMaster = -1;
    int FSlave = -1;
    std::string FSlavePath;
};

} // namespace quelnet
