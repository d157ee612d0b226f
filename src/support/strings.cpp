/*
 * Converts between text and numbers and splits, pads, cases and decodes UTF-8 text, each function
 * falling back to a fixed value instead of failing. Numbers are written by taking a double's exact
 * decimal expansion into DecimalDigits (ExactDigits), rounding it half away from zero with
 * RoundAtPower, and laying it out with FixedText or ExponentText. Numbers are read by rewriting
 * the text into the form std::from_chars accepts (ReadDecimal). The decimal separator is one
 * process-wide atomic value that SafeStrToFloat reads on every call. Character counts, hex reading
 * and field splitting go through Utf8ToCodePoints, where each invalid byte becomes one U+FFFD.
 */
#include "support/strings.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

namespace rigmeter {

namespace {

// Starts as '.' until SetDecimalSeparator stores another; being atomic, a store from one thread is
// read whole by any other.
std::atomic<char> gDecimalSeparator{'.'};

constexpr std::string_view kQuoteStandIn = "\xC3\xBF";  // U+00FF in UTF-8

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes char32_t so it serves decoded code points as well as bytes; anything outside 0-9, A-F and
// a-f gives -1.
int HexDigitValue(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

// A finite value as decimal digits: |value| = 0.d1d2d3... x 10^pointPos, so pointPos is the
// number of digits before the decimal point (0 or negative below 1). Zero has no digits.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int pointPos = 0;

    bool IsZero() const { return digits.empty(); }
};

// The exact decimal expansion of a double (a double has at most 767 significant decimal digits).
DecimalDigits ExactDigits(double value) {
    DecimalDigits d;
    // signbit also keeps the sign of -0.0; the writers still print no '-' for zero because they
    // test IsZero.
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buffer[1024];
    // 800 digits after the point exceed the 767 a double can need, so the expansion is exact and
    // ends in zeros; fabs keeps the sign out of the text.
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 800);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const auto e = text.find('e');
    // The text has the form "d.ddd...e+XX": the first digit, then the digits between the point and
    // the 'e'.
    d.digits.push_back(text[0]);
    d.digits.append(text.substr(2, e - 2));
    int exponent = 0;
    // from_chars accepts a leading '-' but not '+', so a '+' is stepped over before the exponent
    // is read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // d.ddd x 10^exponent equals 0.dddd x 10^(exponent+1); e.g. 123.5 is "1.235...e+02", giving
    // digits "1235" and pointPos 3.
    d.pointPos = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Rounds half away from zero so that no digit below 10^lowestPower remains.
void RoundAtPower(DecimalDigits& d, int lowestPower) {
    if (d.IsZero()) return;
    const int keep = d.pointPos - lowestPower;  // significant digits that stay
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The whole value lies below a tenth of 10^lowestPower, so it rounds to zero.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Only the first dropped digit decides: the expansion is exact, so '5' followed by anything is
    // at least half, and ties go away from zero because the sign is kept apart.
    const bool roundUp = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        // E.g. 999.5 (digits "9995", pointPos 3) at power 0: the 9s turn to 0, a '1' goes in front
        // and pointPos becomes 4, so 1000 is stored as "1".
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // With keep 0 nothing is left to carry into: 0.6 (digits "6", pointPos 0) at power 0
            // becomes "1" with pointPos 1.
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

void RoundToSignificant(DecimalDigits& d, int significant) { RoundAtPower(d, d.pointPos - significant); }

// The digit standing at 10^power, '0' where the expansion has none.
char DigitAtPower(const DecimalDigits& d, int power) {
    // Digit k (from 0) stands at power pointPos-1-k; e.g. digits "1235", pointPos 3, power -1
    // gives index 3, the '5'.
    const int index = d.pointPos - 1 - power;
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

// "-" when negative and not zero, the integer part, and `decimals` digits after a point;
// digits below 10^-decimals are dropped.
std::string FixedText(const DecimalDigits& d, int decimals) {
    std::string out;
    if (d.negative && !d.IsZero()) out.push_back('-');
    // Below 1 there is no integer digit in the expansion, so a single '0' is written.
    if (d.pointPos <= 0) {
        out.push_back('0');
    } else {
        // Positions past the stored digits read as '0', so 1000 stored as "1" prints in full.
        for (int power = d.pointPos - 1; power >= 0; --power) out.push_back(DigitAtPower(d, power));
    }
    // Digits are cut here, not rounded; callers round with RoundAtPower first.
    if (decimals > 0) {
        out.push_back('.');
        for (int power = -1; power >= -decimals; --power) out.push_back(DigitAtPower(d, power));
    }
    return out;
}

// "d.ddd...E+x" with `significant` digits in the mantissa.
std::string ExponentText(const DecimalDigits& d, int significant) {
    std::string out;
    if (d.negative && !d.IsZero()) out.push_back('-');
    for (int i = 0; i < significant; ++i) {
        if (i == 1) out.push_back('.');
        // Missing digits are padded with '0', so 1E20 at 18 digits is "1.00000000000000000E+20".
        out.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0');
    }
    // pointPos counts the digits before the point, so the leading digit's exponent is one less;
    // zero shows E+0.
    const int exponent = d.IsZero() ? 0 : d.pointPos - 1;
    out += exponent < 0 ? "E-" : "E+";
    out += std::to_string(std::abs(exponent));
    return out;
}

// Reads the whole text as a number in the given notation; false when it does not fit the rules.
bool ReadDecimal(std::string_view text, char separator, double& result) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    // normal holds the same number as from_chars reads it: '-' kept, '+' dropped, the separator
    // turned into '.' and the exponent mark into 'e'; only spaces are skipped at either end.
    std::string normal;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') normal.push_back('-');
        ++i;
    }
    // Digits on both sides of the separator count together, so "5." and ",5" (with ',' as
    // separator) read, but a lone separator does not.
    int mantissaDigits = 0;
    while (i < n && IsDigit(text[i])) normal.push_back(text[i++]), ++mantissaDigits;
    if (i < n && text[i] == separator) {
        normal.push_back('.');
        ++i;
        while (i < n && IsDigit(text[i])) normal.push_back(text[i++]), ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        normal.push_back('e');
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) normal.push_back(text[i++]);
        int exponentDigits = 0;
        while (i < n && IsDigit(text[i])) normal.push_back(text[i++]), ++exponentDigits;
        // An 'E' needs at least one digit after its optional sign.
        if (exponentDigits == 0) return false;
    }
    while (i < n && text[i] == ' ') ++i;
    // Any other character left over, such as the other separator, fails the whole text.
    if (i != n) return false;
    double value = 0;
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // Values past the double range give result_out_of_range and fail.
    if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value)) return false;
    result = value;
    return true;
}

