/*
 * Tests the number and text helpers through parameterised tables. The tables cover integer parsing
 * with hex prefixes and a zero fallback, float parsing and writing under both decimal separators,
 * fixed-width formatting, padding, hex words, replacement, field splitting and UTF-8 decoding. The
 * decimal separator is process-wide state, so every test that depends on it sets it through
 * SeparatorScope, which restores the previous value when the scope ends. Each table row is one
 * input with its expected result, and failures print the input.
 */
#include "support/strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rigmeter {
namespace {

// Sets the process-wide decimal separator for one test and puts the old one back.
class SeparatorScope {
public:
    // The current separator is read in the initialiser before the new one is set, so the
    // destructor restores exactly what was there, even when an expectation in between fails;
    // nested scopes undo in reverse order.
    explicit SeparatorScope(char separator) : saved_(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~SeparatorScope() { SetDecimalSeparator(saved_); }

private:
    char saved_;
};

struct IntCase {
    const char* text;
    std::int64_t expected;
};

class SafeStrToInt64Test : public testing::TestWithParam<IntCase> {};

TEST_P(SafeStrToInt64Test, ReadsOrFallsBackToZero) {
    EXPECT_EQ(SafeStrToInt64(GetParam().text), GetParam().expected) << "text '" << GetParam().text << "'";
}

// Only leading blanks are skipped: a tab gives 0, and so does any trailing text, including a
// blank. After an optional sign, "$", "x", "X", "0x" or "0X" start hex. Decimal overflow gives 0,
// but hex keeps the 64-bit pattern, so sixteen F digits read as -1. Leading zeros do not count
// toward that width, while a seventeenth significant hex digit gives 0.
INSTANTIATE_TEST_SUITE_P(Cases,
                         SafeStrToInt64Test,
                         testing::Values(IntCase{"42", 42},
                                         IntCase{"  42", 42},
                                         IntCase{"42 ", 0},
                                         IntCase{"", 0},
                                         IntCase{"   ", 0},
                                         IntCase{"-0x10", -16},
                                         IntCase{"$ff", 255},
                                         IntCase{"xFF", 255},
                                         IntCase{"X1a", 26},
                                         IntCase{"0X10", 16},
                                         IntCase{"+7", 7},
                                         IntCase{"-7", -7},
                                         IntCase{"- 7", 0},
                                         IntCase{"$", 0},
                                         IntCase{"0x", 0},
                                         IntCase{"0xG", 0},
                                         IntCase{"9223372036854775807", INT64_MAX},
                                         IntCase{"9223372036854775808", 0},
                                         IntCase{"-9223372036854775808", INT64_MIN},
                                         IntCase{"-9223372036854775809", 0},
                                         IntCase{"12.5", 0},
                                         IntCase{"$FFFFFFFFFFFFFFFF", -1},
                                         IntCase{"$0000FFFFFFFFFFFFFFFF", -1},
                                         IntCase{"$1FFFFFFFFFFFFFFFF", 0},
                                         IntCase{"-$1", -1},
                                         IntCase{"\t42", 0},
                                         IntCase{"00042", 42}));

struct FloatCase {
    const char* text;
    double expected;
};

// Combine runs every float case under both '.' and ',' as the process separator, so each row is
// checked twice.
class SafeStrToFloatTest : public testing::TestWithParam<std::tuple<char, FloatCase>> {};

TEST_P(SafeStrToFloatTest, ReadsAPointOrACommaUnderEitherSetting) {
    const auto& [separator, c] = GetParam();
    SeparatorScope scope(separator);
    EXPECT_DOUBLE_EQ(SafeStrToFloat(c.text), c.expected) << "text '" << c.text << "', separator " << separator;
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SafeStrToFloatTest,
                         testing::Combine(testing::Values('.', ','),
                                          testing::Values(FloatCase{"2.5", 2.5},
                                                          FloatCase{"2,5", 2.5},
                                                          FloatCase{"1,234", 1.234},
                                                          FloatCase{"1,234.5", 0},
                                                          FloatCase{"1.234,5", 0},
                                                          FloatCase{"", 0},
                                                          FloatCase{"abc", 0},
                                                          FloatCase{" 3.75 ", 3.75},
                                                          FloatCase{"1e3", 1000},
                                                          FloatCase{"-1.5E-2", -0.015},
                                                          FloatCase{"+4", 4},
                                                          FloatCase{"1e", 0},
                                                          FloatCase{"1e999", 0},
                                                          FloatCase{"1 000", 0},
                                                          FloatCase{"12", 12},
                                                          FloatCase{"0.1", 0.1})));

// Digits beyond a double's precision must still round to the nearest double rather than make the
// parse fail.
TEST(SafeStrToFloat, ReadsManyDigitsToTheNearestDouble) {
    EXPECT_DOUBLE_EQ(SafeStrToFloat("3.14159265358979323846264338327950288"), 3.14159265358979323846);
}

struct PointCase {
    double value;
    const char* expected;
};

class FloatToPointStrTest : public testing::TestWithParam<PointCase> {};

// The second check runs under a comma setting and expects the same text, so FloatToPointStr writes
// a point whatever the user's separator.
TEST_P(FloatToPointStrTest, WritesEighteenDecimals) {
    EXPECT_EQ(FloatToPointStr(GetParam().value), GetParam().expected);
    SeparatorScope comma(',');
    EXPECT_EQ(FloatToPointStr(GetParam().value), GetParam().expected) << "under a comma setting";
}

// The decimals expose the binary value: 0.1 ends in ...006 and 1/3 ends in ...315. Values whose
// digits are all zero print without a sign for -0.0 and -4e-21 but keep the minus for -6e-21 and
// -1e-19. NaN and infinity give "0" rather than any text for the special value.
INSTANTIATE_TEST_SUITE_P(Cases,
                         FloatToPointStrTest,
                         testing::Values(PointCase{2.5, "2.500000000000000000"},
                                         PointCase{12, "12.000000000000000000"},
                                         PointCase{0.1, "0.100000000000000006"},
                                         PointCase{0, "0.000000000000000000"},
                                         PointCase{-0.0, "0.000000000000000000"},
                                         PointCase{-0.25, "-0.250000000000000000"},
                                         PointCase{1.0 / 3, "0.333333333333333315"},
                                         PointCase{123456.789, "123456.789000000004000000"},
                                         PointCase{0.001, "0.001000000000000000"},
                                         PointCase{0.0001, "0.000100000000000000"},
                                         PointCase{4e-21, "0.000000000000000000"},
                                         PointCase{-4e-21, "0.000000000000000000"},
                                         PointCase{-6e-21, "-0.000000000000000000"},
                                         PointCase{-1e-19, "-0.000000000000000000"},
                                         PointCase{99999999999999984.0, "99999999999999984.000000000000000000"},
                                         PointCase{std::numeric_limits<double>::quiet_NaN(), "0"},
                                         PointCase{std::numeric_limits<double>::infinity(), "0"}));

// 1e20 comes out in exponent form with an 'E', and the text holds no comma.
TEST(FloatToPointStr, SwitchesToExponentFormFromNineteenIntegerDigits) {
    const std::string text = FloatToPointStr(1e20);
    EXPECT_NE(text.find('E'), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
}

TEST(Int64ToStr, WritesPlainDecimals) {
    EXPECT_EQ(Int64ToStr(0), "0");
    EXPECT_EQ(Int64ToStr(-1234567), "-1234567");
    // INT64_MIN has no positive counterpart in int64, so this row checks the minimum is written
    // correctly.
    EXPECT_EQ(Int64ToStr(INT64_MIN), "-9223372036854775808");
}

struct FixedCase {
    int width;
    int decimals;
    double value;
    const char* expected;
};

class FloatToFixedStrTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FloatToFixedStrTest, AlignsTheIntegerPart) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FloatToFixedStr(c.width, c.decimals, c.value), c.expected);
    SeparatorScope comma(',');
    EXPECT_EQ(FloatToFixedStr(c.width, c.decimals, c.value), c.expected) << "under a comma setting";
    // The formatter must not change the process separator: after the call, the scope's comma is
    // still in place.
    EXPECT_EQ(DecimalSeparator(), ',') << "the user's separator is left as it was";
}

