// The test run as any front end drives it: the order of its steps as the view sees them, the
// free-space stop, an error's way to the view, and a second run on the same table.
#include "speedtest/test_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "settings_fixture.h"
#include "support/errors.h"
#include "support/qvxml.h"

namespace rigmeter {
namespace {

// Each Milliseconds call moves the clock on by 1000 and returns the new value: 1000, then 2000,
// and so on. Sleep returns at once, so a run never waits.
class SteppingClock : public TestClock {
public:
    std::int64_t Milliseconds() override { return now_ += 1000; }
    void Sleep(int) override {}

private:
    std::int64_t now_ = 0;
};

// Throws away every write; only FakeDisk's count shows that a scratch file was made.
class NullFile : public ScratchFile {
public:
    void Write(const char*, std::size_t) override {}
    void Close() override {}
};

// Reports that no file exists and counts each CreateNewFile call. The tests read `created`: it is
// 1 after a full run and 0 when the run stops for lack of space.
struct FakeDisk : DiskTestSystem {
    int created = 0;
    std::string TemporaryFolder() override { return "C:\\Temp\\"; }
    void CreateFolder(const std::string&) override {}
    bool FileExists(const std::string&) override { return false; }
    void RemoveFile(const std::string&) override {}
    std::unique_ptr<ScratchFile> CreateNewFile(const std::string&) override {
        ++created;
        return std::make_unique<NullFile>();
    }
};

// Answers that there is no installation key, path or folder on this PC.
class NoMarker : public InstallationMarker {
public:
    bool KeyExists() override { return false; }
    std::optional<std::string> InstallPath() override { return std::nullopt; }
    bool DirectoryExists(const std::string&) override { return false; }
};

// Records every call of the run as one line; answers for a PC with Windows on C.
class RecordingFrontEnd : public TestRunView, public TestRunSystem {
public:
    std::vector<std::string> calls;
    std::vector<std::string> log;
    // The free space reported for drive "C"; every other drive reports 0. A test lowers it to
    // force the space stop.
    double freeOnC = 50;
    // When set, ClearTestResult records its call and then throws, so the test can follow the error
    // path.
    bool failClearing = false;
    // Must point at the run before Run is called, because ClearTestResult calls back into it. The
    // fixture constructor sets it.
    TestRun* run = nullptr;
    FakeDisk disk;
    SteppingClock clock;

    void Log(const std::string& line) override { log.push_back(line); }
    void BeginRun() override { calls.push_back("BeginRun"); }
    void EndRun() override { calls.push_back("EndRun"); }
    void ClearTestResult() override {
        calls.push_back("ClearTestResult");
        if (failClearing) throw Exception("The result cannot be cleared");
        // Removes the rows of a previous run; the second-run test depends on this to end with
        // three rows instead of five.
        run->ClearMTAndHDFromList();
    }
    // Lower case here, yet the first test expects sSelectedDrive to be "C", and FreeSpaceOf only
    // answers for "C". So the run upper-cases the drive before it stores it and asks for space.
    std::string ChosenDrive() override { return "c"; }
    void NotEnoughSpace(const std::string& reason) override { calls.push_back("NotEnoughSpace " + reason); }
    void ShowParameterRows() override { calls.push_back("ShowParameterRows"); }
    void ShowResult() override { calls.push_back("ShowResult"); }
    void RunFailed(const std::string& error, const std::string& message) override {
        calls.push_back("RunFailed " + error + " | " + message);
    }
    void ShowWaitText(const std::string& message) override { calls.push_back("ShowWaitText " + message); }
    void SetProgress(int, int, int) override {}
    void WarnFormulaFailed(const std::string& message) override { calls.push_back("Warn " + message); }
    void ShowVerdictPicture(std::optional<int> index) override {
        calls.push_back("ShowVerdictPicture " + (index ? std::to_string(*index) : std::string("none")));
    }
    void SetVerdictText(const std::string& text) override { calls.push_back("SetVerdictText " + text); }

