// Helper program of the run log's tests: one run that writes its lines to a log file while other
// runs write theirs. Usage: app_log_writer_probe LOGFILE TAG LINES READY START
// It starts its log, releases the semaphore READY, waits (at most 60 s) for the event START, then
// writes LINES lines "TAG n". Exit code 0 when file writing stayed on, 1 otherwise, 2 on bad use.
#include <windows.h>

#include <string>

#include "support/run_log.h"
#include "support/run_log_win32.h"
#include "support/win32_text.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) return 2;
    rigmeter::WindowsRunLogSystem system;
    rigmeter::RunLog log(system);
    std::string path = rigmeter::Utf8(argv[1]);
    const std::string tag = rigmeter::Utf8(argv[2]);
    const int lines = std::stoi(argv[3]);
    const HANDLE ready = OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, argv[4]);
    const HANDLE start = OpenEventW(SYNCHRONIZE, FALSE, argv[5]);
    if (!ready || !start) return 2;
    log.StartLog(path);
    ReleaseSemaphore(ready, 1, nullptr);
    if (WaitForSingleObject(start, 60000) != WAIT_OBJECT_0) return 2;
    for (int i = 1; i <= lines; ++i) log.WriteLog(path, tag + " " + std::to_string(i));
    return path.empty() ? 1 : 0;
}
