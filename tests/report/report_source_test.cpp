// The report as both front ends make it: from start-up's findings and the last run's outcome,
// whatever else each front end asked or showed.
#include "report/report_source.h"

#include <gtest/gtest.h>

#include "recording_exporter.h"
#include "support/errors.h"

namespace rigmeter {
namespace {

// Bytes in one gibibyte, 2 to the 30th. Drive sizes are given in whole multiples of it, so a test
// can check that free bytes reach the report unchanged: 50 * kGiB in, 50 * kGiB out.
constexpr std::uint64_t kGiB = 1073741824;

// The PC's answers to start-up's queries, the same for both front ends.
struct PcAnswers {
    // There is a single parameter row, so the report's parameter list is expected to be exactly
    // "Total memory". Drive D has 0 of its 10 GiB free and must still be listed.
    SystemInformation System() const {
        SystemInformation info;
        info.operatingSystem = {"Operating system", "Windows 10 build 19045"};
        info.totalMemory = {"Total memory", "16384 MB"};
        info.freeHardDiskSpace = {"Free hard disk space", "C: 50.00 GB"};
        info.fixedDrives = {{'C', 50 * kGiB, 100 * kGiB}, {'D', 0, 10 * kGiB}};
        info.parameterRows = {{"Total memory", "16384", "RAM", "0"}};
        return info;
    }
    PerformanceIndex Index() const {
        PerformanceIndex index;
        index.tabVisible = true;
        index.windowsIndex = {{"Windows experience index - base score", "5.9"}};
        return index;
    }
    SecurityProductsTab Tab() const {
        SecurityProductsTab tab;
        tab.tabVisible = true;
        // There is an anti-virus row and a firewall row but no anti-spyware row, so the report's
        // anti-spyware list comes out empty while the other two hold one name each.
        tab.rows = {{SecurityGroup::antiVirus, "Shield", "Label500", 500, 0, 0, 14, true},
                    {SecurityGroup::firewall, "Wall", "Label501", 501, 0, 0, 14, true}};
        return tab;
    }
};

// The window's way: the tabs' rows only, each finding shown on its tab.
class WindowLikeStartup : public StartupSteps {
public:
    // Start-up steps the report does not depend on are left empty here, and no settings file is
    // opened.
    void AskToCloseOtherApplications() override {}
    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile() override { return nullptr; }
    void Log(const std::string&) override {}
    SystemInformation QuerySystemInformation() override { return PcAnswers().System(); }
    PerformanceIndex QueryPerformanceIndex(const TOS&) override { return PcAnswers().Index(); }
    // The window gives the tab only; the second part, the products' states, stays empty.
    SecurityFindings QuerySecurityProducts() override { return {PcAnswers().Tab(), {}}; }
    void ShowSystemInformation(const SystemInformation&) override { ++shown; }
    int shown = 0;
};

// The console's way: the products' states as well, and the findings copied into its result.
class ConsoleLikeStartup : public WindowLikeStartup {
public:
    // This is the same tab as the window's, plus per-group product states; if these reached the
    // report, the two sheets compared below would differ.
    SecurityFindings QuerySecurityProducts() override {
        return {PcAnswers().Tab(), {{"antiVirus", {{"Shield", true, true}}}, {"firewall", {{"Wall", {}, {}}}}}};
    }
    // The states are kept so the test can prove the console really received more than the window
    // before the reports are compared.
    void ShowSecurityProducts(const SecurityFindings& security) override { products = security.products; }
    std::vector<SecurityProductGroup> products;
};

// A run whose disk test failed: its row says 0, and no verdict stands.
CheckOutcome FailedDiskOutcome(const std::vector<ParameterRow>& rows) {
    CheckOutcome outcome;
    outcome.drive = "C";
    outcome.freeSpace = FreeSpaceCheck{false, {{"C", 8, 50, true}}, "OK"};
    // No seconds and no score, only the error text: the disk measurement failed.
    outcome.disk = Measurement{std::nullopt, std::nullopt, "There is not enough space on the disk."};
    outcome.processor = Measurement{4, 50, {}};
    outcome.rows = rows;
    // A rating and a verdict are still set, so the tests can show that the recorded error
    // overrides them: the report gets a percentage of 0 and the error as its caption, not 41 and
    // "Poor".
    outcome.evaluation.rating = 41;
    outcome.evaluation.verdict = Verdict{2, "Poor"};
    outcome.errors = {"The disk test failed: There is not enough space on the disk."};
    return outcome;
}

// Writes the whole report into a fresh recorder, so each call starts from an empty sheet with the
// first sheet current.
RecordingExporter Sheet(const ReportSource& source) {
    RecordingExporter sheet;
    CreateXLSXReport("report.xlsx", source, sheet);
    return sheet;
}

TEST(MakeReportSource, BothFrontEndsGiveTheSameCellsForTheSameFindingsAndOutcome) {
    CheckRunState windowState, consoleState;
    WindowLikeStartup window;
    ConsoleLikeStartup console;
    GatherStartup(windowState, window);
    GatherStartup(consoleState, console);
    ASSERT_EQ(console.products.size(), 2u) << "the console kept more than the window";
    // One outcome serves both front ends, so any difference in the sheets can come only from what
    // each start-up gathered.
    const CheckOutcome outcome = FailedDiskOutcome(windowState.Rows());
    const ReportHeading heading{"DESK-42", "13/12/2026"};
    const RecordingExporter fromWindow =
        Sheet(MakeReportSource(heading, windowState.findings, windowState.Rows(), outcome));
    const RecordingExporter fromConsole =
        Sheet(MakeReportSource(heading, consoleState.findings, consoleState.Rows(), outcome));
    // Whole-cell equality also compares font size, boldness, alignment and type, which the
    // row-text check below would miss.
    EXPECT_EQ(fromWindow.cells, fromConsole.cells);
    EXPECT_EQ(fromWindow.Rows(0, 20), fromConsole.Rows(0, 20));
}

TEST(MakeReportSource, TakesEverythingFromTheFindingsAndTheOutcome) {
    CheckRunState state;
    WindowLikeStartup window;
    GatherStartup(state, window);
    const ReportSource source =
        MakeReportSource({"DESK-42", "13/12/2026"}, state.findings, state.Rows(), FailedDiskOutcome(state.Rows()));
    // A failed measurement is said, and no rating is written as if it stood.
    EXPECT_EQ(source.resultCaption,
              "The disk test failed: There is not enough space on the disk. The rating cannot be relied on.");
    EXPECT_EQ(source.finalPercentage, 0);
    EXPECT_EQ(source.parameters, (std::vector<std::string>{"Total memory"}));
    EXPECT_EQ(source.systemInformation[0].value, "Windows 10 build 19045");
    EXPECT_EQ(source.freeHardDiskSpaceCaption, "Free hard disk space");
    ASSERT_EQ(source.fixedDrives.size(), 2u) << "a full drive is listed too";
    EXPECT_EQ(source.fixedDrives[0].freeBytes, 50 * kGiB);
    EXPECT_EQ(source.performanceIndexLabels,
              (std::vector<std::string>{"Windows experience index - base score", "5.9"}));
    EXPECT_EQ(source.antiVirus, (std::vector<std::string>{"Shield"}));
    EXPECT_TRUE(source.antiSpyware.empty());
    EXPECT_EQ(source.firewall, (std::vector<std::string>{"Wall"}));
}

TEST(MakeReportSource, BeforeARunThereIsNoVerdictAndAStandingOneIsWritten) {
    CheckRunState state;
    WindowLikeStartup window;
    GatherStartup(state, window);
    // With no outcome there is neither a caption nor a percentage.
    const ReportSource before = MakeReportSource({"DESK-42", ""}, state.findings, state.Rows(), std::nullopt);
    EXPECT_EQ(before.resultCaption, "");
    EXPECT_EQ(before.finalPercentage, 0);

    CheckOutcome outcome = FailedDiskOutcome(state.Rows());
    // A disk measurement with seconds and a score, and no errors, lets the outcome's own verdict
    // and rating stand: caption "Poor", percentage 41.
    outcome.disk = Measurement{3, 70, {}};
    outcome.errors.clear();
    const ReportSource after = MakeReportSource({"DESK-42", ""}, state.findings, state.Rows(), outcome);
    EXPECT_EQ(after.resultCaption, "Poor");
    EXPECT_EQ(after.finalPercentage, 41);
}

// The unit column of the timed tests' rows gives the seconds behind their scores; a failed test
// gives none, and neither does any other row nor a report before a run.
TEST(MakeReportSource, TheTimedTestsRowsGiveTheirSecondsInTheUnitColumn) {
    // The third field is the row's key; only the rows keyed to a timed test can get seconds in
    // their unit.
    const std::vector<ParameterRow> rows = {{"Total memory", "8028", "RAM", "24.50"},
                                            {"Calculated speed of the hard disk", "92", "HARDDISKSPEED", "92.00"},
                                            {"Multi-threading performance", "0", "MULTITHREAD", "0.00"}};
    CheckOutcome outcome;
    // The first measurement field is the seconds: 1.4 here turns the HARDDISKSPEED row's unit into
    // "points for 1.4 s".
    outcome.disk = Measurement{1.4, 92, {}};
    // A failed processor measurement has no seconds, so the MULTITHREAD row's unit stays empty.
    outcome.processor = Measurement{std::nullopt, std::nullopt, "1 of 10 processor test workers failed: out of memory"};
    const StartupFindings findings;
    const ReportSource after = MakeReportSource({"DESK-42", ""}, findings, rows, outcome);
    EXPECT_EQ(after.parameterUnits, (std::vector<std::string>{"", "points for 1.4 s", ""}));
    const RecordingExporter sheet = Sheet(after);
    // Rows 8 to 10 are the first rows below the column headings. The units land in the fourth
    // column, and each row's last field lands in the percentage column.
    EXPECT_EQ(sheet.Rows(8, 10),
              "Speed test result|Total memory|8028||24.50\n"
              "Speed test result|Calculated speed of the hard disk|92|points for 1.4 s|92.00\n"
              "Speed test result|Multi-threading performance|0||0.00\n");
    // Without an outcome every unit is empty, still one per row.
    const ReportSource before = MakeReportSource({"DESK-42", ""}, findings, rows, std::nullopt);
    EXPECT_EQ(before.parameterUnits, (std::vector<std::string>{"", "", ""}));
}

}  // namespace
}  // namespace rigmeter
