#pragma once
// The worker thread of an open connection. In client mode it executes the queued transactions
// one after another; in server and monitor modes it runs their receive loops. It alone touches
// the port, through the line its connection hands it, and hands its results to the main thread
// through its host.

#include "quelnet/modbus_transaction.h"
#include "quelnet/modbus_types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quelnet {

class TFrameCodec;
class TLineIO;
class TModbusClient;

// What the worker needs of its connection besides the line: the codec, the timing settings
// read at each use, and the hand-offs to the main thread.
class TWorkerHost {
public:
    virtual const TFrameCodec& Codec() const = 0;
    virtual std::uint32_t MaxRetries() const = 0;
    virtual std::uint32_t ReceiveTimeout() const = 0;
    virtual std::uint32_t RefetchDelay() const = 0;
    virtual std::uint32_t SendTimeout() const = 0;
    virtual std::uint32_t TurnaroundDelay() const = 0;
    virtual std::uint32_t RealSilentInterval() const = 0;
    virtual bool EchoQueryBeforeReply() const = 0;

    // Posted: the main thread handles them later, in posting order.
    virtual bool WantsFrameCopy(bool sent) const = 0;
    virtual void PostFrameCopy(bool sent, TFrameData data) = 0;
    virtual void PostTransactionDone(std::shared_ptr<TModbusTransaction> transaction) = 0;
    virtual void PostCapturedFrame(TInspectCapturedFrameEventArgs args) = 0;
    virtual void PostLineLost() = 0;
    // Whether OnLineLost has a handler to tell; without one the loss goes to the exception
    // display.
    virtual bool WantsLineLost() const = 0;
    // Synchronous: run on the main thread while the worker waits.
    virtual void InvalidFrameDiscard() = 0;
    virtual void ProcessRemoteTransaction(TModbusTransaction& transaction) = 0;
    virtual void ShowException(std::exception_ptr error) = 0;

protected:
    ~TWorkerHost() = default;
};

// How received bytes answer a transaction: decoded into its reply buffer and classified, the
// first rule that matches winning. srUnexpectedReply (another server) means: keep listening.
TServerReply ClassifyReply(const TFrameCodec& codec, TModbusTransaction& transaction,
                           const std::uint8_t* input, int received);

class TTransactionThread {
public:
    // Starts the thread at once in the role of the codec's connection mode.
    TTransactionThread(TWorkerHost& host, TLineIO& line, TThreadPriority priority);
    // Stops the thread: waits and pauses end at once, the transaction in progress ends without
    // further attempts, the waiting ones are freed without events. Runs the worker's
    // synchronous calls while it waits for it.
    virtual ~TTransactionThread();
    TTransactionThread(const TTransactionThread&) = delete;
    TTransactionThread& operator=(const TTransactionThread&) = delete;

    void Enqueue(std::unique_ptr<TModbusTransaction> transaction);
    void DiscardPendingTransactions(const TModbusClient* client);
    // The number waiting; with a server address, those for that address.
    int CountPendingTransactions(int address = -1) const;
    void SetPriority(TThreadPriority priority);
    // Asks the thread to end after what it is doing now, cutting its waits short.
    void RequestStop();
    // The line is gone: requests still get their answer (no reply) without touching it.
    bool LineLost() const { return FLineLost.load(); }
    std::thread::id Id() const { return FThread.get_id(); }

protected:
    // Shows the current exception on the main thread and waits until it has been shown.
    virtual void HandleException();

private:
    void Execute();
    void ClientExecute();
    void ServerExecute();
    void MonitorExecute();
    void ExecuteTransaction(std::shared_ptr<TModbusTransaction> transaction);
    void ExecuteAttempts(TModbusTransaction& transaction);
    int ReceiveReply(int querySize);
    void CompleteWithoutLine(std::shared_ptr<TModbusTransaction> transaction);
    void FinishTransaction(std::shared_ptr<TModbusTransaction> transaction);
    void PostFrameCopy(bool sent, const std::uint8_t* bytes, int count);
    void LoseLine();
    bool TakeNext(std::unique_ptr<TModbusTransaction>& transaction);
    void WaitForWork();
    bool Terminated() const { return FTerminated.load(); }

    TWorkerHost& FHost;
    TLineIO& FLine;
    const TFrameCodec& FCodec;
    const TConnectionMode FMode;
    const int FInterimBufferSize;
    std::vector<std::uint8_t> FInputBuffer;
    std::vector<std::uint8_t> FOutputBuffer;

    mutable std::mutex FQueueLock;
    std::deque<std::unique_ptr<TModbusTransaction>> FTransactionQueue;
    std::mutex FEventLock;
    std::condition_variable FEvent;
    bool FEventSet = false;

    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FLineLost{false};
    std::atomic<int> FNativeId{0};
    std::thread FThread;
};

} // namespace quelnet
