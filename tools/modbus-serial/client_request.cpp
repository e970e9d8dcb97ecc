#include "client_request.h"

#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_connection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace modbus_serial {
namespace {

using namespace quelnet;
using Clock = std::chrono::steady_clock;

// Frames the worker has put on the line so far; a broadcast is done once its frame is out.
std::atomic<unsigned> framesSent{0};

// The longest the engine may take for a request, with room to spare. Past it the request is
// taken as lost: the worker dropped it after an error that it has shown already. Far deadlines
// (any retry count is accepted) are capped rather than left to overflow the clock.
Clock::time_point RequestDeadline(const TModbusConnection& connection) {
    const double attempt = 2.0 * connection.ReceiveTimeout() + connection.RealSilentInterval() +
                           connection.MaxFrameLineTime() + connection.RefetchDelay() +
                           connection.TurnaroundDelay() + 1000;
    const double ms = connection.MaxRetries() * attempt + 2000;
    constexpr double Year = 365.0 * 24 * 3600 * 1000;
    return Clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(std::min(ms, Year)));
}

} // namespace

ClientRequest::ClientRequest(Invocation& invocation) : FInvocation(invocation) {
    const std::vector<std::uint8_t>& addresses = invocation.options.addresses;
    FClient.SetServerAddress(addresses.empty() ? 1 : addresses.front());
    FClient.SetConnection(&invocation.connection);
    // Answers of an earlier request that was given up on reach a later client: only this
    // request's own answer counts.
    FClient.OnTransactionProcessed = [this](TModbusClient&, const TTransactionInfo& info,
                                            std::uint8_t, bool) {
        if (info.ID == FID) {
            FInfo = info;
            FDone = true;
        }
    };
    TModbusConnection& connection = invocation.connection;
    // Installed once, while nothing is on the line, and never changed: the worker calls it.
    if (!connection.OnAfterFrameSendAsync) {
        connection.OnAfterFrameSendAsync = [](TModbusConnection&) {
            ++framesSent;
            TMainThreadQueue::Instance().Notify();
        };
    }
}

ClientRequest::~ClientRequest() {
    FClient.SetConnection(nullptr);
}

int ClientRequest::Run(const std::function<std::uint32_t()>& issue,
                       const std::function<void()>& print, bool custom) {
    const unsigned sentBefore = framesSent;
    FDone = false;
    FID = issue();
    const bool broadcast = FClient.ServerAddress() == 0 && !custom;
    const auto deadline = RequestDeadline(FInvocation.connection);
    while (broadcast ? framesSent == sentBefore : !FDone) {
        if (Interrupted()) {
            return ExitInterrupted;
        }
        if (FInvocation.connection.LineLost()) {
            return ExitUnavailable;
        }
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "no reply: the request was lost\n");
            return ExitNoReply;
        }
        TMainThreadQueue::Instance().WaitAndProcess(50);
    }
    if (broadcast) {
        std::printf("ok\n");
        return ExitOk;
    }
    if (FInfo.Reply == srNone && FInvocation.connection.LineLost()) {
        return ExitUnavailable;
    }
    return Outcome(print);
}

int ClientRequest::Outcome(const std::function<void()>& print) {
    switch (FInfo.Reply) {
    case srNormalReply:
        print();
        return ExitOk;
    case srExceptionReply:
        std::fprintf(stderr, "exception %u: %s\n", static_cast<unsigned>(FInfo.ExceptionCode),
                     FClient.ExceptionCodeToStr(FInfo.ExceptionCode).c_str());
        return ExitException;
    case srInvalidFrame:
        std::fprintf(stderr, "invalid frame\n");
        return ExitInvalidFrame;
    case srUnmatchedReply:
        std::fprintf(stderr, "unmatched reply\n");
        return ExitUnmatched;
    default:
        std::fprintf(stderr, "no reply\n");
        return ExitNoReply;
    }
}

void NeedArguments(const Invocation& invocation, std::size_t count, bool orMore) {
    const std::size_t given = invocation.args.size();
    if (given < count || (!orMore && given > count)) {
        throw UsageError{"expected " + std::string(orMore ? "at least " : "") +
                         std::to_string(count) + " argument" + (count == 1 ? "" : "s") + ", got " +
                         std::to_string(given)};
    }
}

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char pair[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

} // namespace modbus_serial
