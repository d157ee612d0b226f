// The advice against the sample PCs under the shipped settings and against small settings whose
// formulas show each case of the search: every expectation is worked out by hand beside it.
#include <gtest/gtest.h>

#include "settings_fixture.h"
#include "speedtest/evaluation.h"
#include "speedtest/sample_pcs.h"
#include "support/errors.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {
namespace {

// The shipped file, read as start-up reads it.
std::unique_ptr<TQvXMLBrowser> ShippedSettings() { return testing::SettingsFile(RIGMETER_SETTINGS_FILE); }

std::vector<std::string> Describe(const Advice& advice) {
    std::vector<std::string> lines;
    lines.push_back("rating " + std::to_string(advice.rating) + (advice.formulaFailed ? " (average)" : "") +
                    (advice.nextVerdict ? ", next Result" + std::to_string(advice.nextVerdict->index) + " from " +
                                              std::to_string(advice.nextVerdict->fromRating)
                                        : ", at the top"));
    for (const ParameterAdvice& p : advice.parameters) {
        std::string line = p.key + " " + PercentageText(p.percentage) + " %";
        line += p.pointsHeldBack ? " +" + std::to_string(*p.pointsHeldBack) : " nothing claimed";
        if (p.reach == Reach::alone) line += " alone";
        if (p.reach == Reach::notAlone) line += " not alone";
        if (p.remedy && p.remedy->unit.empty()) line += " " + p.remedy->neededName;
        if (p.remedy && !p.remedy->unit.empty())
            line += " " + FloatToPointStr(p.remedy->needed).substr(0, 8) + " " + p.remedy->unit;
        lines.push_back(line);
    }
    for (const Remedy& r : advice.remedies) lines.push_back(std::string(RemedyKindName(r.kind)) + ": " + r.text);
    return lines;
}

const SamplePc& Sample(const std::string& name) {
    for (const SamplePc& pc : SamplePcs())
        if (pc.name == name) return pc;
    throw std::invalid_argument("no sample PC " + name);
}

struct SampleCase {
    std::string name;
    SamplePc pc;
    SampleIndex index;
    std::vector<std::string> expected;
};

void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.name; }

