/*
 * Holds one process-wide exception display behind a mutex. ShowException copies it under the lock
 * and calls the copy outside it, so a display may call SetExceptionDisplay without deadlocking.
 * With no display set, the message goes to stderr, and non-std exceptions read "Unknown error".
 */
#include "quelnet/exception_display.h"

#include <cstdio>
#include <mutex>

namespace quelnet {
namespace {

std::mutex displayMutex;
TExceptionDisplay display;

} // namespace

void SetExceptionDisplay(TExceptionDisplay newDisplay) {
    std::lock_guard lock(displayMutex);
    display = std::move(newDisplay);
}

std::string ExceptionMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void ShowException(std::exception_ptr error, TComponent* sender) {
    TExceptionDisplay current;
    {
        std::lock_guard lock(displayMutex);
        current = display;
    }
    if (current) {
        current(error, sender);
    } else {
        std::fprintf(stderr, "%s\n", ExceptionMessage(error).c_str());
    }
}

} // namespace quelnet
