/*
 * Checks that each of the three signals, raised in the test process, arrives as
 * terminationRequested instead of ending it, and that a second takeover throws while one is held.
 */
#include "app/termination_signals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

namespace gauge::app {
namespace {

TEST(TerminationSignalsTest, EachSignalArrivesOnTheEventLoopInsteadOfEndingTheProcess) {
    TerminationSignals termination;
    QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        spy.clear();
        ASSERT_EQ(std::raise(signalNumber), 0);
        // The emit needs the event loop; spy.wait runs it until the notifier fires, for up to 20
        // s.
        ASSERT_TRUE(spy.count() == 1 || spy.wait(20000));
        EXPECT_EQ(spy.at(0).at(0).toInt(), signalNumber);
    }
}

TEST(TerminationSignalsTest, OnlyOneTakeOverAtATime) {
    TerminationSignals termination;
    EXPECT_THROW(TerminationSignals(), std::logic_error);
}

} // namespace
} // namespace gauge::app