// The sample PCs under the shipped settings. Percentages: memory value / 32768, free memory value /
// 16384, the index base score / 9, the test scores as they are; the formulas are
//   no index:   (RAM*2 + FREE + DISK*2 + CPU*3) / 8 * OS / 100
//   with index: (RAM*2 + FREE + DISK*2 + CPU*3 + WEI*2) / 10 * OS / 100
// and the verdicts end at 22, 42, 63, 87 and 100.
std::vector<SampleCase> SampleCases() {
    SamplePc smallMemory = Sample("2025 workstation");
    smallMemory.memoryMb = 8028;
    SamplePc xp = Sample("2016 office PC");
    xp.windows = "Windows XP Service Pack 2";
    xp.os = TOsEnum::osWinXP;
    xp.servicePack = 2;
    return {
        // A PC without a performance index has a row that says so; nothing is claimed for it.
        // 2025 workstation: (98.00*2 + 100 + 100*2 + 100*3) / 8 = 99.5 -> 99, Result5: the top. Only
        // memory lacks: at 100 % it gives 100 (+1).
        {"AtTheTop",
         Sample("2025 workstation"),
         SampleIndex::None,
         {"rating 99, at the top", "RAM 98.00 % +1", "AvailableRAM 100.00 % +0",
          "WindowsExpIndex 0.00 % nothing claimed", "HARDDISKSPEED 100.00 % +0", "MULTITHREAD 100.00 % +0",
          "OperatingSys 100.00 % +0"}},
        // 2016 office PC: 8028 MB = 24.499 %, 4096 MB = 25 %, disk 1.9 s scores 76, processor 2.7 s
        // scores 68: (48.998 + 25 + 152 + 204) / 8 = 53.75 -> 53, Result3; Result4 from 64, a sum of
        // 512. Memory: 2p >= 512 - 381 = 131, p >= 65.5, 0.655 x 32768 = 21463.04 -> 21,464 MB.
        // Free memory would need 107 %, the disk 117 %: out of reach. Processor: 3p >= 286.002,
        // p >= 95.33 -> the score 100 -> up to 1.2 s. At 100 %: memory 581 / 8 = 72 (+19), free
        // 504.998 / 8 = 63 (+10), disk 477.998 / 8 = 59 (+6), processor 525.998 / 8 = 65 (+12).
        {"OfficePcHeldBackByMemoryAndProcessor",
         Sample("2016 office PC"),
         SampleIndex::None,
         {"rating 53, next Result4 from 64", "RAM 24.50 % +19 alone 21464.00 MB", "AvailableRAM 25.00 % +10 not alone",
          "WindowsExpIndex 0.00 % nothing claimed", "HARDDISKSPEED 76.00 % +6 not alone",
          "MULTITHREAD 68.00 % +12 alone 1.199999 s", "OperatingSys 100.00 % +0 not alone",
          "hardware: memory of at least 21 GB (now 8 GB)", "hardware: a processor test within 1.2 s (now 2.7 s)"}},
        // The same with its index (6.0 = 66.67 %): 563.331 / 10 = 56. The three sub-scores are not in
        // the formula: no points, no remedy. Memory: 2p >= 640 - 514.333 -> p >= 62.83, 20,590 MB.
        {"SubScoresOutsideTheFormulaHoldNothingBack",
         Sample("2016 office PC"),
         SampleIndex::Full,
         {"rating 56, next Result4 from 64", "RAM 24.50 % +15 alone 20590.00 MB", "AvailableRAM 25.00 % +7 not alone",
          "WindowsExpIndex 66.67 % +6 not alone", "WINDOWSMOPS 83.33 % +0 not alone",
          "WINDOWSPROCCALC 82.22 % +0 not alone", "WINDOWSPHD 86.67 % +0 not alone",
          "HARDDISKSPEED 76.00 % +5 not alone", "MULTITHREAD 68.00 % +9 alone 1.199999 s",
          "OperatingSys 100.00 % +0 not alone", "hardware: memory of at least 21 GB (now 8 GB)",
          "hardware: a processor test within 1.2 s (now 2.7 s)"}},
        // The workstation with 8 GB: (48.998 + 100 + 200 + 300) / 8 = 81, Result4; Result5 from 88, a
        // sum of 704: memory 2p >= 104, p >= 52 -> 0.52 x 32768 = 17039.36 -> 17,040 MB. Everything
        // else is at 100 %.
        {"HeldBackByMemoryAlone",
         smallMemory,
         SampleIndex::None,
         {"rating 81, next Result5 from 88", "RAM 24.50 % +19 alone 17040.00 MB", "AvailableRAM 100.00 % +0 not alone",
          "WindowsExpIndex 0.00 % nothing claimed", "HARDDISKSPEED 100.00 % +0 not alone",
          "MULTITHREAD 100.00 % +0 not alone", "OperatingSys 100.00 % +0 not alone",
          "hardware: memory of at least 17 GB (now 8 GB)"}},
        // 2021 laptop: 16056 MB = 49 %, 9216 MB = 56.25 %, disk 1.4 s -> 92, processor 1.9 s -> 76:
        // 566.248 / 8 = 70, Result4; Result5 needs 704, 137.75 more: memory would need 117.9 %, free
        // memory 194 %, the disk 160.9 %, the processor 121.9 %. No single change reaches it.
        {"NoSingleParameterReachesTheNextVerdict",
         Sample("2021 mid-range laptop"),
         SampleIndex::None,
         {"rating 70, next Result5 from 88", "RAM 49.00 % +13 not alone", "AvailableRAM 56.25 % +6 not alone",
          "WindowsExpIndex 0.00 % nothing claimed", "HARDDISKSPEED 92.00 % +2 not alone",
          "MULTITHREAD 76.00 % +9 not alone", "OperatingSys 100.00 % +0 not alone"}},
        // XP before service pack 3 earns no percentage, its word stays in the formula, which fails:
        // the plain average of the shown percentages, (24.50 + 25 + 0 + 76 + 68 + 0) / 6 = 32.25 -> 32,
        // Result2; Result3 from 43, a sum of 258 (64.5 more). The index row (0 %) counts in the average
        // too. Memory: 89 %, which shows from 88.995 % = 29,161.9 MB on: 29,162 MB.
        // Free memory: 89.5 % = 14,663.7 MB, more than the PC has. Disk, processor: 100 %, 1.2 s,
        // (76 + 64.5 = 140.5, 68 + 64.5 = 132.5): out of reach. Windows 7 puts the percentage in
        // the formula: 53.75 x 0.85 = 45.7 -> 45. At 100 %: memory 44.75 (+12), free 44.83 (+12),
        // disk 36.25 (+4), processor 37.58 (+5), the system with the formula 53 (+21).
        {"TheFailedFormulaIsTheAverageToo",
         xp,
         SampleIndex::None,
         {"rating 32 (average), next Result3 from 43", "RAM 24.50 % +12 alone 29162.00 MB",
          "AvailableRAM 25.00 % +12 not alone", "WindowsExpIndex 0.00 % nothing claimed",
          "HARDDISKSPEED 76.00 % +4 not alone", "MULTITHREAD 68.00 % +5 not alone",
          "OperatingSys 0.00 % +21 alone Windows 7", "hardware: memory of at least 29 GB (now 8 GB)",
          "windows: Windows 7 (now Windows XP Service Pack 2)"}},
    };
}

