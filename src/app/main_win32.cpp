// Program entry: the main window with its own task-bar button, the start-up error dialog, and
// the message loop until the main window closes.
#include <windows.h>

#include <commctrl.h>

#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "speedtest/multithread_performance.h"
#include "support/run_log_win32.h"
#include "ui/graphics.h"
#include "ui/user_interface_win32.h"
#include "ui/wait_window.h"

namespace {

// A stopped worker ends after its current row: a few milliseconds.
constexpr int kWorkersAtCloseWaitMs = 5000;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace rigmeter;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    GdiplusSession gdiplus;
    WindowsUserInterface ui;
    WindowsRunLogSystem logSystem;
    int exitCode = 0;
    {
        TfrmSpeedTest frmSpeedTest(ui, logSystem);
        ui.SetDialogOwner(frmSpeedTest.Handle());
        frmErrorDialog = std::make_unique<TfrmErrorDialog>(frmSpeedTest.Handle());
        frmSpeedTest.ShowMainWindow();
        exitCode = RunMessageLoop();
        StopPerformanceWorkers();  // none should be left; any that is ends before the program does
        WaitForPerformanceWorkers(kWorkersAtCloseWaitMs);
        frmSpeedTest.ReleaseSharedState();
        CloseWaitMessage();
        frmErrorDialog.reset();
    }
    return exitCode;
}
