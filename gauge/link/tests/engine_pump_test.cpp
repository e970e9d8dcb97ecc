/*
 * These tests check TMainThreadQueue while the fixture's engine scope and EnginePump are alive.
 * Work posted from a worker thread must run on the GUI thread in the order it was posted. A worker
 * blocked in Synchronize must be served, and an exception thrown by the synchronized call must
 * reach the worker. QTest::qWaitFor spins Qt's event loop on the test thread while it waits.
 */
#include "link/engine_pump.h"
#include "quelnet/clock_resolution.h"
#include "quelnet/main_thread_queue.h"

#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace gauge::link {
namespace {

using quelnet::TMainThreadQueue;

constexpr int WaitMs = 10000;

class EnginePumpTest : public testing::Test {
protected:
    quelnet::TEngineScope engine;
    EnginePump pump;
};

TEST_F(EnginePumpTest, PostedMessagesRunOnTheGuiThreadInOrder) {
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<int> order;
    bool onGui = true;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            TMainThreadQueue::Instance().Post([&, i] {
                order.push_back(i);
                onGui = onGui && std::this_thread::get_id() == gui;
            });
        }
    });
    // The worker only queues the 50 posts, so joining it first cannot block on the GUI thread; the
    // posts are then run while qWaitFor handles events.
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 50; }, WaitMs));
    EXPECT_TRUE(onGui);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

// A server's worker waits for the GUI thread to build each reply.
TEST_F(EnginePumpTest, AWorkerWaitingForTheGuiThreadIsServed) {
    std::atomic<int> answer = 0;
    std::atomic<bool> raised = false;
    std::thread worker([&] {
        // The second Synchronize expects the exception thrown on the GUI thread to come back to
        // the worker, where the catch records it.
        TMainThreadQueue::Instance().Synchronize([&] { answer = 42; });
        try {
            TMainThreadQueue::Instance().Synchronize([] { throw std::runtime_error("refused"); });
        } catch (const std::runtime_error&) {
            raised = true;
        }
    });
    // The wait comes before the join. Joining first would block the GUI thread while the worker
    // waits in Synchronize for that same thread.
    const bool done = QTest::qWaitFor([&] { return raised.load(); }, WaitMs);
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(answer, 42);
}

} // namespace
} // namespace gauge::link
