#pragma once
#include <stdexcept>
#include <string>
#include <panelkit/core/Export.h>

namespace panelkit {

/// Runtime failures carry a message meant for the user; the application's
/// exception handler shows it in a message box.
class PANELKIT_API Exception : public std::runtime_error {
public:
    ///@{
    /// The exception with its message, and the message again.
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
    ///@}
};

/// Checked arithmetic overflowed (Checked.h).
class PANELKIT_API EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception("Integer overflow") {}
};

class PANELKIT_API EResNotFound : public Exception {
public:
    using Exception::Exception;
};

class PANELKIT_API EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class PANELKIT_API EReadError : public Exception {
public:
    using Exception::Exception;
};

class PANELKIT_API EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

class PANELKIT_API ENoDisplay : public Exception {
public:
    using Exception::Exception;
};

/// A list index out of range (TStrings).
class PANELKIT_API EStringListError : public Exception {
public:
    using Exception::Exception;
};

/// Memory ran out; the message says what could not be allocated.
class PANELKIT_API EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

}  // namespace panelkit
