/*
 * Tests Calculate on tables of formulas with their values, formulas that must be syntax errors,
 * unknown names with their messages, and arithmetic faults with their exception class and text.
 * Each table feeds a parameterised gtest suite. Evaluate expects success and returns the value.
 * ErrorOf catches one error class and returns its message. Further tests cover the resolver
 * callback that reads, assigns and calls names, the default resolver, and the nesting limit for
 * brackets, unary operators and function calls.
 */
#include "calc/calc.h"

#include "support/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rigmeter {
namespace {

constexpr double kPi = 3.141592653589793;

// A false return from Calculate fails the test, yet whatever is in `result` is still returned.
double Evaluate(const std::string& formula, const CalcResolver& resolver = {}) {
    double result = 0;
    EXPECT_TRUE(Calculate(formula, result, resolver));
    return result;
}

// Runs the formula and returns the message of the error of class E it raises ("" when it raises none).
template <class E>
std::string ErrorOf(const std::string& formula, const CalcResolver& resolver = {}) {
    double result = 0;
    // Only E is caught; an exception of any other class leaves ErrorOf and fails the test, and a
    // normal return of true or false gives "".
    try {
        Calculate(formula, result, resolver);
    } catch (const E& e) {
        return e.Message();
    }
    return "";
}

struct ValueCase {
    const char* formula;
    double expected;
};

// gtest finds PrintTo through argument-dependent lookup and uses it to name the case in test
// output.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << "'" << c.formula << "'"; }

class CalculateValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(CalculateValueTest, GivesTheValue) { EXPECT_DOUBLE_EQ(Evaluate(GetParam().formula), GetParam().expected); }

// "10-2-3" is 5, so minus groups to the left. "-2 ** 2" is -4, so power binds before unary minus.
// "-7 % 3" is -1, so the remainder takes the dividend's sign, and "7.9 % 3" is 1 because the
// operands are truncated. "50 %% 80" is 40, that is 50 per cent of 80. "1; 2; 3" gives the value
// of the last statement.
INSTANTIATE_TEST_SUITE_P(Arithmetic,
                         CalculateValueTest,
                         testing::Values(ValueCase{"(75.5 + 60 + 100) / 3", 78.5},
                                         ValueCase{"75.5+60+100/3", 75.5 + 60 + 100.0 / 3},
                                         ValueCase{"2*3+4", 10},
                                         ValueCase{"2+3*4", 14},
                                         ValueCase{"10-2-3", 5},
                                         ValueCase{"100/10/5", 2},
                                         ValueCase{"0 ** 0", 1},
                                         ValueCase{"0 ** 5", 1},
                                         ValueCase{"2 ** (-1)", 0.5},
                                         ValueCase{"-2 ** 2", -4},
                                         ValueCase{"7 % 3", 1},
                                         ValueCase{"-7 % 3", -1},
                                         ValueCase{"7.9 % 3", 1},
                                         ValueCase{"7 % -3", 1},
                                         ValueCase{"-$8000000000000000 % -1", 0},
                                         ValueCase{"-$8000000000000000 % 10", -8},
                                         ValueCase{"50 %% 80", 40},
                                         ValueCase{"+-+5", -5},
                                         ValueCase{"--5", 5},
                                         ValueCase{"1; 2; 3", 3}));

// "3 < 2 < 1" is (3<2)=0 and then 0<1=1. "2 < 3 | 4" is 5, that is (2<3)|4, so comparison binds
// tighter than |. "4 | 1 & 1" is 1, which only (4|1)&1 gives. Bit operators truncate first: "6.9 &
// 3.9" is 6 & 3 = 2. The ! cases give 1 for 0 and 2, and 0 for 1, 257 and 1.9.
INSTANTIATE_TEST_SUITE_P(ComparisonAndBits,
                         CalculateValueTest,
                         testing::Values(ValueCase{"3 > 2 == 1", 1},
                                         ValueCase{"3 < 2 < 1", 1},
                                         ValueCase{"1 + 2 < 4", 1},
                                         ValueCase{"2 < 3 | 4", 5},
                                         ValueCase{"1 <= 1", 1},
                                         ValueCase{"2 >= 3", 0},
                                         ValueCase{"2 > 3", 0},
                                         ValueCase{"1 == 1.0", 1},
                                         ValueCase{"1 <> 2", 1},
                                         ValueCase{"1 >< 1", 0},
                                         ValueCase{"1 != 1", 0},
                                         ValueCase{"6 & 3", 2},
                                         ValueCase{"6 | 3", 7},
                                         ValueCase{"6 ^ 3", 5},
                                         ValueCase{"4 | 1 & 1", 1},
                                         ValueCase{"6.9 & 3.9", 2},
                                         ValueCase{"~0", -1},
                                         ValueCase{"~-1.5", 0},
                                         ValueCase{"!0", 1},
                                         ValueCase{"!1", 0},
                                         ValueCase{"!2", 1},
                                         ValueCase{"!257", 0},
                                         ValueCase{"!1.9", 0}));

INSTANTIATE_TEST_SUITE_P(Numbers,
                         CalculateValueTest,
                         testing::Values(ValueCase{"0x1F", 31},
                                         ValueCase{"0X1f", 31},
                                         ValueCase{"$1F", 31},
                                         ValueCase{"1Fh", 31},
                                         ValueCase{"1fH", 31},
                                         ValueCase{"0b101", 5},
                                         ValueCase{"0B11", 3},
                                         ValueCase{"0x", 0},
                                         ValueCase{"$", 0},
                                         ValueCase{"0b", 0},
                                         ValueCase{"1.5e3", 1500},
                                         ValueCase{"1.5E-2", 0.015},
                                         ValueCase{"1.5e0", 1.5},
                                         ValueCase{"1.5e+2", 150},
                                         ValueCase{"5.", 5},
                                         ValueCase{"5.e2", 500},
                                         ValueCase{"0.0e99999999999", 0},
                                         ValueCase{"1.0e-99999999999", 0},
                                         ValueCase{"007", 7},
                                         ValueCase{" \t\r\n 42 \x01", 42},
                                         ValueCase{"90`", kPi / 2},
                                         ValueCase{"450`", kPi / 2},
                                         ValueCase{"0`30", kPi / 360},
                                         ValueCase{"0`0`36", kPi / 180 / 100},
                                         ValueCase{"1`", kPi / 180}));

// Names are case-insensitive. round takes halves to the even neighbour (2.5 to 2, 3.5 to 4, 0.5 to
// 0). trunc and int both cut toward zero, but int keeps 1.0e30, where trunc of 1.0e19 faults
// below. frac keeps the sign.
INSTANTIATE_TEST_SUITE_P(BuiltInNames,
                         CalculateValueTest,
                         testing::Values(ValueCase{"pi", kPi},
                                         ValueCase{"PI", kPi},
                                         ValueCase{"Pi", kPi},
                                         ValueCase{"e", 2.718281828459045},
                                         ValueCase{"round(2.5)", 2},
                                         ValueCase{"round(3.5)", 4},
                                         ValueCase{"round(-2.5)", -2},
                                         ValueCase{"round(-3.5)", -4},
                                         ValueCase{"round(0.5)", 0},
                                         ValueCase{"round(2.4999)", 2},
                                         ValueCase{"round(-2.6)", -3},
                                         ValueCase{"trunc(-2.7)", -2},
                                         ValueCase{"int(-2.7)", -2},
                                         ValueCase{"int(1.0e30)", 1e30},
                                         ValueCase{"frac(-2.75)", -0.75},
                                         ValueCase{"sin(0)", 0},
                                         ValueCase{"cos(0)", 1},
                                         ValueCase{"tan(pi/4)", 1},
                                         ValueCase{"atan(1)", kPi / 4},
                                         ValueCase{"ln(e)", 1},
                                         ValueCase{"exp(0)", 1},
                                         ValueCase{"sign(0)", 0},
                                         ValueCase{"sign(-3)", -1},
                                         ValueCase{"sign(0.1)", 1},
                                         ValueCase{"sgn(-3)", 0},
                                         ValueCase{"sgn(3)", 1},
                                         ValueCase{"xsgn(-4)", 0},
                                         ValueCase{"xsgn(4)", 4},
                                         ValueCase{"ROUND(frac(1.5) * 2)", 1}));

// Compared with a tolerance, not exactly, because ** need not hit whole results exactly.
TEST(Calculate, PowerGoesThroughLogarithms) {
    EXPECT_NEAR(Evaluate("2 ** 10"), 1024, 1e-9);
    EXPECT_NEAR(Evaluate("9 ** 0.5"), 3, 1e-12);
}

class CalculateSyntaxErrorTest : public testing::TestWithParam<const char*> {};

TEST_P(CalculateSyntaxErrorTest, RaisesSyntaxError) { EXPECT_EQ(ErrorOf<ECalculate>(GetParam()), "Syntax error."); }

// Each of these is a syntax error. An empty or blank formula fails, and so does a name glued to a
// number ("12ab") or an exponent with no digits ("1.5e+"). A decimal needs a leading digit (".5").
// An exponent may not carry a bare sign ("2 ** -1"; the bracketed form works above), and ** does
// not chain. Only a name can be assigned ("1 = 2"). A statement before or after ";" cannot be
// empty.
INSTANTIATE_TEST_SUITE_P(Cases,
                         CalculateSyntaxErrorTest,
                         testing::Values("",
                                         "   ",
                                         "1e3",
                                         "12ab",
                                         "1.5e",
                                         "1.5e+",
                                         "$1H",
                                         "$1g",
                                         "0x1G",
                                         "0b102",
                                         ".5",
                                         "1 +",
                                         "(1",
                                         "1)",
                                         "()",
                                         "sin(0",
                                         "2 ** -1",
                                         "2 ** 2 ** 2",
                                         "1 2",
                                         "1 = 2",
                                         ";",
                                         "1;",
                                         "* 2",
                                         "#",
                                         "\xC3\xA9",
                                         "1 + \xC3\xA9"));

struct NameCase {
    const char* formula;
    const char* message;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << "'" << c.formula << "'"; }

class CalculateUnknownNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(CalculateUnknownNameTest, NamesTheUnknownNameInLowerCase) {
    EXPECT_EQ(ErrorOf<ECalculate>(GetParam().formula), GetParam().message);
}

// The message gives the name in lower case. "FFh" starts with a letter, so it is read as a name,
// unlike "1Fh". "x = 5" and "pi = 3" fail because the default resolver accepts no assignment. A
// bare "round" is looked up as a variable and "pi(1)" as a function, so both are unknown. For
// "a_b" the message names only "a".
INSTANTIATE_TEST_SUITE_P(Cases,
                         CalculateUnknownNameTest,
                         testing::Values(NameCase{"abcdef", "Unknown function or variable \"abcdef\"."},
                                         NameCase{"FFh", "Unknown function or variable \"ffh\"."},
                                         NameCase{"x = 5", "Unknown function or variable \"x\"."},
                                         NameCase{"pi = 3", "Unknown function or variable \"pi\"."},
                                         NameCase{"Sqrt(4)", "Unknown function or variable \"sqrt\"."},
                                         NameCase{"round", "Unknown function or variable \"round\"."},
                                         NameCase{"pi(1)", "Unknown function or variable \"pi\"."},
                                         NameCase{"_A1b2", "Unknown function or variable \"_a1b2\"."},
                                         NameCase{"a_b", "Unknown function or variable \"a\"."}));

// Arithmetic faults: the error class and its message.
struct FaultCase {
    const char* formula;
    // Catches only the expected class, so a fault of another class escapes and fails the case.
    std::function<std::string(const std::string&)> errorOf;
    const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << "'" << c.formula << "'"; }

class CalculateFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(CalculateFaultTest, EndsWithThePlatformsError) {
    EXPECT_EQ(GetParam().errorOf(GetParam().formula), GetParam().message);
}

// Each lambda fixes the template argument of ErrorOf, so a table entry can carry the error class
// as a value.
const auto kZeroDivide = [](const std::string& f) { return ErrorOf<EZeroDivide>(f); };
const auto kInvalidOp = [](const std::string& f) { return ErrorOf<EInvalidOp>(f); };
const auto kOverflow = [](const std::string& f) { return ErrorOf<EOverflow>(f); };
const auto kDivByZero = [](const std::string& f) { return ErrorOf<EDivByZero>(f); };
constexpr char kZeroDivideText[] = "Floating point division by zero";
constexpr char kInvalidOpText[] = "Invalid floating point operation";
constexpr char kOverflowText[] = "Floating point overflow";

// "1/0" is a zero division but "0/0" is invalid, and ln(0) and ln(-1) split the same way. A
// negative base faults even with a whole exponent. "5 % 0.9" divides by the truncated 0. Any
// infinite result overflows, even a literal such as "1.0e400". Integer operators, trunc and round
// fault from about 2^63 in magnitude; 9223372036854775807 becomes 2^63 as a double.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    CalculateFaultTest,
    testing::Values(
        FaultCase{"1/0", kZeroDivide, kZeroDivideText},
        FaultCase{"-1/(2-2)", kZeroDivide, kZeroDivideText},
        FaultCase{"0/0", kInvalidOp, kInvalidOpText},
        FaultCase{"ln(0)", kZeroDivide, kZeroDivideText},
        FaultCase{"ln(-1)", kInvalidOp, kInvalidOpText},
        FaultCase{"(-2) ** 2", kInvalidOp, kInvalidOpText},
        FaultCase{"5 % 0", kDivByZero, "Division by zero"},
        FaultCase{"5 % 0.9", kDivByZero, "Division by zero"},
        FaultCase{"1.0e300 * 1.0e300", kOverflow, kOverflowText},
        FaultCase{"1.0e308 + 1.0e308", kOverflow, kOverflowText},
        FaultCase{"-1.0e308 - 1.0e308", kOverflow, kOverflowText},
        FaultCase{"1.0e308 / 1.0e-10", kOverflow, kOverflowText},
        FaultCase{"1.0e308 %% 1000", kOverflow, kOverflowText},
        FaultCase{"1.0e400", kOverflow, kOverflowText},
        FaultCase{
            "$FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
            "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
            "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
            kOverflow, kOverflowText},
        FaultCase{"exp(1000)", kOverflow, kOverflowText},
        FaultCase{"2 ** 2000", kOverflow, kOverflowText},
        FaultCase{"trunc(1.0e19)", kInvalidOp, kInvalidOpText},
        FaultCase{"round(-1.0e19)", kInvalidOp, kInvalidOpText},
        FaultCase{"9223372036854775807 % 2", kInvalidOp, kInvalidOpText},
        FaultCase{"$FFFFFFFFFFFFFFFF | 0", kInvalidOp, kInvalidOpText},
        FaultCase{"1 ^ 1.0e19", kInvalidOp, kInvalidOpText},
        FaultCase{"~1.0e19", kInvalidOp, kInvalidOpText},
        FaultCase{"!1.0e19", kInvalidOp, kInvalidOpText},
        FaultCase{"1.0e19 % 2", kInvalidOp, kInvalidOpText}));

