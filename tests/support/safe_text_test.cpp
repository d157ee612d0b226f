/*
 * Checks the text guards on fixed inputs. PrintableText and OneLineText remove control characters
 * but keep valid multi-byte text. IsPlainNumber and ReadsAsFormula decide which cell text a
 * spreadsheet would evaluate, and SpreadsheetCellText quotes that text. CutToUtf16Units shortens
 * text by UTF-16 length without splitting a character.
 */
#include "support/safe_text.h"

#include <gtest/gtest.h>

namespace rigmeter {
namespace {

TEST(SafeText, ControlCharactersNeverReachAConsole) {
    // The second row is built with an explicit length of 10 so its embedded NUL byte is kept. In
    // the expectations, PrintableText keeps newline and tab but drops the other control bytes.
    // OneLineText turns each CR, LF and tab into one blank, so CR LF becomes two blanks.
    const struct {
        std::string text, printable, oneLine;
    } cases[] = {
        {"PLAIN-PC", "PLAIN-PC", "PLAIN-PC"},
        {std::string("A\x1B[2JB\x07"
                     "C\0D",
                     10),
         "A[2JBCD", "A[2JBCD"},
        {"Line\r\nnext\tcell", "Line\nnext\tcell", "Line  next cell"},
        {"over\rwritten", "overwritten", "over written"},
        {"C1 \xC2\x9B"
         "31m and DEL \x7F",
         "C1 31m and DEL ", "C1 31m and DEL "},
        {"B\xC3\xBCro \xE2\x82\xAC", "B\xC3\xBCro \xE2\x82\xAC", "B\xC3\xBCro \xE2\x82\xAC"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintableText(c.text), c.printable) << c.text;
        EXPECT_EQ(OneLineText(c.text), c.oneLine) << c.text;
    }
}

// A leading sign counts as a formula unless the rest is a plain number with at most one point or
// comma between digits, so a lone "-" is a formula. A leading tab, CR or LF counts on its own, and
// leading blanks do not hide a later '='.
TEST(SafeText, WhatReadsAsAFormula) {
    const struct {
        const char* text;
        bool number;
        bool formula;
    } cases[] = {
        {"=1+1", false, true}, {"+A1", false, true},     {"-2+3", false, true}, {"@SUM(A1)", false, true},
        {"\t1", false, true},  {"\rX", false, true},     {"\nX", false, true},  {"   =1", false, true},
        {"-12", true, false},  {"+3.5", true, false},    {"0,25", true, false}, {"85.50", true, false},
        {"-", false, true},    {"1.2.3", false, false},  {".5", false, false},  {"5.", false, false},
        {"", false, false},    {"DESK-1", false, false}, {"a=b", false, false}, {"   ", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlainNumber(c.text), c.number) << c.text;
        EXPECT_EQ(ReadsAsFormula(c.text), c.formula) << c.text;
    }
    // Control bytes are handled before the formula test, so the bell byte vanishes and the CR LF
    // pair becomes two blanks; the result still reads as a formula and gets the apostrophe.
    EXPECT_EQ(SpreadsheetCellText("\x07=cmd"), "'=cmd") << "a control character cannot hide the formula";
    EXPECT_EQ(SpreadsheetCellText("\r\n=cmd"), "'  =cmd");
    EXPECT_EQ(SpreadsheetCellText("-7"), "-7");
}

TEST(SafeText, CutsByUtf16UnitsWithoutSplittingACharacter) {
    const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
    EXPECT_EQ(CutToUtf16Units("abcdef", 4), "abcd");
    EXPECT_EQ(CutToUtf16Units("ab", 4), "ab");
    // With a limit of 2 the four-byte character would need units 2 and 3, so it is left out whole;
    // a limit of 3 fits it.
    EXPECT_EQ(CutToUtf16Units("a" + smile + "b", 2), "a");
    EXPECT_EQ(CutToUtf16Units("a" + smile + "b", 3), "a" + smile);
    EXPECT_EQ(CutToUtf16Units("\xC3\xBC\xC3\xBC\xC3\xBC", 2), "\xC3\xBC\xC3\xBC");
    EXPECT_EQ(CutToUtf16Units("", 0), "");
}

}  // namespace
}  // namespace rigmeter