// Each invalid byte counts as one, because Utf8ToCodePoints turns it into one U+FFFD.
std::size_t CodePointCount(std::string_view text) { return Utf8ToCodePoints(text).size(); }

}  // namespace

char DecimalSeparator() { return gDecimalSeparator.load(); }

void SetDecimalSeparator(char separator) { gDecimalSeparator.store(separator); }

std::int64_t SafeStrToInt64(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    // A sign may only stand before the hex prefix: "-$10" is -16.
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign or a lone prefix gives 0.
    if (i == n) return 0;
    std::uint64_t magnitude = 0;
    if (hex) {
        int significant = 0;
        for (; i < n; ++i) {
            const int digit = HexDigitValue(static_cast<unsigned char>(text[i]));
            if (digit < 0) return 0;
            // Leading zeros are not counted, so "$00000000000000000FF" still reads, while 17
            // significant digits give 0.
            if (significant > 0 || digit != 0) ++significant;
            if (significant > 16) return 0;
            magnitude = (magnitude << 4) | static_cast<std::uint64_t>(digit);
        }
        // Sixteen digits fill all 64 bits and reach the sign bit: "$FFFFFFFFFFFFFFFF" is -1, and a
        // '-' negates in two's complement.
        return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    }
    // A negative value may reach 2^63, since -9223372036854775808 has no positive counterpart.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < n; ++i) {
        // Anything that is no digit, trailing spaces included, gives 0.
        if (!IsDigit(text[i])) return 0;
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Checked before multiplying so the uint64 never overflows: with limit 9223372036854775807
        // and magnitude 922337203685477580, digit 7 passes ((limit-7)/10 equals the magnitude) and
        // digit 8 gives 0.
        if (magnitude > (limit - digit) / 10) return 0;
        magnitude = magnitude * 10 + digit;
    }
    return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

