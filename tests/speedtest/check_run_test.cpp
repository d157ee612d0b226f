// The check run as any front end drives it: the order of its steps as the view sees them, the
// outcome it returns (free-space figures, measurements, rating and verdict), a failed step
// recorded as failed, an error's way to the view, and a second run on the same table. Then
// start-up's gathering and the findings it keeps.
#include "speedtest/check_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "settings_fixture.h"
#include "support/errors.h"
#include "support/qvxml.h"

namespace rigmeter {
namespace {

// Each reading of Milliseconds moves the time a full second forward and returns the new value, so
// the first reading gives 1000 and the next 2000; Sleep returns at once, so no test waits.
class SteppingClock : public TestClock {
public:
    std::int64_t Milliseconds() override { return now_ += 1000; }
    void Sleep(int) override {}

private:
    std::int64_t now_ = 0;
};

// Drops every byte it is given and always closes, so the disk test can run its whole workload
// without touching a real disk.
class NullFile : public ScratchFile {
public:
    void Write(const char*, std::size_t) override {}
    void Close() override {}
};

// FileExists answers false for any path. refuseFile makes CreateNewFile raise an EInOutError whose
// message ends in "Access is denied", which the failed-disk test looks for; created counts only
// the files actually handed out.
struct FakeDisk : DiskTestSystem {
    int created = 0;
    bool refuseFile = false;
    std::string TemporaryFolder() override { return "C:\\Temp\\"; }
    void CreateFolder(const std::string&) override {}
    bool FileExists(const std::string&) override { return false; }
    void RemoveFile(const std::string&) override {}
    std::unique_ptr<ScratchFile> CreateNewFile(const std::string& path) override {
        if (refuseFile) throw EInOutError("Cannot create file \"" + path + "\". Access is denied");
        ++created;
        return std::make_unique<NullFile>();
    }
};

// Answers that the PC has no installation key, no install path and no directory of any name.
class NoMarker : public InstallationMarker {
public:
    bool KeyExists() override { return false; }
    std::optional<std::string> InstallPath() override { return std::nullopt; }
    bool DirectoryExists(const std::string&) override { return false; }
};

// Records every call of the run as one line; answers for a PC with Windows on C.
class RecordingFrontEnd : public CheckRunView, public CheckRunSystem {
public:
    // Every call from the run, in order; the tests compare the whole list, so an extra or missing
    // view call fails them.
    std::vector<std::string> calls;
    std::vector<std::string> log;
    // Given in lower case; the first test expects both the state and the outcome to hold "C".
    std::string drive = "c";
    // Makes ClearTestResult raise after it is recorded, at the run's second view call, so the
    // error path is taken before any phase starts.
    bool failClearing = false;
    // Makes every started worker fail with the same message instead of finishing.
    bool workersFail = false;
    // Set by the fixture's constructor; ClearTestResult calls back through it, so it must point at
    // the run before Run is called.
    CheckRun* run = nullptr;
    FakeDisk disk;
    SteppingClock clock;

    void Log(const std::string& line) override { log.push_back(line); }
    void BeginRun() override { calls.push_back("BeginRun"); }
    void EndRun() override { calls.push_back("EndRun"); }
    // Records the call first, then either raises or asks the run to take its MT and HD rows out of
    // the table; without that removal a second run would leave the first run's rows in place.
    void ClearTestResult() override {
        calls.push_back("ClearTestResult");
        if (failClearing) throw Exception("The result cannot be cleared");
        run->ClearMTAndHDFromList();
    }
    std::string ChosenDrive() override { return drive; }
    void PhaseStarted(CheckPhase phase) override {
        // The names are looked up by the phase's integer value, so their order has to follow the
        // values of CheckPhase.
        static const char* const kNames[] = {"freeSpace", "diskTest", "processorTest", "rating"};
        calls.push_back(std::string("Phase ") + kNames[static_cast<int>(phase)]);
    }
    void NotEnoughSpace(const std::string& reason) override { calls.push_back("NotEnoughSpace " + reason); }
    void ShowParameterRows() override { calls.push_back("ShowParameterRows"); }
    // Records the standing verdict's index, as in "ShowResult Result2" for the second ResultValues
    // entry, or "none" when the outcome has no standing verdict.
    void ShowResult(const CheckOutcome& outcome) override {
        const std::optional<Verdict> verdict = outcome.StandingVerdict();
        calls.push_back("ShowResult " + (verdict ? "Result" + std::to_string(verdict->index) : std::string("none")));
    }
    // The error and the message are joined with " | " so that one string shows both.
    void RunFailed(const std::string& error, const std::string& message) override {
        calls.push_back("RunFailed " + error + " | " + message);
    }
    void ShowWaitText(const std::string& message) override { calls.push_back("ShowWaitText " + message); }
    void SetProgress(int, int, int) override {}
    void WarnFormulaFailed(const std::string& message) override { calls.push_back("Warn " + message); }

