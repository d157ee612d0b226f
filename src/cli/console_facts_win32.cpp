#include "cli/console_facts_win32.h"

#include <windows.h>

#include <ctime>

#include "app/date_time.h"
#include "app/settings_file.h"
#include "cli/time_limit.h"
#include "pcinfo/os_name.h"
#include "pcinfo/pc_system.h"
#include "security/product_state.h"
#include "support/folders.h"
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
    SecurityProductsTab tab;
    std::vector<SecurityProductGroup> groups;
    std::string statesError;  // why the products' states could not be read
};

std::string TimedOutText(const std::string& what) {
    return what + ": timed out after " + std::to_string(kQueryTimeLimit.count()) + " s";
}

}  // namespace

std::string ProgramFileName() {
    std::wstring name(32768, L'\0');
    name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
    return Utf8(name);
}

std::string ProgramVersion() {
    const std::wstring file = Wide(ProgramFileName());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return "";
    std::string data(size, '\0');
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return "";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return "";
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::string UtcNowText() { return IsoUtcText(static_cast<std::int64_t>(std::time(nullptr))); }

ConsoleSession::ConsoleSession(std::optional<std::string> settingsFile)
    : settingsFile_(std::move(settingsFile)), log_(logSystem_) {}

void ConsoleSession::WriteLog(const std::string& line) { log_.WriteLog(logFile_, line); }

void ConsoleSession::WriteLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) WriteLog(line);
}

void ConsoleSession::StartLog() {
    try {
        const std::string date = FormatCompactDate(logSystem_.Now());
        logFile_ = MapToSharedDataPath(AddBackslash(GetWinTempDirLE()) + "Rigmeter" + date + ".log", false);
    } catch (const std::exception&) {
        logFile_.clear();  // the log is then kept in memory only, as the window does
    }
    log_.StartLog(logFile_);
}

void ConsoleSession::Gather() {
    result.computer = LocalComputerName();
    GatherStartup(state, *this);
}

std::shared_ptr<TQvXMLBrowser> ConsoleSession::OpenSettingsFile() {
    if (!settingsFile_) return nullptr;
    try {
        return OpenSettingsDocument(*settingsFile_);
    } catch (const std::exception& e) {
        settingsError = e.what();
        throw;
    }
}

void ConsoleSession::ReadHardDiskSpaceRequirements() {
    state.ReadHardDiskSpaceRequirements([this](const std::string& line) { WriteLog(line); });
}

void ConsoleSession::GetAndDisplayPCInfo() {
    info = GetPCInfo(*MakeWindowsPcSystem(), [this](const std::string& line) { WriteLog(line); });
    result.os = info.os;
    result.osName = WindowsName(QueryOsNameFacts());
    for (const CaptionValue* row :
         {&info.operatingSystem, &info.osLanguage, &info.processor, &info.numberOfCores, &info.totalMemory,
          &info.availableMemory, &info.allocatedMemory, &info.displayMode, &info.userRights, &info.freeHardDiskSpace})
        result.system.push_back({row->caption, row->value});
    for (const ParameterRow& row : info.parameterRows)
        state.AppendRow(row.name, row.value, row.settingsKey, row.percentage);
}

void ConsoleSession::GetKeyValuesFromWindowsExperienceIndex() {
    const TOS os = info.os;
    const TimedAnswer<Logged<PerformanceIndex>> answer = RunWithTimeLimit<Logged<PerformanceIndex>>(
        [os] {
            Logged<PerformanceIndex> logged;
            logged.value = rigmeter::GetKeyValuesFromWindowsExperienceIndex(
                os, *MakeWindowsAssessmentStore(),
                [&logged](const std::string& line) { logged.lines.push_back(line); });
            return logged;
        },
        kQueryTimeLimit);
    if (answer.timedOut) {
        queryTimedOut = true;
        result.errors.push_back(TimedOutText("Windows performance index"));
        WriteLog("   Error :" + result.errors.back());
        return;
    }
    if (!answer.value) return;  // the query logs its own errors and never raises
    WriteLines(answer.value->lines);
    for (const CaptionValue& score : answer.value->value.windowsIndex) {
        state.stWindowsListName->push_back(score.caption);
        state.stWindowsListValue->push_back(score.value);
        result.performanceIndex.push_back({score.caption, score.value});
    }
    for (const ParameterRow& row : answer.value->value.parameterRows)
        state.AppendRow(row.name, row.value, row.settingsKey, row.percentage);
}

void ConsoleSession::DisplayAntiVirusInstallationInfo() {
    const TimedAnswer<Logged<SecurityAnswer>> answer = RunWithTimeLimit<Logged<SecurityAnswer>>(
        [] {
            Logged<SecurityAnswer> logged;
            const std::unique_ptr<SecurityCentre> centre = MakeWindowsSecurityCentre();
            logged.value.tab = GetAntiVirusInstallationInfo(
                *centre, [&logged](const std::string& line) { logged.lines.push_back(line); });
            try {
                logged.value.groups = QueryProductStates(*centre);
            } catch (const std::exception& e) {
                logged.value.statesError = e.what();
            }
            return logged;
        },
        kQueryTimeLimit);
    if (answer.timedOut) {
        queryTimedOut = true;
        result.errors.push_back(TimedOutText("Security centre"));
        WriteLog("   Error :" + result.errors.back());
        return;
    }
    if (!answer.value) return;  // the tab's query logs its own errors and never raises
    WriteLines(answer.value->lines);
    securityTab = answer.value->value.tab;
    result.security = answer.value->value.groups;
    if (!answer.value->value.statesError.empty())
        result.warnings.push_back("Security centre: " + answer.value->value.statesError);
}

}  // namespace rigmeter
