// The worker's server and monitor roles: receive frames without a time limit, have valid
// queries answered by the servers on the main thread, or hand valid frames to the application.
#include "frame_split.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_transaction.h"
#include "serial_port.h"
#include "transaction_thread.h"

#include <cstring>
#include <vector>

namespace quelnet {
namespace {

// An ASCII frame of two bytes, address and check, decodes as valid but has no function code.
bool HasFunctionCode(const TModbusConnection& connection, const TModbusBuffer& frame) {
    return frame.Size() >= connection.HeaderSize() + 1 + connection.ErrorCheckSize();
}

} // namespace

void TTransactionThread::ServerExecute() {
    // The line was purged by Open before this thread started.
    FConnection.WaitForData(FConnection.RealSilentInterval());
    TModbusTransaction transaction(FConnection.MaxFrameSize());
    TMainThreadQueue& mainThread = TMainThreadQueue::Instance();
    std::uint8_t* input = FInputBuffer.data();
    std::uint8_t* output = FOutputBuffer.data();
    int lastReplySize = 0;
    while (!Terminated()) {
        try {
            int n =
                FConnection.ReceiveFrame(input, FInterimBufferSize, TModbusConnection::Infinite);
            if (n > 0 && FConnection.OnFrameReceive) {
                PostFrameCopy(false, input, n);
            }
            // On a line that echoes what we send, our own reply comes back first.
            if (lastReplySize > 0 && FConnection.EchoQueryBeforeReply() &&
                TModbusConnection::IsQueryEcho(output, lastReplySize, input, n)) {
                std::memmove(input, input + lastReplySize,
                             static_cast<std::size_t>(n - lastReplySize));
                n -= lastReplySize;
                lastReplySize = 0;
                if (n == 0) {
                    continue;
                }
            }
            lastReplySize = 0;
            if (!FConnection.DecodeFrame(input, transaction.QueryBuffer(), n) ||
                !HasFunctionCode(FConnection, transaction.QueryBuffer())) {
                mainThread.Synchronize([this] { FConnection.DoInvalidFrameDiscard(); });
                continue;
            }
            transaction.Info.Address =
                TModbusConnection::GetFrameAddress(transaction.QueryBuffer());
            transaction.ReplyBuffer().SetSize(0);
            mainThread.Synchronize(
                [this, &transaction] { FConnection.ProcessRemoteTransaction(transaction); });
            if (transaction.Info.Address == 0) {
                continue;
            }
            const int m =
                FConnection.EncodeFrame(transaction.ReplyBuffer(), output, FInterimBufferSize);
            if (m == 0) {
                continue; // nobody answered: nothing to send
            }
            if (FConnection.OnFrameSend) {
                PostFrameCopy(true, output, m);
            }
            FConnection.PurgeBuffers(true, true);
            FConnection.SendFrame(output, m, FConnection.SendTimeout());
            lastReplySize = m;
        } catch (const ELineLost&) {
            throw;
        } catch (...) {
            HandleException();
        }
    }
}

void TTransactionThread::MonitorExecute() {
    // The line was purged by Open before this thread started.
    FConnection.WaitForData(FConnection.RealSilentInterval());
    TModbusBuffer frame(FConnection.MaxFrameSize());
    TMainThreadQueue& mainThread = TMainThreadQueue::Instance();
    std::uint8_t* input = FInputBuffer.data();
    // Hands one decoded frame to the main thread.
    auto capture = [&] {
        TInspectCapturedFrameEventArgs args;
        const std::uint8_t* bytes = frame.StartPtr();
        args.ServerAddress = bytes[0];
        args.CommandCode = bytes[1];
        args.CommandData.assign(bytes + 2, bytes + frame.Size() - FConnection.ErrorCheckSize());
        FConnection.PostToMainThread(
            [args = std::move(args)](TModbusConnection& c) { c.HandleCapturedFrame(args); });
    };
    while (!Terminated()) {
        try {
            const int n =
                FConnection.ReceiveFrame(input, FInterimBufferSize, TModbusConnection::Infinite);
            if (n > 0 && FConnection.OnFrameReceive) {
                PostFrameCopy(false, input, n);
            }
            // The input is not purged after a capture: a monitor that drops bytes loses the
            // next frame.
            if (FConnection.DecodeFrame(input, frame, n) && HasFunctionCode(FConnection, frame)) {
                capture();
                continue;
            }
            // A reply that followed its query within the silent interval arrives glued to it.
            const std::vector<int> lengths =
                FConnection.TransmissionMode() == tmRTU
                    ? SplitRtuFrames(input, n, FConnection.MinFrameSize())
                    : std::vector<int>{};
            if (lengths.empty()) {
                mainThread.Synchronize([this] { FConnection.DoInvalidFrameDiscard(); });
                continue;
            }
            int offset = 0;
            for (const int length : lengths) {
                FConnection.DecodeFrame(input + offset, frame, length);
                capture();
                offset += length;
            }
        } catch (const ELineLost&) {
            throw;
        } catch (...) {
            HandleException();
        }
    }
}

} // namespace quelnet