    std::unique_ptr<InstallationMarker> InstallationMarkerOfPC() override { return std::make_unique<NoMarker>(); }
    DiskTestSystem& DiskSystem() override { return disk; }
    TestClock& Clock() override { return clock; }
    // Only the enumeration is set; every other field of TOS keeps its default.
    TOS OperatingSystem() override {
        TOS os;
        os.Enum = TOsEnum::osWinNtNew;
        return os;
    }
    // With Windows on C, the database's need is checked against C whichever drive is chosen, as
    // the tests on drives C and D show.
    std::string WindowsFolder() override { return "C:\\Windows"; }
    // 12,899 filler bytes and a line break make 12,901 bytes a line.
    std::string DiskLineBytes() override { return std::string(12899, 'a') + "\r\n"; }  // the filler's size
    // Runs each worker to its end at once, on the calling thread: it either fails with the memory
    // message or finishes at the next clock reading.
    void StartWorker(std::shared_ptr<WorkerRun> worker) override {
        if (workersFail)
            worker->Fail("Work table: out of memory");
        else
            worker->Finish(clock.Milliseconds());
    }
};

// 2^30 bytes; the drive figures in gigabytes are multiplied by it, so 1.5 gives 1,610,612,736
// bytes.
constexpr std::uint64_t kGiB = 1073741824;

// With these settings the disk scores 80 and the processor 60, as the first test shows, and the
// formula averages the two rows' percentages: (80 + 60) / 2 = 70. A fresh install needs 1 GB for
// Tintarel and 7 GB for the database.
const std::string kSettings =
    "<HardDiskSpace><Fresh><Tintarel>1</Tintarel><DB>7</DB></Fresh></HardDiskSpace>"
    "<HardDiskSpeedValues><Value1 Value=\"80\">100000</Value1></HardDiskSpeedValues>"
    "<MultiThreadValues><Value1 Value=\"60\">100000</Value1></MultiThreadValues>"
    "<HARDDISKSPEED RESFNAME=\"PCTDISK\"><Min>0</Min><Max>100</Max></HARDDISKSPEED>"
    "<MULTITHREAD RESFNAME=\"PCTTHREADS\"><Min>0</Min><Max>100</Max></MULTITHREAD>"
    "<ResultFormula><FormulaNoWindowsIndex>(PCTDISK + PCTTHREADS) / 2</FormulaNoWindowsIndex></ResultFormula>";
// A rating of 70 lies above Poor's limit of 40 and within Fine's 100, so Fine, the second entry,
// is the verdict.
const std::string kVerdicts =
    "<ResultValues><Result1 Percentage=\"40\">Poor</Result1><Result2 Percentage=\"100\">Fine</Result2></ResultValues>";

class CheckRunTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, state and front before run, so run
    // receives references to finished objects. front serves as both the view and the system, and
    // gets its pointer back to the run last.
    CheckRunTest() : run(state, front, front) { front.run = &run; }
    // Start-up's part: the settings, a drive C with Windows and a drive D, and one row.
    void StartUp(const std::string& settings = kSettings + kVerdicts, double freeOnC = 50, double freeOnD = 20) {
        state.CreateLists();
        state.RangePVS = testing::SettingsDocument(settings);
        // The start-up row the run keeps: after a full run the table holds it first, then the disk
        // and processor rows.
        state.AppendRow({"Total memory", "16384", "RAM", "0"});
        // Free bytes for C and D come from the gigabyte arguments; 50 GB on C and 20 on D clear
        // every need in kSettings.
        state.findings.system.fixedDrives = {{'C', static_cast<std::uint64_t>(freeOnC * kGiB), 0},
                                             {'D', static_cast<std::uint64_t>(freeOnD * kGiB), 0}};
        // Reads the space needs from RangePVS, so it has to come after the settings are set.
        run.ReadHardDiskSpaceRequirements();
    }
    CheckRunState state;
    RecordingFrontEnd front;
    CheckRun run;
};

TEST_F(CheckRunTest, RunsFromClearingToTheVerdictAndReturnsWhatItFound) {
    StartUp();
    const CheckOutcome outcome = run.Run();
    const std::vector<std::string> expected = {"BeginRun",
                                               "ClearTestResult",
                                               "Phase freeSpace",
                                               "ShowWaitText Checking the PC speed, please wait..",
                                               "Phase diskTest",
                                               "Phase processorTest",
                                               "ShowParameterRows",
                                               "Phase rating",
                                               "ShowWaitText Calculating the result, please wait..",
                                               "ShowResult Result2",
                                               "EndRun"};
    EXPECT_EQ(front.calls, expected);
    EXPECT_EQ(state.sSelectedDrive, "C");
    EXPECT_EQ(state.iFinalPerc, 70);
    EXPECT_EQ(*state.stPCSpeedPVSName, (TStringList{"RAM", "HARDDISKSPEED", "MULTITHREAD"}));
    // Percentages are kept as text with two decimals, and the start-up row keeps its "0".
    EXPECT_EQ(*state.stPCSpeedPercentageValue, (TStringList{"0", "80.00", "60.00"}));
    EXPECT_EQ(front.disk.created, 1);
    EXPECT_EQ(front.log.front(), "btnTestSpeedClick");

    EXPECT_EQ(outcome.drive, "C");
    ASSERT_TRUE(outcome.freeSpace);
    EXPECT_TRUE(outcome.EnoughSpace());
    ASSERT_TRUE(outcome.disk && outcome.processor);
    EXPECT_EQ(outcome.disk->score, 80);
    EXPECT_EQ(outcome.processor->score, 60);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(outcome.StandingRating(), 70);
    ASSERT_TRUE(outcome.StandingVerdict());
    EXPECT_EQ(outcome.StandingVerdict()->text, "Fine");
    EXPECT_EQ(OutcomeText(outcome), "Fine");
    ASSERT_EQ(outcome.rows.size(), 3u);
    EXPECT_EQ(outcome.rows[2].percentage, "60.00");
    ASSERT_TRUE(outcome.advice) << "a standing verdict comes with its advice";
    EXPECT_FALSE(outcome.advice->nextVerdict) << "Fine is the top verdict";
    EXPECT_TRUE(outcome.advice->remedies.empty());
}

// The advice reads the run's own rows and times: here only a faster disk reaches the next verdict.
TEST_F(CheckRunTest, TheAdviceNamesWhatWouldReachTheNextVerdict) {
    // The disk reaches 100 only within 0.5 s; the run's time is longer, so it scores 80 and the
    // rating stays (80 + 60) / 2 = 70, which is Fair. Good starts one above Fair's 75, at 76. The
    // disk holds back (100 − 80) / 2 = 10 points, and at 100 it would give (100 + 60) / 2 = 80,
    // enough for Good on its own.
    StartUp(
        "<HardDiskSpace><Fresh><Tintarel>1</Tintarel><DB>7</DB></Fresh></HardDiskSpace>"
        "<HardDiskSpeedValues><Value1 Value=\"100\">0.5</Value1><Value2 Value=\"80\">100000</Value2>"
        "</HardDiskSpeedValues>"
        "<MultiThreadValues><Value1 Value=\"60\">100000</Value1></MultiThreadValues>"
        "<HARDDISKSPEED RESFNAME=\"PCTDISK\"><Min>0</Min><Max>100</Max></HARDDISKSPEED>"
        "<MULTITHREAD RESFNAME=\"PCTTHREADS\"><Min>0</Min><Max>100</Max></MULTITHREAD>"
        "<ResultFormula><FormulaNoWindowsIndex>(PCTDISK + PCTTHREADS) / 2</FormulaNoWindowsIndex></ResultFormula>"
        "<ResultValues><Result1 Percentage=\"40\">Poor</Result1><Result2 Percentage=\"75\">Fair</Result2>"
        "<Result3 Percentage=\"100\">Good</Result3></ResultValues>");
    const CheckOutcome outcome = run.Run();
    ASSERT_EQ(outcome.StandingRating(), 70);
    ASSERT_TRUE(outcome.advice);
    ASSERT_TRUE(outcome.advice->nextVerdict);
    EXPECT_EQ(outcome.advice->nextVerdict->text, "Good");
    EXPECT_EQ(outcome.advice->nextVerdict->fromRating, 76);
    ASSERT_EQ(outcome.advice->parameters.size(), 2u);
    EXPECT_EQ(outcome.advice->parameters[0].pointsHeldBack, 10);
    EXPECT_EQ(outcome.advice->parameters[1].reach, Reach::notAlone) << "60 % to 100 % gives 80 at most";
    ASSERT_EQ(outcome.advice->remedies.size(), 1u);
    const Remedy& remedy = outcome.advice->remedies[0];
    EXPECT_EQ(remedy.key, "HARDDISKSPEED");
    EXPECT_DOUBLE_EQ(remedy.needed, 0.5);
    EXPECT_DOUBLE_EQ(remedy.current, *outcome.disk->seconds);
    // rfind with start 0 matches only at the beginning, so this checks the text's opening words
    // and leaves the current time open.
    EXPECT_EQ(remedy.text.rfind("a disk test within 0.5 s (now ", 0), 0u) << remedy.text;
}

TEST_F(CheckRunTest, StopsWhenTheDriveLacksSpace) {
    StartUp(kSettings + kVerdicts, 8.0);  // the shared drive needs more than 1 + 7
    // The run stops in the free-space phase: no disk file is created and the table keeps only the
    // start-up row.
    const CheckOutcome outcome = run.Run();
    const std::vector<std::string> expected = {
        "BeginRun", "ClearTestResult", "Phase freeSpace",
        "NotEnoughSpace There is not enough hard disk space in Windows directory", "EndRun"};
    EXPECT_EQ(front.calls, expected);
    EXPECT_EQ(front.disk.created, 0);
    EXPECT_EQ(state.stPCSpeedParameter->size(), 1u);
    EXPECT_TRUE(outcome.LacksSpace());
    EXPECT_FALSE(outcome.disk);
    EXPECT_FALSE(outcome.StandingVerdict());
}

// On a drive other than the Windows drive the check compares two needs; the outcome carries both
// with the figures the check itself used.
TEST_F(CheckRunTest, TheFreeSpaceFiguresAreTheChecksOwnOnAnotherDrive) {
    // D is chosen with 20 GB free. Tintarel's 1 GB is checked on D and the database's 7 GB on C,
    // where 6.5 GB falls short, so the answer names the Windows directory.
    StartUp(kSettings + kVerdicts, 6.5, 20);
    front.drive = "D";
    const CheckOutcome outcome = run.Run();
    ASSERT_TRUE(outcome.freeSpace);
    EXPECT_EQ(outcome.freeSpace->answer, "There is not enough hard disk space in Windows directory");
    ASSERT_EQ(outcome.freeSpace->needs.size(), 2u);
    const FreeSpaceNeed& tintarel = outcome.freeSpace->needs[0];
    const FreeSpaceNeed& database = outcome.freeSpace->needs[1];
    EXPECT_EQ(tintarel.drive, "D");
    EXPECT_EQ(tintarel.neededGB, 1);
    EXPECT_DOUBLE_EQ(tintarel.availableGB, 20);
    EXPECT_EQ(database.drive, "C");
    EXPECT_EQ(database.neededGB, 7);
    EXPECT_DOUBLE_EQ(database.availableGB, 6.5);
    EXPECT_TRUE(database.databaseIncluded);
}

// A failed step is recorded as failed, never turned into a slow PC's score.
TEST_F(CheckRunTest, ADiskTestThatCannotCreateItsFileGivesNoVerdict) {
    StartUp();
    // The scratch file cannot be created, so the disk test fails at its start.
    front.disk.refuseFile = true;
    const CheckOutcome outcome = run.Run();
    ASSERT_TRUE(outcome.disk);
    EXPECT_TRUE(outcome.disk->Failed());
    EXPECT_FALSE(outcome.disk->score);
    EXPECT_NE(outcome.disk->error.find("Access is denied"), std::string::npos);
    // Row 1 is the disk row, after the start-up row at index 0.
    EXPECT_EQ(state.stPCSpeedParameterValue->at(1), "0") << "the row keeps its value 0";
    EXPECT_FALSE(outcome.StandingVerdict());
    EXPECT_FALSE(outcome.StandingRating());
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.errors[0].rfind("The disk test failed: Cannot create file", 0), 0u);
    EXPECT_TRUE(OutcomeText(outcome).ends_with("The rating cannot be relied on."));
    EXPECT_FALSE(outcome.advice) << "nothing to advise on without a verdict";
    EXPECT_EQ(front.calls[front.calls.size() - 2], "ShowResult none");
}

