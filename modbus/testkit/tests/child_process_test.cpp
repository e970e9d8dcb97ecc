/*
 * Checks three things about a child process: that its stdout, stderr and exit code are captured;
 * that Terminate falls back to SIGKILL for a child that ignores SIGTERM; and that a program that
 * cannot be started makes the constructor throw std::system_error.
 */
#include "testkit/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <system_error>

namespace quelnet::test {
namespace {

using namespace std::chrono_literals;

TEST(ChildProcessTest, CapturesBothOutputsAndTheExitCode) {
    ChildProcess child({"sh", "-c", "echo out; echo err >&2; exit 7"});

    const auto status = child.WaitExit(10s);

    ASSERT_TRUE(status.has_value()) << child.Describe();
    EXPECT_TRUE(status->ExitedWith(7)) << child.Describe();
    EXPECT_EQ(child.Stdout(), "out\n");
    EXPECT_EQ(child.Stderr(), "err\n");
}

TEST(ChildProcessTest, TerminateKillsAChildThatIgnoresSigterm) {
    ChildProcess polite({"sleep", "30"});
    ChildProcess stubborn({"sh", "-c", "trap '' TERM; echo armed; sleep 30"});
    // Waiting for "armed" makes sure the trap is in place before Terminate sends SIGTERM; without
    // it the shell could die of SIGTERM and the test would not show the SIGKILL path.
    ASSERT_TRUE(stubborn.WaitForStdout("armed", 10s)) << stubborn.Describe();

    const ExitStatus politeEnd = polite.Terminate();
    // The polite child uses Terminate's default grace, while the stubborn one gets 200 ms before
    // it is killed.
    const ExitStatus stubbornEnd = stubborn.Terminate(200ms);

    EXPECT_FALSE(politeEnd.exited);
    EXPECT_EQ(politeEnd.signal, SIGTERM);
    EXPECT_FALSE(stubbornEnd.exited);
    EXPECT_EQ(stubbornEnd.signal, SIGKILL);
}

TEST(ChildProcessTest, AProgramThatCannotBeStartedThrows) {
    EXPECT_THROW(ChildProcess({"/nonexistent/quelnet-no-such-program"}), std::system_error);
}

} // namespace
} // namespace quelnet::test
