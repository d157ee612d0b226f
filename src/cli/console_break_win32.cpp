#include "cli/console_break_win32.h"

#include <windows.h>

#include "speedtest/multithread_performance.h"

namespace rigmeter {

namespace {

// A stopped worker ends after its current row: a few milliseconds.
constexpr int kWorkersWaitMs = 3000;

// Runs on a thread of its own that the system starts for the event, while the main thread goes on
// with the test. The program ends here without its exit routines: the main thread may be anywhere
// in the test, and nothing it holds needs more than the system's own clean-up (the run log is
// complete after every line, the scratch file is deleted when its handle closes).
BOOL WINAPI OnConsoleBreak(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    StopPerformanceWorkers();
    WaitForPerformanceWorkers(kWorkersWaitMs);
    static const char kMessage[] = "Stopped: the test was interrupted; nothing is left on the drive\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), kMessage, sizeof kMessage - 1, &written, nullptr);
    TerminateProcess(GetCurrentProcess(), kExitBreak);
    return TRUE;
}

}  // namespace

void InstallConsoleBreakHandler() { SetConsoleCtrlHandler(OnConsoleBreak, TRUE); }

}  // namespace rigmeter
