/*
 * Runs two threads over one line descriptor: a reader that timestamps each arriving byte and
 * closes a frame once the line has been quiet for quiet_, and a responder that answers queued
 * frames by asking the responders and writing their chunks on schedule. Both threads and callers
 * share bytes, frames, responders and the answer queue under mutex_, with changed_ waking waiters.
 * writeMutex_ serialises test writes and answers so their bytes do not interleave. The destructor
 * sets stopping_ and signals the eventfd, ending both loops before joining.
 */
#include "testkit/line_peer.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>

namespace quelnet::test {
namespace {

// A write that cannot go on for this long means nobody drains the line.
constexpr int kWriteStallMs = 5000;
// How often a hung-up line is looked at again, in case the other side reopens it.
constexpr int kHangUpRetryMs = 10;

} // namespace

// The delegated constructor already starts the threads on the raw number; the threads are joined
// in the destructor body, before owned_ closes it.
LinePeer::LinePeer(UniqueFd fd, Millis quiet) : LinePeer(fd.Get(), quiet) {
    owned_ = std::move(fd);
}

LinePeer::LinePeer(int fd, Millis quiet)
    : fd_(fd), quiet_(quiet), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!wake_.Valid()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    // Threads start last, once every member they use is initialised.
    reader_ = std::thread([this] { ReadLoop(); });
    responder_ = std::thread([this] { RespondLoop(); });
}

// stopping_ is set under the lock for RespondLoop's wait; the eventfd is needed because ReadLoop
// blocks in poll, not on changed_.
LinePeer::~LinePeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.Get(), &one, sizeof one);
    reader_.join();
    responder_.join();
}

Clock::time_point LinePeer::Write(const Bytes& bytes) {
    WriteAll(bytes);
    return Clock::now();
}

// Each gap counts from the end of the previous write and the first from the call; gaps 0 and 10 ms
// write the first chunk at once and the second 10 ms after.
Clock::time_point LinePeer::WriteChunks(const std::vector<Chunk>& chunks) {
    auto lastWrite = Clock::now();
    for (const Chunk& chunk : chunks) {
        std::this_thread::sleep_until(lastWrite + chunk.gapBefore);
        lastWrite = Write(chunk.bytes);
    }
    return lastWrite;
}

