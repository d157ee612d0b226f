/*
 * Holds the state that start-up builds and a check run reads and extends, and runs one check from
 * the free-space check through both tests to the rating and the advice. CheckRunState keeps the
 * parameter table as four parallel string lists plus the two Windows index lists, and each call
 * that touches the table first checks that CreateLists has made them. GatherStartup fills the
 * table from the front end's queries. CheckRun::Run then drives RunSteps, which records each stage
 * in a CheckOutcome and reports it to the view. Every error ends in the outcome rather than
 * escaping to the front end.
 */
#include "speedtest/check_run.h"

#include <exception>

#include "speedtest/processor_check.h"
#include "speedtest/settings_lookup.h"
#include "support/errors.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// 2^30 bytes, so FreeGigabytesOf gives GiB: 5368709120 free bytes give 5.0.
constexpr double kBytesPerGigabyte = 1073741824.0;

}  // namespace

// Replaces any lists already made with new empty ones, so a second call drops earlier rows and
// resets the four requirements to the defaults of a fresh FreeSpaceRequirements.
void CheckRunState::CreateLists() {
    stWindowsListName = std::make_unique<TStringList>();
    stWindowsListValue = std::make_unique<TStringList>();
    stPCSpeedParameter = std::make_unique<TStringList>();
    stPCSpeedParameterValue = std::make_unique<TStringList>();
    stPCSpeedPVSName = std::make_unique<TStringList>();
    stPCSpeedPercentageValue = std::make_unique<TStringList>();
    const FreeSpaceRequirements defaults;
    iFreshTintarelFreeSpaceReqd = defaults.freshTintarel;
    iFreshDBFreeSpaceReqd = defaults.freshDB;
    iUpgradeTintarelFreeSpaceReqd = defaults.upgradeTintarel;
    iUpgradeDBFreeSpaceReqd = defaults.upgradeDB;
}

// All six lists must exist. Table, Rows and ClearMTAndHDFromList test this before reaching into
// them.
bool CheckRunState::HasLists() const {
    return stPCSpeedParameter && stPCSpeedParameterValue && stPCSpeedPVSName && stPCSpeedPercentageValue &&
           stWindowsListName && stWindowsListValue;
}

// Raises before CreateLists, so AppendRow and both tests fail loudly rather than dereference a
// null list.
ParameterTable CheckRunState::Table() {
    if (!HasLists()) throw Exception("The parameter table has not been made");
    return {*stPCSpeedParameter, *stPCSpeedParameterValue, *stPCSpeedPVSName, *stPCSpeedPercentageValue};
}

FreeSpaceRequirements CheckRunState::Requirements() const {
    return {iFreshTintarelFreeSpaceReqd, iFreshDBFreeSpaceReqd, iUpgradeTintarelFreeSpaceReqd, iUpgradeDBFreeSpaceReqd};
}

// One entry goes to each of the four lists, keeping row i at entry i of each. The row's settings
// key goes into the PVS-name list.
void CheckRunState::AppendRow(const ParameterRow& row) {
    ParameterTable table = Table();
    table.names.push_back(row.name);
    table.values.push_back(row.value);
    table.pvsNames.push_back(row.settingsKey);
    table.percentages.push_back(row.percentage);
}

// Empty before start-up. The length comes from the parameter-name list, so the other three lists
// must be at least as long or at() raises std::out_of_range.
std::vector<ParameterRow> CheckRunState::Rows() const {
    std::vector<ParameterRow> rows;
    if (!HasLists()) return rows;
    for (std::size_t i = 0; i < stPCSpeedParameter->size(); ++i)
        rows.push_back({stPCSpeedParameter->at(i), stPCSpeedParameterValue->at(i), stPCSpeedPVSName->at(i),
                        stPCSpeedPercentageValue->at(i)});
    return rows;
}

// Starts from the current figures, so without a settings document, or for any figure the settings
// leave alone, the defaults or earlier values are kept.
void CheckRunState::ReadHardDiskSpaceRequirements(const LogLine& log) {
    FreeSpaceRequirements need = Requirements();
    if (RangePVS) rigmeter::ReadHardDiskSpaceRequirements(*RangePVS, need, log);
    iFreshTintarelFreeSpaceReqd = need.freshTintarel;
    iFreshDBFreeSpaceReqd = need.freshDB;
    iUpgradeTintarelFreeSpaceReqd = need.upgradeTintarel;
    iUpgradeDBFreeSpaceReqd = need.upgradeDB;
}

