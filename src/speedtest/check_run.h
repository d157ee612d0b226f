// One compatibility check from the free-space check to the verdict, and start-up's gathering
// before it. Both return what they found; the window and the console tool drive the same run and
// only show its findings and its outcome, each in its own way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pcinfo/os_info.h"
#include "pcinfo/perf_index.h"
#include "pcinfo/system_info.h"
#include "security/product_state.h"
#include "security/security_centre.h"
#include "speedtest/advice.h"
#include "speedtest/disk_write_check.h"
#include "speedtest/evaluation.h"
#include "speedtest/free_space.h"
#include "speedtest/measurement.h"
#include "speedtest/multithread_performance.h"
#include "speedtest/parameter_rows.h"

namespace rigmeter {

class TQvXMLBrowser;

using TStringList = std::vector<std::string>;

// The security products as start-up found them: the tab's rows and, where the front end asked
// for them, each product with its state.
struct SecurityFindings {
    SecurityProductsTab tab;
    std::vector<SecurityProductGroup> products;
};

// What start-up found about the PC.
struct StartupFindings {
    SystemInformation system;  // the fixed drives with their free space as numbers included
    PerformanceIndex performanceIndex;
    SecurityFindings security;
};

// What start-up gathers and a check run reads and extends. The lists are made at start-up; until
// then they are null.
struct CheckRunState {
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
    StartupFindings findings;

    // Makes the six empty lists and sets the free-space defaults.
    void CreateLists();
    bool HasLists() const;
    ParameterTable Table();
    FreeSpaceRequirements Requirements() const;
    void AppendRow(const ParameterRow& row);
    // The rows of the parameter table as they stand.
    std::vector<ParameterRow> Rows() const;
    // The free-space requirements from the settings document, when there is one.
    void ReadHardDiskSpaceRequirements(const LogLine& log);
};

// The front end's part of start-up: it asks the person, opens the settings file and queries the
// PC through its own seams; each query returns what it found, and each Show puts it on screen.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    // Returns when the person has been asked to close other programs (if there is one to ask).
    virtual void AskToCloseOtherApplications() = 0;
    // The settings document; raises when the file cannot be opened. Null when none is needed.
    virtual std::shared_ptr<TQvXMLBrowser> OpenSettingsFile() = 0;
    virtual void Log(const std::string& line) = 0;
    // Raises when the system information cannot be read: without it no test can run.
    virtual SystemInformation QuerySystemInformation() = 0;
    // Never raise: a query that fails is logged and finds nothing.
    virtual PerformanceIndex QueryPerformanceIndex(const TOS& os) = 0;
    virtual SecurityFindings QuerySecurityProducts() = 0;
    virtual void ShowSystemInformation(const SystemInformation&) {}
    virtual void ShowPerformanceIndex(const PerformanceIndex&) {}
    virtual void ShowSecurityProducts(const SecurityFindings&) {}
};

// Start-up in its order: the lists and the free-space defaults; the question, before anything
// about the PC is gathered (other programs still running would spoil the measurements); the
// settings file and its free-space requirements; the system information, the performance index
// and the security products, each kept in the state's findings, its rows added to the parameter
// table, and shown. Raises what a step raises, leaving the later steps undone.
void GatherStartup(CheckRunState& state, StartupSteps& steps);

// The stages of a run that a front end may announce.
enum class CheckPhase { freeSpace, diskTest, processorTest, rating };

// What one run found. A run that stops at the free-space check has no measurements; one that
// failed says why in `failure`.
struct CheckOutcome {
    std::string drive;  // the letter tested
    std::optional<FreeSpaceCheck> freeSpace;
    std::optional<Measurement> disk;
    std::optional<Measurement> processor;
    std::vector<ParameterRow> rows;  // the parameter table after the run
    EvaluationResult evaluation;
    // What held the rating back and what would reach the next verdict; only beside a standing
    // verdict, and none when it could not be worked out (logged).
    std::optional<Advice> advice;
    // Why no verdict stands: a failed measurement, a failed evaluation, a rating that no
    // verdict covers. Empty when the verdict stands.
    std::vector<std::string> errors;
    std::string failure;  // the error that ended the run; empty when it ran to its end