// Catches the common base Exception, then checks that the fault is not an ECalculate, the class
// used for syntax and name errors.
TEST(Calculate, ArithmeticFaultsAreNotTextErrors) {
    for (const char* formula : {"1/0", "5 % 0", "ln(-1)", "exp(1000)"}) {
        double result = 0;
        try {
            Calculate(formula, result);
            // Reached only when Calculate returned without raising anything.
            ADD_FAILURE() << formula << " raised nothing";
        } catch (const Exception& e) {
            EXPECT_EQ(dynamic_cast<const ECalculate*>(&e), nullptr) << formula;
        }
    }
}

// A resolver that records what it is asked and knows x, f and v.
struct RecordingResolver {
    struct Question {
        CalcNameKind kind;
        std::string name;
        double value;
        bool operator==(const Question&) const = default;
    };
    std::vector<Question> questions;

    // The lambda captures `this`, so it must not be used after the RecordingResolver is gone. It
    // turns a call of f into ten times its argument, answers 7 for reading v, and accepts
    // assigning x while leaving the value as given. It refuses every other question.
    CalcResolver Get() {
        return [this](CalcNameKind kind, const std::string& name, double& value) {
            questions.push_back({kind, name, value});
            if (name == "f" && kind == CalcNameKind::CallFunction) {
                value = value * 10;
                return true;
            }
            if (name == "v" && kind == CalcNameKind::ReadVariable) {
                value = 7;
                return true;
            }
            return name == "x" && kind == CalcNameKind::AssignVariable;
        };
    }
};

