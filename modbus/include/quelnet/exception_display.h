#pragma once
// Where the engine shows an error that has no caller to go to (a worker's error, a failing
// event handler). The default prints to stderr; an application installs its own display.

#include <exception>
#include <functional>
#include <string>

namespace quelnet {

class TComponent;

using TExceptionDisplay = std::function<void(std::exception_ptr error, TComponent* sender)>;

// An empty display restores the default.
void SetExceptionDisplay(TExceptionDisplay display);
void ShowException(std::exception_ptr error, TComponent* sender);
std::string ExceptionMessage(std::exception_ptr error);

} // namespace quelnet
