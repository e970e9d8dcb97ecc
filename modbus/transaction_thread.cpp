/*
 * Runs a connection's Modbus exchanges on a dedicated worker thread. The main thread queues
 * transactions with Enqueue and wakes the worker through a flag and a condition variable. In
 * client mode the worker takes transactions one at a time: it encodes the query, sends it,
 * receives and classifies replies, retries failed attempts up to the host's limit, and posts frame
 * copies and completions through the host. Errors are shown through a synchronous call on the main
 * thread, and a lost line is reported once, after which requests complete with no reply.
 */
#include "transaction_thread.h"

#include "line_io.h"
#include "quelnet/frame_codec.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/quelnet_error.h"
#include "serial_port.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace quelnet {
namespace {

// Maps a priority to a process nice value (lower means more CPU priority); a priority past
// tpTimeCritical uses its entry.
int NiceValue(TThreadPriority priority) {
    static constexpr int values[] = {19, 10, 5, 0, -5, -10, -15};
    return values[std::min<int>(priority, tpTimeCritical)];
}

} // namespace

TTransactionThread::TTransactionThread(TWorkerHost& host, TLineIO& line, TThreadPriority priority)
    : FHost(host), FLine(line), FCodec(host.Codec()), FMode(FCodec.ConnectionMode()),
      FInterimBufferSize(FCodec.MaxRawFrameSize()),
      FInputBuffer(static_cast<std::size_t>(FInterimBufferSize)),
      FOutputBuffer(static_cast<std::size_t>(FInterimBufferSize)) {
    // The worker records its kernel thread id first so SetPriority can target it. At the end it
    // marks itself finished and notifies the main queue, so a destructor waiting for FFinished
    // sees the change.
    FThread = std::thread([this, priority] {
        FNativeId = static_cast<int>(gettid());
        SetPriority(priority);
        Execute();
        FFinished = true;
        TMainThreadQueue::Instance().Notify();
    });
}

// Stops the line so blocking I/O returns, and sets the event so a worker sleeping in WaitForWork
// wakes and sees FTerminated.
void TTransactionThread::RequestStop() {
    FTerminated = true;
    FLine.Stop();
    {
        std::lock_guard lock(FEventLock);
        FEventSet = true;
    }
    FEvent.notify_one();
}

TTransactionThread::~TTransactionThread() {
    RequestStop();
    std::this_thread::yield();
    TMainThreadQueue& queue = TMainThreadQueue::Instance();
    // On the main thread a plain join could hang while the worker waits in Synchronize, so
    // synchronous calls are served until the worker has finished.
    if (queue.IsMainThread()) {
        // The worker may be waiting for the main thread right now.
        queue.RunSynchronousCallsUntil([this] { return FFinished.load(); });
    }
    FThread.join();
    // Transactions still queued are discarded without a completion.
    std::lock_guard lock(FQueueLock);
    FTransactionQueue.clear();
}

void TTransactionThread::SetPriority(TThreadPriority priority) {
    const int tid = FNativeId.load();
    // FNativeId stays 0 until the worker has started; in that case nothing changes.
    if (tid != 0) {
        // Raising the priority needs privileges; without them the thread keeps its own.
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceValue(priority));
    }
}

// The transaction is queued before the event is set, so the woken worker finds it; the flag also
// catches a notify sent before the worker starts waiting.
void TTransactionThread::Enqueue(std::unique_ptr<TModbusTransaction> transaction) {
    {
        std::lock_guard lock(FQueueLock);
        FTransactionQueue.push_back(std::move(transaction));
    }
    {
        std::lock_guard lock(FEventLock);
        FEventSet = true;
    }
    FEvent.notify_one();
}

// A null client discards every queued transaction; otherwise only those from that client.
void TTransactionThread::DiscardPendingTransactions(const TModbusClient* client) {
    std::lock_guard lock(FQueueLock);
    if (client == nullptr) {
        FTransactionQueue.clear();
        return;
    }
    std::erase_if(FTransactionQueue, [client](const auto& t) { return t->Originator == client; });
}