    std::unique_ptr<InstallationMarker> InstallationMarkerOfPC() override { return std::make_unique<NoMarker>(); }
    DiskTestSystem& DiskSystem() override { return disk; }
    TestClock& Clock() override { return clock; }
    TOS OperatingSystem() override {
        TOS os;
        os.Enum = TOsEnum::osWinNtNew;
        return os;
    }
    std::string WindowsFolder() override { return "C:\\Windows"; }
    double FreeSpaceOf(const std::string& drive) override { return drive == "C" ? freeOnC : 0; }
    // 12899 characters plus CR LF make 12901 bytes per line.
    std::string DiskLineBytes() override { return std::string(12899, 'a') + "\r\n"; }  // the filler's size
    // Finishes the worker at once, in the caller's thread, with the next clock reading, so Run has
    // its result without starting a thread.
    void StartWorker(std::shared_ptr<WorkerRun> worker) override { worker->Finish(clock.Milliseconds()); }
};

// The Fresh needs are 1 and 7. Both speed tables map 100000 to 80 and 60 percent, and the formula
// averages them: (80 + 60) / 2 = 70. A result of 70 is above 40 and within 100, so it gives
// Result2, "Fine", and picture 2, as the first test expects.
constexpr const char* kSettings =
    "<HardDiskSpace><Fresh><Tintarel>1</Tintarel><DB>7</DB></Fresh></HardDiskSpace>"
    "<HardDiskSpeedValues><Value1 Value=\"80\">100000</Value1></HardDiskSpeedValues>"
    "<MultiThreadValues><Value1 Value=\"60\">100000</Value1></MultiThreadValues>"
    "<HARDDISKSPEED RESFNAME=\"PCTDISK\"><Min>0</Min><Max>100</Max></HARDDISKSPEED>"
    "<MULTITHREAD RESFNAME=\"PCTTHREADS\"><Min>0</Min><Max>100</Max></MULTITHREAD>"
    "<ResultFormula><FormulaNoWindowsIndex>(PCTDISK + PCTTHREADS) / 2</FormulaNoWindowsIndex></ResultFormula>"
    "<ResultValues><Result1 Percentage=\"40\">Poor</Result1><Result2 Percentage=\"100\">Fine</Result2></ResultValues>";

// `run` is declared after `state` and `front`, so both already exist when it receives references
// to them. Moving it earlier would hand it objects that are not yet constructed.
class TestRunTest : public ::testing::Test {
protected:
    TestRunTest() : run(state, front, front) {
        front.run = &run;
        // The lists must exist before AppendRow and before the table is used; Table throws without
        // them.
        state.CreateLists();
        state.RangePVS = testing::SettingsDocument(kSettings);
        // Stands in for the row that start-up adds. It stays first in the lists, with the
        // percentage "0".
        state.AppendRow("Total memory", "16384", "RAM", "0");
        // Runs after RangePVS is set, so the space needs come from kSettings and not from the
        // defaults.
        run.ReadHardDiskSpaceRequirements();
    }
    TestRunState state;
    RecordingFrontEnd front;
    TestRun run;
};

// There is 50 free on C, which is more than the 1 + 7 needed, so the run goes all the way to the
// verdict.
TEST_F(TestRunTest, RunsFromClearingToTheVerdict) {
    run.Run();
    const std::vector<std::string> expected = {"BeginRun",
                                               "ClearTestResult",
                                               "ShowWaitText Checking the PC speed, please wait..",
                                               "ShowParameterRows",
                                               "ShowWaitText Calculating the result, please wait..",
                                               "ShowVerdictPicture 2",
                                               "SetVerdictText Fine",
                                               "ShowResult",
                                               "EndRun"};
    EXPECT_EQ(front.calls, expected);
    EXPECT_EQ(state.sSelectedDrive, "C");
    EXPECT_EQ(state.iFinalPerc, 70);
    // The prebuilt RAM row stays first; the run appends the disk row and then the thread row after
    // it.
    EXPECT_EQ(*state.stPCSpeedPVSName, (TStringList{"RAM", "HARDDISKSPEED", "MULTITHREAD"}));
    // The run writes its percentages with two decimals, while the prebuilt row keeps its text.
    EXPECT_EQ(*state.stPCSpeedPercentageValue, (TStringList{"0", "80.00", "60.00"}));
    EXPECT_EQ(front.disk.created, 1);
    EXPECT_EQ(front.log.front(), "btnTestSpeedClick");
}

TEST_F(TestRunTest, StopsWhenTheDriveLacksSpace) {
    front.freeOnC = 8.0;  // the shared drive needs more than 1 + 7
    run.Run();
    const std::vector<std::string> expected = {
        "BeginRun", "ClearTestResult", "NotEnoughSpace There is not enough hard disk space in Windows directory",
        "EndRun"};
    EXPECT_EQ(front.calls, expected);
    // The stop comes before any scratch file is made, and the table keeps only the RAM row.
    EXPECT_EQ(front.disk.created, 0);
    EXPECT_EQ(state.stPCSpeedParameter->size(), 1u);
}

// Clearing throws, so the view gets EndRun before RunFailed. The message wraps the error text with
// a header and a request for a trace.
TEST_F(TestRunTest, AnErrorEndsTheRunAndReachesTheView) {
    front.failClearing = true;
    run.Run();
    ASSERT_EQ(front.calls.size(), 4u);
    EXPECT_EQ(front.calls[2], "EndRun");
    EXPECT_EQ(front.calls[3],
              "RunFailed The result cannot be cleared | Could not do the speed test. : The result cannot be cleared\r\n"
              "Please generate the trace and send it to your support person/team to resolve this");
    // The error text also reaches the log, indented by three spaces.
    EXPECT_EQ(front.log.back(), "   The result cannot be cleared");
}

// Clearing removes the disk and thread rows of the first run, so the second run's rows replace
// them and are not added after them.
TEST_F(TestRunTest, SecondRunReplacesTheRowsOfTheFirst) {
    run.Run();
    run.Run();
    EXPECT_EQ(*state.stPCSpeedParameter,
              (TStringList{"Total memory", "Calculated speed of the hard disk", "Multi-threading performance"}));
}

// With no lists, Table throws. The defaults tested here are 7 for a fresh database and 2 for an
// upgrade.
TEST(TestRunStateTest, TableNeedsTheLists) {
    TestRunState state;
    EXPECT_FALSE(state.HasLists());
    EXPECT_THROW(state.Table(), Exception);
    state.CreateLists();
    EXPECT_TRUE(state.HasLists());
    EXPECT_EQ(state.iFreshDBFreeSpaceReqd, 7);
    EXPECT_EQ(state.iUpgradeDBFreeSpaceReqd, 2);
}

}  // namespace
}  // namespace rigmeter