TEST_F(CheckRunTest, FailingProcessorWorkersFailTheTest) {
    StartUp();
    // Every worker fails, so the processor test has no score; the error counts ten workers, all of
    // them failed.
    front.workersFail = true;
    const CheckOutcome outcome = run.Run();
    ASSERT_TRUE(outcome.processor);
    EXPECT_TRUE(outcome.processor->Failed());
    EXPECT_FALSE(outcome.processor->score) << "ten failed workers are not the fastest PC";
    EXPECT_EQ(outcome.processor->error, "10 of 10 processor test workers failed: Work table: out of memory");
    EXPECT_EQ(state.stPCSpeedParameterValue->at(2), "0");
    EXPECT_FALSE(outcome.StandingVerdict());
    EXPECT_TRUE(outcome.MeasurementFailed());
}

TEST_F(CheckRunTest, ARatingAboveEveryVerdictLimitHasNoVerdict) {
    // The verdict limits end at 60, so a rating of 70 finds none: the rating stands, but the
    // verdict is missing and the outcome carries an error instead.
    StartUp(kSettings +
            "<ResultValues><Result1 Percentage=\"40\">Poor</Result1>"
            "<Result2 Percentage=\"60\">Fair</Result2></ResultValues>");
    const CheckOutcome outcome = run.Run();
    EXPECT_EQ(outcome.evaluation.rating, 70);
    EXPECT_FALSE(outcome.evaluation.verdict);
    EXPECT_FALSE(outcome.StandingVerdict());
    EXPECT_EQ(outcome.StandingRating(), 70) << "the rating itself stands";
    EXPECT_EQ(outcome.errors, (std::vector<std::string>{"The settings give no verdict for the rating 70"}));
    EXPECT_EQ(OutcomeText(outcome), "The settings give no verdict for the rating 70.");
}

