#include "calc/calc.h"

#include "support/errors.h"

#include <cmath>
#include <cstdint>

namespace rigmeter {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEuler = 2.718281828459045;
// Exponent digits beyond this change nothing: the value has become 0 or too large long before.
constexpr long kExponentCap = 100000;

// ---------------------------------------------------------------------------------------------
// Arithmetic faults

// The errors are raised out of line: inlined into the recursive routines, their message
// temporaries would enlarge every stack frame of a deeply nested formula.
template <class E>
[[noreturn, gnu::noinline, gnu::cold]] void Raise(const char* message) {
    throw E(message);
}

[[noreturn]] void SyntaxError() { Raise<ECalculate>("Syntax error."); }
[[noreturn]] void InvalidOperation() { Raise<EInvalidOp>("Invalid floating point operation"); }
[[noreturn]] void ZeroDivide() { Raise<EZeroDivide>("Floating point division by zero"); }

[[noreturn, gnu::noinline, gnu::cold]] void UnknownName(const std::string& name) {
    throw ECalculate("Unknown function or variable \"" + name + "\".");
}

[[noreturn, gnu::noinline, gnu::cold]] void TooDeep() {
    throw ECalculate("Formula nested deeper than " + std::to_string(kMaxCalcDepth) + " levels.");
}

// Every value the evaluator keeps passes through here: it never carries an infinity or NaN on.
double Checked(double value) {
    if (std::isnan(value)) InvalidOperation();
    if (std::isinf(value)) Raise<EOverflow>("Floating point overflow");
    return value;
}

double Divide(double x, double y) {
    if (y == 0) {
        if (x == 0) InvalidOperation();
        ZeroDivide();
    }
    return Checked(x / y);
}

double Ln(double x) {
    if (x == 0) ZeroDivide();
    if (x < 0) InvalidOperation();
    return std::log(x);
}

// Toward zero to a 64-bit integer; a value outside that range is a fault.
std::int64_t Cut(double value) {
    const double whole = std::trunc(value);
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) InvalidOperation();
    return static_cast<std::int64_t>(whole);
}

// Nearest whole number, halves to the even neighbour, independent of the FPU rounding mode.
double RoundHalfEven(double x) {
    double whole = std::floor(x);
    const double rest = x - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return whole;
}

// ---------------------------------------------------------------------------------------------
// Tokens

