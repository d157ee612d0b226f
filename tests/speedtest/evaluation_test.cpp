/*
 * Checks the speed-test evaluation end to end: how a measured value becomes a percentage of its
 * settings range, which operating systems get a code, and how TestEvaluation rates each parameter
 * row, fills in the result formula and picks a verdict. The Evaluation fixture keeps four parallel
 * row vectors that a ParameterTable hands to the evaluation. Afterwards it reads back the
 * percentages written into them, the calls a RecordingView received and the lines sent to the log
 * callback. Each test builds a settings document from XML pieces, runs ProcessTestResult once
 * through Evaluate, and only then inspects finalPerc, result and the view.
 */
#include "speedtest/evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "settings_fixture.h"
#include "support/qvxml.h"

namespace rigmeter {
namespace {

using testing::SettingsDocument;

// ---------------------------------------------------------------- number texts and codes

struct PercentageCase {
    // The measured value, the range bounds read from the settings, and the plain and padded texts
    // expected for the resulting percentage.
    double value;
    std::int32_t min, max;
    const char* text;
    const char* padded;
};

class PercentageTable : public ::testing::TestWithParam<PercentageCase> {};

// The table shows the percentage is the value as a share of max, not of the span: 1025 of 8192
// gives 12.51, 16384 stops at 100.00, a value equal to min gives 0.00 and a zero max gives 0.00.
TEST_P(PercentageTable, RatesTheValueInItsRange) {
    const PercentageCase& c = GetParam();
    const double percentage = RangePercentage(c.value, c.min, c.max);
    EXPECT_EQ(PercentageText(percentage), c.text);
    EXPECT_EQ(PaddedPercentageText(percentage), c.padded);
}

// Nothing clamps below: 50 against a max of -100 gives -50.00. The padded form right-aligns the
// same two-decimal text in eight characters.
INSTANTIATE_TEST_SUITE_P(Ranges,
                         PercentageTable,
                         ::testing::Values(PercentageCase{1024, 1024, 8192, "0.00", "    0.00"},
                                           PercentageCase{1025, 1024, 8192, "12.51", "   12.51"},
                                           PercentageCase{8192, 1024, 8192, "100.00", "  100.00"},
                                           PercentageCase{16384, 1024, 8192, "100.00", "  100.00"},
                                           PercentageCase{500, 0, 0, "0.00", "    0.00"},
                                           PercentageCase{75.5, 0, 100, "75.50", "   75.50"},
                                           PercentageCase{50, 0, -100, "-50.00", "  -50.00"},
                                           PercentageCase{-5, -10, 100, "-5.00", "   -5.00"}));

struct OsCase {
    TOsEnum version;
    int servicePack;
    std::optional<std::string> code;
};

class OsCodeTable : public ::testing::TestWithParam<OsCase> {};

// XP counts only from service pack 3. Windows 98, Windows 2000 and no system get no code at all.
// The 2008 R2 code keeps a lowercase r.
TEST_P(OsCodeTable, NamesTheSystemAsTheSettingsDo) {
    TOS os;
    os.Enum = GetParam().version;
    os.spNo = GetParam().servicePack;
    EXPECT_EQ(OperatingSystemCode(os), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Systems,
                         OsCodeTable,
                         ::testing::Values(OsCase{TOsEnum::osNone, 0, std::nullopt},
                                           OsCase{TOsEnum::osWin98, 0, std::nullopt},
                                           OsCase{TOsEnum::osWin2k, 4, std::nullopt},
                                           OsCase{TOsEnum::osWinXP, 2, std::nullopt},
                                           OsCase{TOsEnum::osWinXP, 3, "OSWINXP"},
                                           OsCase{TOsEnum::osWin2003, 0, "OSWIN2003"},
                                           OsCase{TOsEnum::osWinVista, 0, "OSWINVISTA"},
                                           OsCase{TOsEnum::osWin2008, 0, "OSWIN2008"},
                                           OsCase{TOsEnum::osWin7, 1, "OSWIN7"},
                                           OsCase{TOsEnum::osWin2008r2, 1, "OSWIN2008r2"},
                                           OsCase{TOsEnum::osWinNtNew, 0, "OSWINNTNEW"}));

// ---------------------------------------------------------------- the whole evaluation

class RecordingView : public EvaluationView {
public:
    // Each override appends one line naming the call and its arguments, so a test can compare the
    // exact sequence the evaluation produced.
    std::vector<std::string> calls;
    void ShowWaitText(const std::string& message) override { calls.push_back("wait " + message); }
    void SetProgress(int minimum, int maximum, int position) override {
        calls.push_back("progress " + std::to_string(minimum) + " " + std::to_string(maximum) + " " +
                        std::to_string(position));
    }
    void WarnFormulaFailed(const std::string& message) override { calls.push_back("warning " + message); }
};

// Each RESFNAME is the placeholder that a row's percentage replaces in the formula, and Min and
// Max are the range the row is rated against. With the fixture's values, RAM gives 4096 of 8192 =
// 50, disk gives 60 and threading gives 50.
const std::string kRanges =
    "<RAM RESFNAME=\"RAMPCT\"><Min>1024</Min><Max>8192</Max></RAM>"
    "<HARDDISKSPEED RESFNAME=\"HDPCT\"><Min>0</Min><Max>100</Max></HARDDISKSPEED>"
    "<MULTITHREAD RESFNAME=\"MTPCT\"><Min>0</Min><Max>100</Max></MULTITHREAD>";
// Percentages per system code. Windows 7 gives OSPCT 100, and the OsPercentage cases show that an
// unlisted system falls to the last entry, 90.5.
const std::string kSystems =
    "<OperatingSys RESFNAME=\"OSPCT\"><OS1 Percentage=\"100\">OSWIN7</OS1><OS2 Percentage=\"60\">OSWINXP</OS2>"
    "<OS3 Percentage=\"70\">OSWIN2008R2</OS3><OS4 Percentage=\"90.5\">OSWINNTNEW</OS4></OperatingSys>";
// The first formula is used unless the Windows index flag is set, which picks the second.
const std::string kFormulas =
    "<ResultFormula><FormulaNoWindowsIndex>(RAMPCT + HDPCT + MTPCT + OSPCT) / 4</FormulaNoWindowsIndex>"
    "<FormulaWindowsPerfIndex>RAMPCT</FormulaWindowsPerfIndex></ResultFormula>";
// The verdict is the first entry whose Percentage is at least the rating, and its index, counted
// from 1, names the picture: 65 picks Result4, Good.
const std::string kVerdicts =
    "<ResultValues><Result1 Percentage=\"20\">Not ok</Result1><Result2 Percentage=\"40\">Poor</Result2>"
    "<Result3 Percentage=\"60\">Ok</Result3><Result4 Percentage=\"80\">Good</Result4>"
    "<Result5 Percentage=\"100\">Excellent</Result5></ResultValues>";

// Builds the system descriptor fed to the evaluation; the service pack defaults to 0.
TOS System(TOsEnum version, int servicePack = 0) {
    TOS os;
    os.Enum = version;
    os.spNo = servicePack;
    return os;
}

// Starts with one row each for the system, memory, disk and threading. The OS row comes first, so
// its percentage lands in percentages[0].
class Evaluation : public ::testing::Test {
protected:
    Evaluation() {
        Add("Operating system", "Windows 7", "OperatingSys");
        Add("Total memory", "4096", "RAM");
        Add("Calculated speed of the hard disk", "60", "HARDDISKSPEED");
        Add("Multi-threading performance", "50", "MULTITHREAD");
    }
    void Add(const std::string& name, const std::string& value, const std::string& key) {
        names.push_back(name);
        values.push_back(value);
        pvsNames.push_back(key);
        // Every row starts at "0" so a test can tell which rows the evaluation rewrote.
        percentages.push_back("0");
    }
    // Runs the evaluation on a document of these parts; returns the evaluation for its formula.
    std::string Evaluate(const std::string& body, const TOS& os = System(TOsEnum::osWin7), bool windowsIndex = false) {
        const auto settings = SettingsDocument(body);
        // The tests read percentages after the run, so the ratings written through this table show
        // up in the fixture's vectors.
        ParameterTable table{names, values, pvsNames, percentages};
        // finalPerc and view are handed over for the evaluation to fill, and every log line is
        // collected in order.
        TestEvaluation evaluation(*settings, table, windowsIndex, os, finalPerc, view,
                                  [&](const std::string& line) { log.push_back(line); });
        result = evaluation.ProcessTestResult();
        EXPECT_TRUE(evaluation.Percentages().empty()) << "the private list is emptied at the end";
        return evaluation.Formula();
    }
    // The warnings shown, then the verdict found: its face's index and its text.
    std::vector<std::string> Verdict() const {
        std::vector<std::string> shown;
        for (const std::string& call : view.calls)
            if (call.starts_with("warning ")) shown.push_back(call);
        // An evaluation that ended without a rating shows only its warnings, with no picture or
        // text lines.
        if (!result.rating) return shown;
        shown.push_back("picture " + (result.verdict ? std::to_string(result.verdict->index) : std::string("none")));
        shown.push_back("text " + (result.verdict ? result.verdict->text : std::string()));
        return shown;
    }

    std::vector<std::string> names, values, pvsNames, percentages;
    // -999 is never produced as a rating in these tests, so if it is unchanged the evaluation
    // stopped before rating.
    std::int32_t finalPerc = -999;
    RecordingView view;
    EvaluationResult result;
    std::vector<std::string> log;
};

TEST_F(Evaluation, RatesEveryRowEvaluatesTheFormulaAndShowsTheVerdict) {
    const std::string formula = Evaluate(kRanges + kSystems + kFormulas + kVerdicts);
    // Each placeholder becomes its percentage with eighteen decimals: RAMPCT 50, HDPCT 60, MTPCT
    // 50, and OSPCT 100 for Windows 7.
    EXPECT_EQ(formula,
              "(50.000000000000000000 + 60.000000000000000000 + 50.000000000000000000 + 100.000000000000000000) / 4");
    // Only the OS row gets the padded eight-character form; the rated rows get the plain
    // two-decimal text.
    EXPECT_EQ(percentages, (std::vector<std::string>{"  100.00", "50.00", "60.00", "50.00"}));
    // (50 + 60 + 50 + 100) / 4 = 65.
    EXPECT_EQ(finalPerc, 65);
    // The wait text comes first, then one progress step per row plus one more: positions 1 to 5
    // within the range 1 to 4.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"wait Calculating the result, please wait..", "progress 1 4 1",
                                        "progress 1 4 2", "progress 1 4 3", "progress 1 4 4", "progress 1 4 5"}));
    EXPECT_EQ(Verdict(), (std::vector<std::string>{"picture 4", "text Good"}));
    // The OS row logs only its node name. Its percentage is added after the other rows, just
    // before the formula is filled in and evaluated.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "ProcessTestResult",
                       "PVS node name :OPERATINGSYS",
                       "PVS node name :RAM",
                       "asPVSName :RAM",
                       "adValue :           4096.000",
                       "iMin :1024",
                       "iMax :8192",
                       "Percentage:   50.00",
                       "PVS node name :HARDDISKSPEED",
                       "asPVSName :HARDDISKSPEED",
                       "adValue :             60.000",
                       "iMin :0",
                       "iMax :100",
                       "Percentage:   60.00",
                       "PVS node name :MULTITHREAD",
                       "asPVSName :MULTITHREAD",
                       "adValue :             50.000",
                       "iMin :0",
                       "iMax :100",
                       "Percentage:   50.00",
                       "Add percentage for OS version also",
                       "   ReplacedText" + formula,
                       "   EvaluateResult",
                       "   iValue 65",
                   }));
}

