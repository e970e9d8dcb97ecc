#pragma once
// The test's end of a serial line: records every byte that arrives, with the time it arrived,
// writes bytes with chosen silences between them, and can answer frames by script.

#include "testkit/unique_fd.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quelnet::test {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// Bytes to write after a silence of gapBefore since the previous chunk; for the first chunk of an
// answer, since the last byte of the frame answered.
struct Chunk {
    Bytes bytes;
    Millis gapBefore{0};
};

struct TimedByte {
    std::uint8_t value;
    Clock::time_point at;
};

// Bytes that arrived without a silence of the peer's quiet time between them.
struct Frame {
    Bytes bytes;
    Clock::time_point first;
    Clock::time_point last;
};

class LinePeer {
public:
    // The engine writes a whole frame at once, so a short silence is enough to tell frames apart.
    static constexpr Millis kDefaultQuiet{5};

    // Returns what to write back for the frame at position index of Frames(); nothing to stay
    // silent. Runs on the peer's responder thread.
    using Responder = std::function<std::vector<Chunk>(const Bytes& frame, std::size_t index)>;

    // Borrows fd, which must stay open for the peer's life.
    explicit LinePeer(int fd, Millis quiet = kDefaultQuiet);
    explicit LinePeer(UniqueFd fd, Millis quiet = kDefaultQuiet);
    LinePeer(const LinePeer&) = delete;
    LinePeer& operator=(const LinePeer&) = delete;
    ~LinePeer();

    // Each returns when its last byte has been handed to the line, and that moment.
    Clock::time_point Write(const Bytes& bytes);
    Clock::time_point WriteChunks(const std::vector<Chunk>& chunks);

    // True once at least count bytes have arrived since the last ClearReceived.
    bool WaitForBytes(std::size_t count, Millis timeout) const;
    Bytes Received() const;
    std::vector<TimedByte> ReceivedTimed() const;

    // True once at least count frames have been completed since the last ClearReceived.
    bool WaitForFrames(std::size_t count, Millis timeout) const;
    std::vector<Frame> Frames() const;

    // Forgets received bytes and frames, including a frame still arriving; frame positions
    // start again at 0.
    void ClearReceived();

    // Answers every frame equal to query with reply.
    void Respond(Bytes query, std::vector<Chunk> reply);
    // Responders are asked in the order they were added; the first non-empty answer is written.
    // Only frames completed after a responder was added are answered.
    void OnFrame(Responder responder);

private:
    struct PendingFrame {
        Bytes bytes;
        std::size_t index = 0;
        Clock::time_point last;
    };

    void ReadLoop();
    void RespondLoop();
    void CompleteFrame(std::unique_lock<std::mutex>& lock);
    // False when the peer is being destroyed.
    bool SleepUntilUnlessStopping(Clock::time_point deadline);
    void WriteAll(const Bytes& bytes);

    UniqueFd owned_;
    int fd_;
    Millis quiet_;
    UniqueFd wake_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<TimedByte> received_;
    Bytes partial_;
    Clock::time_point partialFirst_{};
    Clock::time_point partialLast_{};
    std::vector<Frame> frames_;
    std::vector<std::shared_ptr<const Responder>> responders_;
    std::deque<PendingFrame> toAnswer_;

    std::mutex writeMutex_;
    std::thread reader_;
    std::thread responder_;
};

} // namespace quelnet::test