// A negative address counts all pending transactions.
int TTransactionThread::CountPendingTransactions(int address) const {
    std::lock_guard lock(FQueueLock);
    if (address < 0) {
        return static_cast<int>(FTransactionQueue.size());
    }
    return static_cast<int>(
        std::count_if(FTransactionQueue.begin(), FTransactionQueue.end(),
                      [address](const auto& t) { return t->Info.Address == address; }));
}

bool TTransactionThread::TakeNext(std::unique_ptr<TModbusTransaction>& transaction) {
    std::lock_guard lock(FQueueLock);
    if (FTransactionQueue.empty()) {
        return false;
    }
    transaction = std::move(FTransactionQueue.front());
    FTransactionQueue.pop_front();
    return true;
}

// The flag is consumed under the lock, so several Enqueue calls before one wake-up lead to a
// single pass, which drains the whole queue.
void TTransactionThread::WaitForWork() {
    std::unique_lock lock(FEventLock);
    FEvent.wait(lock, [this] { return FEventSet; });
    FEventSet = false;
}

// Only meaningful inside a catch handler, where current_exception holds the error; the host shows
// it on the main thread.
void TTransactionThread::HandleException() {
    const std::exception_ptr error = std::current_exception();
    TMainThreadQueue::Instance().Synchronize([this, error] { FHost.ShowException(error); });
}

// The port is gone: say so once — to OnLineLost where a handler listens, else through the
// exception display — then leave it alone until the connection is reopened.
void TTransactionThread::LoseLine() {
    FLineLost = true;
    if (!FHost.WantsLineLost()) {
        HandleException();
    }
    FHost.PostLineLost();
}

void TTransactionThread::Execute() {
    try {
        switch (FMode) {
        case cmClient:
            ClientExecute();
            break;
        case cmServer:
            ServerExecute();
            break;
        case cmMonitor:
            MonitorExecute();
            break;
        default:
            throw EQuelnetError(msg::InternalError);
        }
    } catch (const ELineLost&) {
        LoseLine();
    } catch (...) {
        HandleException();
    }
}

void TTransactionThread::PostFrameCopy(bool sent, const std::uint8_t* bytes, int count) {
    FHost.PostFrameCopy(sent, TFrameData(bytes, bytes + count));
}

// Both buffers are purged and the line is waited on for the real silent interval before any
// request is served.
void TTransactionThread::ClientExecute() {
    try {
        FLine.PurgeBuffers(true, true);
        FLine.WaitForData(FHost.RealSilentInterval());
    } catch (const ELineLost&) {
        // Requests still get their answer (no reply) while the line is down.
        LoseLine();
    }
    while (!Terminated()) {
        WaitForWork();
        std::unique_ptr<TModbusTransaction> next;
        // Terminated is checked again between transactions, so stopping leaves the rest queued for
        // the destructor to clear.
        while (!Terminated() && TakeNext(next)) {
            ExecuteTransaction(std::move(next));
        }
    }
}

// A transaction that throws anything but ELineLost is dropped without a completion once the error
// has been shown.
void TTransactionThread::ExecuteTransaction(std::shared_ptr<TModbusTransaction> transaction) {
    if (LineLost()) {
        CompleteWithoutLine(std::move(transaction));
        return;
    }
    try {
        ExecuteAttempts(*transaction);
        FinishTransaction(std::move(transaction));
    } catch (const ELineLost&) {
        LoseLine();
        CompleteWithoutLine(std::move(transaction));
    } catch (...) {
        transaction.reset();
        HandleException();
    }
}

void TTransactionThread::CompleteWithoutLine(std::shared_ptr<TModbusTransaction> transaction) {
    transaction->Info.Reply = srNone;
    FinishTransaction(std::move(transaction));
}

void TTransactionThread::FinishTransaction(std::shared_ptr<TModbusTransaction> transaction) {
    if (transaction->Info.Address == 0 && !transaction->Custom) {
        return; // a plain broadcast: nobody waits for it
    }
    FHost.PostTransactionDone(std::move(transaction));
}