TEST_F(Evaluation, TheWindowsIndexChoosesItsOwnFormula) {
    Evaluate(kRanges + kSystems + kFormulas + kVerdicts, System(TOsEnum::osWin7), true);
    // The Windows index formula is just RAMPCT, so the rating is 50 and the verdict is Result3,
    // Ok.
    EXPECT_EQ(finalPerc, 50);
    EXPECT_EQ(Verdict(), (std::vector<std::string>{"picture 3", "text Ok"}));
}

TEST_F(Evaluation, WindowsXpBeforeServicePack3EarnsZeroAndSpoilsTheFormula) {
    // With service pack 2, XP has no code, so the OS row gets 0.00 and OSPCT stays in the formula
    // as an unknown name.
    const std::string formula = Evaluate(kRanges + kSystems + kFormulas + kVerdicts, System(TOsEnum::osWinXP, 2));
    EXPECT_EQ(formula, "(50.000000000000000000 + 60.000000000000000000 + 50.000000000000000000 + OSPCT) / 4");
    EXPECT_EQ(percentages[0], "    0.00");
    // The formula fails on the leftover name, which is logged in lowercase, and the evaluation
    // falls back to the row average with a warning.
    EXPECT_NE(
        std::find(log.begin(), log.end(), "   exception in Calculate method:Unknown function or variable \"ospct\"."),
        log.end());
    // The average of 50, 60, 50 and 0.
    EXPECT_EQ(finalPerc, 40);
    EXPECT_EQ(Verdict(),
              (std::vector<std::string>{"warning Error in getting result using formula. Calculating without formula",
                                        "picture 2", "text Poor"}));
}