    bool Failed() const { return !failure.empty(); }
    bool EnoughSpace() const { return freeSpace && freeSpace->Enough(); }
    // The check answered that the drive will not do (a check that failed answered nothing).
    bool LacksSpace() const { return freeSpace && !freeSpace->answer.empty() && !freeSpace->Enough(); }
    bool MeasurementFailed() const { return (disk && disk->Failed()) || (processor && processor->Failed()); }
    // The verdict, only when every measurement and the evaluation succeeded.
    std::optional<Verdict> StandingVerdict() const;
    // The rating, unless a measurement or the evaluation failed.
    std::optional<std::int32_t> StandingRating() const;
};

// The sentence for the verdict area: the verdict's own when it stands; otherwise why there is
// none, ending, after a failed measurement, with the warning that the rating cannot be relied on.
std::string OutcomeText(const CheckOutcome& outcome);

// What a row's number means, as the rows are shown beside it: the seconds behind a timed test's
// score, "points for 1.4 s" (nothing for a test that failed); for `RowUnit` also "MB" for the two
// memory rows. Empty for any other row.
std::string TimedTestUnit(const CheckOutcome& outcome, const std::string& settingsKey);
std::string RowUnit(const CheckOutcome& outcome, const std::string& settingsKey);

// Takes the rows of an earlier run out of the parameter table (nothing before start-up made it).
void ClearMTAndHDFromList(CheckRunState& state, const LogLine& log);

// Where a run's progress goes, and how the front end takes part in it.
class CheckRunView : public EvaluationView {
public:
    virtual void Log(const std::string& line) = 0;
    // The controls that could start a second run are switched off / on again.
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    // Hides the previous result and takes its rows out of the table (CheckRun::ClearMTAndHDFromList).
    virtual void ClearTestResult() = 0;
    // The drive chosen for the run.
    virtual std::string ChosenDrive() = 0;
    virtual void PhaseStarted(CheckPhase) {}
    // The drive will not do: `reason` is the free-space check's answer ("" when it failed).
    virtual void NotEnoughSpace(const std::string& reason) = 0;
    // The measurements are done: the parameter table can be shown.
    virtual void ShowParameterRows() = 0;
    // The run has rated the PC: its outcome can be shown.
    virtual void ShowResult(const CheckOutcome& outcome) = 0;
    // The run ended with an error; `message` is the sentence for the person, already complete.
    virtual void RunFailed(const std::string& error, const std::string& message) = 0;
};

// What a run asks of the PC.
class CheckRunSystem {
public:
    virtual ~CheckRunSystem() = default;
    virtual std::unique_ptr<InstallationMarker> InstallationMarkerOfPC() = 0;
    virtual DiskTestSystem& DiskSystem() = 0;
    virtual TestClock& Clock() = 0;
    virtual TOS OperatingSystem() = 0;
    // The Windows folder, without the trailing backslash.
    virtual std::string WindowsFolder() = 0;
    // One line of the disk test's workload as bytes.
    virtual std::string DiskLineBytes() = 0;
    virtual void StartWorker(std::shared_ptr<WorkerRun> run) = 0;
};

// Four lines of progress besides the disk test's 40,000.
inline constexpr int kTestProgressMaximum = 40005;

// The free GiB of a drive among the fixed drives; 0 for a drive that is not one of them.
double FreeGigabytesOf(const std::vector<FixedDrive>& drives, const std::string& drive);

class CheckRun {
public:
    CheckRun(CheckRunState& state, CheckRunSystem& system, CheckRunView& view);

    // The whole check: clearing, free-space check, disk and processor tests, rows, rating. Never
    // raises: an error ends the run, goes to the view's RunFailed and is the outcome's failure.
    CheckOutcome Run();

    void ClearMTAndHDFromList();
    void ReadHardDiskSpaceRequirements();

private:
    void RunSteps(CheckOutcome& outcome);
    FreeSpaceCheck CheckHardDiskSpaceAvailability();
    bool IsTintarelAlreadyInstalled();
    Measurement CheckHardDiskSpeed(int maximum, int& position);
    Measurement CheckMultiThreadAndCPUPerformance();
    EvaluationResult ProcessTestResult();
    std::optional<Advice> AdviseOn(const CheckOutcome& outcome);
    int GetResultValueFromPVS(const std::string& listName, const MeasuredTime& time);
    LogLine Logger();

    CheckRunState& state_;
    CheckRunSystem& system_;
    CheckRunView& view_;
};

}  // namespace rigmeter
