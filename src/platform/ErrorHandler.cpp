/*
 * Rethrows a caught exception to learn its type, then gives it to the one installed handler or
 * prints its text to standard error.
 */
#include "platform/ErrorHandler.h"

#include <cstdio>
#include <utility>

namespace kesto {

namespace {

// Built at first use, so a handler can be installed even during static initialisation.
TErrorHandler& Installed() {
    static TErrorHandler handler;
    return handler;
}

bool gHandling = false;

void WriteToStandardError(const char* Message) noexcept { std::fprintf(stderr, "error: %s\n", Message); }

}  // namespace

TErrorHandler SetErrorHandler(TErrorHandler Handler) { return std::exchange(Installed(), std::move(Handler)); }

void HandleError(std::exception_ptr Error) noexcept {
    try {
        // Error must not be null: rethrowing a null exception_ptr is undefined.
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        if (gHandling || !Installed()) {
            WriteToStandardError(e.what());
            return;
        }
        gHandling = true;
        try {
            // A copy: the handler may install another one while it runs.
            const TErrorHandler handler = Installed();
            handler(e);
        } catch (const std::exception& failed) {
            WriteToStandardError(e.what());
            WriteToStandardError(failed.what());
        } catch (...) {
            WriteToStandardError(e.what());
        }
        // Reached whether or not the handler threw, as the inner catches swallow everything; left
        // set, the flag would keep later errors from the handler.
        gHandling = false;
    } catch (...) {
        WriteToStandardError("an error that is not a std::exception");
    }
}

}  // namespace kesto