struct OsPercentageCase {
    const char* name;
    TOS os;
    const char* padded;
};

// Reuses the fixture rows but supplies only the system list and an OSPCT formula, checking what
// lands in the OS row.
class OsPercentage : public Evaluation, public ::testing::WithParamInterface<OsPercentageCase> {};

TEST_P(OsPercentage, FindsTheSystemsPercentage) {
    Evaluate(kSystems + "<ResultFormula><FormulaNoWindowsIndex>OSPCT</FormulaNoWindowsIndex></ResultFormula>",
             GetParam().os);
    EXPECT_EQ(percentages[0], GetParam().padded);
}

// A code matches regardless of case, an unlisted system takes the last entry, and a system without
// a code gets 0.00.
INSTANTIATE_TEST_SUITE_P(
    Systems,
    OsPercentage,
    ::testing::Values(OsPercentageCase{"Listed", System(TOsEnum::osWinXP, 3), "   60.00"},
                      OsPercentageCase{"CodeInOtherCase", System(TOsEnum::osWin2008r2, 1), "   70.00"},
                      OsPercentageCase{"NotListedTakesTheLast", System(TOsEnum::osWinVista), "   90.50"},
                      OsPercentageCase{"Windows2000", System(TOsEnum::osWin2k), "    0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Evaluation, WithoutOperatingSysNoSystemPercentageAppears) {
    names = {"Operating system"};
    values = {"Windows 7"};
    pvsNames = {"OperatingSys"};
    percentages = {"0"};
    Evaluate(kVerdicts);  // no formula either: the average of nothing
    EXPECT_EQ(percentages[0], "0");
    EXPECT_EQ(finalPerc, -999) << "the evaluation ended before a rating";
    // Averaging no rows fails with a floating point error, which is the last line logged.
    EXPECT_EQ(log.back(), "   Invalid floating point operation");
    // The formula warning is shown, but with no rating there is no picture or text.
    EXPECT_EQ(Verdict(),
              std::vector<std::string>{"warning Error in getting result using formula. Calculating without formula"});
}

// A row whose key has no range in the settings is neither rated nor averaged, so its percentage
// text stays as the test set it.
TEST_F(Evaluation, ARowWithoutSettingsKeepsItsPercentageAndStaysOutOfTheAverage) {
    Add("Free hard disk space", "99", "NOSUCHRANGE");
    percentages.back() = "keep";
    Evaluate(kRanges + kSystems + kVerdicts);
    EXPECT_EQ(percentages.back(), "keep");
    // No formula: the average of 50, 60, 50 and 100.
    EXPECT_EQ(finalPerc, 65);
}

// Placeholders are replaced as plain substrings, rows in order and the system last. RAM's PCT
// turns PCTDISK into 50...DISK before the disk row looks for its own name, OS becomes 100, and
// lowercase pct is left alone.
TEST_F(Evaluation, PlaceholdersAreReplacedRowsFirstAndAsPlainText) {
    const std::string body =
        "<RAM RESFNAME=\"PCT\"><Min>0</Min><Max>8192</Max></RAM>"
        "<HARDDISKSPEED RESFNAME=\"PCTDISK\"><Min>0</Min><Max>100</Max></HARDDISKSPEED>"
        "<OperatingSys RESFNAME=\"OS\"><OS1 Percentage=\"100\">OSWIN7</OS1></OperatingSys>"
        "<ResultFormula><FormulaNoWindowsIndex>PCTDISK + OS + pct</FormulaNoWindowsIndex></ResultFormula>";
    const std::string formula = Evaluate(body);
    EXPECT_EQ(formula, "50.000000000000000000DISK + 100.000000000000000000 + pct");
}

TEST_F(Evaluation, RowsOfTheProcessorAndOperatingSystemAreNotRated) {
    names = {"Processor"};
    values = {"3000"};
    // The key is trimmed and uppercased before matching, so " processor " logs as PROCESSOR and is
    // then skipped like the OS row, with no rating lines.
    pvsNames = {" processor "};
    percentages = {"0"};
    Evaluate(
        "<PROCESSOR RESFNAME=\"P\"><Min>0</Min><Max>100</Max></PROCESSOR>"
        "<ResultFormula><FormulaNoWindowsIndex>77</FormulaNoWindowsIndex></ResultFormula>" +
        kVerdicts);
    EXPECT_EQ(percentages[0], "0");
    EXPECT_EQ(log[1], "PVS node name :PROCESSOR");
    EXPECT_EQ(log[2], "Add percentage for OS version also");
    EXPECT_EQ(finalPerc, 77);
}

struct RatingCase {
    const char* name;
    std::string formula;
    std::string verdicts;
    std::int32_t rating;
    std::vector<std::string> shown;
};

class Ratings : public Evaluation, public ::testing::WithParamInterface<RatingCase> {};

// The formula's value is cut toward zero and capped at 100 before it is logged and matched against
// the verdict limits.
TEST_P(Ratings, PickTheVerdict) {
    Evaluate("<ResultFormula><FormulaNoWindowsIndex>" + GetParam().formula +
             "</FormulaNoWindowsIndex></ResultFormula>" + GetParam().verdicts);
    EXPECT_EQ(finalPerc, GetParam().rating);
    EXPECT_EQ(log.back(), "   iValue " + std::to_string(GetParam().rating));
    EXPECT_EQ(Verdict(), GetParam().shown);
}

const std::string kThreeVerdicts =
    "<ResultValues><Result1 Percentage=\"20\">A</Result1><Result2 Percentage=\"40\">B</Result2>"
    "<Result3 Percentage=\"60\">C</Result3></ResultValues>";
const std::string kLowVerdicts =
    "<ResultValues><Result1 Percentage=\"-3\">Minus</Result1><Result2 Percentage=\"10\">Ten</Result2>"
    "<Result3 Percentage=\"20\">Twenty</Result3><Result4 Percentage=\"30\">Thirty</Result4>"
    "<Result5 Percentage=\"50\">Fifty</Result5></ResultValues>";

// 60 picks the limit 60 itself and 61 the next one up. -2.9 cuts to -2, which is above the -3
// limit, so it gets Ten.
INSTANTIATE_TEST_SUITE_P(
    Verdicts,
    Ratings,
    ::testing::Values(RatingCase{"Sixty", "60", kVerdicts, 60, {"picture 3", "text Ok"}},
                      RatingCase{"SixtyOne", "61", kVerdicts, 61, {"picture 4", "text Good"}},
                      RatingCase{"CutTowardZero", "79.99", kVerdicts, 79, {"picture 4", "text Good"}},
                      RatingCase{"CappedAt100", "120", kVerdicts, 100, {"picture 5", "text Excellent"}},
                      RatingCase{"MinusThree", "-3", kLowVerdicts, -3, {"picture 1", "text Minus"}},
                      RatingCase{"MinusTwoIsAboveMinusThree", "-2.9", kLowVerdicts, -2, {"picture 2", "text Ten"}},
                      // Above every limit there is no verdict, not the index after the last one.
                      RatingCase{"AboveEveryBound", "90", kLowVerdicts, 90, {"picture none", "text "}},
                      RatingCase{"ThreeVerdictsAndAbove", "90", kThreeVerdicts, 90, {"picture none", "text "}},
                      RatingCase{"NoVerdicts", "90", "", 90, {"picture none", "text "}}),
    [](const auto& info) { return std::string(info.param.name); });

// Dividing by zero fails inside the formula evaluation, and the reason follows the fixed log
// prefix. The fallback average of 50, 60, 50 and 100 gives 65.
TEST_F(Evaluation, AFormulaThatFailsIsLoggedAndAveraged) {
    Evaluate(kRanges + kSystems + kVerdicts +
             "<ResultFormula><FormulaNoWindowsIndex>RAMPCT / 0</FormulaNoWindowsIndex></ResultFormula>");
    const auto failure = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("   exception in Calculate method:");
    });
    ASSERT_NE(failure, log.end());
    EXPECT_GT(failure->size(), std::string("   exception in Calculate method:").size()) << "with the reason";
    EXPECT_EQ(Verdict()[0], "warning Error in getting result using formula. Calculating without formula");
    EXPECT_EQ(finalPerc, 65);
    EXPECT_TRUE(result.formulaFailed);
}

