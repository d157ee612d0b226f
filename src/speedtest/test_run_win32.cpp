// The main window's compatibility test: the button's run from the free-space check to the
// verdict, the clearing of a shown result, and the window's side of each measurement.
#include <algorithm>
#include <chrono>
#include <exception>

#include "app/main_form.h"
#include "app/prj_const.h"
#include "app/result_rows.h"
#include "errors/error_dialog.h"
#include "pcinfo/os_info.h"
#include "speedtest/disk_test.h"
#include "speedtest/disk_test_win32.h"
#include "speedtest/evaluation.h"
#include "speedtest/installation_marker_win32.h"
#include "speedtest/parameter_rows.h"
#include "speedtest/processor_test.h"
#include "speedtest/settings_lookup.h"
#include "speedtest/wait_window.h"
#include "support/errors.h"
#include "support/folders.h"
#include "support/localized.h"

namespace rigmeter {

namespace {

// Four lines of progress besides the disk test's 40,000.
constexpr int kProgressMaximum = 40005;

// Upper-cases ASCII letters only; every other byte, UTF-8 bytes included, passes through
// unchanged, so "ok" and "Ok" both become "OK".
std::string UpperText(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The verdict and the please-wait window as the evaluation sees them.
class FormEvaluationView final : public EvaluationView {
public:
    explicit FormEvaluationView(TfrmSpeedTest& form) : form_(form) {}
    void ShowWaitText(const std::string& message) override { ShowWaitMessage("", message, true); }
    void SetProgress(int minimum, int maximum, int position) override { SetWaitProgress(minimum, maximum, position); }
    void WarnFormulaFailed(const std::string& message) override {
        form_.UI().ShowMessage({message, "Warning", MessageIcon::Warning, MessageButtons::Ok});
    }
    // Index 1 is imgNotOk and 5 is imgExcellent, so 3 shows imgOk. A missing index, or one outside
    // 1–5, shows no face. No face is hidden here; ClearTestResult hides all five before each run.
    void ShowVerdictPicture(std::optional<int> index) override {
        Picture* const faces[] = {form_.imgNotOk, form_.imgPoor, form_.imgOk, form_.imgGood, form_.imgExcellent};
        if (index && *index >= 1 && *index <= 5) faces[*index - 1]->Show();
    }
    void SetVerdictText(const std::string& text) override { form_.lblResult->SetCaption(text); }

private:
    TfrmSpeedTest& form_;
};

// The test's clock as the window keeps it: the time of the system clock, and waits that go on
// handling window messages, so that the windows repaint and answer during the processor test's
// waits of up to five minutes (a window that handles nothing for 5 s counts as hung). A close
// asked for meanwhile is postponed by the main window until the run has ended.
class MessageDispatchingClock final : public TestClock {
public:
    // Only Sleep differs from the system clock; the time itself comes straight from SystemClock.
    std::int64_t Milliseconds() override { return SystemClock().Milliseconds(); }
    void Sleep(int milliseconds) override {
        using namespace std::chrono;
        // A negative wait is clamped to zero, so the deadline is already reached and the loop
        // handles pending messages once and returns.
        const auto deadline = steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
        for (;;) {
            // Messages are handled before the deadline check, so even a zero wait empties the
            // queue once.
            ProcessPendingMessages();
            const auto now = steady_clock::now();
            if (now >= deadline) return;
            // Rounded up, so the wait never ends early.
            const DWORD remaining = static_cast<DWORD>(ceil<std::chrono::milliseconds>(deadline - now).count());
            // The 50 ms slices still pass through ProcessPendingMessages on each turn, so the
            // windows keep repainting while a quit is pending.
            if (QuitPending())
                ::Sleep(std::min<DWORD>(remaining, 50));  // a quit wakes every wait: do not spin on it
            else
                MsgWaitForMultipleObjects(0, nullptr, FALSE, remaining, QS_ALLINPUT);
        }
    }

private:
    static bool QuitPending() {
        // PM_NOREMOVE leaves the WM_QUIT in the queue, so the message loop that ends the program
        // still finds it.
        MSG message;
        return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    }
};

}  // namespace

// The controls that could start a second run, a report or a drive change while a test runs, in
// the order they are switched.
void TfrmSpeedTest::EnableTestControls(bool enabled) {
    for (WindowedControl* control :
         std::initializer_list<WindowedControl*>{btnClose, btnTestSpeed, btnReport, cmbTintarelDrive})
        control->SetEnabled(enabled);
}

void TfrmSpeedTest::btnTestSpeedClick() {
    // The error is only recorded in the catch, so closing the wait window and re-enabling the
    // controls run once, on both paths, before any dialog.
    std::string failure;
    bool failed = false;
    try {
        WriteLog("btnTestSpeedClick");
        EnableTestControls(false);
        // Clearing first takes the previous run's disk and processor rows out of the lists, so the
        // table holds only this run's rows.
        ClearTestResult();
        const int maximum = kProgressMaximum;
        // Position starts at 1, and each ++position here is one of the extra lines counted in
        // kProgressMaximum. CheckHardDiskSpeed takes position by reference and moves it through
        // the disk test's own steps.
        int position = 1;
        // Stored before the checks because CheckHardDiskSpeed reads sSelectedDrive when it builds
        // its context.
        sSelectedDrive = cmbTintarelDrive->SelectedText();
        const std::string space = CheckHardDiskSpaceAvailability();
        // Anything but "OK" (in any ASCII case) stops the run before measuring. The answer is
        // shown as the reason; an empty answer from a failed check shows only the request to pick
        // another drive.
        if (UpperText(space) != "OK") {
            UI().ShowMessage({space + "\r\nPlease select another drive", "Information", MessageIcon::Information,
                              MessageButtons::Ok});
        } else {
            ShowWaitMessage("", LoadLocalizedText(sCheckingSpeed), true);
            SetWaitProgress(1, maximum, ++position);
            CheckHardDiskSpeed(maximum, position);
            CheckMultiThreadAndCPUPerformance();
            SetWaitProgress(1, maximum, ++position);
            WriteLog("   Write the text in label");
            // Both measurements have appended their rows by now, so the displayed table covers the
            // disk and processor results.
            AddResultRows(*pnlDisplayInfo, *stPCSpeedParameter, *stPCSpeedParameterValue, 50, 50);
            btnReport->SetEnabled(true);
            SetWaitProgress(1, maximum, ++position);
            // ProcessTestResult only logs its own errors, so a failed evaluation still reaches the
            // result page below.
            ProcessTestResult();
            pgResult->SetActivePage(*tabSpeedResult);
            pnlResult->Show();
        }
    } catch (const std::exception& e) {
        failed = true;
        // The text is copied because the exception object ends with the catch block.
        failure = e.what();
    }
    // Whatever happened, the wait ends and the window takes input again.
    CloseWaitMessage();
    EnableTestControls(true);
    // A finished run, or a drive refused for space, ends here; only a caught exception is logged
    // and shown in the error dialog.
    if (!failed) return;
    WriteLog("   " + failure);
    ShowErrorDialog(
        LoadLocalizedText(sCouldNotTestSpeed) + " : " + failure + "\r\n" + LoadLocalizedText(sPleaseGenerateTrace),
        "Rigmeter");
}

void TfrmSpeedTest::ClearTestResult() {
    btnReport->SetEnabled(false);
    lblResult->SetCaption("");
    pnlResult->Hide();
    // The previous verdict's percentage is reset before the evaluation can set a new one.
    iFinalPerc = 0;
    for (Picture* face : {imgExcellent, imgGood, imgNotOk, imgOk, imgPoor}) face->Hide();
    RemoveResultLabels(*pnlDisplayInfo, [this](std::string_view line) { WriteLog(line); });
    ClearMTAndHDFromList();
}

void TfrmSpeedTest::ClearMTAndHDFromList() {
    const LogLine log = [this](const std::string& line) { WriteLog(line); };
    if (!stPCSpeedParameter || !stPCSpeedParameterValue || !stPCSpeedPVSName || !stPCSpeedPercentageValue ||
        !stWindowsListName) {
        log("ClearMTAndHDFromList");
        return;  // start-up failed before the lists were made: there is nothing to remove
    }
    // Row i of the table is entry i of all four lists, so rows are removed from each list
    // together.
    ParameterTable table{*stPCSpeedParameter, *stPCSpeedParameterValue, *stPCSpeedPVSName, *stPCSpeedPercentageValue};
    // An empty Windows index table is the state's sign that there is no index; the shared routine
    // is told which case applies.
    rigmeter::ClearMTAndHDFromList(table, stWindowsListName->empty(), log);
}

void TfrmSpeedTest::ReadHardDiskSpaceRequirements() {
    // The four requirements are copied out, possibly changed from the settings document, and
    // written back. Without RangePVS they are written back unchanged, keeping the defaults.
    FreeSpaceRequirements need{iFreshTintarelFreeSpaceReqd, iFreshDBFreeSpaceReqd, iUpgradeTintarelFreeSpaceReqd,
                               iUpgradeDBFreeSpaceReqd};
    if (RangePVS)
        rigmeter::ReadHardDiskSpaceRequirements(*RangePVS, need, [this](const std::string& line) { WriteLog(line); });
    iFreshTintarelFreeSpaceReqd = need.freshTintarel;
    iFreshDBFreeSpaceReqd = need.freshDB;
    iUpgradeTintarelFreeSpaceReqd = need.upgradeTintarel;
    iUpgradeDBFreeSpaceReqd = need.upgradeDB;
}

int TfrmSpeedTest::GetResultValueFromPVS(const std::string& listName, int value) {
    const LogLine log = [this](const std::string& line) { WriteLog(line); };
    if (!RangePVS) {
        log("GetResultValueFromPVS");
        return 0;  // without a settings file no band can score
    }
    return rigmeter::GetResultValueFromPVS(*RangePVS, listName, value, log);
}

bool TfrmSpeedTest::IsTintarelAlreadyInstalled() {
    const LogLine log = [this](const std::string& line) { WriteLog(line); };
    try {
        // Any exception from making or reading the marker is logged and counts as not installed,
        // so the free-space check still gets an answer.
        const std::unique_ptr<InstallationMarker> marker = InstallationMarkerOfPC();
        return rigmeter::IsTintarelAlreadyInstalled(*marker, log);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        return false;
    }
}

std::string TfrmSpeedTest::CheckHardDiskSpaceAvailability() {
    const LogLine log = [this](const std::string& line) { WriteLog(line); };
    log("CheckHardDiskSpaceAvailability");
    try {
        // Looks the drive up among the drop-down items by text, ignoring case, and converts that
        // item's value. A drive not in the list gives 0.0 free space.
        const FreeSpaceOfDrive freeSpace = [this](const std::string& drive) {
            for (const DropDownItem& item : cmbTintarelDrive->Items())
                if (SameTextIgnoringCase(item.text, drive)) return FreeSpaceFromListValue(item.value);
            return 0.0;
        };
        const std::string selected = cmbTintarelDrive->SelectedText();
        const std::string windowsFolder = GetWindowsDir(false);
        const bool installed = IsTintarelAlreadyInstalled();
        const FreeSpaceRequirements need{iFreshTintarelFreeSpaceReqd, iFreshDBFreeSpaceReqd,
                                         iUpgradeTintarelFreeSpaceReqd, iUpgradeDBFreeSpaceReqd};
        return CheckFreeSpace(selected, windowsFolder, freeSpace, installed, need, log);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        // An empty answer is not "OK", so btnTestSpeedClick refuses the drive instead of
        // measuring.
        return "";
    }
}

void TfrmSpeedTest::CheckHardDiskSpeed(int maximum, int& position) {
    // The four lists are dereferenced unchecked; this is only reached after start-up has made
    // them.
    ParameterTable table{*stPCSpeedParameter, *stPCSpeedParameterValue, *stPCSpeedPVSName, *stPCSpeedPercentageValue};
    DiskTestContext test{table,
                         sSelectedDrive,
                         DiskTestLineBytes(memWriteFile->Lines()),
                         maximum,
                         position,
                         SetWaitProgress,
                         DiskSystem(),
                         Clock(),
                         [this](std::int32_t seconds) { return GetResultValueFromPVS("HardDiskSpeedValues", seconds); },
                         [this](const std::string& line) { WriteLog(line); }};
    rigmeter::CheckHardDiskSpeed(test);
}

void TfrmSpeedTest::CheckMultiThreadAndCPUPerformance() {
    ParameterTable table{*stPCSpeedParameter, *stPCSpeedParameterValue, *stPCSpeedPVSName, *stPCSpeedPercentageValue};
    ProcessorTestContext test{
        table, Clock(), [](std::shared_ptr<WorkerRun> run) { TPCPerformanceThread::Start(std::move(run)); },
        [this](std::int32_t measured) { return GetResultValueFromPVS("MultiThreadValues", measured); },
        [this](const std::string& line) { WriteLog(line); }};
    rigmeter::CheckMultiThreadAndCPUPerformance(test);
}

void TfrmSpeedTest::ProcessTestResult() {
    const LogLine log = [this](const std::string& line) { WriteLog(line); };
    try {
        if (!RangePVS) {
            log("ProcessTestResult");
            // Thrown only to reach the catch below, so a missing settings file is logged like any
            // other evaluation error.
            throw Exception("The settings file is not open");
        }
        ParameterTable table{*stPCSpeedParameter, *stPCSpeedParameterValue, *stPCSpeedPVSName,
                             *stPCSpeedPercentageValue};
        FormEvaluationView view(*this);
        // A non-empty Windows index table tells the evaluation there are index values to include.
        // The evaluation shows the verdict and faces through the window via FormEvaluationView.
        TestEvaluation evaluation(*RangePVS, table, !stWindowsListName->empty(), OperatingSystem(), iFinalPerc, view,
                                  log);
        evaluation.ProcessTestResult();
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());  // the evaluation's own errors never reach the test run
    }
}

std::unique_ptr<InstallationMarker> TfrmSpeedTest::InstallationMarkerOfPC() {
    return std::make_unique<RegistryInstallationMarker>();
}

DiskTestSystem& TfrmSpeedTest::DiskSystem() {
    // A function-local static is built on the first call and shared by every run for the rest of
    // the process.
    static Win32DiskTestSystem system;
    return system;
}

TestClock& TfrmSpeedTest::Clock() {
    static MessageDispatchingClock clock;
    return clock;
}

// The operating-system information is gathered again on every call; nothing is cached.
TOS TfrmSpeedTest::OperatingSystem() { return GetOsInfo(); }

}  // namespace rigmeter
