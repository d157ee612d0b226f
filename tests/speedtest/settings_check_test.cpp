#include "speedtest/settings_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {
namespace {

std::string ShippedText() {
    std::ifstream file(RIGMETER_SETTINGS_FILE, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Check(const std::string& text) {
    TQvXMLBrowser settings;
    settings.FIgnoreCase = true;
    std::istringstream stream(text);
    settings.XMLLoadFromStream(stream, -1);
    return CheckSettings(settings);
}

TEST(CheckSettings, TheShippedFileIsClean) { EXPECT_EQ(Check(ShippedText()), std::vector<std::string>{}); }

struct BrokenCase {
    const char* name;
    std::string find;     // a piece of the shipped file, replaced wherever it stands
    std::string replace;  // what it becomes
    std::vector<std::string> lines;
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenSettings : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSettings, PrintsOneLinePerProblemNamingTheElement) {
    const std::string shipped = ShippedText();
    ASSERT_NE(shipped.find(GetParam().find), std::string::npos) << GetParam().find;
    EXPECT_EQ(Check(ReplaceAll(shipped, GetParam().find, GetParam().replace)), GetParam().lines);
}

const BrokenCase kBroken[] = {
    {"FreeSpaceMissing", "<DB>2</DB>", "", {"HardDiskSpace/Upgrade/DB is missing: the built-in requirement applies"}},
    {"FreeSpaceNotAWholeNumber",
     "<Fresh>\n      <Tintarel>1</Tintarel>",
     "<Fresh>\n      <Tintarel>1.5</Tintarel>",
     {"HardDiskSpace/Fresh/Tintarel: \"1.5\" is not a whole number of GiB above 0, so the built-in requirement "
      "applies"}},
    {"BandsThatDoNotRise",
     "<Value3 Value=\"70\">3</Value3>\n    <Value4 Value=\"50\">5</Value4>\n    <Value5 Value=\"30\">8</Value5>\n    "
     "<Value6 Value=\"15\">13</Value6>\n    <Value7 Value=\"5\">100000</Value7>\n  </HardDiskSpeedValues>",
     "<Value3 Value=\"70\">2</Value3>\n    <Value4 Value=\"50\">5</Value4>\n    <Value5 Value=\"30\">8</Value5>\n    "
     "<Value6 Value=\"15\">13</Value6>\n    <Value7 Value=\"5\">100000</Value7>\n  </HardDiskSpeedValues>",
     {"HardDiskSpeedValues/Value3: the limit 2 does not rise above Value2's 2"}},
    {"BandNumberingWithAGap",
     "<Value5 Value=\"30\">8</Value5>\n    <Value6 Value=\"15\">13</Value6>\n    <Value7 Value=\"5\">100000</Value7>\n "
     " </MultiThreadValues>",
     "<Value6 Value=\"15\">13</Value6>\n    <Value7 Value=\"5\">100000</Value7>\n  </MultiThreadValues>",
     {"MultiThreadValues/Value6 is never read: Value5 is missing",
      "MultiThreadValues/Value7 is never read: Value5 is missing"}},
    {"BandListMissing", "MultiThreadValues>", "MultiThreadValuesX>", {"MultiThreadValues is missing"}},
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
     "<Result3 Percentage=\"68\">",
     "<Result3 Percentage=\"40\">",
     {"ResultValues/Result3: the limit 40 does not rise above Result2's 44"}},
    {"VerdictsThatDoNotReach100",
     "<Result5 Percentage=\"100\">",
     "<Result5 Percentage=\"95\">",
     {"ResultValues: the last limit 95 does not reach 100, so a higher rating gets no verdict"}},
    {"FifthVerdictMissing",
     "<Result5 Percentage=\"100\">This PC is an excellent match for Tintarel.</Result5>",
     "",
     {"ResultValues/Result5 is missing: a verdict has no text",
      "ResultValues: the last limit 89 does not reach 100, so a higher rating gets no verdict"}},
};

INSTANTIATE_TEST_SUITE_P(Files, BrokenSettings, ::testing::ValuesIn(kBroken), [](const auto& info) {
    return std::string(info.param.name);
});

}  // namespace
}  // namespace rigmeter