// A formula of only a space is not evaluated, so no exception is logged, yet the warning and the
// average still apply.
TEST_F(Evaluation, ABlankFormulaGoesToTheAverageWithTheWarning) {
    Evaluate(kRanges + kSystems + kVerdicts +
             "<ResultFormula><FormulaNoWindowsIndex> </FormulaNoWindowsIndex></ResultFormula>");
    EXPECT_EQ(finalPerc, 65);
    EXPECT_EQ(Verdict(),
              (std::vector<std::string>{"warning Error in getting result using formula. Calculating without formula",
                                        "picture 4", "text Good"}));
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("   exception"); }),
        0);
}

TEST_F(Evaluation, AShortValueListEndsTheEvaluationWithALogLine) {
    // With one value fewer than names, the fourth row, threading, has no value. The evaluation
    // stops there with an error text, an indented log line and no rating.
    values.pop_back();
    Evaluate(kRanges + kSystems + kFormulas + kVerdicts);
    EXPECT_EQ(finalPerc, -999);
    EXPECT_TRUE(Verdict().empty());
    EXPECT_FALSE(result.rating) << "a failed evaluation has no rating";
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(log.back().substr(0, 3), "   ");
    EXPECT_EQ(log[log.size() - 2], "PVS node name :MULTITHREAD");
}

// The OS row is found by its name compared without case, so the capitalised name still gets the
// system's 100.
TEST_F(Evaluation, TheOperatingSystemRowIsFoundInAnyCase) {
    names[0] = "OPERATING SYSTEM";
    Evaluate(kSystems, System(TOsEnum::osWin7));
    EXPECT_EQ(percentages[0], "  100.00");
}

}  // namespace
}  // namespace rigmeter
