/*
 * Starts a program with posix_spawnp as the leader of its own process group, captures its standard
 * output and error through two pipes drained by a background thread, and reaps it by polling
 * waitpid. The constructor spawns the child and then starts the reader thread. WaitExit records
 * the exit status once, then waits, for a bounded time, for the reader to see both pipes end, so
 * Stdout and Stderr are complete after an exit. The captured text, the end-of-output flag and the
 * condition variable are shared between the reader thread and callers under mutex_. The destructor
 * terminates a child not yet reaped, wakes the reader through an eventfd and joins it.
 */
#include "testkit/child_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

// The test process's own environment, the base that MergedEnvironment copies from.
extern char** environ;

namespace quelnet::test {
namespace {

// How often an unfinished child is looked at while waiting for it.
constexpr Millis kReapPoll{2};
// Output that a child's own children keep open is not waited for longer than this.
constexpr Millis kOutputDrain{2000};

// Takes the error code as a parameter because posix_spawnp returns its error instead of setting
// errno.
[[noreturn]] void ThrowErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // The name keeps its '=', so "PATH" does not match "PATHX"; for "PATH=/bin", find gives 4
        // and the prefix is "PATH=". Without '=', find's npos plus one wraps to 0.
        const auto name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& e : extra) {
            // An inherited entry is dropped when any extra entry has the same name. Extras are
            // appended afterwards in their given order, so duplicate names within extra are all
            // kept.
            replaced = replaced || std::string_view(e).substr(0, e.find('=') + 1) == name;
        }
        if (!replaced) {
            merged.emplace_back(text);
        }
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The pointers point into strings, which must not change or go away while they are used. The
// trailing null ends the array as argv and envp require.
std::vector<char*> CPointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Destroys the spawn attributes and file actions on every path, including the throws that follow
// their setup.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

} // namespace

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    if (status.exited) {
        return out << "exit code " << status.code;
    }
    return out << "signal " << status.signal << " (" << strsignal(status.signal) << ")";
}

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv)
    : argv_(std::move(argv)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (argv_.empty()) {
        throw std::invalid_argument("ChildProcess needs a program");
    }
    if (!wake_.Valid()) {
        ThrowErrno(errno, "eventfd");
    }
    int outPipe[2];
    int errPipe[2];
    // Both pipes are close-on-exec so no stray copy reaches the child; dup2 clears that flag on
    // descriptors 1 and 2, which stay open across exec.
    if (::pipe2(outPipe, O_CLOEXEC) < 0) {
        ThrowErrno(errno, "pipe2");
    }
    // Wrapped at once so a later throw closes them.
    UniqueFd outRead(outPipe[0]);
    UniqueFd outWrite(outPipe[1]);
    if (::pipe2(errPipe, O_CLOEXEC) < 0) {
        ThrowErrno(errno, "pipe2");
    }
    UniqueFd errRead(errPipe[0]);
    UniqueFd errWrite(errPipe[1]);

    SpawnSetup setup;
    // Standard input comes from /dev/null, so the child reads end-of-file at once instead of the
    // test's terminal.
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, outWrite.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, errWrite.Get(), STDERR_FILENO);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Dispositions the test may have changed (an ignored SIGPIPE survives exec) are reset in the
    // child, and the empty mask unblocks every signal there.
    for (int s : {SIGPIPE, SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&defaults, s);
    }
    posix_spawnattr_setsigmask(&setup.attr, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    // Group 0 makes the child's group id its own pid, which Signal relies on when it sends to
    // -pid_.
    posix_spawnattr_setpgroup(&setup.attr, 0);
    posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETPGROUP);

    // Copied because CPointers needs writable strings, while argv_ stays intact for Argv and
    // Describe.
    std::vector<std::string> args = argv_;
    std::vector<std::string> env = MergedEnvironment(extraEnv);
    const std::vector<char*> argp = CPointers(args);
    const std::vector<char*> envp = CPointers(env);
    const int error =
        ::posix_spawnp(&pid_, argp[0], &setup.actions, &setup.attr, argp.data(), envp.data());
    if (error != 0) {
        ThrowErrno(error, "spawn " + argv_[0]);
    }
    // The parent's write ends are closed so the reader sees end-of-file once the child and any
    // descendants holding the pipes have closed them; otherwise the reads would never end.
    outWrite.Reset();
    errWrite.Reset();
    reader_ = std::thread([this, out = std::move(outRead), err = std::move(errRead)]() mutable {
        ReadOutput(std::move(out), std::move(err));
    });
}

// Terminate reaps the child first. The eventfd write then ends the reader's poll even when a
// descendant still holds a pipe open, so join cannot hang on that.
ChildProcess::~ChildProcess() {
    if (!status_) {
        Terminate();
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof one);
    reader_.join();
}

