// Text and number helpers. Texts are UTF-8; "characters" are Unicode code points.
// None of these raises: each has a fixed fallback for input it cannot use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rigmeter {

// The user's decimal separator, read from the regional settings at start-up (process-wide).
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Signed 64-bit integer from decimal or hexadecimal ("$", "x", "0x") text; 0 when it does not convert.
std::int64_t SafeStrToInt64(std::string_view text);

// Real number in the user's notation, then with the first comma or point swapped; 0 when neither reads.
double SafeStrToFloat(std::string_view text);

// Fixed point with exactly 18 decimals and "." as separator; "0" when the value cannot be written.
std::string FloatToPointStr(double value);

// Plain decimal text of an integer.
std::string Int64ToStr(std::int64_t value);

// Fixed point with `decimals` digits and "."; the integer part right-aligned to `width` characters.
std::string FloatToFixedStr(int width, int decimals, double value);

// The text without the characters up to code 32 (blanks and control characters) at both ends.
std::string Trim(std::string_view text);

// ASCII letters in upper or lower case; every other byte stays as it is.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Text equality without regard to the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);

// Trims characters up to code 32 at both ends, then pads with "0" on the left to `minLength`.
std::string ZeroPadLeft(std::string_view text, int minLength);

// The last four characters as a hexadecimal number; characters that are no hex digit count as 0.
std::uint16_t HexToWord(std::string_view text);

// Left-to-right, non-overlapping, case-sensitive replacement; an empty pattern changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

// How many characters of the text are `ch`.
int CountChar(std::string_view text, char32_t ch);

// Field `field` (counted from 1) of a text split at `separator`; "" when there is no such field.
std::string ExtractField(std::string_view text, int field, char32_t separator);

// UTF-8 helpers shared by the parsers and the Win32 boundary.
std::u32string Utf8ToCodePoints(std::string_view text);
std::string CodePointsToUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace rigmeter
