/*
 * Carries out the console's start-up steps. The session is a StartupSteps, and Gather hands it to
 * GatherStartup, which calls back into OpenSettingsFile, the Query methods and the Show methods;
 * each Show copies its findings into the public result. Errors go both into result.errors and to
 * the showError callback. StartLog sets the log file that every later WriteLog uses, so it comes
 * before Gather. The performance index and security queries run under RunWithTimeLimit and gather
 * their log lines in a Logged value, so only an answer that arrived in time reaches the log.
 */
#include "cli/console_facts_win32.h"

#include <windows.h>

#include <ctime>

#include "cli/time_limit.h"
#include "pcinfo/os_name.h"
#include "pcinfo/pc_system.h"
#include "security/product_state.h"
#include "speedtest/settings_file.h"
#include "support/date_time.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/local_time.h"
#include "support/program.h"
#include "support/sha256.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// A query's answer and the log lines it wrote, handed over once it is done: a query left behind
// after its time ran out must not write into the log any more.
template <typename T>
struct Logged {
    T value;
    std::vector<std::string> lines;
};

struct SecurityAnswer {
    SecurityFindings found;
    std::string statesError;  // why the products' states could not be read
};

// For a limit of 10 s, "Security centre" gives "Security centre: timed out after 10 s".
std::string TimedOutText(const std::string& what) {
    return what + ": timed out after " + std::to_string(kQueryTimeLimit.count()) + " s";
}

}  // namespace

std::string UtcNowText() { return IsoUtcText(UtcSecondsNow()); }

ConsoleSession::ConsoleSession(std::optional<std::string> settingsFile,
                               std::function<void(const std::string&)> showError)
    : settingsFile_(std::move(settingsFile)), showError_(std::move(showError)), log_(logSystem_) {}

void ConsoleSession::WriteLog(const std::string& line) { log_.WriteLog(logFile_, line); }

// The error is kept in the result first; without a showError callback it is only kept.
void ConsoleSession::AddError(const std::string& error) {
    result.errors.push_back(error);
    if (showError_) showError_(error);
}

void ConsoleSession::WriteLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) WriteLog(line);
}

void ConsoleSession::StartLog() {
    logFile_ = TodaysLogFile(logSystem_);
    log_.StartLog(logFile_);
}

void ConsoleSession::Gather() {
    result.computer = LocalComputerName();
    GatherStartup(state, *this);
}

// Without a settings file, as in the info command, nothing is opened and nullptr goes back. A
// failure to open is recorded in settingsError before it is rethrown, so Gather's caller can tell
// a settings failure from a system-information one.
std::shared_ptr<TQvXMLBrowser> ConsoleSession::OpenSettingsFile() {
    if (!settingsFile_) return nullptr;
    std::shared_ptr<TQvXMLBrowser> settings;
    try {
        settings = OpenSettingsDocument(*settingsFile_);
    } catch (const std::exception& e) {
        settingsError = e.what();
        throw;
    }
    // The result names the settings that rated it by their bytes.
    std::string bytes;
    // The hash comes from a second read of the file; if that read fails, settingsSha256 is left as
    // it was and the opened settings are still returned.
    if (ReadWholeFile(*settingsFile_, bytes)) result.settingsSha256 = Sha256Hex(bytes);
    return settings;
}

SystemInformation ConsoleSession::QuerySystemInformation() {
    return GetPCInfo(*MakeWindowsPcSystem(), [this](const std::string& line) { WriteLog(line); });
}

void ConsoleSession::ShowSystemInformation(const SystemInformation& info) {
    result.os = info.os;
    // The Windows name comes from a query of its own, not from info.
    result.osName = WindowsName(QueryOsNameFacts());
    // The ten caption rows are copied in this fixed order; the drive lists stay in state, not in
    // the result.
    for (const CaptionValue* row :
         {&info.operatingSystem, &info.osLanguage, &info.processor, &info.numberOfCores, &info.totalMemory,
          &info.availableMemory, &info.allocatedMemory, &info.displayMode, &info.userRights, &info.freeHardDiskSpace})
        result.system.push_back({row->caption, row->value});
}

PerformanceIndex ConsoleSession::QueryPerformanceIndex(const TOS& os) {
    const TimedAnswer<Logged<PerformanceIndex>> answer = RunWithTimeLimit<Logged<PerformanceIndex>>(
        [os] {
            Logged<PerformanceIndex> logged;
            logged.value = GetKeyValuesFromWindowsExperienceIndex(
                os, *MakeWindowsAssessmentStore(),
                [&logged](const std::string& line) { logged.lines.push_back(line); });
            return logged;
        },
        kQueryTimeLimit);
    // The query's own lines are dropped on a timeout, so the error is logged here. queryTimedOut
    // lets the run's exit code account for it, and the caller gets an empty index.
    if (answer.timedOut) {
        queryTimedOut = true;
        AddError(TimedOutText("Windows performance index"));
        WriteLog("   Error :" + result.errors.back());
        return {};
    }
    if (!answer.value) return {};  // the query logs its own errors and never raises
    // Written only now, after the answer arrived in time, in the order the query produced them.
    WriteLines(answer.value->lines);
    return answer.value->value;
}

void ConsoleSession::ShowPerformanceIndex(const PerformanceIndex& index) {
    for (const CaptionValue& score : index.windowsIndex)
        result.performanceIndex.push_back({score.caption, score.value});
}

SecurityFindings ConsoleSession::QuerySecurityProducts() {
    const TimedAnswer<Logged<SecurityAnswer>> answer = RunWithTimeLimit<Logged<SecurityAnswer>>(
        [] {
            Logged<SecurityAnswer> logged;
            const std::unique_ptr<SecurityCentre> centre = MakeWindowsSecurityCentre();
            logged.value.found.tab = GetAntiVirusInstallationInfo(
                *centre, [&logged](const std::string& line) { logged.lines.push_back(line); });
            // A failure to read the products' states is caught inside the worker, so the tab's
            // findings still come back.
            try {
                logged.value.found.products = QueryProductStates(*centre);
            } catch (const std::exception& e) {
                logged.value.statesError = e.what();
            }
            return logged;
        },
        kQueryTimeLimit);
    if (answer.timedOut) {
        queryTimedOut = true;
        AddError(TimedOutText("Security centre"));
        WriteLog("   Error :" + result.errors.back());
        return {};
    }
    if (!answer.value) return {};  // the tab's query logs its own errors and never raises
    WriteLines(answer.value->lines);
    // A warning rather than an error, so it does not count in result.errors or the exit code.
    if (!answer.value->value.statesError.empty())
        result.warnings.push_back("Security centre: " + answer.value->value.statesError);
    return answer.value->value.found;
}

// Only the products go into the result; the tab is not kept.
void ConsoleSession::ShowSecurityProducts(const SecurityFindings& security) { result.security = security.products; }

}  // namespace rigmeter