TEST(CalculateResolver, IsAskedWithTheKindTheLowerCaseNameAndTheValue) {
    RecordingResolver r;
    // "X = 2 + 3" assigns 5. In the second statement V is read first, asked with value 0 and
    // answered with 7. F(7) gives 70, and "x = 1" is the right operand of + and is worth 1, so the
    // total is 70 + 1 = 71.
    EXPECT_DOUBLE_EQ(Evaluate("X = 2 + 3; F(V) + x = 1", r.Get()), 71);
    using Q = RecordingResolver::Question;
    const std::vector<Q> expected = {{CalcNameKind::AssignVariable, "x", 5},
                                     {CalcNameKind::ReadVariable, "v", 0},
                                     {CalcNameKind::CallFunction, "f", 7},
                                     {CalcNameKind::AssignVariable, "x", 1}};
    EXPECT_EQ(r.questions, expected);
}

TEST(CalculateResolver, AnAssignmentIsWorthTheAssignedValue) {
    RecordingResolver r;
    EXPECT_DOUBLE_EQ(Evaluate("x = 4 * 2", r.Get()), 8);
}

TEST(CalculateResolver, ReplacesTheBuiltInNames) {
    RecordingResolver r;
    // A resolver stands in for the built-in names, so pi is unknown here. v is known only as a
    // variable, so calling it fails.
    EXPECT_EQ(ErrorOf<ECalculate>("pi", r.Get()), "Unknown function or variable \"pi\".");
    EXPECT_EQ(ErrorOf<ECalculate>("v(1)", r.Get()), "Unknown function or variable \"v\".");
}