class SampleAdvice : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleAdvice, GivesThePointsAndRemediesWorkedOutByHand) {
    const auto settings = ShippedSettings();
    const SampleCase& c = GetParam();
    const Advice advice = AdviseSamplePc(*settings, c.pc, c.index);
    EXPECT_EQ(Describe(advice), c.expected);
    // The rating is the evaluation's own.
    const SampleRating rating = RateSamplePc(*settings, c.pc, c.index);
    EXPECT_EQ(advice.rating, rating.rating);
    EXPECT_EQ(advice.formulaFailed, rating.formulaFailed);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleAdvice, ::testing::ValuesIn(SampleCases()), [](const auto& info) {
    return info.param.name;
});

// Small settings: memory and free memory earn value / 1000, the tests' scores count as they are.
// Both band lists have whole bounds: up to 1 s scores 100, up to 3 s 50, beyond 10. Windows 7
// earns 50 %, Windows 10 100 %. Verdicts end at 40, 50 and 100.
const std::string kFixture = R"(
    <RAM RESFNAME="PCTRAM"><Min>0</Min><Max>1000</Max></RAM>
    <AvailableRAM RESFNAME="PCTFREE"><Min>0</Min><Max>1000</Max></AvailableRAM>
    <HARDDISKSPEED RESFNAME="PCTDISK"><Min>0</Min><Max>100</Max></HARDDISKSPEED>
    <MULTITHREAD RESFNAME="PCTCPU"><Min>0</Min><Max>100</Max></MULTITHREAD>
    <HardDiskSpeedValues><Value1 Value="100">1</Value1><Value2 Value="50">3</Value2><Value3 Value="10">100</Value3></HardDiskSpeedValues>
    <MultiThreadValues><Value1 Value="100">1</Value1><Value2 Value="50">3</Value2><Value3 Value="10">100</Value3></MultiThreadValues>
    <OperatingSys RESFNAME="PCTOS"><OS1 Percentage="50">OSWIN7</OS1><OS2 Percentage="100">OSWINNTNEW</OS2></OperatingSys>
    <ResultValues><Result1 Percentage="40">Poor</Result1><Result2 Percentage="50">Fair</Result2><Result3 Percentage="100">Good</Result3></ResultValues>)";