// Attempts repeat while the outcome is srInvalidFrame or lower and Retries is below MaxRetries;
// for example, MaxRetries 3 with two silent attempts and an answered third ends with Retries 3. A
// broadcast counts as a normal reply once the turnaround delay has passed.
void TTransactionThread::ExecuteAttempts(TModbusTransaction& transaction) {
    TTransactionInfo& info = transaction.Info;
    info.Retries = 0;
    const int querySize =
        FCodec.EncodeFrame(transaction.QueryBuffer(), FOutputBuffer.data(), FInterimBufferSize);
    const bool broadcast = info.Address == 0 && !transaction.Custom;
    do {
        info.Reply = srNone;
        ++info.Retries;
        if (FHost.WantsFrameCopy(true)) {
            PostFrameCopy(true, FOutputBuffer.data(), querySize);
        }
        FLine.PurgeBuffers(true, true);
        if (FLine.SendFrame(FOutputBuffer.data(), querySize, FHost.SendTimeout())) {
            if (broadcast) {
                FLine.Sleep(FHost.TurnaroundDelay());
                info.Reply = srNormalReply;
            } else {
                // Each reply from another address starts a new receive with the full timeout, so
                // one attempt can take longer than a single timeout.
                do {
                    const int received = ReceiveReply(querySize);
                    info.Reply =
                        FLine.LastReceiveOverran()
                            ? srInvalidFrame
                            : ClassifyReply(FCodec, transaction, FInputBuffer.data(), received);
                } while (info.Reply == srUnexpectedReply);
            }
        }
        // The refetch delay follows every attempt, the last included.
        FLine.Sleep(FHost.RefetchDelay());
        if (FLine.Stopping()) {
            // Closing cut the attempt short: what it got is no answer, and there is no other.
            if (info.Reply <= srInvalidFrame) {
                info.Reply = srNone;
            }
            return;
        }
    } while (info.Reply <= srInvalidFrame && info.Retries < FHost.MaxRetries());
}

// Returns the reply length in FInputBuffer with any leading echo of the query removed. An echo
// received alone (n equals querySize) triggers a second receive; a longer frame that starts with
// the echo is shifted down, so 15 bytes with an 8-byte echo leave 7.
int TTransactionThread::ReceiveReply(int querySize) {
    std::uint8_t* input = FInputBuffer.data();
    const std::uint32_t timeout = FHost.ReceiveTimeout();
    int n = FLine.ReceiveFrame(input, FInterimBufferSize, timeout);
    if (FHost.EchoQueryBeforeReply() && !FLine.LastReceiveOverran() &&
        TFrameCodec::IsQueryEcho(FOutputBuffer.data(), querySize, input, n)) {
        if (n == querySize) {
            n = FLine.ReceiveFrame(input, FInterimBufferSize, timeout);
        } else {
            std::memmove(input, input + querySize, static_cast<std::size_t>(n - querySize));
            n -= querySize;
        }
    }
    // Only the part left after echo removal reaches the receive copy, and an empty receive posts
    // nothing.
    if (n > 0 && FHost.WantsFrameCopy(false)) {
        PostFrameCopy(false, input, n);
    }
    return n;
}

// Checks run in order: nothing received, decode failure, wrong address, different command,
// exception. The first check that applies picks the outcome, and exception details are written
// into Info.
TServerReply ClassifyReply(const TFrameCodec& codec, TModbusTransaction& transaction,
                           const std::uint8_t* input, int received) {
    if (received == 0) {
        return srNone;
    }
    TModbusBuffer& query = transaction.QueryBuffer();
    TModbusBuffer& reply = transaction.ReplyBuffer();
    if (!codec.DecodeFrame(input, reply, received)) {
        return srInvalidFrame;
    }
    if (!TFrameCodec::IsAddressAccepted(query, reply, transaction.Promiscuous)) {
        return srUnexpectedReply;
    }
    if (!codec.IsSameCommand(query, reply)) {
        return srUnmatchedReply;
    }
    if (codec.IsExceptionReply(reply)) {
        codec.GetExceptionInfo(reply, transaction.Info.Exception, transaction.Info.ExceptionCode);
        return srExceptionReply;
    }
    return srNormalReply;
}

} // namespace quelnet