void GatherStartup(CheckRunState& state, StartupSteps& steps) {
    state.CreateLists();
    // Clears an earlier start-up's findings, so a step that raises leaves its own findings and all
    // later ones empty.
    state.findings = {};
    steps.AskToCloseOtherApplications();
    state.RangePVS = steps.OpenSettingsFile();
    // Must follow OpenSettingsFile, whose document it reads. A null document keeps the defaults.
    state.ReadHardDiskSpaceRequirements([&steps](const std::string& line) { steps.Log(line); });

    state.findings.system = steps.QuerySystemInformation();
    for (const ParameterRow& row : state.findings.system.parameterRows) state.AppendRow(row);
    steps.ShowSystemInformation(state.findings.system);

    state.findings.performanceIndex = steps.QueryPerformanceIndex(state.findings.system.os);
    // Caption and value go in as a pair, so both index lists stay the same length. No index leaves
    // stWindowsListName empty, which later picks the formula without the index.
    for (const CaptionValue& score : state.findings.performanceIndex.windowsIndex) {
        state.stWindowsListName->push_back(score.caption);
        state.stWindowsListValue->push_back(score.value);
    }
    for (const ParameterRow& row : state.findings.performanceIndex.parameterRows) state.AppendRow(row);
    steps.ShowPerformanceIndex(state.findings.performanceIndex);

    state.findings.security = steps.QuerySecurityProducts();
    steps.ShowSecurityProducts(state.findings.security);
}

// A run with no free-space check counts as lacking space. Any entry in errors also withholds the
// verdict.
std::optional<Verdict> CheckOutcome::StandingVerdict() const {
    if (Failed() || !errors.empty() || !EnoughSpace()) return std::nullopt;
    return evaluation.verdict;
}

// Unlike the verdict, this ignores errors, so a rating that no verdict covers still stands.
std::optional<std::int32_t> CheckOutcome::StandingRating() const {
    if (Failed() || !EnoughSpace() || MeasurementFailed()) return std::nullopt;
    return evaluation.rating;
}

// Reasons are joined with single spaces, each given a closing period if it lacks one. For example,
// "The disk test failed: x" and "The rating could not be calculated." become "The disk test
// failed: x. The rating could not be calculated."
std::string OutcomeText(const CheckOutcome& outcome) {
    if (const std::optional<Verdict> verdict = outcome.StandingVerdict()) return verdict->text;
    std::string text;
    for (const std::string& reason : outcome.errors)
        text += (text.empty() ? "" : " ") + reason + (reason.ends_with('.') ? "" : ".");
    if (outcome.MeasurementFailed()) text += " The rating cannot be relied on.";
    return text;
}

// Keys are compared case-insensitively with the localized key texts. The result is empty for any
// other key, and for a test that did not run, has no time or failed.
std::string TimedTestUnit(const CheckOutcome& outcome, const std::string& settingsKey) {
    const std::optional<Measurement>* measured = nullptr;
    if (SameText(settingsKey, LoadLocalizedText(sKeyHardDiskSpeed))) measured = &outcome.disk;
    if (SameText(settingsKey, LoadLocalizedText(sKeyMultiThread))) measured = &outcome.processor;
    if (!measured || !*measured || !(*measured)->seconds || (*measured)->Failed()) return {};
    return "points for " + FloatToFixedStr(1, 1, *(*measured)->seconds) + " s";
}

// Either memory key gives "MB" before the timed tests are consulted.
std::string RowUnit(const CheckOutcome& outcome, const std::string& settingsKey) {
    if (SameText(settingsKey, LoadLocalizedText(sKeyRam)) || SameText(settingsKey, LoadLocalizedText(sKeyAvailableRam)))
        return "MB";
    return TimedTestUnit(outcome, settingsKey);
}

void ClearMTAndHDFromList(CheckRunState& state, const LogLine& log) {
    if (!state.HasLists()) {
        log("ClearMTAndHDFromList");
        return;  // start-up failed before the lists were made: there is nothing to remove
    }
    ParameterTable table = state.Table();
    // The flag passed is whether the Windows index list is empty.
    ClearMTAndHDFromList(table, state.stWindowsListName->empty(), log);
}

// The requested drive is trimmed and compared case-insensitively with the one-letter string, so "
// c" matches drive C. "C:" matches nothing and gives 0.
double FreeGigabytesOf(const std::vector<FixedDrive>& drives, const std::string& drive) {
    for (const FixedDrive& fixed : drives)
        if (SameText(std::string(1, fixed.letter), Trim(drive)))
            return static_cast<double>(fixed.freeBytesForUser) / kBytesPerGigabyte;
    return 0.0;
}

