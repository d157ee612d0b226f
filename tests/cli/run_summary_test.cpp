// The run's line for the management tools and the name of a computer's result file.
#include <gtest/gtest.h>

#include <string>

#include "cli/run_summary.h"

namespace rigmeter {
namespace {

// A run of a PC with a performance index and three security products, rated Result3.
CheckResult RatedRun() {
    CheckResult result;
    result.run = true;
    result.computer = "DESK-42";
    // Performance index entries are name and value pairs; none of them shows on the summary line
    // expected below.
    result.performanceIndex = {{"Windows experience index - base score", "7.9"},
                               {"Windows experience index - processor", "8.1"}};
    // Each product carries a name and two flags, the firewall's second flag being unset; none of
    // this reaches the summary line.
    result.security = {{"antiVirus", {{"Shield Antivirus", true, true}}},
                       {"antiSpyware", {{"Shield Antispyware", true, true}}},
                       {"firewall", {{"Shield Firewall", true, {}}}}};
    TestResult test;
    test.drive = "C";
    test.parameters = {{"Total memory", "RAM", "16384", 66.67}};
    test.rating = 61;
    // The verdict is an index and a text. The line prints "Result" with the index first and the
    // text after the "|".
    test.verdict = VerdictResult{3, "Geht"};
    result.test = test;
    result.fit = true;
    return result;
}

// Clears the rating, verdict and fit but keeps the test and its drive, so the line reads
// "rating=none" and "fit=no" yet still "drive=C".
CheckResult WithoutVerdict(CheckResult result, int exitCode, std::vector<std::string> errors) {
    result.test->rating.reset();
    result.test->verdict.reset();
    result.fit.reset();
    result.exitCode = exitCode;
    result.errors = std::move(errors);
    return result;
}

// Without any test there is no drive either, so the line shows "drive=none", and the one error
// takes the verdict's place after "|".
CheckResult BeforeTheTest() {
    CheckResult result = RatedRun();
    result.test.reset();
    result.fit.reset();
    result.exitCode = 3;
    result.errors = {"Cannot open file \"C:\\rigmeter.pvs\"."};
    return result;
}

// Rating 35 and verdict 2 with fit false: the line keeps every field and only the values change.
CheckResult NotReady() {
    CheckResult result = RatedRun();
    result.test->rating = 35;
    result.test->verdict = VerdictResult{2, "Zu langsam"};
    result.fit = false;
    result.exitCode = 1;
    return result;
}

// Keeps the verdict and fit but sets exit 6 with one error, so the line carries the verdict text
// and then the error, each after its own "|".
CheckResult OutputMissing() {
    CheckResult result = RatedRun();
    result.exitCode = 6;
    result.errors = {"The report could not be written: Access is denied."};
    return result;
}

// When fit is unset the line prints "fit=no". The errors field counts every error, but only the
// first is printed, and only in place of a missing verdict or after the verdict text.
TEST(SummaryLineTest, Fields) {
    const struct {
        const char* name;
        CheckResult result;
        std::string line;
    } cases[] = {
        {"ready", RatedRun(), "Result3 rating=61 fit=yes exit=0 errors=0 drive=C | Geht"},
        {"not ready", NotReady(), "Result2 rating=35 fit=no exit=1 errors=0 drive=C | Zu langsam"},
        {"undetermined",
         WithoutVerdict(RatedRun(), 4, {"Security centre: timed out after 20 s", "The disk test failed"}),
         "NoVerdict rating=none fit=no exit=4 errors=2 drive=C | Security centre: timed out after 20 s"},
        {"before the test", BeforeTheTest(),
         "NoVerdict rating=none fit=no exit=3 errors=1 drive=none | Cannot open file \"C:\\rigmeter.pvs\"."},
        {"an output missing", OutputMissing(),
         "Result3 rating=61 fit=yes exit=6 errors=1 drive=C | Geht | The report could not be written: Access is "
         "denied."},
    };
    for (const auto& c : cases) EXPECT_EQ(SummaryLine(c.result), c.line) << c.name;
}

// Texts from the settings file and from the system stay on the one line and never make it longer
// than the limit, cut between characters.
TEST(SummaryLineTest, StaysWithinTheLimit) {
    const std::string longVerdict(5000, 'x');
    std::string umlauts;
    // Three hundred two-byte characters make 600 bytes, so a cut can land between the two bytes of
    // one character.
    for (int i = 0; i < 300; ++i) umlauts += "\xC3\xBC";  // ü, two bytes each
    const struct {
        const char* name;
        CheckResult result;
        std::string start;  // what the line begins with
    } cases[] = {
        {"long verdict",
         [&] {
             CheckResult r = RatedRun();
             r.test->verdict->text = longVerdict;
             return r;
         }(),
         "Result3 rating=61 fit=yes exit=0 errors=0 drive=C | xxx"},
        {"verdict of two-byte characters",
         [&] {
             CheckResult r = RatedRun();
             r.test->verdict->text = umlauts;
             return r;
         }(),
         "Result3 rating=61 fit=yes exit=0 errors=0 drive=C | \xC3\xBC"},
        {"line breaks and control characters",
         [&] {
             CheckResult r = RatedRun();
             // From the expected start, CR and LF each become a space, the tab becomes a space and
             // the escape byte is dropped, leaving "[31m" in the text.
             r.test->verdict->text = "Gut\r\nfür\tTintarel\x1B[31m" + longVerdict;
             return r;
         }(),
         "Result3 rating=61 fit=yes exit=0 errors=0 drive=C | Gut  f\xC3\xBCr Tintarel[31mxxx"},
        {"many errors",
         [&] {
             // A thousand errors, each far longer than the limit. The count shows 1000, and only
             // the first error's text is printed, cut to fit.
             std::vector<std::string> errors(1000, "The disk test failed: Cannot create the file " + longVerdict);
             return WithoutVerdict(RatedRun(), 4, errors);
         }(),
         "NoVerdict rating=none fit=no exit=4 errors=1000 drive=C | The disk test failed"},
        {"extreme numbers",
         [&] {
             CheckResult r = RatedRun();
             // The smallest int is printed in full, with no overflow, and the largest verdict
             // index is printed in full as well.
             r.test->rating = -2147483647 - 1;
             r.test->verdict = VerdictResult{2147483647, longVerdict};
             r.errors.assign(100000, "x");
             r.exitCode = 6;
             return r;
         }(),
         "Result2147483647 rating=-2147483648 fit=yes exit=6 errors=100000 drive=C | xxx"},
    };
    // Every case here is cut. The line may be at most the limit and at least three bytes under it,
    // it must end in "...", and it must keep no CR, LF, tab or escape byte.
    for (const auto& c : cases) {
        const std::string line = SummaryLine(c.result);
        EXPECT_LE(line.size(), kSummaryLineLimit) << c.name;
        EXPECT_GE(line.size(), kSummaryLineLimit - 3) << c.name << ": cut more than a character";
        EXPECT_TRUE(line.starts_with(c.start)) << c.name << ": " << line;
        EXPECT_TRUE(line.ends_with("...")) << c.name;
        EXPECT_EQ(line.find_first_of("\r\n\t\x1B"), std::string::npos) << c.name;
        // Whole characters only: no lead byte of UTF-8 without its continuation before the mark.
        const std::string text = line.substr(0, line.size() - 3);
        // Walks back over continuation bytes (10xxxxxx) to the last lead byte. For the umlaut case
        // the text ends C3 BC: one step back reaches C3, and since C3 is below E0 exactly two
        // bytes are expected.
        std::size_t at = text.size();
        while (at > 0 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80) --at;
        if (at > 0 && static_cast<unsigned char>(text[at - 1]) >= 0xC0) {
            EXPECT_EQ(text.size() - at + 1, static_cast<unsigned char>(text[at - 1]) >= 0xE0 ? 3u : 2u) << c.name;
        }
    }
    // A line that fits is not cut.
    CheckResult fits = RatedRun();
    const std::string fixed = "Result3 rating=61 fit=yes exit=0 errors=0 drive=C | ";
    // The filler makes the line exactly as long as the limit, so it must come back whole, with no
    // "...".
    fits.test->verdict->text = std::string(kSummaryLineLimit - fixed.size(), 'y');
    EXPECT_EQ(SummaryLine(fits), fixed + fits.test->verdict->text);
}

TEST(ResultFileNameTest, SafeForAFolder) {
    const struct {
        std::string computer;
        std::string file;
    } cases[] = {
        {"DESK-42", "DESK-42.json"},
        {"desk42.example.org", "desk42.example.org.json"},
        {"B\xC3\x9CRO-7", "B\xC3\x9CRO-7.json"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.json"},
        {"tab\there\x01", "tab_here.json"},
        {"..\\..\\Windows\\evil", ".._.._Windows_evil.json"},
        {"PC. ", "PC.json"},
        {"", "computer.json"},
        {"...", "computer.json"},
        {"CON", "_CON.json"},
        {"nul.example", "_nul.example.json"},
        {"com7", "_com7.json"},
        {"COM10", "COM10.json"},
        {"CONSOLE", "CONSOLE.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResultFileName(c.computer), c.file) << c.computer;
}

}  // namespace
}  // namespace rigmeter