// Width pads the text on the left, and the sign counts toward it: 12.3456 at width 7 gives five
// blanks before "12", and -7.6 at width 5 gives "   -8". Too small a width, such as 2 for 123.45,
// is ignored. Halves round away from zero (2.5 to 3, 0.125 to 0.13), and 1.005 still gives 1.01.
// -0.001 at two places loses its sign. Beyond 15 significant digits the output is padded with
// zeros, as 1/3 at 18 places shows.
INSTANTIATE_TEST_SUITE_P(Cases,
                         FloatToFixedStrTest,
                         testing::Values(FixedCase{7, 3, 12.3456, "     12.346"},
                                         FixedCase{0, 2, 3, "3.00"},
                                         FixedCase{15, 3, 1234.5, "           1234.500"},
                                         FixedCase{5, 0, -7.6, "   -8"},
                                         FixedCase{0, 0, 2.5, "3"},
                                         FixedCase{0, 2, -0.001, "0.00"},
                                         FixedCase{2, 1, 123.45, "123.5"},
                                         FixedCase{7, 2, 0.125, "      0.13"},
                                         FixedCase{0, 2, 1.005, "1.01"},
                                         FixedCase{0, 20, 0.1, "0.10000000000000000000"},
                                         FixedCase{0, 18, 1.0 / 3, "0.333333333333333000"},
                                         FixedCase{0, 2, 999999999999999.0, "999999999999999.00"},
                                         FixedCase{0, 3, 0, "0.000"}));

