#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace kesto {

// The fixed messages that callers and users see; several are matched by text.
inline constexpr std::string_view SListIndexError = "List index out of bounds";
inline constexpr std::string_view STextTooLong = "Text too long";
inline constexpr std::string_view SInternalError = "Internal Kestopad error";
inline constexpr std::string_view SNotAKestopad = "Internal error: component is not a TKestopad";
inline constexpr std::string_view SUndoSetTooHigh = "Undo set too high";
inline constexpr std::string_view SCircularHighlighting = "Circular highlighting references";
inline constexpr std::string_view SReadError = "Stream read error";
inline constexpr std::string_view SWriteError = "Stream write error";

// Base of every error the system raises; the message is UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(std::string_view message) : fMessage(message) {}
    const std::string& Message() const noexcept { return fMessage; }
    const char* what() const noexcept override { return fMessage.c_str(); }

private:
    std::string fMessage;
};

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A request the control's store cannot carry out ("Text too long", internal faults).
class EKestopadError : public Exception {
public:
    using Exception::Exception;
};

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// Text that is not a number where a number is expected.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be created or opened.
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A print job that cannot be started, carried on or finished.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// A picture that cannot be decoded or is too large.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] void RaiseListIndexError();
[[noreturn]] void RaiseTextTooLong();
[[noreturn]] void RaiseInternalError();

}  // namespace kesto
