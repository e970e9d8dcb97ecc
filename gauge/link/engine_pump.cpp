#include "engine_pump.h"

#include "quelnet/main_thread_queue.h"

namespace gauge::link {

using quelnet::TMainThreadQueue;

EnginePump::EnginePump(QObject* parent)
    : QObject(parent), FNotifier(TMainThreadQueue::Instance().WakeFd(), QSocketNotifier::Read) {
    // The queue catches and shows what its messages raise, so nothing crosses the event loop.
    // A modal box shown from a message runs a nested loop that keeps handling the queue: a
    // server's worker waiting for the GUI thread is never left hanging.
    connect(&FNotifier, &QSocketNotifier::activated, this,
            [] { TMainThreadQueue::Instance().ProcessMessages(); });
}

} // namespace gauge::link