namespace rigmeter {
namespace {

// Start-up's steps as a front end sees them; one of them may raise.
class RecordingStartup : public StartupSteps {
public:
    std::vector<std::string> steps;
    // Names the step that throws. When it is empty, every step succeeds.
    std::string failAt;
    // Must be set before GatherStartup, because Step and ReadHardDiskSpaceRequirements read
    // through it.
    TestRunState* state = nullptr;

    void AskToCloseOtherApplications() override { Step("Ask"); }
    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile() override {
        Step("OpenSettingsFile");
        // Gives only the Fresh DB need, so every other need keeps its default.
        return testing::SettingsDocument("<HardDiskSpace><Fresh><DB>20</DB></Fresh></HardDiskSpace>");
    }
    void ReadHardDiskSpaceRequirements() override {
        Step("ReadHardDiskSpaceRequirements");
        // Reads from the document GatherStartup has just stored in the state; the test sees 20
        // here, not the default 7.
        state->ReadHardDiskSpaceRequirements(nullptr);
    }
    void GetAndDisplayPCInfo() override { Step("GetAndDisplayPCInfo"); }
    void GetKeyValuesFromWindowsExperienceIndex() override { Step("GetKeyValuesFromWindowsExperienceIndex"); }
    void DisplayAntiVirusInstallationInfo() override { Step("DisplayAntiVirusInstallationInfo"); }

private:
    void Step(const std::string& name) {
        // The lists exist before any step runs, so every step can add its rows.
        steps.push_back(name + (state->HasLists() ? "" : " without lists"));
        // The step is recorded first and then throws, so the failing step still shows in `steps`.
        if (name == failAt) throw Exception(name + " failed");
    }
};

TEST(GatherStartupTest, AsksFirstThenReadsTheSettingsThenTheThreeTabs) {
    TestRunState state;
    RecordingStartup startup;
    startup.state = &state;
    GatherStartup(state, startup);
    const std::vector<std::string> expected = {"Ask",
                                               "OpenSettingsFile",
                                               "ReadHardDiskSpaceRequirements",
                                               "GetAndDisplayPCInfo",
                                               "GetKeyValuesFromWindowsExperienceIndex",
                                               "DisplayAntiVirusInstallationInfo"};
    EXPECT_EQ(startup.steps, expected);
    ASSERT_TRUE(state.RangePVS);
    EXPECT_EQ(state.iFreshDBFreeSpaceReqd, 20);
    EXPECT_EQ(state.iFreshTintarelFreeSpaceReqd, 1);  // a need the file leaves out keeps its default
}

TEST(GatherStartupTest, AFailedStepLeavesTheLaterOnesUndone) {
    TestRunState state;
    RecordingStartup startup;
    startup.state = &state;
    startup.failAt = "OpenSettingsFile";
    EXPECT_THROW(GatherStartup(state, startup), Exception);
    EXPECT_EQ(startup.steps, (std::vector<std::string>{"Ask", "OpenSettingsFile"}));
    // The document is never stored when the step that opens it throws.
    EXPECT_FALSE(state.RangePVS);
}

}  // namespace
}  // namespace rigmeter