CheckRun::CheckRun(CheckRunState& state, CheckRunSystem& system, CheckRunView& view)
    : state_(state), system_(system), view_(view) {}

// The logger holds this, so it must not outlive the CheckRun.
LogLine CheckRun::Logger() {
    return [this](const std::string& line) { view_.Log(line); };
}

CheckOutcome CheckRun::Run() {
    CheckOutcome outcome;
    try {
        view_.Log("btnTestSpeedClick");
        view_.BeginRun();
        RunSteps(outcome);
    } catch (const std::exception& e) {
        outcome.failure = e.what();
    }
    // Whatever happened, the wait ends and the front end takes input again.
    view_.EndRun();
    if (!outcome.Failed()) return outcome;
    view_.Log("   " + outcome.failure);
    // The raw error and a complete sentence are both passed: the localized lines, the error
    // between them, separated by CRLF.
    view_.RunFailed(outcome.failure, LoadLocalizedText(sCouldNotTestSpeed) + " : " + outcome.failure + "\r\n" +
                                         LoadLocalizedText(sPleaseGenerateTrace));
    return outcome;
}

namespace {

// Why the verdict cannot be relied on; nothing when it can.
std::vector<std::string> ReasonsAgainstTheVerdict(const CheckOutcome& outcome) {
    // Order is disk, processor, then rating. A missing rating and a missing verdict exclude each
    // other.
    std::vector<std::string> reasons;
    if (outcome.disk && outcome.disk->Failed()) reasons.push_back("The disk test failed: " + outcome.disk->error);
    if (outcome.processor && outcome.processor->Failed())
        reasons.push_back("The processor test failed: " + outcome.processor->error);
    const EvaluationResult& evaluation = outcome.evaluation;
    if (!evaluation.rating)
        reasons.push_back("The rating could not be calculated" +
                          (evaluation.error.empty() ? std::string() : ": " + evaluation.error));
    else if (!evaluation.verdict)
        reasons.push_back("The settings give no verdict for the rating " + Int64ToStr(*evaluation.rating));
    return reasons;
}

}  // namespace

// The measurements run only on a drive with room for Tintarel and its database: a full drive
// would spoil the disk test and the verdict would mean nothing.
void CheckRun::RunSteps(CheckOutcome& outcome) {
    view_.ClearTestResult();
    const int maximum = kTestProgressMaximum;
    // The progress goes to 2 before the disk test, which advances the same counter by reference.
    // Two more steps follow, within kTestProgressMaximum.
    int position = 1;
    state_.sSelectedDrive = view_.ChosenDrive();
    outcome.drive = UpperCase(Trim(state_.sSelectedDrive));
    view_.PhaseStarted(CheckPhase::freeSpace);
    outcome.freeSpace = CheckHardDiskSpaceAvailability();
    // The rows are still captured. Only a check that gave no answer adds an error; a drive that
    // lacks space leaves errors empty, so OutcomeText then has nothing to say.
    if (!outcome.freeSpace->Enough()) {
        outcome.rows = state_.Rows();
        if (!outcome.LacksSpace()) outcome.errors.push_back("The free space could not be checked");
        view_.NotEnoughSpace(outcome.freeSpace->answer);
        return;
    }
    view_.ShowWaitText(LoadLocalizedText(sCheckingSpeed));
    view_.SetProgress(1, maximum, ++position);
    view_.PhaseStarted(CheckPhase::diskTest);
    outcome.disk = CheckHardDiskSpeed(maximum, position);
    view_.PhaseStarted(CheckPhase::processorTest);
    outcome.processor = CheckMultiThreadAndCPUPerformance();
    view_.SetProgress(1, maximum, ++position);
    view_.Log("   Write the text in label");
    view_.ShowParameterRows();
    view_.SetProgress(1, maximum, ++position);
    view_.PhaseStarted(CheckPhase::rating);
    // Comes after both tests, so their rows are in the table it rates.
    outcome.evaluation = ProcessTestResult();
    outcome.rows = state_.Rows();
    // Must precede StandingVerdict, which requires errors to be empty.
    outcome.errors = ReasonsAgainstTheVerdict(outcome);
    if (outcome.StandingVerdict()) outcome.advice = AdviseOn(outcome);
    view_.ShowResult(outcome);
}

void CheckRun::ClearMTAndHDFromList() { rigmeter::ClearMTAndHDFromList(state_, Logger()); }

