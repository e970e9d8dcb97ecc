#pragma once
// What the engine's line tests share: the engine started, a pseudo-terminal line with a
// scripted peer on the far end, a client that records what it is handed back, and a way to
// run the main-thread queue while waiting for something.

#include "frame_bytes.h"
#include "quelnet/clock_resolution.h"
#include "quelnet/exception_display.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_transaction.h"
#include "testkit/line_peer.h"
#include "testkit/pty_pair.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quelnet::test {

// Runs the main-thread queue until `done` holds or the time is up; true when it held.
inline bool PumpUntil(const std::function<bool()>& done, Millis timeout = Millis{5000}) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        TMainThreadQueue::Instance().WaitAndProcess(5);
    }
    return true;
}

inline void Pump(Millis time) {
    PumpUntil([] { return false; }, time);
}

// Ends the test program, with a message, if the scope has not been left within the limit: a
// test of something that used to hang fails instead of waiting for the runner's time-out.
class HangGuard {
public:
    HangGuard(const char* what, Millis limit) {
        watcher_ = std::thread([this, what, limit] {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, limit, [this] { return left_; })) {
                std::fprintf(stderr, "hung: %s\n", what);
                std::abort();
            }
        });
    }
    ~HangGuard() {
        {
            std::lock_guard lock(mutex_);
            left_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool left_ = false;
    std::thread watcher_;
};

// The message of what `f` raises; empty when it raises nothing.
template <typename F> std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

struct CompletedTransaction {
    TTransactionInfo Info;
    Bytes Reply;
};

// A client that keeps every finished transaction it is handed.
class RecordingClient : public TModbusClient {
public:
    using TModbusClient::TModbusClient;
    void DoneTransaction(TModbusTransaction& transaction) override {
        const TModbusBuffer& reply = transaction.ReplyBuffer();
        done.push_back(
            {transaction.Info, Bytes(reply.StartPtr(), reply.StartPtr() + reply.Size())});
    }
    std::vector<CompletedTransaction> done;
};

// Queues the binary frame `pdu` (function code and data) for the client's server, as a
// request of the client would.
inline std::uint32_t Request(TModbusConnection& connection, TModbusClient& client, const Bytes& pdu,
                             bool custom = false, bool promiscuous = false) {
    auto transaction = std::make_unique<TModbusTransaction>(connection.MaxFrameSize());
    transaction->Info.ID = connection.GetNextUniqueID();
    transaction->Info.Address = client.ServerAddress();
    transaction->Custom = custom;
    transaction->Promiscuous = promiscuous;
    connection.EmitHeader(&client, transaction->QueryBuffer());
    transaction->QueryBuffer().PutBlock(pdu.data(), static_cast<int>(pdu.size()));
    connection.EmitErrorCheck(transaction->QueryBuffer());
    const std::uint32_t id = transaction->Info.ID;
    connection.EnqueueTransaction(std::move(transaction), &client);
    return id;
}

// The engine started, a line, and a connection on its near end with a peer on the far end.
class LineTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetExceptionDisplay([this](std::exception_ptr error, TComponent*) {
            shownErrors.push_back(ExceptionMessage(error));
        });
        connection = MakeConnection();
        connection->SetPort(pty.SlavePath());
        peer = std::make_unique<LinePeer>(pty.MasterFd());
        client.SetConnection(connection.get());
    }

    void TearDown() override {
        client.SetConnection(nullptr);
        connection.reset();
        peer.reset();
        TMainThreadQueue::Instance().ProcessMessages();
        SetExceptionDisplay(nullptr);
    }

    virtual std::unique_ptr<TModbusConnection> MakeConnection() {
        return std::make_unique<TModbusConnection>();
    }

    // Opens the line and lets the worker settle (its first purge and wait) before the peer
    // writes anything.
    void OpenAndSettle() {
        connection->Open();
        Pump(Millis{60});
    }

    bool WaitForDone(std::size_t count, Millis timeout = Millis{5000}) {
        return PumpUntil([&] { return client.done.size() >= count; }, timeout);
    }

    TEngineScope engine;
    PtyPair pty;
    std::unique_ptr<TModbusConnection> connection;
    std::unique_ptr<LinePeer> peer;
    RecordingClient client;
    std::vector<std::string> shownErrors;
};

} // namespace quelnet::test
