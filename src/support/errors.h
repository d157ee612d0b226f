// The exception classes of the support library and the I/O error that its file and folder
// routines raise. Routines whose names end in E or LE raise EqvInOutError (or a class derived
// from it) on failure and return only on success.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace rigmeter {

// Error code of an error that carries no system error code.
inline constexpr std::int32_t kNoSystemErrorCode = -4011;

// Base of the program's exceptions: a message and a help-context number.
class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    void SetMessage(std::string message) { message_ = std::move(message); }
    int HelpContext = 0;

private:
    std::string message_;
};

// An I/O error with the Windows error code of the failed call.
class EInOutError : public Exception {
public:
    using Exception::Exception;
    std::int32_t ErrorCode = 0;
};

// Kinds of runtime fault that ErrorCodeOf maps to their own codes.
class EAccessViolation : public Exception {
    using Exception::Exception;
};
class EStackOverflow : public Exception {
    using Exception::Exception;
};
class EInvalidPointer : public Exception {
    using Exception::Exception;
};
class EListError : public Exception {
    using Exception::Exception;
};
class EDivByZero : public Exception {
    using Exception::Exception;
};
class EFCreateError : public Exception {
    using Exception::Exception;
};
class EFOpenError : public Exception {
    using Exception::Exception;
};
class EReadError : public Exception {
    using Exception::Exception;
};
class EWriteError : public Exception {
    using Exception::Exception;
};

// Floating-point faults. The program checks its own arithmetic for them (C++ does not trap),
// so a division by zero or an overflow never travels on as an infinity or NaN.
class EMathError : public Exception {
    using Exception::Exception;
};
class EZeroDivide : public EMathError {
    using EMathError::EMathError;
};
class EInvalidOp : public EMathError {
    using EMathError::EMathError;
};
class EOverflow : public EMathError {
    using EMathError::EMathError;
};

// Errors of the XML document reader (support/qvxml.h). TXML_EOF_Exception never leaves the
// reader: the end of the input ends a reading successfully.
class TXML_NotWellFormed_Exception : public Exception {
    using Exception::Exception;
};
class TXML_EOF_Exception : public Exception {
    using Exception::Exception;
};
class TXML_Unspecified_Exception : public Exception {
    using Exception::Exception;
};

// An error in the text of a formula (calc/calc.h).
class ECalculate : public Exception {
    using Exception::Exception;
};

// The support library's I/O error: which routine failed, doing what, on which object.
class EqvInOutError : public EInOutError {
public:
    std::string sFunction;
    std::string sFuncDescript;
    std::int32_t iMode = 0;
    std::string sData;
    std::string sErrLocation;

    static EqvInOutError Create(const std::string& asMessage);
    static EqvInOutError CreateMsgErr(const std::string& asMessage, std::int32_t aliError);
    static EqvInOutError CreateFuncMsgErr(const std::string& asFunction, const std::string& asMsg, std::int32_t aliErr);
    static EqvInOutError CreateError(std::int32_t aliError,
                                     const std::string& asMessage,
                                     const std::string& asData,
                                     const std::string& asFunction);
    static EqvInOutError CreateCopy(const std::exception& aE);
    static EqvInOutError CreateChangeFunc(const std::exception& aE,
                                          const std::string& asFunction,
                                          const std::string& asFuncDescript);

    EqvInOutError() = default;

protected:
    void Initialise();
};

// Classes derived from EqvInOutError tell the failing operation apart; they add no fields.
// As<T>() turns an EqvInOutError into one of them with every field kept.
template <class Derived>
Derived As(const EqvInOutError& error) {
    Derived result;
    static_cast<EqvInOutError&>(result) = error;
    return result;
}

#define RIGMETER_IO_ERROR_CLASS(Name) \
    class Name : public EqvInOutError {}

RIGMETER_IO_ERROR_CLASS(EqvParameterL);
RIGMETER_IO_ERROR_CLASS(EHasWildCards);
RIGMETER_IO_ERROR_CLASS(EFileNotExistL);
RIGMETER_IO_ERROR_CLASS(EDeleteFileL);
RIGMETER_IO_ERROR_CLASS(ECopyFileL);
RIGMETER_IO_ERROR_CLASS(EMoveFileExL);
RIGMETER_IO_ERROR_CLASS(EMoveFileL);
RIGMETER_IO_ERROR_CLASS(ERenameFileL);

#undef RIGMETER_IO_ERROR_CLASS

// "(Addr : %x)" of the exception being handled; empty, as no portable code address is known.
std::string ExceptionAddressText();

// The error code that an exception stands for; null gives kNoSystemErrorCode.
std::int32_t ErrorCodeOf(const std::exception* e);

// Runs `body`; whatever escapes it is replaced by an error of class Wrapper made with
// CreateChangeFunc, so the innermost message, code and data travel on while the function
// text and description name this routine.
template <class Wrapper, class Body>
auto RunWrapped(const char* function, const char* description, Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& e) {
        throw As<Wrapper>(EqvInOutError::CreateChangeFunc(e, function, description));
    } catch (...) {
        throw As<Wrapper>(EqvInOutError::CreateChangeFunc(Exception("Unknown exception"), function, description));
    }
}

}  // namespace rigmeter
