// The console tool's start-up gathering: the run log, the settings file, the system information,
// the performance index and the security products, each query with a time limit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/check_result.h"
#include "pcinfo/perf_index.h"
#include "pcinfo/system_info.h"
#include "security/security_centre.h"
#include "speedtest/check_run.h"
#include "support/run_log.h"
#include "support/run_log_win32.h"

namespace rigmeter {

// Start-up as the console takes it: nobody to ask, the facts into the result. Lives for one
// command, with the log it writes to.
class ConsoleSession final : public StartupSteps {
public:
    // Without a settings file (info) start-up opens none.
    // `showError` shows each error of the result when it arises (on stderr), so that no exit code
    // 4 comes without its reason.
    ConsoleSession(std::optional<std::string> settingsFile, std::function<void(const std::string&)> showError);
    void WriteLog(const std::string& line);
    // An error of the result: kept in it and shown at once.
    void AddError(const std::string& error);

    // The day's run log in the temporary folder, as the window starts it.
    void StartLog();
    // The shared start-up; raises what a step raises (settingsError tells the settings file's).
    void Gather();

    void AskToCloseOtherApplications() override {}
    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile() override;
    void Log(const std::string& line) override { WriteLog(line); }
    // Raises when the system information cannot be read.
    SystemInformation QuerySystemInformation() override;
    // Each with a time limit: one that runs out is an error of the result and finds nothing.
    PerformanceIndex QueryPerformanceIndex(const TOS& os) override;
    SecurityFindings QuerySecurityProducts() override;
    void ShowSystemInformation(const SystemInformation& info) override;
    void ShowPerformanceIndex(const PerformanceIndex& index) override;
    void ShowSecurityProducts(const SecurityFindings& security) override;

    CheckRunState state;
    CheckResult result;
    bool queryTimedOut = false;
    std::optional<std::string> settingsError;  // why the settings file could not be opened

private:
    void WriteLines(const std::vector<std::string>& lines);

    std::optional<std::string> settingsFile_;
    std::function<void(const std::string&)> showError_;
    WindowsRunLogSystem logSystem_;
    RunLog log_;
    std::string logFile_;
};

// The current time in the result's form.
std::string UtcNowText();

}  // namespace rigmeter
