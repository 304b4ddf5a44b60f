#pragma once
// The error classes of the three programs. Every failure is one of these
// exceptions; the application's default handler shows its message.

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A typed number that is refused.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The floating-point errors. Each carries its fixed message.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// An error message as the default error handler shows it: a full stop is
// appended when the last character has a code above that of "." (so
// "...value" gains one, "...value." or "(x)" do not).
inline std::string MessageWithFullStop(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
    return message;
}
