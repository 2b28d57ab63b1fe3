// The error handler: what is done with an error no caller took.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ErrorHandler.h"
#include "platform/Exceptions.h"

namespace kesto {
namespace {

template <typename E>
std::exception_ptr Raised(const E& Error) {
    // Copies the error by its static type, so pass the concrete class: a derived error passed
    // through a base reference would be sliced.
    return std::make_exception_ptr(Error);
}

TEST(ErrorHandler, TheInstalledHandlerGetsTheErrorAndTheDefaultWritesItToStandardError) {
    std::vector<std::string> told;
    {
        const TScopedErrorHandler recording([&](const std::exception& e) { told.push_back(e.what()); });
        HandleError(Raised(EKestopadError(STextTooLong)));
        HandleError(Raised(std::runtime_error("any std::exception")));
        EXPECT_EQ(told, (std::vector<std::string>{"Text too long", "any std::exception"}));

        // Scoped handlers nest; each puts back the one before it.
        {
            // The lambda appends to the same list with a prefix, so the checks can tell which of
            // the two handlers ran.
            const TScopedErrorHandler inner([&](const std::exception& e) { told.push_back(std::string("inner ") + e.what()); });
            HandleError(Raised(EListError(SListIndexError)));
        }
        HandleError(Raised(EReadError(SReadError)));
        EXPECT_EQ(told.back(), "Stream read error");
        EXPECT_EQ(told[2], "inner List index out of bounds");
    }
    // The scoped handler has been destroyed by now, so this error takes the default route to
    // standard error.
    testing::internal::CaptureStderr();
    HandleError(Raised(EKestopadError(SInternalError)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: Internal Kestopad error\n");
    EXPECT_EQ(told.size(), 4u) << "the scoped handler is gone";
}

TEST(ErrorHandler, ErrorsInsideTheHandlerGoToStandardErrorInsteadOfStackingUp) {
    int calls = 0;
    const TScopedErrorHandler showing([&](const std::exception& e) {
        ++calls;
        // As a message box whose repaint fails again would.
        if (std::string(e.what()) == "paint failed") HandleError(Raised(std::runtime_error("paint failed again")));
        if (std::string(e.what()) == "handler fails") throw std::runtime_error("the handler's own error");
    });
    // The first error reaches the handler, whose nested HandleError call is written out instead of
    // calling it again. The second makes the handler throw, so the original message is written
    // first and the handler's own after it; neither may be lost.
    testing::internal::CaptureStderr();
    HandleError(Raised(std::runtime_error("paint failed")));
    HandleError(Raised(std::runtime_error("handler fails")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: paint failed again\n"
              "error: handler fails\n"
              "error: the handler's own error\n");
    // One call for each of the two outer errors; the nested one would have made it three.
    EXPECT_EQ(calls, 2);
    // The handler is still the one to tell after those.
    HandleError(Raised(std::runtime_error("later")));
    // Both a nested error and a throwing handler must leave the handling state reset, or this call
    // would bypass the handler.
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace kesto
