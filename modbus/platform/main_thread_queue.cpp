/*
 * Runs work on one designated main thread. Other threads Post messages or Synchronize calls into a
 * shared FIFO, and each Push wakes the main loop through the eventfd, the condition variable and
 * an optional hook. The main thread drains the queue with ProcessMessages, WaitAndProcess or
 * RunSynchronousCallsUntil, and Run executes each entry, handing a synchronous call's exception
 * back to the thread waiting for it. While such a call runs, its caller's thread id sits on
 * FRunningCalls, so AfterCallOf can defer actions until that caller has been released.
 */
#include "quelnet/main_thread_queue.h"

#include "quelnet/exception_display.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace quelnet {

// A posted message, or a synchronous call whose caller waits for `done`.
struct TMainThreadQueue::TEntry {
    // Run treats an entry as a posted message only when call is null.
    std::unique_ptr<TPostedMessage> message;
    // call, error and done point into the waiting thread's Synchronize frame, which stays alive
    // until done becomes true.
    const std::function<void()>* call = nullptr;
    std::exception_ptr* error = nullptr;
    bool* done = nullptr;
    std::thread::id caller;
};

namespace {

class TFunctionMessage : public TPostedMessage {
public:
    explicit TFunctionMessage(std::function<void()> f) : FFunction(std::move(f)) {}
    void Handle() override { FFunction(); }

private:
    std::function<void()> FFunction;
};

} // namespace

TMainThreadQueue& TMainThreadQueue::Instance() {
    // Built on first use, so the thread that first calls Instance counts as the main thread until
    // SetMainThread changes it.
    static TMainThreadQueue queue;
    return queue;
}

