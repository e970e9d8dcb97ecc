#pragma once
// The worker thread of an open connection. In client mode it executes the queued transactions
// one after another; in server and monitor modes it runs their receive loops. It alone touches
// the port, and hands its results to the main thread through posted messages.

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
class TModbusClient;
class TModbusConnection;
class TModbusTransaction;

// How received bytes answer a transaction: decoded into its reply buffer and classified, the
// first rule that matches winning. srUnexpectedReply (another server) means: keep listening.
TServerReply ClassifyReply(const TFrameCodec& codec, TModbusTransaction& transaction,
                           const std::uint8_t* input, int received);

class TTransactionThread {
public:
    // Starts the thread at once in the role of the connection's mode.
    explicit TTransactionThread(TModbusConnection& connection);
    // Stops the thread: the transaction in progress is finished, the waiting ones are freed
    // without events. Runs the worker's synchronous calls while it waits for it.
    virtual ~TTransactionThread();
    TTransactionThread(const TTransactionThread&) = delete;
    TTransactionThread& operator=(const TTransactionThread&) = delete;

    void Enqueue(std::unique_ptr<TModbusTransaction> transaction);
    void DiscardPendingTransactions(const TModbusClient* client);
    int CountPendingTransactions(const TModbusClient* client) const;
    void SetPriority(TThreadPriority priority);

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

    TModbusConnection& FConnection;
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
    std::atomic<int> FNativeId{0};
    std::thread FThread;
};

} // namespace quelnet