// 1e16 is written in exponent form, while the 15-digit value in the table above stays in fixed
// form.
TEST(FloatToFixedStr, SwitchesToExponentFormFromSixteenIntegerDigits) {
    const std::string text = FloatToFixedStr(0, 2, 1e16);
    EXPECT_NE(text.find('E'), std::string::npos) << text;
}

// Whitespace on both ends, tabs and line breaks included, is trimmed before padding. Width counts
// characters, not bytes, and text already wider is returned whole.
TEST(ZeroPadLeft, TrimsThenPads) {
    EXPECT_EQ(ZeroPadLeft(" \t41\r\n", 4), "0041");
    EXPECT_EQ(ZeroPadLeft("12345", 4), "12345");
    EXPECT_EQ(ZeroPadLeft("", 2), "00");
    EXPECT_EQ(ZeroPadLeft("\xC3\xA9", 3), "00\xC3\xA9") << "counts characters, not bytes";
}

struct HexCase {
    const char* text;
    std::uint16_t expected;
};

class HexToWordTest : public testing::TestWithParam<HexCase> {};

TEST_P(HexToWordTest, ReadsTheLastFourCharacters) { EXPECT_EQ(HexToWord(GetParam().text), GetParam().expected); }

// Surrounding blanks are trimmed and the last four characters are read as hex. Any non-hex
// character there adds nothing, so "zz41" gives 0x41, "G1" gives 1, and "1F600" keeps only F600.
INSTANTIATE_TEST_SUITE_P(Cases,
                         HexToWordTest,
                         testing::Values(HexCase{"41", 65},
                                         HexCase{"zz41", 65},
                                         HexCase{"G1", 1},
                                         HexCase{"1F600", 0xF600},
                                         HexCase{"ffff", 0xFFFF},
                                         HexCase{"", 0},
                                         HexCase{" 00e9 ", 0xE9},
                                         HexCase{"\xC3\xA9"
                                                 "41",
                                                 0x41}));

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesLeftToRight) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.expected);
}

// Matches are taken left to right without overlap, and the scan resumes after the inserted text.
// So "aaa" with "aa" gives "ba", and replacing "a" by "aa" does not loop. An empty pattern leaves
// the text unchanged.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ReplaceAllTest,
                         testing::Values(ReplaceCase{"ABAB", "AB", "A", "AA"},
                                         ReplaceCase{"aaa", "aa", "b", "ba"},
                                         ReplaceCase{"abc", "", "x", "abc"},
                                         ReplaceCase{"abc", "d", "x", "abc"},
                                         ReplaceCase{"a.b.c", ".", "::", "a::b::c"},
                                         ReplaceCase{"Aa", "a", "aa", "Aaa"},
                                         ReplaceCase{"xx", "x", "", ""}));