TMainThreadQueue::TMainThreadQueue() : FMainThread(std::this_thread::get_id()) {
    // Non-blocking, so ClearWakeFd returns at once when nothing has been written.
    FWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (FWakeFd < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

TMainThreadQueue::~TMainThreadQueue() {
    close(FWakeFd);
}

void TMainThreadQueue::SetMainThread(std::thread::id id) {
    std::lock_guard lock(FMutex);
    FMainThread = id;
}

bool TMainThreadQueue::IsMainThread() const {
    std::lock_guard lock(FMutex);
    return FMainThread == std::this_thread::get_id();
}

void TMainThreadQueue::SetWakeUpHook(std::function<void()> hook) {
    std::lock_guard lock(FMutex);
    FWakeUpHook = std::move(hook);
}

void TMainThreadQueue::Push(TEntry entry) {
    std::function<void()> hook;
    {
        std::lock_guard lock(FMutex);
        FEntries.push_back(std::move(entry));
        // The hook is copied under the lock but called after it is released, so a hook that pushes
        // again does not deadlock on FMutex.
        hook = FWakeUpHook;
    }
    // Each push adds 1 to the eventfd counter; a single read in ClearWakeFd resets it however many
    // pushes came.
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(FWakeFd, &one, sizeof one);
    FChanged.notify_all();
    if (hook) {
        hook();
    }
}

void TMainThreadQueue::Post(std::unique_ptr<TPostedMessage> message) {
    TEntry entry;
    entry.message = std::move(message);
    Push(std::move(entry));
}

void TMainThreadQueue::Post(std::function<void()> message) {
    Post(std::make_unique<TFunctionMessage>(std::move(message)));
}

void TMainThreadQueue::Synchronize(const std::function<void()>& call) {
    // On the main thread the call runs inline, since queueing it would wait on a loop that this
    // same thread must run.
    if (IsMainThread()) {
        call();
        return;
    }
    std::exception_ptr error;
    bool done = false;
    TEntry entry;
    entry.call = &call;
    entry.error = &error;
    entry.done = &done;
    entry.caller = std::this_thread::get_id();
    Push(std::move(entry));
    std::unique_lock lock(FMutex);
    // done is set under FMutex in Run, so this predicate cannot miss the notify that follows.
    FChanged.wait(lock, [&] { return done; });
    lock.unlock();
    if (error) {
        std::rethrow_exception(error);
    }
}

void TMainThreadQueue::ClearWakeFd() {
    std::uint64_t count;
    [[maybe_unused]] ssize_t got = read(FWakeFd, &count, sizeof count);
}

bool TMainThreadQueue::PopAny(TEntry& entry) {
    std::lock_guard lock(FMutex);
    if (FEntries.empty()) {
        return false;
    }
    entry = std::move(FEntries.front());
    FEntries.pop_front();
    return true;
}

void TMainThreadQueue::Run(TEntry& entry) {
    if (entry.call != nullptr) {
        // Recorded before the call, so AfterCallOf reached from inside it can attach actions for
        // this caller.
        FRunningCalls.push_back({entry.caller, {}});
        try {
            (*entry.call)();
        } catch (...) {
            *entry.error = std::current_exception();
        }
        // The deferred actions are taken off before done is set and run only after the caller has
        // been woken.
        std::vector<std::function<void()>> after = std::move(FRunningCalls.back().after);
        FRunningCalls.pop_back();
        {
            std::lock_guard lock(FMutex);
            *entry.done = true;
        }
        FChanged.notify_all();
        for (const std::function<void()>& action : after) {
            try {
                action();
            } catch (...) {
                ShowException(std::current_exception(), nullptr);
            }
        }
        return;
    }
    try {
        entry.message->Handle();
    } catch (...) {
        ShowException(std::current_exception(), nullptr);
    }
}

int TMainThreadQueue::ProcessMessages() {
    ClearWakeFd();
    // Only what is queued now: a handler that posts again must not keep this loop going.
    std::size_t pending;
    {
        std::lock_guard lock(FMutex);
        pending = FEntries.size();
    }
    int handled = 0;
    TEntry entry;
    while (pending-- > 0 && PopAny(entry)) {
        Run(entry);
        // Resetting destroys the finished message now rather than when the next entry is moved in.
        entry = TEntry{};
        ++handled;
    }
    return handled;
}

int TMainThreadQueue::WaitAndProcess(int timeoutMs) {
    {
        std::unique_lock lock(FMutex);
        // Returns on the first queued entry or after timeoutMs; ProcessMessages runs either way
        // and handles none after a plain time-out.
        FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return !FEntries.empty(); });
    }
    return ProcessMessages();
}

void TMainThreadQueue::RunSynchronousCallsUntil(const std::function<bool()>& done) {
    std::unique_lock lock(FMutex);
    for (;;) {
        auto call = FEntries.begin();
        // Only synchronous calls are taken, out of queue order if need be; posted messages stay
        // for ProcessMessages.
        while (call != FEntries.end() && call->call == nullptr) {
            ++call;
        }
        if (call != FEntries.end()) {
            TEntry entry = std::move(*call);
            FEntries.erase(call);
            lock.unlock();
            Run(entry);
            lock.lock();
            continue;
        }
        // done is called without the lock, so it may use members that take FMutex.
        lock.unlock();
        if (done()) {
            return;
        }
        lock.lock();
        // The 50 ms cap rechecks done even when its condition changes without any notify.
        FChanged.wait_for(lock, std::chrono::milliseconds(50));
    }
}

bool TMainThreadQueue::IsRunningCallOf(std::thread::id caller) const {
    for (const TRunningCall& call : FRunningCalls) {
        if (call.caller == caller) {
            return true;
        }
    }
    return false;
}

void TMainThreadQueue::AfterCallOf(std::thread::id caller, std::function<void()> action) {
    for (TRunningCall& call : FRunningCalls) {
        if (call.caller == caller) {
            call.after.push_back(std::move(action));
            return;
        }
    }
    // With no running call for that caller, the action runs at once.
    action();
}

void TMainThreadQueue::Notify() {
    { std::lock_guard lock(FMutex); }
    FChanged.notify_all();
}

} // namespace quelnet
