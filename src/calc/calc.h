// The formula evaluator: one line of text (numbers, operators, parentheses, named variables and
// one-argument functions, expressions separated by ";") to one number.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rigmeter {

// What a resolver is asked to do with a name.
enum class CalcNameKind {
    ReadVariable = 0,    // store the variable's value in `value`
    AssignVariable = 1,  // `value` is the value assigned
    CallFunction = 2,    // `value` holds the argument; replace it with the result
};

// Answers for the names of a formula (given in lower case); false when the name is not known.
using CalcResolver = std::function<bool(CalcNameKind kind, const std::string& name, double& value)>;

// Parentheses, function arguments, assignments and unary operators nest at most this deep.
inline constexpr int kMaxCalcDepth = 1000;

// The built-in names: the variables pi and e, and the functions round, trunc, int, frac, sin,
// cos, tan, atan, ln, exp, sign, sgn and xsgn. Every assignment is refused.
bool DefaultCalcResolver(CalcNameKind kind, const std::string& name, double& value);

// Evaluates the formula into `result` and returns true. Errors of the text raise ECalculate;
// arithmetic faults raise EZeroDivide, EInvalidOp, EOverflow or EDivByZero (support/errors.h),
// so no result is ever an infinity or NaN. Without a resolver the built-in one answers.
bool Calculate(std::string_view formula, double& result, const CalcResolver& resolver = {});

}  // namespace rigmeter
