// One compatibility test from the free-space check to the verdict, and the state it shares with
// the front end that runs it. The window and the console tool drive the same run; each answers
// the run's questions and shows its progress in its own way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pcinfo/os_info.h"
#include "speedtest/disk_write_check.h"
#include "speedtest/evaluation.h"
#include "speedtest/free_space.h"
#include "speedtest/multithread_performance.h"
#include "speedtest/parameter_rows.h"

namespace rigmeter {

class TQvXMLBrowser;

using TStringList = std::vector<std::string>;

// What start-up gathers and a test run reads and extends. The lists are made at start-up; until
// then they are null.
struct TestRunState {
    // The parameter table: row i is entry i of each of the four lists.
    std::unique_ptr<TStringList> stPCSpeedParameter;
    std::unique_ptr<TStringList> stPCSpeedParameterValue;
    std::unique_ptr<TStringList> stPCSpeedPVSName;
    std::unique_ptr<TStringList> stPCSpeedPercentageValue;
    // The Windows index table; empty means no index.
    std::unique_ptr<TStringList> stWindowsListName;
    std::unique_ptr<TStringList> stWindowsListValue;
    std::shared_ptr<TQvXMLBrowser> RangePVS;  // the settings document
    int iFreshTintarelFreeSpaceReqd = 0;
    int iFreshDBFreeSpaceReqd = 0;
    int iUpgradeTintarelFreeSpaceReqd = 0;
    int iUpgradeDBFreeSpaceReqd = 0;
    std::string sSelectedDrive;
    int iFinalPerc = 0;

    // Makes the six empty lists and sets the free-space defaults.
    void CreateLists();
    bool HasLists() const;
    ParameterTable Table();
    FreeSpaceRequirements Requirements() const;
    void AppendRow(const std::string& name,
                   const std::string& value,
                   const std::string& settingsKey,
                   const std::string& percentage);
    // The free-space requirements from the settings document, when there is one.
    void ReadHardDiskSpaceRequirements(const LogLine& log);
};

// The front end's part of start-up: each step fills the state and shows what it found.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    // Returns when the person has been asked to close other programs (if there is one to ask).
    virtual void AskToCloseOtherApplications() = 0;
    // The settings document; raises when the file cannot be opened. Null when none is needed.
    virtual std::shared_ptr<TQvXMLBrowser> OpenSettingsFile() = 0;
    virtual void ReadHardDiskSpaceRequirements() = 0;
    virtual void GetAndDisplayPCInfo() = 0;
    virtual void GetKeyValuesFromWindowsExperienceIndex() = 0;
    virtual void DisplayAntiVirusInstallationInfo() = 0;
};

// Start-up in its order: the lists and the free-space defaults; the question, before anything
// about the PC is gathered (other programs still running would spoil the measurements); the
// settings file and its free-space requirements; the system information, the performance index
// and the security products. Raises what a step raises, leaving the later steps undone.
void GatherStartup(TestRunState& state, StartupSteps& steps);

// Where a run's progress and result go, and how the front end takes part in it.
class TestRunView : public EvaluationView {
public:
    virtual void Log(const std::string& line) = 0;
    // The controls that could start a second run are switched off / on again.
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    // Hides the previous result and takes its rows out of the table (TestRun::ClearMTAndHDFromList).
    virtual void ClearTestResult() = 0;
    // The drive chosen for the run.
    virtual std::string ChosenDrive() = 0;
    // The drive will not do: `reason` is the free-space check's answer ("" when it failed).
    virtual void NotEnoughSpace(const std::string& reason) = 0;
    // The measurements are done: the parameter table can be shown.
    virtual void ShowParameterRows() = 0;
    // The verdict is set: the result can be shown.
    virtual void ShowResult() = 0;
    // The run ended with an error; `message` is the sentence for the person, already complete.
    virtual void RunFailed(const std::string& error, const std::string& message) = 0;
};

// What a run asks of the PC.
class TestRunSystem {
public:
    virtual ~TestRunSystem() = default;
    virtual std::unique_ptr<InstallationMarker> InstallationMarkerOfPC() = 0;
    virtual DiskTestSystem& DiskSystem() = 0;
    virtual TestClock& Clock() = 0;
    virtual TOS OperatingSystem() = 0;
    // The Windows folder, without the trailing backslash.
    virtual std::string WindowsFolder() = 0;
    // The free GiB of a drive as start-up listed it; 0 for a drive not listed.
    virtual double FreeSpaceOf(const std::string& drive) = 0;
    // One line of the disk test's workload as bytes.
    virtual std::string DiskLineBytes() = 0;
    virtual void StartWorker(std::shared_ptr<WorkerRun> run) = 0;
};

// Four lines of progress besides the disk test's 40,000.
inline constexpr int kTestProgressMaximum = 40005;

class TestRun {
public:
    TestRun(TestRunState& state, TestRunSystem& system, TestRunView& view);

    // The whole test: clearing, free-space check, disk and processor tests, rows, rating. Never
    // raises: an error ends the run and goes to the view's RunFailed.
    void Run();

    void ClearMTAndHDFromList();
    void ReadHardDiskSpaceRequirements();
    std::string CheckHardDiskSpaceAvailability();
    bool IsTintarelAlreadyInstalled();
    void CheckHardDiskSpeed(int maximum, int& position);
    void CheckMultiThreadAndCPUPerformance();
    void ProcessTestResult();
    int GetResultValueFromPVS(const std::string& listName, int value);

private:
    void RunSteps();
    LogLine Logger();

    TestRunState& state_;
    TestRunSystem& system_;
    TestRunView& view_;
};

}  // namespace rigmeter
