#pragma once
// The engine's event: a handler slot that is raised through its dispatch operation and does
// nothing while no handler is assigned. A handler may be assigned at any time, also while a
// worker thread tests or raises the event: a raise runs the handler that was assigned when the
// raise began, and a handler replaced meanwhile stays alive until that raise has returned.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace quelnet {

template <typename Signature> class TEvent;

template <typename... Args> class TEvent<void(Args...)> {
public:
    using THandler = std::function<void(Args...)>;

    TEvent() = default;
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    // Assigns a handler: anything a std::function takes, nullptr (or an empty function)
    // removes it.
    template <typename F> TEvent& operator=(F&& handler) {
        THandler function(std::forward<F>(handler));
        std::shared_ptr<const THandler> slot;
        if (function) {
            slot = std::make_shared<const THandler>(std::move(function));
        }
        std::lock_guard lock(FLock);
        FHandler.swap(slot);
        return *this;
    }

    explicit operator bool() const { return Handler() != nullptr; }

    // Raises the event with the handler assigned now; nothing without one.
    void operator()(Args... args) const {
        if (const std::shared_ptr<const THandler> handler = Handler()) {
            (*handler)(std::forward<Args>(args)...);
        }
    }

private:
    std::shared_ptr<const THandler> Handler() const {
        std::lock_guard lock(FLock);
        return FHandler;
    }

    mutable std::mutex FLock;
    std::shared_ptr<const THandler> FHandler;
};

// An event whose handler type is given as a std::function.
template <typename... Args>
class TEvent<std::function<void(Args...)>> : public TEvent<void(Args...)> {
public:
    using TEvent<void(Args...)>::operator=;
};

} // namespace quelnet
