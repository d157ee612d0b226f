/*
 * Tests CheckSettings, which reads a parsed settings document and returns one text line per
 * problem it finds. Each broken case starts from the shipped settings file, read byte for byte. It
 * applies one or two plain text replacements, parses the result with names matched in any case,
 * and compares the returned lines, in order, with the expected ones. The shipped file must itself
 * give no lines, so every expected line comes from the case's own change. Because the replacements
 * act on raw text, each find text must stand in the shipped file exactly as written, line breaks
 * and indents included.
 */
#include "speedtest/settings_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "speedtest/settings_lookup.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {
namespace {

// Reads the file named by RIGMETER_SETTINGS_FILE in binary mode, so its bytes reach the tests
// unchanged and the find texts below, written with \n, must match the file's own line endings.
std::string ShippedText() {
    std::ifstream file(RIGMETER_SETTINGS_FILE, std::ios::binary);
    std::stringstream text;
    // Copies the whole file in one step. A file that cannot be opened gives an empty text, which
    // no find text matches, so each broken case then stops at its first ASSERT.
    text << file.rdbuf();
    return text.str();
}

// Parses the text with element and attribute names matched in any case, as the settings file is
// read elsewhere in these tests; cases such as SecondBandOfOneNumber add lower-case names and
// still expect them to count.
std::vector<std::string> Check(const std::string& text) {
    TQvXMLBrowser settings;
    settings.FIgnoreCase = true;
    std::istringstream stream(text);
    settings.XMLLoadFromStream(stream, -1);
    // The result is compared whole, so its order is part of what the cases pin down.
    return CheckSettings(settings);
}

// An empty list here means any line a broken case expects is caused by that case's replacement
// alone.
TEST(CheckSettings, TheShippedFileIsClean) { EXPECT_EQ(Check(ShippedText()), std::vector<std::string>{}); }

// One broken file: the shipped text with every `find` replaced by `replace`, then optionally
// `find2` by `replace2`, and the exact lines CheckSettings must return for it.
struct BrokenCase {
    const char* name;
    std::string find;     // a piece of the shipped file, replaced wherever it stands
    std::string replace;  // what it becomes
    // Expected output, in return order. One problem can give several lines: a limit that reads as
    // 0 also fails to rise above the band before it.
    std::vector<std::string> lines;
    // Left empty, the second replacement is skipped; when set, it is searched for in the text the
    // first one already changed.
    std::string find2 = {};  // a second change, where a case needs one
    std::string replace2 = {};
};

// Lets gtest print a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

// Holds no state; each test rebuilds its text from the shipped file.
class BrokenSettings : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSettings, PrintsOneLinePerProblemNamingTheElement) {
    const std::string shipped = ShippedText();
    // Fails at once, naming the missing text, when the shipped file no longer holds it, rather
    // than running the case on a file its find text never touched.
    ASSERT_NE(shipped.find(GetParam().find), std::string::npos) << GetParam().find;
    // Every occurrence changes. Texts shared by both band lists, such as the Value3 to Value5 run,
    // change HardDiskSpeedValues and MultiThreadValues together, which is why BandsThatDoNotRise
    // expects lines for both.
    std::string text = ReplaceAll(shipped, GetParam().find, GetParam().replace);
    if (!GetParam().find2.empty()) {
        // The second find must survive the first replacement, since it is looked for in the
        // changed text.
        ASSERT_NE(text.find(GetParam().find2), std::string::npos) << GetParam().find2;
        text = ReplaceAll(text, GetParam().find2, GetParam().replace2);
    }
    // Comparing whole vectors makes an extra, missing or reordered line fail the case, with both
    // lists printed.
    EXPECT_EQ(Check(text), GetParam().lines);
}

// The shipped file's disk bands, as they stand in it.
const std::string kDiskBands =
    "<HardDiskSpeedValues>\n    <Value1 Value=\"100\">1.2</Value1>\n    <Value2 Value=\"92\">1.5</Value2>\n"
    "    <Value3 Value=\"84\">1.8</Value3>\n    <Value4 Value=\"76\">2.2</Value4>\n"
    "    <Value5 Value=\"68\">2.7</Value5>\n    <Value6 Value=\"60\">3.3</Value6>\n"
    "    <Value7 Value=\"52\">4.1</Value7>\n    <Value8 Value=\"44\">5.1</Value8>\n"
    "    <Value9 Value=\"36\">6.3</Value9>\n    <Value10 Value=\"28\">7.8</Value10>\n"
    "    <Value11 Value=\"20\">9.7</Value11>\n    <Value12 Value=\"12\">12.1</Value12>\n"
    "    <Value13 Value=\"5\">15.1</Value13>\n    <Value14 Value=\"1\">100000</Value14>\n  </HardDiskSpeedValues>";