TEST_F(CheckRunTest, AnErrorEndsTheRunAndReachesTheView) {
    StartUp();
    // Clearing fails after BeginRun and ClearTestResult, so only two more calls follow: EndRun,
    // then RunFailed.
    front.failClearing = true;
    const CheckOutcome outcome = run.Run();
    ASSERT_EQ(front.calls.size(), 4u);
    EXPECT_EQ(front.calls[2], "EndRun");
    EXPECT_EQ(front.calls[3],
              "RunFailed The result cannot be cleared | Could not do the speed test. : The result cannot be cleared\r\n"
              "Please generate the trace and send it to your support person/team to resolve this");
    EXPECT_EQ(front.log.back(), "   The result cannot be cleared");
    EXPECT_EQ(outcome.failure, "The result cannot be cleared");
    EXPECT_FALSE(outcome.StandingVerdict());
}

// The second run replaces rather than adds: ClearTestResult has the run remove its MT and HD rows
// before new ones are appended, so each of the three names appears once.
TEST_F(CheckRunTest, SecondRunReplacesTheRowsOfTheFirst) {
    StartUp();
    run.Run();
    run.Run();
    EXPECT_EQ(*state.stPCSpeedParameter,
              (TStringList{"Total memory", "Calculated speed of the hard disk", "Multi-threading performance"}));
}

