#pragma once
#include <stdexcept>
#include <string>

namespace panelkit {

// Runtime failures carry a message meant for the user; the application's
// exception handler shows it in a message box.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception("Integer overflow") {}
};

class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class EReadError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

class ENoDisplay : public Exception {
public:
    using Exception::Exception;
};

// A list index out of range (TStrings).
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// Memory ran out; the message says what could not be allocated.
class EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

}  // namespace panelkit
