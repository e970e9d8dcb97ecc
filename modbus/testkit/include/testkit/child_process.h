#pragma once
// A program run by a test: socat, a peer program, one of our tools. Its output is captured, and
// it is terminated when the test lets go of it.

#include "testkit/line_peer.h"
#include "testkit/unique_fd.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace quelnet::test {

struct ExitStatus {
    bool exited = false; // true: ended by exit with code; false: ended by signal
    int code = -1;
    int signal = 0;

    bool ExitedWith(int expected) const { return exited && code == expected; }
};

std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

class ChildProcess {
public:
    // argv[0] is looked up on PATH unless it holds a '/'. extraEnv entries ("NAME=value") are
    // added to, or replace those of, the test's environment. Standard input reads /dev/null.
    // The child leads a process group of its own, and signals go to that group.
    explicit ChildProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Terminates a child still running.
    ~ChildProcess();

    pid_t Pid() const { return pid_; }
    const std::vector<std::string>& Argv() const { return argv_; }

    // The status once the child has ended (its output read to the end), nothing on time-out.
    std::optional<ExitStatus> WaitExit(Millis timeout);
    // SIGTERM, then SIGKILL when the child has not ended after grace.
    ExitStatus Terminate(Millis grace = Millis{3000});
    bool Running();

    std::string Stdout() const;
    std::string Stderr() const;
    // True once standard output holds text; false on time-out or when output ended without it.
    bool WaitForStdout(std::string_view text, Millis timeout) const;
    bool WaitForStderr(std::string_view text, Millis timeout) const;
    // Argv, exit status and both outputs, for failure messages.
    std::string Describe() const;
    // Sends the signal to the child's process group.
    void Signal(int signal) const;

private:
    void ReadOutput(UniqueFd out, UniqueFd err);
    bool WaitForText(const std::string& output, std::string_view text, Millis timeout) const;

    std::vector<std::string> argv_;
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    UniqueFd wake_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string stdout_;
    std::string stderr_;
    bool outputEnded_ = false;
    std::thread reader_;
};

} // namespace quelnet::test