// Polls waitpid without blocking every kReapPoll until the deadline; with a timeout of 100 ms and
// an exit at 30 ms, about 15 checks run. Once status_ is set, the loop is skipped and the cached
// status is returned, since the reaped pid can't be waited for again.
std::optional<ExitStatus> ChildProcess::WaitExit(Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        int raw = 0;
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            ExitStatus status;
            status.exited = WIFEXITED(raw);
            // A child ended by a signal gets code -1; a child that exited gets signal 0.
            status.code = status.exited ? WEXITSTATUS(raw) : -1;
            status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
            status_ = status;
            break;
        }
        // 0 means still running; EINTR just retries.
        if (done < 0 && errno != EINTR) {
            ThrowErrno(errno, "waitpid");
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kReapPoll);
    }
    std::unique_lock lock(mutex_);
    // Bounded because a descendant holding a pipe could keep outputEnded_ false indefinitely; the
    // status is returned either way.
    changed_.wait_for(lock, kOutputDrain, [&] { return outputEnded_; });
    return status_;
}

// An already reaped child gets no signal. Otherwise SIGTERM goes first and SIGKILL follows after
// grace (3000 ms by default); the loop then resends SIGKILL every 10 s until the child is reaped.
ExitStatus ChildProcess::Terminate(Millis grace) {
    if (!status_) {
        Signal(SIGTERM);
        if (!WaitExit(grace)) {
            Signal(SIGKILL);
        }
    }
    while (!WaitExit(Millis{10000})) {
        Signal(SIGKILL);
    }
    return *status_;
}

// A zero timeout makes one non-blocking check. It also records the status on exit and can then
// block up to kOutputDrain waiting for the output to end.
bool ChildProcess::Running() {
    return !WaitExit(Millis{0});
}

// A negative pid addresses the whole process group whose id is pid_.
void ChildProcess::Signal(int signal) const {
    // The group is still ours: the child is not reaped before its status is taken.
    ::kill(-pid_, signal);
}

// Returns a copy under the lock, since the reader thread appends concurrently.
std::string ChildProcess::Stdout() const {
    std::lock_guard lock(mutex_);
    return stdout_;
}

std::string ChildProcess::Stderr() const {
    std::lock_guard lock(mutex_);
    return stderr_;
}

bool ChildProcess::WaitForStdout(std::string_view text, Millis timeout) const {
    return WaitForText(stdout_, text, timeout);
}

bool ChildProcess::WaitForStderr(std::string_view text, Millis timeout) const {
    return WaitForText(stderr_, text, timeout);
}

// The predicate rereads output under the lock on each wake-up and also stops once output has
// ended. The final find decides, so text that arrived just before the end still counts. Empty text
// is found at once.
bool ChildProcess::WaitForText(const std::string& output, std::string_view text,
                               Millis timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout,
                      [&] { return outputEnded_ || output.find(text) != std::string::npos; });
    return output.find(text) != std::string::npos;
}

// status_ is read without reaping, so "running" only means that WaitExit has not yet seen the
// exit.
std::string ChildProcess::Describe() const {
    std::ostringstream text;
    text << "command:";
    for (const std::string& arg : argv_) {
        text << ' ' << arg;
    }
    text << "\nstatus: ";
    if (status_) {
        text << *status_;
    } else {
        text << "running";
    }
    text << "\nstdout:\n" << Stdout() << "\nstderr:\n" << Stderr() << '\n';
    return text.str();
}

// Reads whichever pipe has data until both have ended or the eventfd fires. It then sets
// outputEnded_ and notifies, which releases WaitExit and WaitForText.
void ChildProcess::ReadOutput(UniqueFd out, UniqueFd err) {
    char buffer[4096];
    while (out.Valid() || err.Valid()) {
        pollfd fds[3] = {{out.Get(), POLLIN, 0}, {err.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // The wake is checked before reading, so after the destructor signals, unread output is
        // dropped.
        if (fds[2].revents != 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            UniqueFd& fd = i == 0 ? out : err;
            const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
            if (got <= 0) {
                // A read interrupted by EINTR keeps the descriptor; end-of-file or any other error
                // closes it.
                if (got == 0 || errno != EINTR) {
                    fd.Reset();
                }
                continue;
            }
            std::lock_guard lock(mutex_);
            (i == 0 ? stdout_ : stderr_).append(buffer, static_cast<std::size_t>(got));
            // Notifies after each chunk so waiters recheck for their text.
            changed_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    outputEnded_ = true;
    changed_.notify_all();
}

} // namespace quelnet::test
