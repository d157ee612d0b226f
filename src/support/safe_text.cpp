/*
 * Cleans text from outside the program for consoles, CSV lines and spreadsheet cells. Cleaned
 * rebuilds the text from its code points without control characters; each public cleaner is one of
 * its modes. SpreadsheetCellText tests the formula rule before flattening the text, and
 * CutToUtf16Units trims a text to a cell's length.
 */
#include "support/safe_text.h"

#include <algorithm>

#include "support/strings.h"

namespace rigmeter {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// What becomes of tabs and line breaks; every other control character goes.
enum class Breaks { Keep, Printable, Blank };

// Example: "a\r\nb" stays "a\r\nb" with Keep, becomes "a\nb" with Printable and "a  b" with Blank.
std::string Cleaned(std::string_view text, Breaks breaks) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : Utf8ToCodePoints(text)) {
        const bool isBreak = c == '\t' || c == '\n' || c == '\r';
        if (isBreak && breaks == Breaks::Blank)
            out.push_back(' ');
        else if (isBreak && (breaks == Breaks::Keep || c != '\r'))
            out.push_back(static_cast<char>(c));
        else if (!IsControl(c))
            AppendUtf8(out, c);
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string PrintableText(std::string_view text) { return Cleaned(text, Breaks::Printable); }

std::string OneLineText(std::string_view text) { return Cleaned(text, Breaks::Blank); }

// Examples: "-1,5" and "+12" are plain; "1.", ".5", "1.2.3", "-" and "" are not, because a
// separator needs a digit on each side and at least one digit is required.
bool IsPlainNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, separator = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            digits = true;
        } else if ((text[i] == '.' || text[i] == ',') && !separator && digits && i + 1 < text.size() &&
                   IsDigit(text[i + 1])) {
            separator = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool ReadsAsFormula(std::string_view text) {
    if (text.empty() || IsPlainNumber(text)) return false;
    const char first = text.front();
    // Only these three are tested before leading blanks are skipped; a text of blanks alone is no
    // formula.
    if (first == '\t' || first == '\r' || first == '\n') return true;
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    const char lead = text[start];
    return lead == '=' || lead == '+' || lead == '-' || lead == '@';
}

std::string SpreadsheetCellText(std::string_view text) {
    // Other control characters go first, so that none can hide a leading "=".
    const std::string kept = Cleaned(text, Breaks::Keep);
    const std::string line = OneLineText(kept);
    return ReadsAsFormula(kept) ? "'" + line : line;
}

std::string CutToUtf16Units(std::string_view text, std::size_t units) {
    std::size_t used = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        // A four-byte sequence counts as two UTF-16 units. A stray continuation byte counts as one
        // byte and one unit. Example: "a" followed by a four-byte emoji, cut to 2 units, stops
        // after "a".
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::size_t need = length == 4 ? 2 : 1;
        if (used + need > units) break;
        used += need;
        // min keeps a sequence cut short at the end of the text within its bounds.
        end = std::min(text.size(), end + length);
    }
    return std::string(text.substr(0, end));
}

}  // namespace rigmeter