void CheckRun::ReadHardDiskSpaceRequirements() { state_.ReadHardDiskSpaceRequirements(Logger()); }

// The advice reads what the evaluation read: the rows as they stand after the run, the system and
// the two tests' times.
std::optional<Advice> CheckRun::AdviseOn(const CheckOutcome& outcome) {
    const LogLine log = Logger();
    try {
        AdviceInput input;
        input.rows = AdviceRows(outcome.rows);
        const TOS os = system_.OperatingSystem();
        input.osCode = OperatingSystemCode(os);
        input.osName = os.description;
        input.windowsIndexAvailable = !state_.stWindowsListName->empty();
        input.diskSeconds = outcome.disk->seconds;
        input.processorSeconds = outcome.processor->seconds;
        return rigmeter::AdviseOn(*state_.RangePVS, input);
    } catch (const std::exception& e) {
        log("   The advice could not be worked out: " + std::string(e.what()));
        return std::nullopt;
    }
}

// A zero score for every time when no settings document is open.
int CheckRun::GetResultValueFromPVS(const std::string& listName, const MeasuredTime& time) {
    const LogLine log = Logger();
    if (!state_.RangePVS) {
        log("GetResultValueFromPVS");
        return 0;  // without a settings file no band can score
    }
    return rigmeter::GetResultValueFromPVS(*state_.RangePVS, listName, time, log);
}

// A marker that cannot be read counts as not installed.
bool CheckRun::IsTintarelAlreadyInstalled() {
    const LogLine log = Logger();
    try {
        const std::unique_ptr<InstallationMarker> marker = system_.InstallationMarkerOfPC();
        return rigmeter::IsTintarelAlreadyInstalled(*marker, log);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        return false;
    }
}

// The free space of each drive is the figure start-up found, as the drive list showed it.
FreeSpaceCheck CheckRun::CheckHardDiskSpaceAvailability() {
    const LogLine log = Logger();
    log("CheckHardDiskSpaceAvailability");
    try {
        const std::vector<FixedDrive>& drives = state_.findings.system.fixedDrives;
        const FreeSpaceOfDrive freeSpace = [&drives](const std::string& drive) {
            return FreeGigabytesOf(drives, drive);
        };
        const std::string windowsFolder = system_.WindowsFolder();
        const bool installed = IsTintarelAlreadyInstalled();
        return CheckFreeSpace(state_.sSelectedDrive, windowsFolder, freeSpace, installed, state_.Requirements(), log);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        return {};
    }
}

// Progress continues from the caller's position by reference. Times are scored against the
// HardDiskSpeedValues bands.
Measurement CheckRun::CheckHardDiskSpeed(int maximum, int& position) {
    ParameterTable table = state_.Table();
    DiskTestContext test{
        table,
        state_.sSelectedDrive,
        system_.DiskLineBytes(),
        maximum,
        position,
        [this](int minimum, int maximum, int position) { view_.SetProgress(minimum, maximum, position); },
        system_.DiskSystem(),
        system_.Clock(),
        [this](const MeasuredTime& time) { return GetResultValueFromPVS("HardDiskSpeedValues", time); },
        Logger()};
    return rigmeter::CheckHardDiskSpeed(test);
}

// Times are scored against the MultiThreadValues bands, and workers are started through the
// system.
Measurement CheckRun::CheckMultiThreadAndCPUPerformance() {
    ParameterTable table = state_.Table();
    ProcessorTestContext test{
        table, system_.Clock(), [this](std::shared_ptr<WorkerRun> run) { system_.StartWorker(std::move(run)); },
        [this](const MeasuredTime& time) { return GetResultValueFromPVS("MultiThreadValues", time); }, Logger()};
    return rigmeter::CheckMultiThreadAndCPUPerformance(test);
}

// Any error, including a missing settings document, becomes a result with no rating and the
// message as its error, which ReasonsAgainstTheVerdict then reports.
EvaluationResult CheckRun::ProcessTestResult() {
    const LogLine log = Logger();
    try {
        if (!state_.RangePVS) {
            log("ProcessTestResult");
            throw Exception("The settings file is not open");
        }
        ParameterTable table = state_.Table();
        TestEvaluation evaluation(*state_.RangePVS, table, !state_.stWindowsListName->empty(),
                                  system_.OperatingSystem(), state_.iFinalPerc, view_, log);
        return evaluation.ProcessTestResult();
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());  // the evaluation's own errors never reach the check run
        EvaluationResult failed;
        failed.error = e.what();
        return failed;
    }
}

}  // namespace rigmeter
