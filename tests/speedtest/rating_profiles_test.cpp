// The shipped settings file against the PC classes of docs/rating.md: each class, with the seconds
// the model gives it and with both tests 10 % faster or slower, must get its verdict, with or
// without a Windows performance index, and no legal PC state may need the formula warning.
#include <gtest/gtest.h>

#include "settings_fixture.h"
#include "speedtest/sample_pcs.h"
#include "support/qvxml.h"

namespace rigmeter {
namespace {

// The shipped file, read as start-up reads it.
std::unique_ptr<TQvXMLBrowser> ShippedSettings() { return testing::SettingsFile(RIGMETER_SETTINGS_FILE); }

const SamplePc& Sample(const std::string& name) {
    for (const SamplePc& pc : SamplePcs())
        if (pc.name == name) return pc;
    throw std::invalid_argument("no sample PC " + name);
}

// An old Windows caps the rating whatever the hardware.
SamplePc OnWindows(SamplePc pc, const std::string& label, TOsEnum os, int servicePack) {
    pc.name += " on " + label;
    pc.windows = label;
    pc.os = os;
    pc.servicePack = servicePack;
    return pc;
}

// The same PC with both tests taking `factor` times the model's time.
SamplePc Timed(SamplePc pc, double factor) {
    pc.name += factor < 1 ? " faster" : " slower";
    pc.diskSeconds *= factor;
    pc.processorSeconds *= factor;
    return pc;
}

struct ProfileCase {
    SamplePc pc;
    int verdictLow;  // the verdicts the class may get
    int verdictHigh;
    SampleIndex index;
};

void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.pc.name; }

std::vector<ProfileCase> AllCases() {
    const SamplePc& strongest = Sample("2025 workstation");
    const SamplePc& weakest = Sample("netbook");
    std::vector<ProfileCase> classes;
    for (const auto& [name, verdict] : {std::pair<const char*, int>{"2025 workstation", 5},
                                        {"2021 mid-range laptop", 4},
                                        {"2016 office PC", 3},
                                        {"2012 PC", 2},
                                        {"netbook", 1}})
        for (const SamplePc& pc : {Sample(name), Timed(Sample(name), 0.9), Timed(Sample(name), 1.1)})
            classes.push_back({pc, verdict, verdict, {}});
    for (const SamplePc& pc :
         {OnWindows(strongest, "XP", TOsEnum::osWinXP, 3), OnWindows(weakest, "XP", TOsEnum::osWinXP, 3),
          OnWindows(strongest, "Vista", TOsEnum::osWinVista, 2), OnWindows(weakest, "Vista", TOsEnum::osWinVista, 0)})
        classes.push_back({pc, 1, 2, {}});
    std::vector<ProfileCase> cases;
    for (const ProfileCase& c : classes)
        for (SampleIndex index : {SampleIndex::None, SampleIndex::Full, SampleIndex::WithoutProcessorScore}) {
            cases.push_back(c);
            cases.back().index = index;
        }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<ProfileCase>& info) {
    static const char* const kIndexNames[] = {"NoIndex", "Index", "IndexWithoutProcessorScore"};
    std::string name;
    for (char c : info.param.pc.name)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name + "_" + kIndexNames[static_cast<int>(info.param.index)];
}

class RatingProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(RatingProfiles, EachClassGetsItsVerdictWithoutTheFormulaWarning) {
    const auto settings = ShippedSettings();
    const SampleRating result = RateSamplePc(*settings, GetParam().pc, GetParam().index);
    std::string trail;
    for (const std::string& line : result.log) trail += line + "\n";
    EXPECT_FALSE(result.formulaFailed) << trail;
    ASSERT_TRUE(result.verdict.has_value()) << trail;
    EXPECT_GE(*result.verdict, GetParam().verdictLow) << "rating " << result.rating << "\n" << trail;
    EXPECT_LE(*result.verdict, GetParam().verdictHigh) << "rating " << result.rating << "\n" << trail;
    EXPECT_FALSE(result.verdictText.empty());
}

INSTANTIATE_TEST_SUITE_P(Classes, RatingProfiles, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace rigmeter
