/*
 * Drives one speed test from the front end. GatherStartup makes the parameter lists and free-space
 * defaults first, then opens the settings file and reads its needs. Run wraps RunSteps so that any
 * error ends the wait and is reported with the trace hint. RunSteps checks free space on the
 * chosen drive, runs the disk and multi-thread checks, shows the rows and evaluates the result.
 * Settings look-ups go through RangePVS, and each falls back to a logged default when no settings
 * file is open.
 */
#include "speedtest/test_run.h"

#include <exception>

#include "speedtest/processor_check.h"
#include "speedtest/settings_lookup.h"
#include "support/errors.h"
#include "support/localized.h"
#include "support/prj_const.h"

namespace rigmeter {

namespace {

std::string UpperText(std::string text) {
    // Upper-casing is ASCII only, so the "OK" check does not depend on the locale.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

void TestRunState::CreateLists() {
    stWindowsListName = std::make_unique<TStringList>();
    stWindowsListValue = std::make_unique<TStringList>();
    stPCSpeedParameter = std::make_unique<TStringList>();
    stPCSpeedParameterValue = std::make_unique<TStringList>();
    stPCSpeedPVSName = std::make_unique<TStringList>();
    stPCSpeedPercentageValue = std::make_unique<TStringList>();
    // The needs start at their defaults, so a run without a settings file or a HardDiskSpace
    // element still has usable requirements.
    const FreeSpaceRequirements defaults;
    iFreshTintarelFreeSpaceReqd = defaults.freshTintarel;
    iFreshDBFreeSpaceReqd = defaults.freshDB;
    iUpgradeTintarelFreeSpaceReqd = defaults.upgradeTintarel;
    iUpgradeDBFreeSpaceReqd = defaults.upgradeDB;
}

bool TestRunState::HasLists() const {
    return stPCSpeedParameter && stPCSpeedParameterValue && stPCSpeedPVSName && stPCSpeedPercentageValue &&
           stWindowsListName && stWindowsListValue;
}

ParameterTable TestRunState::Table() {
    // Throws rather than dereferencing a null list when CreateLists has not run.
    if (!HasLists()) throw Exception("The parameter table has not been made");
    return {*stPCSpeedParameter, *stPCSpeedParameterValue, *stPCSpeedPVSName, *stPCSpeedPercentageValue};
}

FreeSpaceRequirements TestRunState::Requirements() const {
    return {iFreshTintarelFreeSpaceReqd, iFreshDBFreeSpaceReqd, iUpgradeTintarelFreeSpaceReqd, iUpgradeDBFreeSpaceReqd};
}

void TestRunState::AppendRow(const std::string& name,
                             const std::string& value,
                             const std::string& settingsKey,
                             const std::string& percentage) {
    ParameterTable table = Table();
    table.names.push_back(name);
    table.values.push_back(value);
    table.pvsNames.push_back(settingsKey);
    table.percentages.push_back(percentage);
}

void TestRunState::ReadHardDiskSpaceRequirements(const LogLine& log) {
    // Starting from the current values means that, without a settings file, the needs stay as they
    // are.
    FreeSpaceRequirements need = Requirements();
    if (RangePVS) rigmeter::ReadHardDiskSpaceRequirements(*RangePVS, need, log);
    iFreshTintarelFreeSpaceReqd = need.freshTintarel;
    iFreshDBFreeSpaceReqd = need.freshDB;
    iUpgradeTintarelFreeSpaceReqd = need.upgradeTintarel;
    iUpgradeDBFreeSpaceReqd = need.upgradeDB;
}

void GatherStartup(TestRunState& state, StartupSteps& steps) {
    // The lists must exist before any step adds rows, and RangePVS must be set before the
    // disk-space needs are read, or they keep their defaults.
    state.CreateLists();
    steps.AskToCloseOtherApplications();
    state.RangePVS = steps.OpenSettingsFile();
    steps.ReadHardDiskSpaceRequirements();
    steps.GetAndDisplayPCInfo();
    steps.GetKeyValuesFromWindowsExperienceIndex();
    steps.DisplayAntiVirusInstallationInfo();
}

TestRun::TestRun(TestRunState& state, TestRunSystem& system, TestRunView& view)
    : state_(state), system_(system), view_(view) {}

LogLine TestRun::Logger() {
    // The lambda captures this, so the logger must not outlive the test run.
    return [this](const std::string& line) { view_.Log(line); };
}

void TestRun::Run() {
    std::string failure;
    bool failed = false;
    try {
        view_.Log("btnTestSpeedClick");
        view_.BeginRun();
        RunSteps();
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    }
    // Whatever happened, the wait ends and the front end takes input again.
    view_.EndRun();
    if (!failed) return;
    view_.Log("   " + failure);
    // The user sees the localized failure text, the error, a line break and the hint to generate a
    // trace.
    view_.RunFailed(failure, LoadLocalizedText(sCouldNotTestSpeed) + " : " + failure + "\r\n" +
                                 LoadLocalizedText(sPleaseGenerateTrace));
}

// The measurements run only on a drive with room for Tintarel and its database: a full drive
// would spoil the disk test and the verdict would mean nothing.
void TestRun::RunSteps() {
    view_.ClearTestResult();
    const int maximum = kTestProgressMaximum;
    // Position starts at 1 and is raised before each progress update; CheckHardDiskSpeed advances
    // it further through its reference.
    int position = 1;
    state_.sSelectedDrive = view_.ChosenDrive();
    const std::string space = CheckHardDiskSpaceAvailability();
    // Anything but "OK" in any case, including the empty text returned after an error, stops the
    // run before any measurement, and the view is shown that text.
    if (UpperText(space) != "OK") {
        view_.NotEnoughSpace(space);
        return;
    }
    view_.ShowWaitText(LoadLocalizedText(sCheckingSpeed));
    view_.SetProgress(1, maximum, ++position);
    CheckHardDiskSpeed(maximum, position);
    CheckMultiThreadAndCPUPerformance();
    view_.SetProgress(1, maximum, ++position);
    view_.Log("   Write the text in label");
    view_.ShowParameterRows();
    view_.SetProgress(1, maximum, ++position);
    ProcessTestResult();
    view_.ShowResult();
}

void TestRun::ClearMTAndHDFromList() {
    const LogLine log = Logger();
    if (!state_.HasLists()) {
        log("ClearMTAndHDFromList");
        return;  // start-up failed before the lists were made: there is nothing to remove
    }
    ParameterTable table = state_.Table();
    rigmeter::ClearMTAndHDFromList(table, state_.stWindowsListName->empty(), log);
}

void TestRun::ReadHardDiskSpaceRequirements() { state_.ReadHardDiskSpaceRequirements(Logger()); }

int TestRun::GetResultValueFromPVS(const std::string& listName, int value) {
    const LogLine log = Logger();
    if (!state_.RangePVS) {
        log("GetResultValueFromPVS");
        return 0;  // without a settings file no band can score
    }
    return rigmeter::GetResultValueFromPVS(*state_.RangePVS, listName, value, log);
}

bool TestRun::IsTintarelAlreadyInstalled() {
    const LogLine log = Logger();
    try {
        const std::unique_ptr<InstallationMarker> marker = system_.InstallationMarkerOfPC();
        return rigmeter::IsTintarelAlreadyInstalled(*marker, log);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        // A failed look-up counts as not installed.
        return false;
    }
}

std::string TestRun::CheckHardDiskSpaceAvailability() {
    const LogLine log = Logger();
    log("CheckHardDiskSpaceAvailability");
    try {
        // Free space is asked of the system per drive, at the moment CheckFreeSpace needs it.
        const FreeSpaceOfDrive freeSpace = [this](const std::string& drive) { return system_.FreeSpaceOf(drive); };
        const std::string selected = view_.ChosenDrive();
        const std::string windowsFolder = system_.WindowsFolder();
        const bool installed = IsTintarelAlreadyInstalled();
        return CheckFreeSpace(selected, windowsFolder, freeSpace, installed, state_.Requirements(), log);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        // The empty text is not "OK", so RunSteps stops and reports not enough space.
        return "";
    }
}

void TestRun::CheckHardDiskSpeed(int maximum, int& position) {
    ParameterTable table = state_.Table();
    // Disk timings are scored against the HardDiskSpeedValues bands, and progress reaches the view
    // as the test advances.
    DiskTestContext test{
        table,
        state_.sSelectedDrive,
        system_.DiskLineBytes(),
        maximum,
        position,
        [this](int minimum, int maximum, int position) { view_.SetProgress(minimum, maximum, position); },
        system_.DiskSystem(),
        system_.Clock(),
        [this](std::int32_t seconds) { return GetResultValueFromPVS("HardDiskSpeedValues", seconds); },
        Logger()};
    rigmeter::CheckHardDiskSpeed(test);
}

void TestRun::CheckMultiThreadAndCPUPerformance() {
    ParameterTable table = state_.Table();
    // Processor measurements are scored against the MultiThreadValues bands, and workers are
    // started through the system.
    ProcessorTestContext test{
        table, system_.Clock(), [this](std::shared_ptr<WorkerRun> run) { system_.StartWorker(std::move(run)); },
        [this](std::int32_t measured) { return GetResultValueFromPVS("MultiThreadValues", measured); }, Logger()};
    rigmeter::CheckMultiThreadAndCPUPerformance(test);
}

void TestRun::ProcessTestResult() {
    const LogLine log = Logger();
    try {
        if (!state_.RangePVS) {
            // Throwing inside the try turns a missing settings file into a logged line rather than
            // a failed run.
            log("ProcessTestResult");
            throw Exception("The settings file is not open");
        }
        ParameterTable table = state_.Table();
        TestEvaluation evaluation(*state_.RangePVS, table, !state_.stWindowsListName->empty(),
                                  system_.OperatingSystem(), state_.iFinalPerc, view_, log);
        evaluation.ProcessTestResult();
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());  // the evaluation's own errors never reach the test run
    }
}

}  // namespace rigmeter