TEST(CheckRunStateTest, TableNeedsTheLists) {
    // Before CreateLists, Table raises and Rows gives an empty list; CreateLists also sets the
    // database needs to their defaults of 7 for a fresh install and 2 for an upgrade.
    CheckRunState state;
    EXPECT_FALSE(state.HasLists());
    EXPECT_THROW(state.Table(), Exception);
    EXPECT_TRUE(state.Rows().empty());
    state.CreateLists();
    EXPECT_TRUE(state.HasLists());
    EXPECT_EQ(state.iFreshDBFreeSpaceReqd, 7);
    EXPECT_EQ(state.iUpgradeDBFreeSpaceReqd, 2);
}

// The units shown beside the rows: memory in MB, a timed test's score with its seconds, and
// nothing for a test that failed or any other row.
TEST(RowUnitTest, NamesWhatEachRowsNumberMeans) {
    CheckOutcome outcome;
    // A disk test of 2.0 s that scored 68, and a processor test that failed with neither seconds
    // nor score, so only the disk row gets a unit with seconds.
    outcome.disk = Measurement{2.0, 68, ""};
    outcome.processor = Measurement{std::nullopt, std::nullopt, "10 of 10 processor test workers failed"};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"RAM", "MB"},       {"availableram", "MB"},  {"HARDDISKSPEED", "points for 2.0 s"},
        {"MULTITHREAD", ""}, {"WindowsExpIndex", ""}, {"OperatingSys", ""},
    };
    for (const auto& [key, unit] : cases) EXPECT_EQ(RowUnit(outcome, key), unit) << key;
    EXPECT_EQ(TimedTestUnit(outcome, "RAM"), "") << "the workbook's unit column names only the seconds";
    EXPECT_EQ(RowUnit(CheckOutcome{}, "HARDDISKSPEED"), "") << "no test has run";
}