TEST(CountChar, CountsCharacters) {
    EXPECT_EQ(CountChar("a:b::c", U':'), 3);
    EXPECT_EQ(CountChar("", U':'), 0);
    // Each two-byte character counts once, so the count is in characters, not bytes.
    EXPECT_EQ(CountChar("\xC3\xA9t\xC3\xA9", U'\u00E9'), 2);
}

struct FieldCase {
    const char* text;
    int field;
    char32_t separator;
    const char* expected;
};

class ExtractFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(ExtractFieldTest, SplitsAtTheSeparator) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(ExtractField(c.text, c.field, c.separator), c.expected)
        << "field " << c.field << " of '" << c.text << "'";
}

// Fields are numbered from 1. Field 0, or a field past the last separator, gives empty text, and
// blanks around a field are kept. Quote characters do not group text, so the separator inside
// quotes still splits. The separator itself may be a non-ASCII character.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ExtractFieldTest,
                         testing::Values(FieldCase{"a::b", 2, U':', ""},
                                         FieldCase{"a:b", 3, U':', ""},
                                         FieldCase{"a:b", 2, U':', "b"},
                                         FieldCase{"a:b", 1, U':', "a"},
                                         FieldCase{"", 1, U':', ""},
                                         FieldCase{"a:b", 0, U':', ""},
                                         FieldCase{"a\xC3\xBF"
                                                   "b:c",
                                                   1, U':', "a\"b"},
                                         FieldCase{"\"x:y\":z", 2, U':', "y\""},
                                         FieldCase{" a : b ", 2, U':', " b "},
                                         FieldCase{"1\xC2\xA7"
                                                   "2",
                                                   2, U'\u00A7', "2"}));

TEST(Utf8, DecodesAndEncodesEveryLength) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::u32string chars = Utf8ToCodePoints(text);
    EXPECT_EQ(chars, (std::u32string{U'A', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(CodePointsToUtf8(chars), text);
    // A lone invalid byte and a truncated lead byte at the end each become U+FFFD, and the ASCII
    // letter between them survives.
    EXPECT_EQ(Utf8ToCodePoints("\xFF"
                               "a\xC3"),
              (std::u32string{0xFFFD, U'a', 0xFFFD}));
}

struct InvalidUtf8Case {
    const char* name;
    const char* text;
};

// gtest calls this overload to name a parameter, so failures show the case name instead of the raw
// bytes.
void PrintTo(const InvalidUtf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8InvalidTest : public testing::TestWithParam<InvalidUtf8Case> {};

// Every byte of an invalid sequence stands for one replacement character, so no invalid
// sequence can turn into an ASCII character.
TEST_P(Utf8InvalidTest, ReplacesEachByte) {
    const std::string text = GetParam().text;
    EXPECT_EQ(Utf8ToCodePoints(text), std::u32string(text.size(), 0xFFFD));
}

// The rows cover overlong forms of two, three and four bytes, an encoded surrogate and a value
// beyond U+10FFFF; each breaks a different UTF-8 rule.
INSTANTIATE_TEST_SUITE_P(Cases,
                         Utf8InvalidTest,
                         testing::Values(InvalidUtf8Case{"overlong_question_mark", "\xC0\xBF"},
                                         InvalidUtf8Case{"overlong_less_than", "\xC0\xBC"},
                                         InvalidUtf8Case{"overlong_three_bytes", "\xE0\x80\xBC"},
                                         InvalidUtf8Case{"overlong_four_bytes", "\xF0\x80\x80\xBC"},
                                         InvalidUtf8Case{"encoded_surrogate", "\xED\xA0\x80"},
                                         InvalidUtf8Case{"beyond_10FFFF", "\xF4\x90\x80\x80"}));

// The smallest and largest values of each encoded length, and both sides of the surrogate gap,
// must decode without replacement.
TEST(Utf8, DecodesTheLimitsOfEachLength) {
    EXPECT_EQ(Utf8ToCodePoints("\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"),
              (std::u32string{0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0x10000, 0x10FFFF}));
}

}  // namespace
}  // namespace rigmeter
