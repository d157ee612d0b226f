// The Speed test result tab: the window's side of the shared check run (its controls, boxes and
// please-wait window), the seams through which the run asks this PC, and the outcome on screen.
#include <algorithm>
#include <chrono>
#include <exception>

#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "pcinfo/os_info.h"
#include "speedtest/check_run.h"
#include "speedtest/disk_write_check_win32.h"
#include "speedtest/filler_text.h"
#include "speedtest/installation_marker_win32.h"
#include "support/folders.h"
#include "ui/result_rows.h"
#include "ui/wait_window.h"

namespace rigmeter {

namespace {

// The run as the window shows it, and the PC as the window's seams give it.
class FormCheckRun final : public CheckRunView, public CheckRunSystem {
public:
    explicit FormCheckRun(TfrmSpeedTest& form) : form_(form), run_(form.State, *this, *this) {}
    CheckOutcome Run() { return run_.Run(); }

    // CheckRunView
    void Log(const std::string& line) override { form_.WriteLog(line); }
    void BeginRun() override { form_.EnableTestControls(false); }
    void EndRun() override {
        CloseWaitMessage();
        form_.EnableTestControls(true);
    }
    void ClearTestResult() override { form_.ClearTestResult(); }
    std::string ChosenDrive() override { return form_.cmbTintarelDrive->SelectedText(); }
    void NotEnoughSpace(const std::string& reason) override {
        form_.UI().ShowMessage(
            {reason + "\r\nPlease select another drive", "Information", MessageIcon::Information, MessageButtons::Ok});
    }
    void ShowParameterRows() override {
        AddResultRows(*form_.pnlDisplayInfo, *form_.stPCSpeedParameter, *form_.stPCSpeedParameterValue, 50, 50);
        form_.btnReport->SetEnabled(true);
    }
    void ShowResult(const CheckOutcome& outcome) override { form_.ShowOutcome(outcome); }
    void RunFailed(const std::string&, const std::string& message) override { ShowErrorDialog(message, "Rigmeter"); }
    void ShowWaitText(const std::string& message) override { ShowWaitMessage("", message, true); }
    void SetProgress(int minimum, int maximum, int position) override { SetWaitProgress(minimum, maximum, position); }
    void WarnFormulaFailed(const std::string& message) override {
        form_.UI().ShowMessage({message, "Warning", MessageIcon::Warning, MessageButtons::Ok});
    }

    // CheckRunSystem
    std::unique_ptr<InstallationMarker> InstallationMarkerOfPC() override { return form_.InstallationMarkerOfPC(); }
    DiskTestSystem& DiskSystem() override { return form_.DiskSystem(); }
    TestClock& Clock() override { return form_.Clock(); }
    TOS OperatingSystem() override { return form_.OperatingSystem(); }
    std::string WindowsFolder() override { return GetWindowsDir(false); }
    std::string DiskLineBytes() override { return DiskTestLineBytes(FillerTextLines()); }
    void StartWorker(std::shared_ptr<WorkerRun> run) override { TPCPerformanceThread::Start(std::move(run)); }

private:
    TfrmSpeedTest& form_;
    CheckRun run_;
};

// The test's clock as the window keeps it: the time of the system clock, and waits that go on
// handling window messages, so that the windows repaint and answer during the processor test's
// waits of up to five minutes (a window that handles nothing for 5 s counts as hung). A close
// asked for meanwhile is postponed by the main window until the run has ended.
class MessageDispatchingClock final : public TestClock {
public:
    std::int64_t Milliseconds() override { return SystemClock().Milliseconds(); }
    void Sleep(int milliseconds) override {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
        for (;;) {
            ProcessPendingMessages();
            const auto now = steady_clock::now();
            if (now >= deadline) return;
            // Rounded up, so the wait never ends early.
            const DWORD remaining = static_cast<DWORD>(ceil<std::chrono::milliseconds>(deadline - now).count());
            if (QuitPending())
                ::Sleep(std::min<DWORD>(remaining, 50));  // a quit wakes every wait: do not spin on it
            else
                MsgWaitForMultipleObjects(0, nullptr, FALSE, remaining, QS_ALLINPUT);
        }
    }

private:
    static bool QuitPending() {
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
    CheckOutcome outcome = FormCheckRun(*this).Run();
    // A run that stopped at the free-space check or failed leaves nothing to report but its rows.
    outcome_ = std::move(outcome);
}

// The face and sentence of a verdict that stands; otherwise why there is none, and no face.
void TfrmSpeedTest::ShowOutcome(const CheckOutcome& outcome) {
    pgResult->SetActivePage(*tabSpeedResult);
    const std::optional<Verdict> verdict = outcome.StandingVerdict();
    Picture* const faces[] = {imgNotOk, imgPoor, imgOk, imgGood, imgExcellent};
    if (verdict && verdict->index >= 1 && verdict->index <= 5) faces[verdict->index - 1]->Show();
    lblResult->SetCaption(OutcomeText(outcome));
    pnlResult->Show();
    std::vector<std::string> units;
    for (const ParameterRow& row : outcome.rows) units.push_back(RowUnit(outcome, row.settingsKey));
    AddUnitCells(*pnlDisplayInfo, units, 50, 50);
    if (!outcome.advice) return;
    std::string advice;
    for (const std::string& sentence : AdviceSentences(*outcome.advice))
        advice += (advice.empty() ? "" : "\r\n") + sentence;
    memAdvice->SetText(advice);
    memAdvice->Show();
}

void TfrmSpeedTest::ClearTestResult() {
    btnReport->SetEnabled(false);
    lblResult->SetCaption("");
    pnlResult->Hide();
    memAdvice->Hide();
    memAdvice->SetText("");
    iFinalPerc = 0;
    outcome_.reset();
    for (Picture* face : {imgExcellent, imgGood, imgNotOk, imgOk, imgPoor}) face->Hide();
    RemoveResultLabels(*pnlDisplayInfo, [this](std::string_view line) { WriteLog(line); });
    ClearMTAndHDFromList(State, [this](const std::string& line) { WriteLog(line); });
}

std::unique_ptr<InstallationMarker> TfrmSpeedTest::InstallationMarkerOfPC() {
    return std::make_unique<RegistryInstallationMarker>();
}

DiskTestSystem& TfrmSpeedTest::DiskSystem() {
    static Win32DiskTestSystem system;
    return system;
}

TestClock& TfrmSpeedTest::Clock() {
    static MessageDispatchingClock clock;
    return clock;
}

TOS TfrmSpeedTest::OperatingSystem() { return GetOsInfo(); }

}  // namespace rigmeter
