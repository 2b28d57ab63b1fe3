#pragma once

#include <exception>
#include <functional>

namespace kesto {

// What the program does with an error that no caller took: one raised inside an event the
// window system delivered (a key, a paint, a timer, a posted message, a menu command). The
// event is over by then and the program goes on; the handler only tells the user. Until a
// program installs one, the message goes to standard error.
using TErrorHandler = std::function<void(const std::exception& Error)>;

// Installs Handler and answers the one it replaces; an empty one brings the default back.
TErrorHandler SetErrorHandler(TErrorHandler Handler);

// Hands an error to the handler; never raises. Every error is a std::exception (the system's
// own derive from it). An error raised while the handler runs (its message box repaints the
// window whose painting failed, say) goes to standard error instead of stacking a second
// message box on the first; so does an error raised by the handler itself.
void HandleError(std::exception_ptr Error) noexcept;

// Installs a handler for its own lifetime and then puts the previous one back.
class TScopedErrorHandler {
public:
    explicit TScopedErrorHandler(TErrorHandler Handler) : fPrevious(SetErrorHandler(std::move(Handler))) {}
    ~TScopedErrorHandler() { SetErrorHandler(std::move(fPrevious)); }
    TScopedErrorHandler(const TScopedErrorHandler&) = delete;
    TScopedErrorHandler& operator=(const TScopedErrorHandler&) = delete;

private:
    TErrorHandler fPrevious;
};

}  // namespace kesto