// 400 MB of memory (40 %), 300 MB free (30 %), both tests 2.5 s (the disk reads 2 s, the processor
// 3 s: both score 50), Windows 7 (50 %).
AdviceInput FixtureInput() {
    return {{{"RAM", 400, "Total memory"},
             {"AvailableRAM", 300, "Available memory"},
             {"HARDDISKSPEED", 50, "Calculated speed of the hard disk"},
             {"MULTITHREAD", 50, "Multi-threading performance"}},
            "OSWIN7",
            "Windows 7",
            false,
            2.5,
            2.5};
}

struct FormulaCase {
    std::string name;
    std::string formula;
    double memory;
    std::vector<std::string> expected;
};

void PrintTo(const FormulaCase& c, std::ostream* out) { *out << c.name; }

const FormulaCase kFormulaCases[] = {
    // (40 + 50 + 50) / 3 x 0.5 = 23, Result1; Result2 from 41. Free memory is not in the formula.
    // At 100 %: memory 200 / 6 = 33 (+10), each test 190 / 6 = 31 (+8), the system 140 / 3 = 46
    // (+23): only Windows 10 reaches 41.
    {"OnlyWindowsReachesIt",
     "(PCTRAM + PCTDISK + PCTCPU) / 3 * PCTOS / 100",
     400,
     {"rating 23, next Result2 from 41", "RAM 40.00 % +10 not alone", "AvailableRAM 30.00 % +0 not alone",
      "HARDDISKSPEED 50.00 % +8 not alone", "MULTITHREAD 50.00 % +8 not alone",
      "OperatingSys 50.00 % +23 alone Windows 10", "windows: Windows 10 (now Windows 7)"}},
    // The rating falls as the disk's percentage rises: nothing is claimed for the disk.
    // (80 + 50 + 100 - 50) / 4 = 45, Result2; Result3 from 51, a sum of 204. Memory: 2p >= 104,
    // 52 % = 520 MB (+30 at 100 %). Processor: p >= 74, the score 100, up to 1 s rounded up: 1.0 s
    // (230 / 4 = 57, +12).
    {"ARatingThatFallsClaimsNothing",
     "(PCTRAM * 2 + PCTCPU + 100 - PCTDISK) / 4",
     400,
     {"rating 45, next Result3 from 51", "RAM 40.00 % +30 alone 520.0000 MB", "AvailableRAM 30.00 % +0 not alone",
      "HARDDISKSPEED 50.00 % nothing claimed", "MULTITHREAD 50.00 % +12 alone 1.000000 s",
      "OperatingSys 50.00 % +0 not alone", "hardware: memory of at least 520 MB (now 400 MB)",
      "hardware: a processor test within 1.0 s (now 2.5 s)"}},
    // The processor's share rises up to 60 % and falls beyond: 10 + 17.5 = 27, Result1, Result2
    // from 41. The processor claims nothing; memory needs p / 4 >= 23.5, 940 MB (+15 at 100 %).
    {"ARatingThatFallsPartWayClaimsNothing",
     "PCTRAM / 4 + PCTCPU * (120 - PCTCPU) / 200",
     400,
     {"rating 27, next Result2 from 41", "RAM 40.00 % +15 alone 940.0000 MB", "AvailableRAM 30.00 % +0 not alone",
      "HARDDISKSPEED 50.00 % +0 not alone", "MULTITHREAD 50.00 % nothing claimed", "OperatingSys 50.00 % +0 not alone",
      "hardware: memory of at least 940 MB (now 400 MB)"}},
    // (50 + 50) / 2 = 50, Result2; Result3 from 51: either test at the score 100. A whole bound "1"
    // holds a disk time cut to 1 s, so up to 1.9 s, and a processor time rounded up to 1 s, so
    // up to 1.0 s. Each gives 75 (+25).
    {"WholeBoundsReadWholeSeconds",
     "(PCTDISK + PCTCPU) / 2",
     400,
     {"rating 50, next Result3 from 51", "RAM 40.00 % +0 not alone", "AvailableRAM 30.00 % +0 not alone",
      "HARDDISKSPEED 50.00 % +25 alone 1.899999 s", "MULTITHREAD 50.00 % +25 alone 1.000000 s",
      "OperatingSys 50.00 % +0 not alone", "hardware: a disk test within 1.9 s (now 2.5 s)",
      "hardware: a processor test within 1.0 s (now 2.5 s)"}},
    // 30, Result1; Result2 from 41 needs 410 MB free, more than the 400 MB the PC has.
    {"NoMoreFreeMemoryThanThePcHas",
     "PCTFREE",
     400,
     {"rating 30, next Result2 from 41", "RAM 40.00 % +0 not alone", "AvailableRAM 30.00 % +70 not alone",
      "HARDDISKSPEED 50.00 % +0 not alone", "MULTITHREAD 50.00 % +0 not alone", "OperatingSys 50.00 % +0 not alone"}},
    // With 500 MB it can: closing programs comes first.
    {"ClosingProgramsFreesMemory",
     "PCTFREE",
     500,
     {"rating 30, next Result2 from 41", "RAM 50.00 % +0 not alone", "AvailableRAM 30.00 % +70 alone 410.0000 MB",
      "HARDDISKSPEED 50.00 % +0 not alone", "MULTITHREAD 50.00 % +0 not alone", "OperatingSys 50.00 % +0 not alone",
      "now: close other programs so that at least 410 MB are free (now 300 MB)"}},
    // The formula fails, and so it does for every change: the plain average (40 + 30 + 50 + 50 +
    // 50) / 5 = 44, Result2; Result3 from 51, a sum of 255 (35 more). Memory 75 % = 750 MB; free
    // memory 65 % = 650 MB, more than the PC has; either test at 100 (85 would do); Windows 10
    // (100 %). At 100 %: memory 56 (+12), free memory 58 (+14), each test and the system 54 (+10).
    {"AFailedFormulaAveragesEveryChange",
     "(PCTRAM +",
     400,
     {"rating 44 (average), next Result3 from 51", "RAM 40.00 % +12 alone 750.0000 MB",
      "AvailableRAM 30.00 % +14 not alone", "HARDDISKSPEED 50.00 % +10 alone 1.899999 s",
      "MULTITHREAD 50.00 % +10 alone 1.000000 s", "OperatingSys 50.00 % +10 alone Windows 10",
      "hardware: memory of at least 750 MB (now 400 MB)", "hardware: a disk test within 1.9 s (now 2.5 s)",
      "hardware: a processor test within 1.0 s (now 2.5 s)", "windows: Windows 10 (now Windows 7)"}},
};