TEST(FreeGigabytesOfTest, FindsTheDriveInAnyCase) {
    // C has 1.5 GB free (3 * kGiB / 2); E is listed with nothing free and D is not listed, and
    // both give 0, so this value cannot tell a missing drive from a full one. The letter is
    // trimmed and compared without regard to case.
    const std::vector<FixedDrive> drives = {{'C', 3 * kGiB / 2, 0}, {'E', 0, 0}};
    EXPECT_DOUBLE_EQ(FreeGigabytesOf(drives, "c"), 1.5);
    EXPECT_DOUBLE_EQ(FreeGigabytesOf(drives, " C "), 1.5);
    EXPECT_DOUBLE_EQ(FreeGigabytesOf(drives, "E"), 0);
    EXPECT_DOUBLE_EQ(FreeGigabytesOf(drives, "D"), 0);
}

// Start-up's steps as a front end sees them; one of them may raise.
class RecordingStartup : public StartupSteps {
public:
    std::vector<std::string> steps;
    // The name of the step that raises once it is recorded; no step is named with an empty string,
    // so by default none raises.
    std::string failAt;
    // Must be set before GatherStartup runs, since every step reads it.
    CheckRunState* state = nullptr;

    void AskToCloseOtherApplications() override { Step("Ask"); }
    // The file sets only the fresh database need, 20 GB.
    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile() override {
        Step("OpenSettingsFile");
        return testing::SettingsDocument("<HardDiskSpace><Fresh><DB>20</DB></Fresh></HardDiskSpace>");
    }
    void Log(const std::string&) override {}
    // One row, and drive C with 5 GB free for the user; the test reads back freeBytesForUser.
    SystemInformation QuerySystemInformation() override {
        Step("QuerySystemInformation");
        SystemInformation info;
        info.parameterRows = {{"Total memory", "16384", "RAM", "0"}};
        info.fixedDrives = {{'C', 5 * kGiB, 10 * kGiB}};
        return info;
    }
    // One Windows index value, 7.5, and one row whose name is WindowsExpIndex.
    PerformanceIndex QueryPerformanceIndex(const TOS&) override {
        Step("QueryPerformanceIndex");
        PerformanceIndex index;
        index.windowsIndex = {{"Processor", "7.5"}};
        index.parameterRows = {{"Primary hard disk speed rating", "6.1", "WindowsExpIndex", "0"}};
        return index;
    }
    SecurityFindings QuerySecurityProducts() override {
        Step("QuerySecurityProducts");
        SecurityFindings found;
        found.tab.rows = {{SecurityGroup::antiVirus, "Shield", "Label500", 500, 0, 0, 14, true}};
        return found;
    }
    void ShowSystemInformation(const SystemInformation&) override { Step("ShowSystemInformation"); }
    void ShowPerformanceIndex(const PerformanceIndex&) override { Step("ShowPerformanceIndex"); }
    void ShowSecurityProducts(const SecurityFindings&) override { Step("ShowSecurityProducts"); }

private:
    void Step(const std::string& name) {
        // The lists exist before any step runs, so every step's rows have a table to go to.
        steps.push_back(name + (state->HasLists() ? "" : " without lists"));
        // The step is recorded before it raises, so the failing step is the last entry in steps.
        if (name == failAt) throw Exception(name + " failed");
    }
};

