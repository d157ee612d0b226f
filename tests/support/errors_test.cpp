/*
 * Checks the I/O error type, which carries a code, the data it worked on, a function name, a
 * description, a location and a help context. The tests cover how its constructors fill these
 * fields and what CreateCopy keeps from each kind of exception. They also check how ErrorCodeOf
 * maps fault classes to numbers. Last, they check how nested RunWrapped calls give the outer
 * function name and description to the innermost error's details.
 */
#include "support/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rigmeter {
namespace {

// Sets every field, so each copy and wrap test can see which fields survive.
EqvInOutError InnerError() {
    EqvInOutError e = EqvInOutError::CreateError(32, "Cannot delete file (32)", "C:\\x.log", "inner()");
    e.iMode = 3;
    e.sFuncDescript = "inner work";
    e.sErrLocation = "(Addr : 1F)";
    e.HelpContext = 7;
    return e;
}

TEST(EqvInOutError, ConstructorsFillTheirFields) {
    const EqvInOutError e = EqvInOutError::CreateError(5, "denied", "a.txt", "F()");
    EXPECT_EQ(e.Message(), "denied");
    EXPECT_STREQ(e.what(), "denied");
    EXPECT_EQ(e.ErrorCode, 5);
    EXPECT_EQ(e.sData, "a.txt");
    EXPECT_EQ(e.sFunction, "F()");
    EXPECT_EQ(e.sFuncDescript, "");
    EXPECT_EQ(e.iMode, 0);

    const EqvInOutError plain = EqvInOutError::Create("m");
    EXPECT_EQ(plain.ErrorCode, 0);
    EXPECT_EQ(plain.sFunction, "");
}

// Every field carries over except sFuncDescript, which is left empty even though the source had
// "inner work".
TEST(EqvInOutError, CopyKeepsEverythingButTheDescription) {
    const EqvInOutError copy = EqvInOutError::CreateCopy(InnerError());
    EXPECT_EQ(copy.Message(), "Cannot delete file (32)");
    EXPECT_EQ(copy.ErrorCode, 32);
    EXPECT_EQ(copy.sFunction, "inner()");
    EXPECT_EQ(copy.iMode, 3);
    EXPECT_EQ(copy.sData, "C:\\x.log");
    EXPECT_EQ(copy.sErrLocation, "(Addr : 1F)");
    EXPECT_EQ(copy.HelpContext, 7);
    EXPECT_EQ(copy.sFuncDescript, "");
}

TEST(EqvInOutError, CopyOfAPlainIoErrorTakesMessageAndCode) {
    EInOutError io("disk full");
    io.ErrorCode = 112;
    io.HelpContext = 9;
    const EqvInOutError copy = EqvInOutError::CreateCopy(io);
    EXPECT_EQ(copy.Message(), "disk full");
    EXPECT_EQ(copy.ErrorCode, 112);
    // A plain EInOutError gives only its message and code: the help context of 9 is not carried
    // and comes back as 0.
    EXPECT_EQ(copy.HelpContext, 0);
}

TEST(EqvInOutError, CopyOfAnyOtherExceptionTakesItsCode) {
    const EqvInOutError fromRuntime = EqvInOutError::CreateCopy(std::runtime_error("boom"));
    EXPECT_EQ(fromRuntime.Message(), "boom");
    EXPECT_EQ(fromRuntime.ErrorCode, kNoSystemErrorCode);
    // Other exceptions take their code from the same mapping ErrorCodeOf uses, so a divide-by-zero
    // gives 200.
    EXPECT_EQ(EqvInOutError::CreateCopy(EDivByZero("div")).ErrorCode, 200);
}

TEST(ErrorCodeOf, MapsEachKindOfFault) {
    EInOutError io("io");
    io.ErrorCode = 32;
    const struct {
        const std::exception* error;
        std::int32_t code;
    } cases[] = {
        {nullptr, kNoSystemErrorCode},
        {&io, 32},
        {new std::runtime_error("x"), kNoSystemErrorCode},
        {new EAccessViolation("x"), 216},
        {new EStackOverflow("x"), 202},
        {new EInvalidPointer("x"), 204},
        {new EListError("x"), 213},
        {new std::out_of_range("x"), 213},
        {new EDivByZero("x"), 200},
        {new EFCreateError("x"), 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorCodeOf(c.error), c.code) << (c.error ? c.error->what() : "null");
        // `io` lives on the stack; every other case was made with new and is freed here.
        if (c.error != &io) delete c.error;
    }
}

// The innermost error's message, code, data and location reach the outside unchanged. Only the
// outermost wrap's function name and description remain, and the result is of the outer class.
TEST(RunWrapped, RenamesTheFunctionAndKeepsTheInnermostDetails) {
    try {
        RunWrapped<EDeleteFileL>("outer()", "Deleting file", [] {
            RunWrapped<EqvInOutError>("middle()", "middle work", []() -> int { throw InnerError(); });
        });
        FAIL() << "nothing was raised";
    } catch (const EDeleteFileL& e) {
        EXPECT_EQ(e.Message(), "Cannot delete file (32)");
        EXPECT_EQ(e.ErrorCode, 32);
        EXPECT_EQ(e.sData, "C:\\x.log");
        EXPECT_EQ(e.sErrLocation, "(Addr : 1F)");
        EXPECT_EQ(e.sFunction, "outer()");
        EXPECT_EQ(e.sFuncDescript, "Deleting file");
    }
}

TEST(RunWrapped, WrapsForeignExceptionsAndPassesResults) {
    // When nothing throws, RunWrapped returns the action's value unchanged.
    EXPECT_EQ(RunWrapped<EqvInOutError>("f()", "d", [] { return 5; }), 5);
    try {
        // A standard exception is turned into the requested class, keeping its text and the code
        // ErrorCodeOf gives it: 213 for out_of_range.
        RunWrapped<ERenameFileL>("f()", "d", []() -> int { throw std::out_of_range("index 3"); });
        FAIL() << "nothing was raised";
    } catch (const ERenameFileL& e) {
        EXPECT_EQ(e.Message(), "index 3");
        EXPECT_EQ(e.ErrorCode, 213);
    }
}

}  // namespace
}  // namespace rigmeter
