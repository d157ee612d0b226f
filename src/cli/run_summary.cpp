/*
 * Builds the one-line summary of a result and the file name under which a computer's JSON result
 * is saved. SummaryLine joins fixed key=value fields with the verdict text and the first error,
 * each flattened to one line, then cuts the whole to kSummaryLineLimit bytes. ResultFileName turns
 * a computer name into one Windows accepts.
 */
#include "cli/run_summary.h"

#include "support/safe_text.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

constexpr char kCutMark[] = "...";

// The line cut to the limit between two UTF-8 characters, marked as cut.
std::string CutLine(std::string line) {
    if (line.size() <= kSummaryLineLimit) return line;
    // With a limit of 200, keep starts at 197. If byte 197 is a continuation byte of a character
    // starting at 196, keep drops to 196, giving 196 bytes plus "..." = 199.
    std::size_t keep = kSummaryLineLimit - (sizeof kCutMark - 1);
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;  // inside a character
    line.resize(keep);
    return line + kCutMark;
}

// Windows treats these stems as devices whatever the extension; only COM1–COM9 and LPT1–LPT9 are
// matched.
bool IsDeviceName(const std::string& stem) {
    const std::string upper = UpperCase(stem);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

}  // namespace

std::string SummaryLine(const CheckResult& result) {
    const TestResult* test = result.test ? &*result.test : nullptr;
    const bool verdict = test && test->verdict;
    // A line reads like "Result2 rating=87 fit=yes exit=0 errors=0 drive=C | verdict text | first
    // error".
    std::string line = verdict ? "Result" + std::to_string(test->verdict->index) : "NoVerdict";
    line += " rating=" + (test && test->rating ? std::to_string(*test->rating) : std::string("none"));
    line += std::string(" fit=") + (result.fit.value_or(false) ? "yes" : "no");
    line += " exit=" + std::to_string(result.exitCode);
    line += " errors=" + std::to_string(result.errors.size());
    line += " drive=" + (test && !test->drive.empty() ? OneLineText(test->drive) : std::string("none"));
    if (verdict) line += " | " + OneLineText(test->verdict->text);
    if (!result.errors.empty()) line += " | " + OneLineText(result.errors.front());
    return CutLine(line);
}

std::string ResultFileName(const std::string& computer) {
    std::string name;
    for (const char c : PrintableText(computer)) {
        const bool forbidden =
            static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
        name += forbidden ? '_' : c;
    }
    // If the name is all dots and spaces, find_last_not_of gives npos, npos + 1 wraps to 0,
    // everything is erased and the name becomes "computer".
    name.erase(name.find_last_not_of(". ") + 1);  // Windows drops them
    name.erase(0, name.find_first_not_of(' '));
    if (name.empty()) name = "computer";
    // "nul.local" has the stem "nul", so it gives "_nul.local.json".
    return (IsDeviceName(name.substr(0, name.find('.'))) ? "_" : "") + name + ".json";
}

}  // namespace rigmeter