double SafeStrToFloat(std::string_view text) {
    // Read once, so both attempts use the same separator.
    const char separator = DecimalSeparator();
    double value = 0;
    if (ReadDecimal(text, separator, value)) return value;
    std::string changed(text);
    // Only the first comma, or without one the first point, is swapped: with ',' as separator
    // "1.5" fails, becomes "1,5" and reads as 1.5, while "1.234,5" becomes "1.234.5" and gives 0.
    if (auto comma = changed.find(','); comma != std::string::npos) {
        changed[comma] = '.';
    } else if (auto point = changed.find('.'); point != std::string::npos) {
        changed[point] = ',';
    } else {
        return 0;
    }
    return ReadDecimal(changed, separator, value) ? value : 0;
}

std::string FloatToPointStr(double value) {
    constexpr int kDecimals = 18;
    // NaN and the infinities have no digits to write.
    if (!std::isfinite(value)) return "0";
    DecimalDigits d = ExactDigits(value);
    // At most 18 significant digits, and none below 10^-20 (so below 5E-21 is 0).
    RoundAtPower(d, std::max(d.pointPos - kDecimals, -20));
    // From 10^18 up the integer part would pass 18 digits, so the exponent form with 18
    // significant digits is used.
    if (d.pointPos > kDecimals) return ExponentText(d, kDecimals);
    // E.g. 0.1 is exactly 0.1000000000000000055511...; rounding at 10^-18 gives
    // "0.100000000000000006".
    return FixedText(d, kDecimals);
}

std::string Int64ToStr(std::int64_t value) { return std::to_string(value); }

std::string FloatToFixedStr(int width, int decimals, double value) {
    constexpr int kPrecision = 15;
    std::string text;
    // NaN and the infinities get fixed words, which still receive a point and zeros below when
    // decimals > 0.
    if (std::isnan(value)) {
        text = "NAN";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-INF" : "INF";
    } else {
        DecimalDigits d = ExactDigits(value);
        // Rounded twice: first to 15 significant digits, then at the shown decimals.
        RoundToSignificant(d, kPrecision);
        if (d.pointPos > kPrecision) {
            text = ExponentText(d, kPrecision);
        } else {
            // More than 18 decimals are rounded at 18; the rest is padded with zeros below.
            const int shown = std::clamp(decimals, 0, 18);
            // E.g. 0.125 with 2 decimals: digits "125", pointPos 0, keep 2; the dropped '5' rounds
            // up to "0.13".
            RoundAtPower(d, -shown);
            text = FixedText(d, shown);
        }
    }
    // point is the length of the integer part including any sign, which width aligns.
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        if (decimals > 0) text.push_back('.');
    }
    if (decimals > 0) {
        const std::size_t wanted = point + 1 + static_cast<std::size_t>(decimals);
        if (text.size() < wanted) text.append(wanted - text.size(), '0');
    }
    // E.g. width 6, decimals 2, 3.14159 gives "3.14" with point 1, so five spaces go in front; an
    // integer part wider than width stays as it is.
    if (width > 0 && point < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - point, ' ');
    return text;
}

std::string ZeroPadLeft(std::string_view text, int minLength) {
    // The cast keeps UTF-8 bytes from 0x80 up, negative as plain char, from counting as blank.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::string out(text);
    // The length is in characters, so "ä" counts once and gets three zeros for minLength 4.
    const std::size_t length = CodePointCount(out);
    if (minLength > 0 && length < static_cast<std::size_t>(minLength))
        out.insert(0, static_cast<std::size_t>(minLength) - length, '0');
    return out;
}

