#pragma once
// A port in memory for request and reply cases that do not test timing: what the engine writes
// is kept frame by frame, and a script answers each frame at once. Time on this line is not
// the clock's: a wait with a time limit finds the line silent at once when nothing is there,
// so that a frame ends, and no reply is seen, without waiting out a silence or a timeout. A
// wait without a time limit (a server's) waits for bytes that the test puts on the line.

#include "serial_port.h"
#include "testkit/line_peer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace quelnet::test {

class ScriptedLine {
public:
    // The answer to the frame at position index of Sent(); nothing to stay silent.
    using Script = std::function<std::optional<Bytes>(const Bytes& frame, std::size_t index)>;

    void SetScript(Script script) {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
    }
    std::vector<Bytes> Sent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    void Put(const Bytes& bytes) {
        std::lock_guard lock(mutex_);
        input_.insert(input_.end(), bytes.begin(), bytes.end());
        changed_.notify_all();
    }

    // The port side.
    void Written(const Bytes& frame) {
        std::unique_lock lock(mutex_);
        sent_.push_back(frame);
        const Script script = script_;
        const std::size_t index = sent_.size() - 1;
        lock.unlock();
        if (script) {
            if (const std::optional<Bytes> answer = script(frame, index)) {
                Put(*answer);
            }
        }
    }
    int Take(std::uint8_t* buffer, int count) {
        std::lock_guard lock(mutex_);
        const int n = std::min(count, static_cast<int>(input_.size()));
        std::copy_n(input_.begin(), n, buffer);
        input_.erase(input_.begin(), input_.begin() + n);
        return n;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        input_.clear();
    }
    bool Pending() const {
        std::lock_guard lock(mutex_);
        return !input_.empty();
    }
    // Waits for input, polling the break descriptor now and then; false on a break.
    bool WaitForInput(int breakFd) {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                if (changed_.wait_for(lock, Millis{5}, [this] { return !input_.empty(); })) {
                    return true;
                }
            }
            pollfd p{breakFd, POLLIN, 0};
            if (breakFd >= 0 && poll(&p, 1, 0) > 0) {
                return false;
            }
        }
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Script script_;
    std::vector<Bytes> sent_;
    std::deque<std::uint8_t> input_;
};

class ScriptedPort : public TSerialPort {
public:
    explicit ScriptedPort(std::shared_ptr<ScriptedLine> line) : line_(std::move(line)) {}

    void Open(const std::string&) override {}
    void Configure(const TLineSettings&) override {}
    void SetRTS(bool) override {}
    void SetDTR(bool) override {}
    void Drain() override {}
    int Read(std::uint8_t* buffer, int count) override { return line_->Take(buffer, count); }
    int Write(const std::uint8_t* buffer, int count, std::uint32_t) override {
        line_->Written(Bytes(buffer, buffer + count));
        return count;
    }
    void Purge(bool input, bool) override {
        if (input) {
            line_->Clear();
        }
    }
    TWaitResult WaitReadable(std::uint32_t timeoutMs, int breakFd) override {
        if (line_->Pending()) {
            return wrData;
        }
        if (timeoutMs != 0xFFFFFFFFu) {
            return wrTimeout;
        }
        if (!line_->WaitForInput(breakFd)) {
            std::uint64_t count;
            [[maybe_unused]] ssize_t got = read(breakFd, &count, sizeof count);
            return wrBreak;
        }
        return wrData;
    }

private:
    std::shared_ptr<ScriptedLine> line_;
};

// A connection on a scripted line instead of a port.
class ScriptedConnection : public TModbusConnection {
public:
    explicit ScriptedConnection(std::shared_ptr<ScriptedLine> line) : line_(std::move(line)) {}
    // The worker calls virtual operations until it has stopped.
    ~ScriptedConnection() override { Close(); }

protected:
    std::unique_ptr<TSerialPort> CreatePort() override {
        return std::make_unique<ScriptedPort>(line_);
    }

private:
    std::shared_ptr<ScriptedLine> line_;
};

} // namespace quelnet::test
