// The worker's server and monitor roles: receive frames without a time limit, have valid
// queries answered by the servers on the main thread, or hand valid frames to the application.
#include "frame_split.h"
#include "line_io.h"
#include "quelnet/frame_codec.h"
#include "quelnet/main_thread_queue.h"
#include "serial_port.h"
#include "transaction_thread.h"

#include <cstring>
#include <vector>

namespace quelnet {
namespace {

// An ASCII frame of two bytes, address and check, decodes as valid but has no function code.
bool HasFunctionCode(const TFrameCodec& codec, const TModbusBuffer& frame) {
    return frame.Size() >= codec.HeaderSize() + 1 + codec.ErrorCheckSize();
}

} // namespace

void TTransactionThread::ServerExecute() {
    // The line was purged by Open before this thread started.
    FLine.WaitForData(FHost.RealSilentInterval());
    TModbusTransaction transaction(FCodec.MaxFrameSize());
    TMainThreadQueue& mainThread = TMainThreadQueue::Instance();
    std::uint8_t* input = FInputBuffer.data();
    std::uint8_t* output = FOutputBuffer.data();
    int lastReplySize = 0;
    while (!Terminated()) {
        try {
            int n = FLine.ReceiveFrame(input, FInterimBufferSize, TLineIO::Infinite);
            const bool overran = FLine.LastReceiveOverran();
            if (n > 0 && FHost.WantsFrameCopy(false)) {
                PostFrameCopy(false, input, n);
            }
            // On a line that echoes what we send, our own reply comes back first.
            if (lastReplySize > 0 && !overran && FHost.EchoQueryBeforeReply() &&
                TFrameCodec::IsQueryEcho(output, lastReplySize, input, n)) {
                std::memmove(input, input + lastReplySize,
                             static_cast<std::size_t>(n - lastReplySize));
                n -= lastReplySize;
                lastReplySize = 0;
                if (n == 0) {
                    continue;
                }
            }
            lastReplySize = 0;
            if (overran || !FCodec.DecodeFrame(input, transaction.QueryBuffer(), n) ||
                !HasFunctionCode(FCodec, transaction.QueryBuffer())) {
                mainThread.Synchronize([this] { FHost.InvalidFrameDiscard(); });
                continue;
            }
            transaction.Info.Address = TFrameCodec::GetFrameAddress(transaction.QueryBuffer());
            transaction.ReplyBuffer().SetSize(0);
            mainThread.Synchronize(
                [this, &transaction] { FHost.ProcessRemoteTransaction(transaction); });
            if (transaction.Info.Address == 0) {
                continue;
            }
            const int m = FCodec.EncodeFrame(transaction.ReplyBuffer(), output, FInterimBufferSize);
            if (m == 0) {
                continue; // nobody answered: nothing to send
            }
            if (FHost.WantsFrameCopy(true)) {
                PostFrameCopy(true, output, m);
            }
            FLine.PurgeBuffers(true, true);
            FLine.SendFrame(output, m, FHost.SendTimeout());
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
    FLine.WaitForData(FHost.RealSilentInterval());
    TModbusBuffer frame(FCodec.MaxFrameSize());
    TMainThreadQueue& mainThread = TMainThreadQueue::Instance();
    std::uint8_t* input = FInputBuffer.data();
    // Hands one decoded frame to the main thread.
    auto capture = [&] {
        TInspectCapturedFrameEventArgs args;
        const std::uint8_t* bytes = frame.StartPtr();
        args.ServerAddress = bytes[0];
        args.CommandCode = bytes[1];
        args.CommandData.assign(bytes + 2, bytes + frame.Size() - FCodec.ErrorCheckSize());
        FHost.PostCapturedFrame(std::move(args));
    };
    while (!Terminated()) {
        try {
            const int n = FLine.ReceiveFrame(input, FInterimBufferSize, TLineIO::Infinite);
            const bool overran = FLine.LastReceiveOverran();
            if (n > 0 && FHost.WantsFrameCopy(false)) {
                PostFrameCopy(false, input, n);
            }
            // The input is not purged after a capture: a monitor that drops bytes loses the
            // next frame.
            if (!overran && FCodec.DecodeFrame(input, frame, n) && HasFunctionCode(FCodec, frame)) {
                capture();
                continue;
            }
            // A reply that followed its query within the silent interval arrives glued to it.
            const std::vector<int> lengths = !overran && FCodec.TransmissionMode() == tmRTU
                                                 ? SplitRtuFrames(input, n, FCodec.MinFrameSize())
                                                 : std::vector<int>{};
            if (lengths.empty()) {
                mainThread.Synchronize([this] { FHost.InvalidFrameDiscard(); });
                continue;
            }
            int offset = 0;
            for (const int length : lengths) {
                FCodec.DecodeFrame(input + offset, frame, length);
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