enum class Token {
    End,
    Invalid,
    Number,
    Name,
    LeftParen,
    RightParen,
    Semicolon,
    Assign,        // =
    Not,           // !
    NotEqual,      // != <> ><
    Remainder,     // %
    Percent,       // %%
    And,           // &
    Multiply,      // *
    Power,         // **
    Plus,          // +
    Minus,         // -
    Divide,        // /
    Less,          // <
    LessEqual,     // <=
    Equal,         // ==
    Greater,       // >
    GreaterEqual,  // >=
    Xor,           // ^
    Or,            // |
    Invert,        // ~
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The characters a "$" or "0x" number takes; "g" and "h" among them make the token invalid.
bool IsHexRunChar(char c) { return IsDigit(c) || (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }

int DigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// value := value × base + digit, from the first digit to the last.
double Accumulate(std::string_view digits, int base) {
    double value = 0;
    for (const char c : digits) value = Checked(value * base + DigitValue(c));
    return value;
}

char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits the formula into tokens; the current token is read with Kind, Number and Name.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    Token Kind() const { return kind_; }
    double Number() const { return number_; }
    const std::string& Name() const { return name_; }

    // Kept out of line so that the parser's recursive frames stay small.
    [[gnu::noinline]] void Next() {
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 32) ++pos_;
        if (pos_ >= text_.size()) {
            kind_ = Token::End;
        } else if (text_[pos_] == '$') {
            ++pos_;
            ReadHexRun();
        } else if (IsDigit(text_[pos_])) {
            ReadNumber();
        } else if (IsLetter(text_[pos_]) || text_[pos_] == '_') {
            ReadName();
        } else {
            ReadOperator();
        }
    }

private:
    char Peek(std::size_t offset = 0) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }

    std::string_view TakeWhile(bool (*accept)(char)) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && accept(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    void SetInvalid() { kind_ = Token::Invalid; }

    void SetNumber(double value) {
        kind_ = Token::Number;
        number_ = value;
    }

    // The digits of a "$" or "0x" number; an empty run reads as 0.
    void ReadHexRun() {
        const std::string_view run = TakeWhile(IsHexRunChar);
        for (const char c : run)
            if (!IsHexDigit(c)) return SetInvalid();
        SetNumber(Accumulate(run, 16));
    }

    void ReadNumber() {
        if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
            pos_ += 2;
            return ReadHexRun();
        }
        if (Peek() == '0' && (Peek(1) == 'b' || Peek(1) == 'B')) {
            pos_ += 2;
            return SetNumber(Accumulate(TakeWhile([](char c) { return c == '0' || c == '1'; }), 2));
        }
        const std::string_view run = TakeWhile(IsHexDigit);
        if (Peek() == 'h' || Peek() == 'H') {
            ++pos_;
            return SetNumber(Accumulate(run, 16));
        }
        for (const char c : run)
            if (!IsDigit(c)) return SetInvalid();
        if (Peek() == '`') return ReadDegrees(Accumulate(run, 10));
        ReadDecimal(run);
    }

    // Degrees, then minutes and seconds after backticks, as an angle in radians below one turn.
    void ReadDegrees(double degrees) {
        ++pos_;
        double value = Checked(degrees * kPi / 180);
        value += Checked(Accumulate(TakeWhile(IsDigit), 10) * kPi / 180 / 60);
        if (Peek() == '`') {
            ++pos_;
            value += Checked(Accumulate(TakeWhile(IsDigit), 10) * kPi / 180 / 3600);
        }
        value = Checked(value);
        SetNumber(value - 2 * kPi * std::trunc(value / (2 * kPi)));
    }

    // Integer part, optional fraction, optional exponent; the fraction digits are counted as
    // a negative exponent, so the value is scaled by tens once at the end.
    void ReadDecimal(std::string_view integerPart) {
        std::string digits(integerPart);
        long scale = 0;
        if (Peek() == '.') {
            ++pos_;
            const std::string_view fraction = TakeWhile(IsDigit);
            digits += fraction;
            scale = -static_cast<long>(std::min<std::size_t>(fraction.size(), kExponentCap));
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            const bool negative = Peek() == '-';
            if (Peek() == '+' || Peek() == '-') ++pos_;
            const std::string_view exponentDigits = TakeWhile(IsDigit);
            if (exponentDigits.empty()) return SetInvalid();
            long exponent = 0;
            for (const char c : exponentDigits) exponent = std::min(exponent * 10 + (c - '0'), kExponentCap);
            scale += negative ? -exponent : exponent;
        }
        SetNumber(Scaled(Accumulate(digits, 10), scale));
    }

    static double Scaled(double value, long scale) {
        for (; scale > 0 && value != 0; --scale) value = Checked(value * 10);
        for (; scale < 0 && value != 0; ++scale) value /= 10;
        return value;
    }

    void ReadName() {
        name_.clear();
        name_.push_back(ToLower(text_[pos_++]));
        for (const char c : TakeWhile([](char c) { return IsLetter(c) || IsDigit(c); })) name_.push_back(ToLower(c));
        kind_ = Token::Name;
    }

    // Longest match: a second character that extends the operator is taken with it.
    void ReadOperator() {
        struct Operator {
            char first;
            char second;
            Token kind;
        };
        static constexpr Operator kOperators[] = {
            {'!', '=', Token::NotEqual},
            {'%', '%', Token::Percent},
            {'*', '*', Token::Power},
            {'<', '=', Token::LessEqual},
            {'<', '>', Token::NotEqual},
            {'=', '=', Token::Equal},
            {'>', '=', Token::GreaterEqual},
            {'>', '<', Token::NotEqual},
            {'!', 0, Token::Not},
            {'%', 0, Token::Remainder},
            {'&', 0, Token::And},
            {'(', 0, Token::LeftParen},
            {')', 0, Token::RightParen},
            {'*', 0, Token::Multiply},
            {'+', 0, Token::Plus},
            {'-', 0, Token::Minus},
            {'/', 0, Token::Divide},
            {';', 0, Token::Semicolon},
            {'<', 0, Token::Less},
            {'=', 0, Token::Assign},
            {'>', 0, Token::Greater},
            {'^', 0, Token::Xor},
            {'|', 0, Token::Or},
            {'~', 0, Token::Invert},
        };
        for (const Operator& op : kOperators) {
            if (Peek() != op.first || (op.second != 0 && Peek(1) != op.second)) continue;
            pos_ += op.second != 0 ? 2 : 1;
            kind_ = op.kind;
            return;
        }
        SetInvalid();  // the position stays on the character
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Token kind_ = Token::End;
    double number_ = 0;
    std::string name_;
};