bool LinePeer::WaitForBytes(std::size_t count, Millis timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

Bytes LinePeer::Received() const {
    std::lock_guard lock(mutex_);
    Bytes bytes;
    bytes.reserve(received_.size());
    for (const TimedByte& byte : received_) {
        bytes.push_back(byte.value);
    }
    return bytes;
}

std::vector<TimedByte> LinePeer::ReceivedTimed() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool LinePeer::WaitForFrames(std::size_t count, Millis timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

std::vector<Frame> LinePeer::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

// Queued frames are dropped too, so nothing from before is answered; a frame the responder thread
// has already taken is still answered.
void LinePeer::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
    partial_.clear();
    frames_.clear();
    toAnswer_.clear();
}

void LinePeer::Respond(Bytes query, std::vector<Chunk> reply) {
    OnFrame([query = std::move(query), reply = std::move(reply)](const Bytes& frame, std::size_t) {
        return frame == query ? reply : std::vector<Chunk>{};
    });
}

// Stored as shared_ptr so RespondLoop can copy the list and call responders outside the lock while
// more are added.
void LinePeer::OnFrame(Responder responder) {
    std::lock_guard lock(mutex_);
    responders_.push_back(std::make_shared<const Responder>(std::move(responder)));
}

void LinePeer::ReadLoop() {
    std::uint8_t buffer[4096];
    for (;;) {
        int timeoutMs = -1;
        {
            std::lock_guard lock(mutex_);
            if (!partial_.empty()) {
                // Rounded up so poll does not wake just before the silence ends and spin; with
                // quiet 5 ms and the last byte 3.2 ms ago, 1.8 ms becomes 2.
                const auto left = std::chrono::ceil<Millis>(partialLast_ + quiet_ - Clock::now());
                timeoutMs = static_cast<int>(std::max<Millis::rep>(0, left.count()));
            }
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        bool hungUp = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            // Saved before anything else can overwrite errno.
            const int readError = errno;
            const auto now = Clock::now();
            if (got > 0) {
                std::lock_guard lock(mutex_);
                if (partial_.empty()) {
                    partialFirst_ = now;
                }
                partialLast_ = now;
                for (ssize_t i = 0; i < got; ++i) {
                    received_.push_back({buffer[i], now});
                    partial_.push_back(buffer[i]);
                }
                changed_.notify_all();
                continue;
            }
            // EAGAIN and EINTR are not a hang-up; end-of-file or any other error is.
            hungUp = got == 0 || (readError != EAGAIN && readError != EINTR);
        }
        if (hungUp) {
            pollfd wake{wake_.Get(), POLLIN, 0};
            // A hung-up line makes poll return at once, so the thread sleeps on the eventfd
            // instead of spinning; any result except a time-out ends the loop.
            if (::poll(&wake, 1, kHangUpRetryMs) != 0) {
                return;
            }
        }
        std::unique_lock lock(mutex_);
        // Reached after a poll time-out or a wake without data; the frame closes only when quiet_
        // has really passed.
        if (!partial_.empty() && Clock::now() >= partialLast_ + quiet_) {
            CompleteFrame(lock);
        }
    }
}

// The lock parameter only shows that the caller holds mutex_. A frame is queued only if responders
// exist now, which is why later responders don't answer earlier frames.
void LinePeer::CompleteFrame(std::unique_lock<std::mutex>&) {
    frames_.push_back({partial_, partialFirst_, partialLast_});
    if (!responders_.empty()) {
        toAnswer_.push_back({partial_, frames_.size() - 1, partialLast_});
    }
    partial_.clear();
    changed_.notify_all();
}

void LinePeer::RespondLoop() {
    for (;;) {
        PendingFrame frame;
        std::vector<std::shared_ptr<const Responder>> responders;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !toAnswer_.empty(); });
            if (stopping_) {
                return;
            }
            frame = std::move(toAnswer_.front());
            toAnswer_.pop_front();
            responders = responders_;
        }
        for (const auto& responder : responders) {
            const std::vector<Chunk> reply = (*responder)(frame.bytes, frame.index);
            if (reply.empty()) {
                continue;
            }
            // Timing starts at the query's last byte, so the first gapBefore counts from the end
            // of the frame answered.
            auto lastWrite = frame.last;
            for (const Chunk& chunk : reply) {
                if (!SleepUntilUnlessStopping(lastWrite + chunk.gapBefore)) {
                    return;
                }
                try {
                    WriteAll(chunk.bytes);
                } catch (const std::system_error&) {
                    // The line went away under the answer; the test sees the answer missing.
                    break;
                }
                lastWrite = Clock::now();
            }
            // Only the first non-empty answer is written, even if it was cut short.
            break;
        }
    }
}

// wait_until returns the predicate, which is true when stopping, so true becomes false.
bool LinePeer::SleepUntilUnlessStopping(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_until(lock, deadline, [&] { return stopping_; });
}

// Loops over partial writes and EINTR; on EAGAIN, or a zero-byte write, it waits up to
// kWriteStallMs for room and otherwise throws.
void LinePeer::WriteAll(const Bytes& bytes) {
    std::lock_guard lock(writeMutex_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            throw std::system_error(errno, std::generic_category(), "write to line");
        }
        pollfd out{fd_, POLLOUT, 0};
        if (::poll(&out, 1, kWriteStallMs) <= 0) {
            throw std::system_error(ETIMEDOUT, std::generic_category(), "write to line stalled");
        }
    }
}

} // namespace quelnet::test
