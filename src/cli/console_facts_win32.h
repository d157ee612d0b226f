// The console tool's start-up gathering: the run log, the settings file, the system information,
// the performance index and the security products, each query with a time limit.
#pragma once

#include <memory>
#include <string>

#include "app/run_log.h"
#include "app/run_log_win32.h"
#include "cli/check_result.h"
#include "pcinfo/perf_index.h"
#include "pcinfo/system_info.h"
#include "security/security_centre.h"
#include "speedtest/test_run.h"

namespace rigmeter {

// What start-up gathered, and the log it wrote to; lives for one command.
class ConsoleSession {
public:
    ConsoleSession();
    void WriteLog(const std::string& line);

    // The day's run log in the temporary folder, as the window starts it.
    void StartLog();
    // Opens the settings file and reads the free-space requirements; raises when the file
    // cannot be opened or read.
    void OpenSettings(const std::string& fileName, TestRun& run);
    // The system information, performance index and security products, into the state and the
    // result. An error in the system information raises; a query that runs out of time is an
    // error of the result.
    void GatherFacts();

    TestRunState state;
    CheckResult result;
    SystemInformation info;
    SecurityProductsTab securityTab;
    bool queryTimedOut = false;

private:
    void GatherPerformanceIndex();
    void GatherSecurityProducts();
    void WriteLines(const std::vector<std::string>& lines);

    WindowsRunLogSystem logSystem_;
    RunLog log_;
    std::string logFile_;
};

// The version of the version resource ("1.0.0.0"); "" without one.
std::string ProgramVersion();
// The program file's full path.
std::string ProgramFileName();
// The current time in the result's form.
std::string UtcNowText();

}  // namespace rigmeter