// ---------------------------------------------------------------------------------------------
// Grammar

// Recursive descent, one routine per level from the loosest binding to the tightest. The
// routines of one nesting level are kept out of line: inlined into each other they would
// share one large frame per level and halve the nesting the stack can hold.
class Evaluator {
public:
    Evaluator(std::string_view text, const CalcResolver& resolver) : tokens_(text), resolver_(resolver) {}

    // Expressions separated by ";"; the value of the last one.
    double Statements() {
        tokens_.Next();
        double value = Expression();
        while (tokens_.Kind() == Token::Semicolon) {
            tokens_.Next();
            value = Expression();
        }
        if (tokens_.Kind() != Token::End) SyntaxError();
        return value;
    }

private:
    // Bitwise or, exclusive or and and, all at one level, on operands cut to 64-bit integers.
    [[gnu::noinline]] double Expression() {
        double left = Comparison();
        for (;;) {
            const Token op = tokens_.Kind();
            if (op != Token::Or && op != Token::Xor && op != Token::And) return left;
            tokens_.Next();
            const double right = Comparison();
            const std::int64_t a = Cut(left);
            const std::int64_t b = Cut(right);
            left = static_cast<double>(op == Token::Or ? (a | b) : op == Token::Xor ? (a ^ b) : (a & b));
        }
    }

    static bool IsComparison(Token op) {
        return op == Token::Less || op == Token::LessEqual || op == Token::Equal || op == Token::NotEqual ||
               op == Token::GreaterEqual || op == Token::Greater;
    }

    static bool Compare(Token op, double a, double b) {
        switch (op) {
            case Token::Less:
                return a < b;
            case Token::LessEqual:
                return a <= b;
            case Token::Equal:
                return a == b;
            case Token::NotEqual:
                return a != b;
            case Token::GreaterEqual:
                return a >= b;
            default:
                return a > b;
        }
    }

    // 1 when the comparison holds, otherwise 0.
    [[gnu::noinline]] double Comparison() {
        double left = Additive();
        while (IsComparison(tokens_.Kind())) {
            const Token op = tokens_.Kind();
            tokens_.Next();
            left = Compare(op, left, Additive()) ? 1.0 : 0.0;
        }
        return left;
    }

    [[gnu::noinline]] double Additive() {
        double left = Multiplicative();
        for (;;) {
            const Token op = tokens_.Kind();
            if (op != Token::Plus && op != Token::Minus) return left;
            tokens_.Next();
            const double right = Multiplicative();
            left = Checked(op == Token::Plus ? left + right : left - right);
        }
    }

    static double Apply(Token op, double x, double y) {
        switch (op) {
            case Token::Multiply:
                return Checked(x * y);
            case Token::Divide:
                return Divide(x, y);
            case Token::Percent:
                return Checked(x * y / 100);
            default:
                return Remainder(x, y);
        }
    }

    // The remainder of the integer parts, with the sign of the left operand.
    static double Remainder(double x, double y) {
        const std::int64_t a = Cut(x);
        const std::int64_t b = Cut(y);
        if (b == 0) Raise<EDivByZero>("Division by zero");
        return b == -1 ? 0.0 : static_cast<double>(a % b);  // INT64_MIN % -1 would trap
    }

    [[gnu::noinline]] double Multiplicative() {
        double left = Unary();
        for (;;) {
            const Token op = tokens_.Kind();
            if (op != Token::Multiply && op != Token::Divide && op != Token::Remainder && op != Token::Percent)
                return left;
            tokens_.Next();
            left = Apply(op, left, Unary());
        }
    }

    // Every nested expression passes through here, so this is where the nesting is counted.
    [[gnu::noinline]] double Unary() {
        if (depth_ >= kMaxCalcDepth) TooDeep();
        ++depth_;
        const double value = UnaryBody();
        --depth_;
        return value;
    }