TEST(CalculateResolver, AnInfiniteOrUndefinedAnswerIsAFault) {
    const CalcResolver infinite = [](CalcNameKind, const std::string&, double& value) {
        value = HUGE_VAL;
        return true;
    };
    const CalcResolver undefined = [](CalcNameKind, const std::string&, double& value) {
        value = std::nan("");
        return true;
    };
    EXPECT_EQ(ErrorOf<EOverflow>("a", infinite), kOverflowText);
    // An answer from the resolver is checked like a computed value: infinity raises EOverflow and
    // NaN raises EInvalidOp.
    EXPECT_EQ(ErrorOf<EInvalidOp>("a(1)", undefined), kInvalidOpText);
}

TEST(CalculateResolver, MayEvaluateAnotherFormula) {
    const CalcResolver nested = [](CalcNameKind, const std::string&, double& value) {
        // Calculate is entered again from inside a resolver; every name answers 6, so "1 + six" is
        // 7.
        return Calculate("2 * 3", value);
    };
    EXPECT_DOUBLE_EQ(Evaluate("1 + six", nested), 7);
}

TEST(DefaultCalcResolver, KnowsNoAssignment) {
    // Starts at 1 so the check below shows that reading e overwrites it.
    double value = 1;
    EXPECT_FALSE(DefaultCalcResolver(CalcNameKind::AssignVariable, "pi", value));
    EXPECT_TRUE(DefaultCalcResolver(CalcNameKind::ReadVariable, "e", value));
    EXPECT_DOUBLE_EQ(value, 2.718281828459045);
    EXPECT_FALSE(DefaultCalcResolver(CalcNameKind::CallFunction, "pi", value));
    EXPECT_FALSE(DefaultCalcResolver(CalcNameKind::ReadVariable, "sin", value));
}

