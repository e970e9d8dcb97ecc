#pragma once
// The process's main-thread queue. Worker threads post messages that the main thread handles
// later in posting order, and run synchronous calls on the main thread while they wait.
// An application wakes the queue from its own event loop (WakeFd or the wake-up hook);
// headless programs and tests drain it with ProcessMessages or WaitAndProcess.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quelnet {

class TPostedMessage {
public:
    virtual ~TPostedMessage() = default;
    virtual void Handle() = 0;
};

class TMainThreadQueue {
public:
    static TMainThreadQueue& Instance();
    ~TMainThreadQueue();

    // The thread that handles the queue; the first caller of Instance until set otherwise.
    void SetMainThread(std::thread::id id = std::this_thread::get_id());
    bool IsMainThread() const;

    void Post(std::unique_ptr<TPostedMessage> message);
    void Post(std::function<void()> message);

    // Runs `call` on the main thread and waits for it; its exception is raised again in the
    // caller. On the main thread it runs at once.
    void Synchronize(const std::function<void()>& call);

    // Main thread: handles everything queued so far, in order. Returns how many.
    int ProcessMessages();
    // Main thread: waits up to timeoutMs for something to arrive, then handles the queue.
    int WaitAndProcess(int timeoutMs);
    // Main thread: runs only synchronous calls until `done` holds; posted messages stay queued.
    // Used while the main thread waits for a worker that may itself wait for the main thread.
    void RunSynchronousCallsUntil(const std::function<bool()>& done);
    // Wakes RunSynchronousCallsUntil and WaitAndProcess so that they look again.
    void Notify();

    // Main thread: true while it runs a synchronous call of that thread (the thread waits for
    // it), however deeply nested in other calls.
    bool IsRunningCallOf(std::thread::id caller) const;
    // Main thread: runs `action` once the running synchronous call of `caller` has returned
    // and its caller has been released.
    void AfterCallOf(std::thread::id caller, std::function<void()> action);

    // Readable while something is queued; for an event loop's socket notifier.
    int WakeFd() const { return FWakeFd; }
    // Called on the posting thread after each post; for event loops without file descriptors.
    void SetWakeUpHook(std::function<void()> hook);

private:
    struct TEntry;
    // A synchronous call being run, and what is to follow it.
    struct TRunningCall {
        std::thread::id caller;
        std::vector<std::function<void()>> after;
    };
    TMainThreadQueue();
    void Push(TEntry entry);
    bool PopAny(TEntry& entry);
    void Run(TEntry& entry);
    void ClearWakeFd();

    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TEntry> FEntries;
    std::function<void()> FWakeUpHook;
    std::thread::id FMainThread;
    int FWakeFd = -1;
    std::vector<TRunningCall> FRunningCalls; // main thread only
};

} // namespace quelnet