    [[gnu::noinline]] double UnaryBody() {
        const Token op = tokens_.Kind();
        if (op != Token::Invert && op != Token::Not && op != Token::Plus && op != Token::Minus) return Power();
        tokens_.Next();
        const double operand = Unary();
        switch (op) {
            case Token::Invert:
                return static_cast<double>(~Cut(operand));
            case Token::Not:
                return (Cut(operand) & 0xFF) == 1 ? 0.0 : 1.0;
            case Token::Plus:
                return operand;
            default:
                return -operand;
        }
    }

    // base ** exponent with a primary as exponent; only one "**" in a row.
    [[gnu::noinline]] double Power() {
        const double base = Primary();
        if (tokens_.Kind() != Token::Power) return base;
        tokens_.Next();
        const double exponent = Primary();
        if (tokens_.Kind() == Token::Power) SyntaxError();
        if (base == 0) return 1.0;
        return Checked(std::exp(Ln(base) * exponent));
    }

    [[gnu::noinline]] double Primary() {
        switch (tokens_.Kind()) {
            case Token::Number: {
                const double value = tokens_.Number();
                tokens_.Next();
                return value;
            }
            case Token::LeftParen: {
                tokens_.Next();
                return ClosedExpression();
            }
            case Token::Name:
                return NameUse();
            default:
                SyntaxError();
        }
    }

    // An expression and the ")" that must follow it.
    [[gnu::noinline]] double ClosedExpression() {
        const double value = Expression();
        if (tokens_.Kind() != Token::RightParen) SyntaxError();
        tokens_.Next();
        return value;
    }

    // name "(" argument ")", name "=" expression, or a variable.
    [[gnu::noinline]] double NameUse() {
        const std::string name = tokens_.Name();
        tokens_.Next();
        if (tokens_.Kind() == Token::LeftParen) {
            tokens_.Next();
            return Resolve(CalcNameKind::CallFunction, name, ClosedExpression());
        }
        if (tokens_.Kind() == Token::Assign) {
            tokens_.Next();
            const double value = Expression();
            Resolve(CalcNameKind::AssignVariable, name, value);
            return value;
        }
        return Resolve(CalcNameKind::ReadVariable, name, 0);
    }

    double Resolve(CalcNameKind kind, const std::string& name, double value) {
        if (!resolver_(kind, name, value)) UnknownName(name);
        return Checked(value);
    }

    Tokenizer tokens_;
    const CalcResolver& resolver_;
    int depth_ = 0;
};

// The built-in functions; false for a name that is none of them.
bool BuiltInFunction(const std::string& name, double& x) {
    if (name == "round") {
        x = static_cast<double>(Cut(RoundHalfEven(x)));
    } else if (name == "trunc") {
        x = static_cast<double>(Cut(x));
    } else if (name == "int") {
        x = std::trunc(x);
    } else if (name == "frac") {
        x = x - std::trunc(x);
    } else if (name == "sin") {
        x = std::sin(x);
    } else if (name == "cos") {
        x = std::cos(x);
    } else if (name == "tan") {
        x = Divide(std::sin(x), std::cos(x));
    } else if (name == "atan") {
        x = std::atan(x);
    } else if (name == "ln") {
        x = Ln(x);
    } else if (name == "exp") {
        x = Checked(std::exp(x));
    } else if (name == "sign") {
        x = x > 0 ? 1.0 : x < 0 ? -1.0 : x;
    } else if (name == "sgn") {
        x = x > 0 ? 1.0 : x < 0 ? 0.0 : x;
    } else if (name == "xsgn") {
        x = x >= 0 ? x : 0.0;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool DefaultCalcResolver(CalcNameKind kind, const std::string& name, double& value) {
    switch (kind) {
        case CalcNameKind::ReadVariable:
            if (name == "pi") {
                value = kPi;
                return true;
            }
            if (name == "e") {
                value = kEuler;
                return true;
            }
            return false;
        case CalcNameKind::CallFunction:
            return BuiltInFunction(name, value);
        default:
            return false;
    }
}

bool Calculate(std::string_view formula, double& result, const CalcResolver& resolver) {
    if (resolver) {
        result = Evaluator(formula, resolver).Statements();
    } else {
        const CalcResolver builtIn = DefaultCalcResolver;
        result = Evaluator(formula, builtIn).Statements();
    }
    return true;
}

}  // namespace rigmeter
