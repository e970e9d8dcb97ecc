// The worker's server and monitor roles: receive frames without a time limit, have valid
// queries answered by the servers on the main thread, or hand valid frames to the application.
#include "modbus_connection.h"
#include "modbus_transaction.h"
#include "platform/main_thread_queue.h"
#include "serial_port.h"
#include "transaction_thread.h"

#include <cstring>

namespace quelnet {

void TTransactionThread::ServerExecute() {
    FConnection.PurgeBuffers(true, true);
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
            if (!FConnection.DecodeFrame(input, transaction.QueryBuffer(), n)) {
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
    FConnection.PurgeBuffers(true, true);
    FConnection.WaitForData(FConnection.RealSilentInterval());
    TModbusBuffer frame(FConnection.MaxFrameSize());
    TMainThreadQueue& mainThread = TMainThreadQueue::Instance();
    std::uint8_t* input = FInputBuffer.data();
    while (!Terminated()) {
        try {
            const int n =
                FConnection.ReceiveFrame(input, FInterimBufferSize, TModbusConnection::Infinite);
            if (n > 0 && FConnection.OnFrameReceive) {
                PostFrameCopy(false, input, n);
            }
            if (!FConnection.DecodeFrame(input, frame, n)) {
                mainThread.Synchronize([this] { FConnection.DoInvalidFrameDiscard(); });
                continue;
            }
            // The input is not purged here: a monitor that drops bytes loses the next frame.
            TInspectCapturedFrameEventArgs args;
            const std::uint8_t* bytes = frame.StartPtr();
            args.ServerAddress = bytes[0];
            args.CommandCode = bytes[1];
            args.CommandData.assign(bytes + 2, bytes + frame.Size() - FConnection.ErrorCheckSize());
            FConnection.PostToMainThread(
                [args = std::move(args)](TModbusConnection& c) { c.HandleCapturedFrame(args); });
        } catch (const ELineLost&) {
            throw;
        } catch (...) {
            HandleException();
        }
    }
}

} // namespace quelnet