// `count` disk bands with the limits 1, 2, 3 ..., except that the last repeats the one before it.
std::string ManyBands(int count) {
    std::string bands = "<HardDiskSpeedValues>";
    for (int n = 1; n <= count; ++n) {
        const std::string name = "Value" + std::to_string(n);
        // Every band scores 50 and band n ends at n seconds, except the last. For count 3 the
        // limits are 1, 2, 2, so exactly one band fails to rise, the single line
        // TwentyThousandBands expects.
        bands += "<" + name + " Value=\"50\">" + std::to_string(n < count ? n : n - 1) + "</" + name + ">";
    }
    return bands + "</HardDiskSpeedValues>";
}

// A find text ending in a tag name plus ">" changes the opening and closing tags alike, and an
// empty replace deletes the element. Texts spanning "</MultiThreadValues>" touch only that list's
// last entries. kDiskBands is swapped whole for ManyBands output: 20000 entries give only the
// repeated-limit line, while kMaxNumberedEntries + 1 entries make the list refused, the message
// naming 100000. Value4294967297 is not taken as Value1 although its low 32 bits are 1, so Value1
// counts as missing.
const BrokenCase kBroken[] = {
    {"FreeSpaceMissing", "<DB>2</DB>", "", {"HardDiskSpace/Upgrade/DB is missing: the built-in requirement applies"}},
    {"FreeSpaceNotAWholeNumber",
     "<Fresh>\n      <Tintarel>1</Tintarel>",
     "<Fresh>\n      <Tintarel>1.5</Tintarel>",
     {"HardDiskSpace/Fresh/Tintarel: \"1.5\" is not a whole number of GiB above 0, so the built-in requirement "
      "applies"}},
    // On the disk "2" holds the times from 2.3 s to 2.9 s, so only on the processor it does not rise.
    {"BandsThatDoNotRise",
     "<Value3 Value=\"84\">1.8</Value3>\n    <Value4 Value=\"76\">2.2</Value4>\n    <Value5 Value=\"68\">2.7</Value5>",
     "<Value3 Value=\"84\">1.5</Value3>\n    <Value4 Value=\"76\">2.2</Value4>\n    <Value5 Value=\"68\">2</Value5>",
     {"HardDiskSpeedValues/Value3: the limit 1.5 does not rise above Value2's 1.5, so no measurement falls in this "
      "band",
      "MultiThreadValues/Value3: the limit 1.5 does not rise above Value2's 1.5, so no measurement falls in this band",
      "MultiThreadValues/Value5: the limit 2 does not rise above Value4's 2.2, so no measurement falls in this band"}},
    // The disk's time is cut to whole seconds for a whole bound, so "2" holds up to 2.9 s; the
    // processor's is rounded up, so there "2" holds up to 2.0 s and 2.5 rises above it.
    {"WholeBoundBeforeATenth",
     "<Value4 Value=\"76\">2.2</Value4>\n    <Value5 Value=\"68\">2.7</Value5>",
     "<Value4 Value=\"76\">2</Value4>\n    <Value5 Value=\"68\">2.5</Value5>",
     {"HardDiskSpeedValues/Value5: the limit 2.5 does not rise above Value4's 2 (which holds times up to 2.9 s), so "
      "no measurement falls in this band"}},
    {"BoundWithTwoDecimals",
     "<Value2 Value=\"92\">1.5</Value2>",
     "<Value2 Value=\"92\">1.55</Value2>",
     {"HardDiskSpeedValues/Value2: the limit \"1.55\" has more than one decimal and reads as 0",
      "HardDiskSpeedValues/Value2: the limit 0 does not rise above Value1's 1.2, so no measurement falls in this band",
      "MultiThreadValues/Value2: the limit \"1.55\" has more than one decimal and reads as 0",
      "MultiThreadValues/Value2: the limit 0 does not rise above Value1's 1.2, so no measurement falls in this band"}},
    {"BoundNotANumber",
     "<Value14 Value=\"1\">100000</Value14>\n  </MultiThreadValues>",
     "<Value14 Value=\"1\">forever</Value14>\n  </MultiThreadValues>",
     {"MultiThreadValues/Value14: the limit \"forever\" is not a number of seconds and reads as 0",
      "MultiThreadValues/Value14: the limit 0 does not rise above Value13's 15.1, so no measurement falls in this "
      "band"}},
    {"BandNumberingWithAGap",
     "<Value12 Value=\"12\">12.1</Value12>\n    <Value13 Value=\"5\">15.1</Value13>\n    <Value14 Value=\"1\">100000"
     "</Value14>\n  </MultiThreadValues>",
     "<Value13 Value=\"5\">15.1</Value13>\n    <Value14 Value=\"1\">100000</Value14>\n  </MultiThreadValues>",
     {"MultiThreadValues/Value13 is never read: Value12 is missing",
      "MultiThreadValues/Value14 is never read: Value12 is missing"}},
    {"BandListMissing",
     "MultiThreadValues>",
     "MultiThreadValuesX>",
     {"MultiThreadValues is missing: every measurement scores 0"}},
    {"MinNotBelowMax",
     "<Min>512</Min>",
     "<Min>16384</Min>",
     {"AvailableRAM: Min 16384 is not below Max 16384, so every value earns 0 %"}},
    {"MaxWithAFraction",
     "<Max>32768</Max>",
     "<Max>32768.5</Max>",
     {"RAM/Max: \"32768.5\" is not a whole number and reads as 0",
      "RAM: Min 2048 is not below Max 0, so every value "
      "earns 0 %"}},
    {"ParameterMissing",
     "MULTITHREAD",
     "MULTI",
     {"MULTITHREAD is missing: its row earns no percentage",
      "ResultFormula/FormulaWindowsPerfIndex: Unknown function or variable \"pctthreads\".",
      "ResultFormula/FormulaNoWindowsIndex: Unknown function or variable \"pctthreads\"."}},
    {"PlaceholderUsedTwice",
     "<WINDOWSMOPS RESFNAME=\"PCTMEM\">",
     "<WINDOWSMOPS RESFNAME=\"PCTRAM\">",
     {"WINDOWSMOPS/@RESFNAME \"PCTRAM\" is used by RAM too"}},
    {"PlaceholderPartOfAnother",
     "<WINDOWSPHD RESFNAME=\"PCTPHD\">",
     "<WINDOWSPHD RESFNAME=\"PCTRAM2\">",
     {"RAM/@RESFNAME \"PCTRAM\" is part of WINDOWSPHD/@RESFNAME \"PCTRAM2\""}},
    {"OperatingSystemsWithoutOS1",
     "<OS1 Percentage=\"30\">OSWINXP</OS1>",
     "",
     {"OperatingSys/OS2 is never read: OS1 is missing", "OperatingSys/OS3 is never read: OS1 is missing",
      "OperatingSys/OS4 is never read: OS1 is missing", "OperatingSys/OS5 is never read: OS1 is missing",
      "OperatingSys/OS6 is never read: OS1 is missing", "OperatingSys/OS7 is never read: OS1 is missing",
      "OperatingSys/OS1 is missing: every system earns 0 %"}},
    {"FormulaWithAnUnknownWord",
     "* PCTOS / 100</FormulaNoWindowsIndex>",
     "* PCTOS / 100 + PCTGPU</FormulaNoWindowsIndex>",
     {"ResultFormula/FormulaNoWindowsIndex: Unknown function or variable \"pctgpu\"."}},
    {"FormulaOutsideTheRange",
     "/ 10 * PCTOS / 100</FormulaWindowsPerfIndex>",
     "/ 5 * PCTOS / 100</FormulaWindowsPerfIndex>",
     {"ResultFormula/FormulaWindowsPerfIndex: gives 200 when every percentage is 100, outside 0 to 100"}},
    {"FormulaMissing",
     "FormulaNoWindowsIndex>",
     "FormulaNoWindowsIndexOld>",
     {"ResultFormula/FormulaNoWindowsIndex is missing: the rating falls back on the plain average, after a "
      "warning"}},
    {"VerdictLimitsThatDoNotRise",
     "<Result3 Percentage=\"63\">",
     "<Result3 Percentage=\"40\">",
     {"ResultValues/Result3: the limit 40 does not rise above Result2's 42, so no rating gets this verdict"}},
    {"VerdictsThatDoNotReach100",
     "<Result5 Percentage=\"100\">",
     "<Result5 Percentage=\"95\">",
     {"ResultValues: the last limit 95 does not reach 100, so a higher rating gets no verdict"}},
    {"FifthVerdictMissing",
     "<Result5 Percentage=\"100\">This PC is an excellent match for Tintarel.</Result5>",
     "",
     {"ResultValues/Result5 is missing: a verdict has no text",
      "ResultValues: the last limit 87 does not reach 100, so a higher rating gets no verdict"}},
    {"BandWithoutScore",
     "<HardDiskSpeedValues>\n    <Value1 Value=\"100\">",
     "<HardDiskSpeedValues>\n    <Value1>",
     {"HardDiskSpeedValues/Value1/@Value is missing: a measurement in this band scores 0"}},
    {"BandScoreNotANumber",
     "<MultiThreadValues>\n    <Value1 Value=\"100\">",
     "<MultiThreadValues>\n    <Value1 Value=\"lots\">",
     {"MultiThreadValues/Value1/@Value \"lots\" is not a whole number and reads as 0: a measurement in this band "
      "scores 0"}},
    {"NegativeFirstBandLimit",
     "<HardDiskSpeedValues>\n    <Value1 Value=\"100\">1.2</Value1>",
     "<HardDiskSpeedValues>\n    <Value1 Value=\"100\">-1</Value1>",
     {"HardDiskSpeedValues/Value1: the limit -1 is below 0, so no measurement falls in this band (they are 0 or "
      "more)"}},
    {"BandNumberBeyondAnInt",
     "<HardDiskSpeedValues>\n    <Value1 Value=\"100\">1.2</Value1>",
     "<HardDiskSpeedValues>\n    <Value4294967297 Value=\"100\">1.2</Value4294967297>",
     {"HardDiskSpeedValues/Value4294967297 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value2 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value3 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value4 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value5 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value6 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value7 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value8 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value9 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value10 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value11 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value12 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value13 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value14 is never read: Value1 is missing",
      "HardDiskSpeedValues/Value1 is missing: every measurement scores 0"}},
    {"BandNumberWithALeadingZero",
     "<Value9 Value=\"36\">6.3</Value9>\n    <Value10",
     "<Value09 Value=\"36\">6.3</Value09>\n    <Value10",
     {"HardDiskSpeedValues/Value09 is never read: the program looks for Value9",
      "HardDiskSpeedValues/Value10 is never read: Value9 is missing",
      "HardDiskSpeedValues/Value11 is never read: Value9 is missing",
      "HardDiskSpeedValues/Value12 is never read: Value9 is missing",
      "HardDiskSpeedValues/Value13 is never read: Value9 is missing",
      "HardDiskSpeedValues/Value14 is never read: Value9 is missing",
      "MultiThreadValues/Value09 is never read: the program looks for Value9",
      "MultiThreadValues/Value10 is never read: Value9 is missing",
      "MultiThreadValues/Value11 is never read: Value9 is missing",
      "MultiThreadValues/Value12 is never read: Value9 is missing",
      "MultiThreadValues/Value13 is never read: Value9 is missing",
      "MultiThreadValues/Value14 is never read: Value9 is missing"}},
    {"SecondBandOfOneNumber",
     "<Value14 Value=\"1\">100000</Value14>\n  </MultiThreadValues>",
     "<Value14 Value=\"1\">100000</Value14><value2 Value=\"1\">1</value2>\n  </MultiThreadValues>",
     {"MultiThreadValues/Value2: a second Value2 is never read (the first one counts)"}},
    {"TwentyThousandBands",
     kDiskBands,
     ManyBands(20000),
     {"HardDiskSpeedValues/Value20000: the limit 19999 does not rise above Value19999's 19999, so no measurement "
      "falls in this band"}},
    {"MoreBandsThanTheProgramTakes",
     kDiskBands,
     ManyBands(kMaxNumberedEntries + 1),
     {"HardDiskSpeedValues holds more than 100000 Value entries: the program refuses the list, so every "
      "measurement scores 0"}},
    {"NegativeFreeSpaceNeed",
     "<Upgrade>\n      <Tintarel>1</Tintarel>",
     "<Upgrade>\n      <Tintarel>-1</Tintarel>",
     {"HardDiskSpace/Upgrade/Tintarel: -1 GiB is below 0 and is used as it is, so the free-space check asks for "
      "less than nothing"}},
    {"SecondParameterElement",
     "</RAM>",
     "</RAM>\n  <ram RESFNAME=\"PCTRAM\"><Min>1024</Min><Max>8192</Max></ram>",
     {"RAM: a second RAM element is never read (the first one counts)"}},
    {"SecondMin",
     "<Min>2048</Min>",
     "<Min>2048</Min><MIN>4096</MIN>",
     {"RAM/Min: a second Min element is never read (the first one counts)"}},
    {"SecondPlaceholderAttribute",
     "<WINDOWSPHD RESFNAME=\"PCTPHD\">",
     "<WINDOWSPHD RESFNAME=\"PCTPHD\" resfname=\"PCTDISK2\">",
     {"WINDOWSPHD/@RESFNAME: a second RESFNAME attribute is never read (the first one counts)"}},
    {"OperatingSystemWithoutPercentage",
     "<OS5 Percentage=\"85\">OSWIN7</OS5>",
     "<OS5>OSWIN7</OS5>",
     {"OperatingSys/OS5/@Percentage is missing: OSWIN7 earns 0 %"}},
    {"OperatingSystemPercentageNotANumber",
     "Percentage=\"40\">OSWINVISTA",
     "Percentage=\"viel\">OSWINVISTA",
     {"OperatingSys/OS3/@Percentage \"viel\" is not a number and reads as 0: OSWINVISTA earns 0 %"}},
    {"FormulaFailingAtOnePercentage",
     "* PCTOS / 100</FormulaNoWindowsIndex>",
     "* PCTOS / 100 * 25 / (PCTFREERAM - PCTRAM + 25)</FormulaNoWindowsIndex>",
     {"ResultFormula/FormulaNoWindowsIndex: Floating point division by zero when PCTRAM is 75 and the others 50, "
      "so the rating falls back on the plain average, after a warning"}},
    {"FormulaFailingForOneOperatingSystem",
     "<OS7 Percentage=\"100\">",
     "<OS7 Percentage=\"99.5\">",
     {"ResultFormula/FormulaWindowsPerfIndex: Floating point division by zero when every percentage is 99.5, so "
      "the rating falls back on the plain average, after a warning"},
     "* PCTOS / 100</FormulaWindowsPerfIndex>",
     "* PCTOS / 100 + 0 * (1 / (PCTOS - 99.5))</FormulaWindowsPerfIndex>"},
    {"EmptyVerdictText",
     "<Result4 Percentage=\"87\">This PC runs Tintarel well.</Result4>",
     "<Result4 Percentage=\"87\"> </Result4>",
     {"ResultValues/Result4 has no text: a PC with this verdict is shown none"}},
    {"NegativeFirstVerdictLimit",
     "<Result1 Percentage=\"22\">",
     "<Result1 Percentage=\"-5\">",
     {"ResultValues/Result1: the limit -5 is below 0, so only a rating below 0 gets this verdict"}},
    {"FitLineAboveTheVerdicts",
     "<ResultValues>",
     "<FitFromResult>9</FitFromResult>\n  <ResultValues>",
     {"FitFromResult: 9 is above the last verdict, Result5, so no run counts as fit (exit 1)"}},
    {"FitLineNotANumber",
     "<ResultValues>",
     "<FitFromResult>four</FitFromResult>\n  <ResultValues>",
     {"FitFromResult: \"four\" is not a whole number and reads as 0, so the fit line is Result3"}},
    {"FitLineBelowOne",
     "<ResultValues>",
     "<FitFromResult>-1</FitFromResult>\n  <ResultValues>",
     {"FitFromResult: -1 is no verdict number, so the fit line is Result3"}},
};

// The name generator makes each test carry its case name, so a failure reads as
// BrokenSettings.PrintsOneLinePerProblemNamingTheElement/BoundNotANumber.
INSTANTIATE_TEST_SUITE_P(Files, BrokenSettings, ::testing::ValuesIn(kBroken), [](const auto& info) {
    // Case names must stay unique and made of letters, digits and underscores, as gtest requires
    // of parameter names.
    return std::string(info.param.name);
});

}  // namespace
}  // namespace rigmeter