std::uint16_t HexToWord(std::string_view text) {
    // The padding ensures at least four characters, so chars.size() - 4 never wraps; e.g. "12345"
    // uses "2345" and "G1" becomes "00G1", read as 0x0001.
    const std::u32string chars = Utf8ToCodePoints(ZeroPadLeft(text, 4));
    unsigned value = 0;
    for (std::size_t i = chars.size() - 4; i < chars.size(); ++i) {
        const int digit = HexDigitValue(chars[i]);
        value = (value << 4) | static_cast<unsigned>(digit < 0 ? 0 : digit);
    }
    return static_cast<std::uint16_t>(value);
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement) {
    // An empty pattern would be found again at the same position without from advancing, so the
    // text is returned unchanged.
    if (pattern.empty()) return std::string(text);
    std::string result;
    std::size_t from = 0;
    // The search resumes after each match, so "aaa" with "aa" replaced by "b" becomes "ba".
    for (std::size_t at; (at = text.find(pattern, from)) != std::string_view::npos; from = at + pattern.size()) {
        result.append(text.substr(from, at - from));
        result.append(replacement);
    }
    result.append(text.substr(from));
    return result;
}

int CountChar(std::string_view text, char32_t ch) {
    // Counting code points lets a character above U+007F match as one unit; each invalid byte
    // counts as U+FFFD.
    const std::u32string chars = Utf8ToCodePoints(text);
    return static_cast<int>(std::count(chars.begin(), chars.end(), ch));
}

std::string ExtractField(std::string_view text, int field, char32_t separator) {
    if (field <= 0) return "";
    // Each '"' is swapped for kQuoteStandIn before the split and swapped back in the field
    // returned, so the split never happens at a quote character.
    std::string rest = ReplaceAll(text, "\"", kQuoteStandIn);
    std::string sep;
    // The separator is encoded as UTF-8, so a character above U+007F is found as its byte
    // sequence.
    AppendUtf8(sep, separator);
    // Each pass drops one field and its separator: "a;b;c" with field 2 leaves "b;c", whose part
    // before the next ';' is "b"; field 4 runs out of separators and gives "".
    for (int skipped = 1; skipped < field; ++skipped) {
        const std::size_t at = rest.find(sep);
        if (at == std::string::npos) return "";
        rest.erase(0, at + sep.size());
    }
    // In the last field find returns npos and substr keeps the whole rest.
    return ReplaceAll(rest.substr(0, rest.find(sep)), kQuoteStandIn, "\"");
}

std::u32string Utf8ToCodePoints(std::string_view text) {
    std::u32string out;
    // There are never more code points than bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx 0, 110xxxxx 1, 1110xxxx
        // 2, 11110xxx 3; a continuation byte or 0xF8 and up gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t ch = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        // Checks that every continuation byte exists before any is read.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            ch = (ch << 6) | (next & 0x3F);
        }
        // Overlong forms would let a sequence stand for an ASCII character such as "<" or "?";
        // they, encoded surrogates and values beyond U+10FFFF are invalid too.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (valid && extra > 0) valid = ch >= kSmallest[extra] && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
        if (!valid) {
            out.push_back(0xFFFD);  // a stray byte stands for one replacement character
            // Only one byte is skipped, so the bytes after it are read again as leads: the
            // overlong C0 80 decodes to 0, below kSmallest[1], and yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(ch);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t ch) {
    // Values no UTF-8 sequence may hold are written as U+FFFD instead of being dropped.
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string CodePointsToUtf8(std::u32string_view text) {
    std::string out;
    // One byte per character is the least the result needs.
    out.reserve(text.size());
    for (char32_t ch : text) AppendUtf8(out, ch);
    return out;
}

std::string Trim(std::string_view text) {
    // Bytes of multi-byte characters are 0x80 and up as unsigned, so a trailing "ä" survives.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

namespace {

// Only 'a'-'z' and 'A'-'Z' change, so the bytes of UTF-8 sequences pass through.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    // Lengths are compared in bytes; only ASCII letters fold, so "ä" and "Ä" differ here.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

}  // namespace rigmeter
