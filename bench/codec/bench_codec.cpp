// CRC-16 throughput and the cost of putting the largest frames on the line and back.

#include "quelnet/frame_codec.h"
#include "quelnet/modbus_buffer.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace quelnet {
namespace {

// Seeded with a fixed value, so every run and every benchmark gets the same bytes; each draw keeps
// only its low byte.
std::vector<std::uint8_t> RandomBytes(int count) {
    std::mt19937 random(3);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

void BM_Crc16(benchmark::State& state) {
    const auto frame = RandomBytes(256);
    for (auto _ : state) {
        // Marking the buffer as escaped stops the compiler from treating the input as constant and
        // hoisting the checksum out of the loop.
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(Crc16(frame.data(), frame.size()));
    }
    // Gives throughput in bytes per second: for example 1000 iterations of 256 bytes count as
    // 256,000 bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_Crc16);

// The largest binary frame of the mode, with a valid check, as the engine would build it.
void BuildLargestFrame(const TFrameCodec& codec, TModbusBuffer& buffer) {
    // The body leaves room for the check, so after EmitErrorCheck the frame is exactly
    // MaxFrameSize bytes.
    const auto body = RandomBytes(codec.MaxFrameSize() - codec.ErrorCheckSize());
    buffer.PutBlock(body.data(), static_cast<int>(body.size()));
    codec.EmitErrorCheck(buffer);
}

void BM_EncodeLargest(benchmark::State& state) {
    const TFrameCodec codec(static_cast<TTransmissionMode>(state.range(0)));
    TModbusBuffer frame(codec.MaxFrameSize());
    BuildLargestFrame(codec, frame);
    // Sized to the codec's largest encoded frame, so EncodeFrame has room in either mode.
    std::vector<std::uint8_t> wire(static_cast<std::size_t>(codec.MaxRawFrameSize()));
    int written = 0;
    for (auto _ : state) {
        written = codec.EncodeFrame(frame, wire.data(), static_cast<int>(wire.size()));
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(frame.Size()) + " bytes -> " + std::to_string(written));
}
// Each benchmark runs once per mode, with range(0) cast back to the transmission mode.
BENCHMARK(BM_EncodeLargest)->ArgName("ascii")->Arg(tmRTU)->Arg(tmASCII);

void BM_DecodeLargest(benchmark::State& state) {
    const TFrameCodec codec(static_cast<TTransmissionMode>(state.range(0)), cmMonitor);
    TModbusBuffer frame(codec.MaxFrameSize());
    BuildLargestFrame(codec, frame);
    std::vector<std::uint8_t> wire(static_cast<std::size_t>(codec.MaxRawFrameSize()));
    // Encoded once, outside the timed loop, so only decoding is measured.
    const int length = codec.EncodeFrame(frame, wire.data(), static_cast<int>(wire.size()));
    TModbusBuffer received(codec.MaxFrameSize());
    bool valid = false;
    for (auto _ : state) {
        valid = codec.DecodeFrame(wire.data(), received, length);
        benchmark::DoNotOptimize(valid);
        benchmark::ClobberMemory();
    }
    // Only the last iteration's result is checked.
    if (!valid) {
        state.SkipWithError("the largest frame did not decode");
    }
    state.SetLabel(std::to_string(length) + " -> " + std::to_string(received.Size()) + " bytes");
}
BENCHMARK(BM_DecodeLargest)->ArgName("ascii")->Arg(tmRTU)->Arg(tmASCII);

} // namespace
} // namespace quelnet