class FormulaAdvice : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaAdvice, SearchesTheFormulaWithTheEvaluator) {
    const FormulaCase& c = GetParam();
    const auto settings = testing::SettingsDocument(kFixture + "<ResultFormula><FormulaNoWindowsIndex>" + c.formula +
                                                    "</FormulaNoWindowsIndex></ResultFormula>");
    AdviceInput input = FixtureInput();
    input.rows[0].value = c.memory;
    EXPECT_EQ(Describe(AdviseOn(*settings, input)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fixture, FormulaAdvice, ::testing::ValuesIn(kFormulaCases), [](const auto& info) {
    return info.param.name;
});

TEST(Advice, RemedyFieldsCarryTheUnitsAndNames) {
    const auto settings = testing::SettingsDocument(
        kFixture + "<ResultFormula><FormulaNoWindowsIndex>(PCTRAM +</FormulaNoWindowsIndex></ResultFormula>");
    const Advice advice = AdviseOn(*settings, FixtureInput());
    ASSERT_EQ(advice.remedies.size(), 4u);
    const Remedy& memory = advice.remedies[0];
    EXPECT_EQ(memory.key, "RAM");
    EXPECT_EQ(memory.kind, RemedyKind::hardware);
    EXPECT_EQ(memory.unit, "MB");
    EXPECT_EQ(memory.current, 400);
    EXPECT_EQ(memory.needed, 750);
    const Remedy& disk = advice.remedies[1];
    EXPECT_EQ(disk.unit, "s");
    EXPECT_DOUBLE_EQ(disk.current, 2.5);
    EXPECT_DOUBLE_EQ(disk.needed, 1.9);
    const Remedy& system = advice.remedies[3];
    EXPECT_EQ(system.key, "OperatingSys");
    EXPECT_EQ(RemedyKindName(system.kind), "windows");
    EXPECT_EQ(system.unit, "");
    EXPECT_EQ(system.currentName, "Windows 7");
    EXPECT_EQ(system.neededName, "Windows 10");
    ASSERT_TRUE(advice.nextVerdict.has_value());
    EXPECT_EQ(advice.nextVerdict->text, "Good");
}

TEST(Advice, WithoutATimeTheTestClaimsNothing) {
    const auto settings = testing::SettingsDocument(
        kFixture +
        "<ResultFormula><FormulaNoWindowsIndex>(PCTDISK + PCTCPU) / 2</FormulaNoWindowsIndex></ResultFormula>");
    AdviceInput input = FixtureInput();
    input.diskSeconds.reset();
    const Advice advice = AdviseOn(*settings, input);
    EXPECT_EQ(advice.parameters[2].reach, Reach::unclaimed);
    EXPECT_EQ(advice.parameters[2].pointsHeldBack, 25);
    EXPECT_EQ(advice.parameters[3].reach, Reach::alone);
}

// A settings element the advice has no unit for: how far it must go is known, in its percentage
// only. 2 of 10 = 20 %, Result1; 41 % reaches Result2, at 100 % it gives 100 (+80).
TEST(Advice, AParameterWithoutAUnitIsRatedWithoutARemedy) {
    const auto settings = testing::SettingsDocument(
        kFixture +
        "<CUSTOM RESFNAME=\"PCTCUSTOM\"><Min>0</Min><Max>10</Max></CUSTOM>"
        "<ResultFormula><FormulaNoWindowsIndex>PCTCUSTOM</FormulaNoWindowsIndex></ResultFormula>");
    AdviceInput input = FixtureInput();
    input.rows.push_back({"CUSTOM", 2, "Custom"});
    EXPECT_EQ(Describe(AdviseOn(*settings, input)),
              (std::vector<std::string>{"rating 20, next Result2 from 41", "RAM 40.00 % +0 not alone",
                                        "AvailableRAM 30.00 % +0 not alone", "HARDDISKSPEED 50.00 % +0 not alone",
                                        "MULTITHREAD 50.00 % +0 not alone", "CUSTOM 20.00 % +80 alone",
                                        "OperatingSys 50.00 % +0 not alone"}));
}

// Numbers far out of any real range end the search quickly: memory of 10^300 MB earns 100 %,
// Windows 7 earns -10^12 %, so the rating is 100 - 100 = 0. No other system is listed.
TEST(Advice, FarOutNumbersEndTheSearch) {
    const auto settings = testing::SettingsDocument(
        R"(<RAM RESFNAME="PCTRAM"><Min>0</Min><Max>1000</Max></RAM>
           <AvailableRAM RESFNAME="PCTFREE"><Min>0</Min><Max>1000</Max></AvailableRAM>
           <OperatingSys RESFNAME="PCTOS"><OS1 Percentage="-1e12">OSWIN7</OS1></OperatingSys>
           <ResultFormula><FormulaNoWindowsIndex>PCTRAM + PCTFREE / 10 + PCTOS / 10000000000</FormulaNoWindowsIndex></ResultFormula>
           <ResultValues><Result1 Percentage="40">Poor</Result1><Result2 Percentage="100">Good</Result2></ResultValues>)");
    AdviceInput input = FixtureInput();
    input.rows = {{"RAM", 1e300, "Total memory"}, {"AvailableRAM", -1e300, "Available memory"}};
    const Advice advice = AdviseOn(*settings, input);
    EXPECT_EQ(Describe(advice), (std::vector<std::string>{"rating 0, next Result2 from 41", "RAM 100.00 % +0 not alone",
                                                          "AvailableRAM 0.00 % +10 not alone",
                                                          "OperatingSys -1000000000000.00 % +100 not alone"}));
}

TEST(Advice, NothingToRateRaisesAsTheEvaluationDoes) {
    const auto settings = testing::SettingsDocument(
        "<ResultFormula><FormulaNoWindowsIndex>PCTRAM</FormulaNoWindowsIndex></ResultFormula>");
    EXPECT_THROW(AdviseOn(*settings, {}), EInvalidOp);
}

TEST(Advice, RowsAreTheOnesTheEvaluationRates) {
    const std::vector<ParameterRow> table = {{"Operating system", "Windows 7", "OperatingSys", "0"},
                                             {"Processor", "Some CPU", "Processor", "0"},
                                             {"Total memory", "8028", "RAM", "0"},
                                             {"Windows index", "6,5", "WindowsExpIndex", "0"}};
    const std::vector<AdviceRow> rows = AdviceRows(table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, "RAM");
    EXPECT_EQ(rows[0].value, 8028);
    EXPECT_EQ(rows[1].key, "WindowsExpIndex");
    EXPECT_DOUBLE_EQ(rows[1].value, 6.5);
    EXPECT_EQ(rows[0].name, "Total memory");
}

ParameterAdvice Holding(const std::string& key, std::optional<std::int32_t> points, const std::string& name = "") {
    ParameterAdvice parameter;
    parameter.key = key;
    parameter.name = name;
    parameter.pointsHeldBack = points;
    return parameter;
}

Remedy RemedyWithText(const std::string& text) {
    Remedy remedy;
    remedy.text = text;
    return remedy;
}

struct SentenceCase {
    std::string name;
    Advice advice;
    std::vector<std::string> expected;
};

void PrintTo(const SentenceCase& c, std::ostream* out) { *out << c.name; }

class AdviceSentencesTest : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(AdviceSentencesTest, SayWhatHeldTheRatingBackAndWhatWouldLiftIt) {
    EXPECT_EQ(AdviceSentences(GetParam().advice), GetParam().expected);
}

// Parameters that hold back nothing or claim nothing are left out; the most points come first, at
// most three of them (the first of equals first), and a key the advice has no plain name for is
// named as its row is.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    AdviceSentencesTest,
    ::testing::Values(
        SentenceCase{"AtTheTop",
                     Advice{100, false, std::nullopt, {Holding("RAM", 0)}, {}},
                     {"This is the best verdict."}},
        SentenceCase{
            "Remedies",
            Advice{50,
                   false,
                   NextVerdict{3, "Good", 64},
                   {Holding("RAM", 8), Holding("HARDDISKSPEED", 20), Holding("MULTITHREAD", std::nullopt),
                    Holding("CUSTOM", 1, "Custom row"), Holding("OperatingSys", 0)},
                   {RemedyWithText("memory of at least 12 GB (now 8 GB)"),
                    RemedyWithText("a disk test within 3 s (now 7.4 s)")}},
            {"What held the rating back most: the disk test (20 points), memory (8 points), Custom row (1 point).",
             "To reach the next verdict (a rating of 64): memory of at least 12 GB (now 8 GB), or a disk "
             "test within 3 s (now 7.4 s)."}},
        SentenceCase{"ThreeAreNamed",
                     Advice{50,
                            false,
                            std::nullopt,
                            {Holding("RAM", 4), Holding("AvailableRAM", 9), Holding("HARDDISKSPEED", 4),
                             Holding("MULTITHREAD", 7)},
                            {}},
                     {"What held the rating back most: free memory (9 points), the processor test (7 points), "
                      "memory (4 points).",
                      "This is the best verdict."}},
        SentenceCase{"NoSingleChange",
                     Advice{10, false, NextVerdict{2, "Fair", 23}, {Holding("AvailableRAM", 5)}, {}},
                     {"What held the rating back most: free memory (5 points).",
                      "No single change reaches the next verdict (a rating of 23)."}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace rigmeter
