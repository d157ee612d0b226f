// The shipped settings file against the PC classes of docs/rating.md: each class, with the seconds
// the model gives it, must get its verdict, with or without a Windows performance index, and no
// legal PC state may need the formula warning.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "app/prj_const.h"
#include "speedtest/evaluation.h"
#include "speedtest/settings_lookup.h"
#include "support/localized.h"
#include "support/qvxml.h"

namespace rigmeter {
namespace {

// The shipped file, read as start-up reads it: names matched in any case.
std::unique_ptr<TQvXMLBrowser> ShippedSettings() {
    std::ifstream file(RIGMETER_SETTINGS_FILE, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    auto settings = std::make_unique<TQvXMLBrowser>();
    settings->FIgnoreCase = true;
    settings->XMLLoadFromStream(text, -1);
    return settings;
}

// The four scores of a Windows performance index; a blank one gives no row, as at start-up.
struct WindowsIndex {
    const char* base;
    const char* memory;
    const char* processor;
    const char* disk;
};

enum class IndexState { None, Full, WithoutProcessorScore };

struct Profile {
    const char* name;
    TOsEnum windows;
    int servicePack;
    int memoryMb;
    int freeMb;
    int diskSeconds;
    int processorSeconds;
    WindowsIndex index;
    int verdictLow;  // the verdicts the class may get (Result1 to Result5)
    int verdictHigh;
};

struct ProfileCase {
    Profile profile;
    IndexState index;
};

class VerdictView : public EvaluationView {
public:
    std::optional<int> picture;
    bool warned = false;
    void ShowWaitText(const std::string&) override {}
    void SetProgress(int, int, int) override {}
    void WarnFormulaFailed(const std::string&) override { warned = true; }
    void ShowVerdictPicture(std::optional<int> index) override { picture = index; }
    void SetVerdictText(const std::string&) override {}
};

struct Table {
    std::vector<std::string> names, values, pvsNames, percentages;
    void Add(const std::string& name, const std::string& value, const std::string& key) {
        names.push_back(name);
        values.push_back(value);
        pvsNames.push_back(key);
        percentages.push_back("0");
    }
};

// The rows start-up and the two tests leave in the parameter table for this PC.
void AddRows(Table& table, const ProfileCase& c, TQvXMLBrowser& settings) {
    const Profile& p = c.profile;
    const LogLine quiet = [](const std::string&) {};
    table.Add(LoadLocalizedText(sOperatingSystem), "Windows", LoadLocalizedText(sKeyOperatingSys));
    table.Add(LoadLocalizedText(sTotalMemory), std::to_string(p.memoryMb), LoadLocalizedText(sKeyRam));
    table.Add(LoadLocalizedText(sAvailableMemory), std::to_string(p.freeMb), LoadLocalizedText(sKeyAvailableRam));
    if (c.index == IndexState::None) {
        table.Add(LoadLocalizedText(sIsWindowsIndexAvailable), "0", LoadLocalizedText(sKeyWindowsExpIndex));
    } else {
        table.Add(LoadLocalizedText(sWindowsIndexBaseScore), p.index.base, LoadLocalizedText(sKeyWindowsExpIndex));
        table.Add(LoadLocalizedText(sMemorySpeedIndex), p.index.memory, LoadLocalizedText(sKeyWindowsMops));
        if (c.index == IndexState::Full)
            table.Add(LoadLocalizedText(sProcessorSpeedForCalculation), p.index.processor,
                      LoadLocalizedText(sKeyWindowsProcCalc));
        table.Add(LoadLocalizedText(sPrimaryDiskRating), p.index.disk, LoadLocalizedText(sKeyWindowsPhd));
    }
    table.Add(LoadLocalizedText(sCalculatedDiskSpeed),
              std::to_string(GetResultValueFromPVS(settings, "HardDiskSpeedValues", p.diskSeconds, quiet)),
              LoadLocalizedText(sKeyHardDiskSpeed));
    table.Add(LoadLocalizedText(sMultiThreadingPerformance),
              std::to_string(GetResultValueFromPVS(settings, "MultiThreadValues", p.processorSeconds, quiet)),
              LoadLocalizedText(sKeyMultiThread));
}

class RatingProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(RatingProfiles, EachClassGetsItsVerdictWithoutTheFormulaWarning) {
    const auto settings = ShippedSettings();
    Table table;
    AddRows(table, GetParam(), *settings);
    ParameterTable rows{table.names, table.values, table.pvsNames, table.percentages};
    TOS os;
    os.Enum = GetParam().profile.windows;
    os.spNo = GetParam().profile.servicePack;
    std::int32_t rating = 0;
    VerdictView view;
    std::vector<std::string> log;
    TestEvaluation evaluation(*settings, rows, GetParam().index != IndexState::None, os, rating, view,
                              [&](const std::string& line) { log.push_back(line); });
    evaluation.ProcessTestResult();
    std::string trail;
    for (const std::string& line : log) trail += line + "\n";
    EXPECT_FALSE(view.warned) << trail;
    ASSERT_TRUE(view.picture.has_value()) << trail;
    EXPECT_GE(*view.picture, GetParam().profile.verdictLow) << "rating " << rating << "\n" << trail;
    EXPECT_LE(*view.picture, GetParam().profile.verdictHigh) << "rating " << rating << "\n" << trail;
}

// The classes of docs/rating.md with the seconds its model gives them.
constexpr Profile kWorkstation2025{
    "Workstation2025", TOsEnum::osWinNtNew, 0, 32112, 24576, 1, 1, {"8.5", "9.1", "9.0", "9.1"}, 5, 5};
constexpr Profile kLaptop2021{
    "Laptop2021", TOsEnum::osWinNtNew, 0, 16056, 9216, 2, 1, {"7.0", "8.2", "8.5", "8.6"}, 4, 4};
constexpr Profile kOfficePc2016{
    "OfficePc2016", TOsEnum::osWinNtNew, 0, 8028, 4096, 3, 2, {"6.0", "7.5", "7.4", "7.8"}, 3, 3};
constexpr Profile kPc2012{"Pc2012", TOsEnum::osWin7, 1, 4014, 1536, 5, 4, {"5.0", "5.9", "6.9", "5.9"}, 2, 2};
constexpr Profile kNetbook{"Netbook", TOsEnum::osWinNtNew, 0, 2007, 512, 17, 10, {"3.5", "4.9", "4.2", "5.5"}, 1, 1};
// An old Windows caps the rating whatever the hardware.
constexpr Profile kXpStrong{
    "XpOnStrongHardware", TOsEnum::osWinXP, 3, 32112, 24576, 1, 1, {"7.9", "7.9", "7.9", "7.9"}, 1, 2};
constexpr Profile kXpWeak{
    "XpOnWeakHardware", TOsEnum::osWinXP, 3, 1024, 300, 40, 60, {"2.0", "2.0", "2.0", "2.0"}, 1, 2};
constexpr Profile kVistaStrong{
    "VistaOnStrongHardware", TOsEnum::osWinVista, 2, 32112, 24576, 1, 1, {"7.9", "7.9", "7.9", "7.9"}, 1, 2};
constexpr Profile kVistaWeak{
    "VistaOnWeakHardware", TOsEnum::osWinVista, 0, 2007, 512, 17, 10, {"3.0", "3.5", "3.2", "4.1"}, 1, 2};

std::vector<ProfileCase> AllCases() {
    std::vector<ProfileCase> cases;
    for (const Profile& profile : {kWorkstation2025, kLaptop2021, kOfficePc2016, kPc2012, kNetbook, kXpStrong, kXpWeak,
                                   kVistaStrong, kVistaWeak})
        for (IndexState index : {IndexState::None, IndexState::Full, IndexState::WithoutProcessorScore})
            cases.push_back({profile, index});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<ProfileCase>& info) {
    static const char* const kIndexNames[] = {"NoIndex", "Index", "IndexWithoutProcessorScore"};
    return std::string(info.param.profile.name) + "_" + kIndexNames[static_cast<int>(info.param.index)];
}

INSTANTIATE_TEST_SUITE_P(Classes, RatingProfiles, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace rigmeter
