#pragma once
// The engine's event: a handler slot that is raised through its dispatch operation and does
// nothing while no handler is assigned. A handler may be assigned at any time, also while a
// worker thread tests or raises the event: a raise runs the handler that was assigned when the
// raise began, and a handler replaced meanwhile stays alive until that raise has returned.
// TEvent<void(Args...)> and TEvent<std::function<void(Args...)>> are the same type.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace quelnet {

template <typename Signature> class TEventSlot;

template <typename... Args> class TEventSlot<void(Args...)> {
public:
    using THandler = std::function<void(Args...)>;

    TEventSlot() = default;
    TEventSlot(const TEventSlot&) = delete;

    // Assigns a handler: anything a std::function takes; nullptr (or an empty function)
    // removes it.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TEventSlot>) TEventSlot&
    operator=(F&& handler) {
        THandler function(std::forward<F>(handler));
        std::shared_ptr<const THandler> slot;
        if (function) {
            slot = std::make_shared<const THandler>(std::move(function));
        }
        Set(std::move(slot));
        return *this;
    }
    // Takes the handler of another event of the same kind.
    TEventSlot& operator=(const TEventSlot& other) {
        if (this != &other) {
            Set(other.Handler());
        }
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
    void Set(std::shared_ptr<const THandler> handler) {
        std::lock_guard lock(FLock);
        FHandler.swap(handler);
    }

    mutable std::mutex FLock;
    std::shared_ptr<const THandler> FHandler;
};

template <typename T> struct TEventFor { using Type = TEventSlot<T>; };
template <typename... Args> struct TEventFor<std::function<void(Args...)>> {
    using Type = TEventSlot<void(Args...)>;
};

template <typename T> using TEvent = typename TEventFor<T>::Type;

} // namespace quelnet
