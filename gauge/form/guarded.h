#pragma once
// Handlers are connected through Guarded: what a handler raises is shown by the error display
// and never reaches Qt's event loop.

#include "ui/error_display.h"

#include <utility>

namespace gauge::form {

template <typename Handler> auto Guarded(ui::ErrorDisplay& errors, Handler handler) {
    return [&errors, handler = std::move(handler)](auto&&... args) {
        errors.Guard([&] { handler(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace gauge::form