// Hostile nesting ends with an error instead of exhausting the stack.
struct NestingCase {
    const char* name;
    // Builds a formula nested the given number of levels deep whose value is 1.
    std::function<std::string(int)> formula;
};

void PrintTo(const NestingCase& c, std::ostream* os) { *os << c.name; }

class CalculateNestingTest : public testing::TestWithParam<NestingCase> {};

const std::string kTooDeep = "Formula nested deeper than 1000 levels.";

TEST_P(CalculateNestingTest, WorksUpToTheLimit) {
    // kMaxCalcDepth - 1 levels still evaluate; kMaxCalcDepth levels are refused with kTooDeep.
    EXPECT_DOUBLE_EQ(Evaluate(GetParam().formula(kMaxCalcDepth - 1)), 1);
}

TEST_P(CalculateNestingTest, RefusesOneLevelMore) {
    EXPECT_EQ(ErrorOf<ECalculate>(GetParam().formula(kMaxCalcDepth)), kTooDeep);
}

TEST_P(CalculateNestingTest, RefusesAHundredThousandLevels) {
    // Far past the limit, the same message must come, not a crash.
    EXPECT_EQ(ErrorOf<ECalculate>(GetParam().formula(100000)), kTooDeep);
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    CalculateNestingTest,
    testing::Values(NestingCase{"parentheses", [](int n) { return Repeat("(", n) + "1" + Repeat(")", n); }},
                    NestingCase{"minus", [](int n) { return Repeat("-", 2 * (n / 2)) + Repeat("+", n % 2) + "1"; }},
                    NestingCase{"functions", [](int n) { return Repeat("int(", n) + "1" + Repeat(")", n); }},
                    NestingCase{"not", [](int n) { return Repeat("!", 2 * (n / 2)) + Repeat("+", n % 2) + "1"; }}));

}  // namespace
}  // namespace rigmeter
