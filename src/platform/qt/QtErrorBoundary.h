#pragma once

#include <exception>

namespace kesto {

// Hands an error to the program's error handler (platform/ErrorHandler.h) from Qt's event
// loop, once the event that raised it is over. The handler may show a modal message box; run
// inside the event, its event loop could destroy the very widget whose event is still running.
void HandleErrorLater(std::exception_ptr Error);

// Runs Action where Qt calls into the program (an event handler, a slot). Qt does not support
// exceptions crossing its event dispatch, so none leaves here: an error Action raises goes to
// HandleErrorLater. Answers whether Action ran to its end.
template <typename F>
bool RunGuarded(F&& Action) noexcept {
    try {
        Action();
        return true;
    } catch (const std::exception&) {
        HandleErrorLater(std::current_exception());
        return false;
    }
}

}  // namespace kesto
