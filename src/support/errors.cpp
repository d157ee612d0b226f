/*
 * Builds EqvInOutError values by layering factories: each one calls the one before and fills one
 * more field, from message and location up to code, function and data. CreateCopy turns any
 * std::exception into an EqvInOutError, and CreateChangeFunc renames the routine on that copy,
 * which is how RunWrapped rewraps errors. ErrorCodeOf gives the code that CreateCopy uses for
 * exceptions outside the EInOutError family.
 */
#include "support/errors.h"

#include <stdexcept>

namespace rigmeter {

void EqvInOutError::Initialise() {
    sFunction.clear();
    sFuncDescript.clear();
    sData.clear();
    sErrLocation.clear();
    iMode = 0;
}

EqvInOutError EqvInOutError::Create(const std::string& asMessage) {
    EqvInOutError e;
    e.Initialise();
    e.SetMessage(asMessage);
    // ExceptionAddressText always returns "", so sErrLocation stays empty.
    e.sErrLocation = ExceptionAddressText();
    return e;
}

EqvInOutError EqvInOutError::CreateMsgErr(const std::string& asMessage, std::int32_t aliError) {
    EqvInOutError e = Create(asMessage);
    e.ErrorCode = aliError;
    return e;
}

EqvInOutError EqvInOutError::CreateFuncMsgErr(const std::string& asFunction,
                                              const std::string& asMsg,
                                              std::int32_t aliErr) {
    EqvInOutError e = CreateMsgErr(asMsg, aliErr);
    e.sFunction = asFunction;
    return e;
}

EqvInOutError EqvInOutError::CreateError(std::int32_t aliError,
                                         const std::string& asMessage,
                                         const std::string& asData,
                                         const std::string& asFunction) {
    EqvInOutError e = CreateFuncMsgErr(asFunction, asMessage, aliError);
    e.sData = asData;
    return e;
}

EqvInOutError EqvInOutError::CreateCopy(const std::exception& aE) {
    // EqvInOutError derives from EInOutError, so this cast catches both. The inner cast adds the
    // extra fields and HelpContext only when the source is an EqvInOutError.
    if (const auto* io = dynamic_cast<const EInOutError*>(&aE)) {
        EqvInOutError e = CreateMsgErr(io->Message(), io->ErrorCode);
        if (const auto* qv = dynamic_cast<const EqvInOutError*>(&aE)) {
            e.sFunction = qv->sFunction;
            e.iMode = qv->iMode;
            e.sData = qv->sData;
            e.sErrLocation = qv->sErrLocation;
            e.HelpContext = qv->HelpContext;
        }
        return e;
    }
    // For example, a std::out_of_range gets code 213, and a plain std::runtime_error gets
    // kNoSystemErrorCode.
    return CreateMsgErr(aE.what(), ErrorCodeOf(&aE));
}

EqvInOutError EqvInOutError::CreateChangeFunc(const std::exception& aE,
                                              const std::string& asFunction,
                                              const std::string& asFuncDescript) {
    // Message, code, mode, data and location of the copied error survive; only the function and
    // its description are replaced.
    EqvInOutError e = CreateCopy(aE);
    e.sFunction = asFunction;
    e.sFuncDescript = asFuncDescript;
    return e;
}

std::string ExceptionAddressText() { return ""; }

std::int32_t ErrorCodeOf(const std::exception* e) {
    if (e == nullptr) return kNoSystemErrorCode;
    // The checks run in sequence, so a matching later check overrides the EInOutError code.
    // Exceptions outside the listed kinds keep kNoSystemErrorCode.
    std::int32_t code = kNoSystemErrorCode;
    if (const auto* io = dynamic_cast<const EInOutError*>(e)) code = io->ErrorCode;
    if (dynamic_cast<const EAccessViolation*>(e)) code = 216;
    if (dynamic_cast<const EStackOverflow*>(e)) code = 202;
    if (dynamic_cast<const EInvalidPointer*>(e)) code = 204;
    if (dynamic_cast<const EListError*>(e) || dynamic_cast<const std::out_of_range*>(e)) code = 213;
    if (dynamic_cast<const EDivByZero*>(e)) code = 200;
    if (dynamic_cast<const EFCreateError*>(e)) code = 5;
    return code;
}

}  // namespace rigmeter