TEST(GatherStartupTest, AsksFirstThenReadsTheSettingsThenQueriesAndShowsEachFinding) {
    CheckRunState state;
    RecordingStartup startup;
    startup.state = &state;
    GatherStartup(state, startup);
    const std::vector<std::string> expected = {"Ask",
                                               "OpenSettingsFile",
                                               "QuerySystemInformation",
                                               "ShowSystemInformation",
                                               "QueryPerformanceIndex",
                                               "ShowPerformanceIndex",
                                               "QuerySecurityProducts",
                                               "ShowSecurityProducts"};
    EXPECT_EQ(startup.steps, expected);
    ASSERT_TRUE(state.RangePVS);
    // The 20 comes from the file and replaces the default of 7.
    EXPECT_EQ(state.iFreshDBFreeSpaceReqd, 20);
    EXPECT_EQ(state.iFreshTintarelFreeSpaceReqd, 1);  // a need the file leaves out keeps its default
    // The findings are kept, and their rows are in the table in start-up's order.
    EXPECT_EQ(*state.stPCSpeedPVSName, (TStringList{"RAM", "WindowsExpIndex"}));
    EXPECT_EQ(*state.stWindowsListValue, (TStringList{"7.5"}));
    EXPECT_EQ(state.findings.system.fixedDrives.at(0).freeBytesForUser, 5 * kGiB);
    ASSERT_EQ(state.findings.security.tab.rows.size(), 1u);
    EXPECT_EQ(state.findings.security.tab.rows[0].text, "Shield");
}

TEST(GatherStartupTest, AFailedStepLeavesTheLaterOnesUndone) {
    CheckRunState state;
    RecordingStartup startup;
    startup.state = &state;
    // Opening the settings raises, so no query runs and no settings document is kept.
    startup.failAt = "OpenSettingsFile";
    EXPECT_THROW(GatherStartup(state, startup), Exception);
    EXPECT_EQ(startup.steps, (std::vector<std::string>{"Ask", "OpenSettingsFile"}));
    EXPECT_FALSE(state.RangePVS);
}

}  // namespace
}  // namespace rigmeter
