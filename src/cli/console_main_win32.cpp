// rigmeter-cli: the compatibility check without a window. It gathers what the window's start-up
// gathers, runs the same test and rating, and answers with texts, a JSON result and an exit code.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "app/main_form.h"
#include "app/settings_file.h"
#include "cli/cli_options.h"
#include "cli/console_break_win32.h"
#include "cli/console_facts_win32.h"
#include "cli/tool_commands.h"
#include "errors/trace_package.h"
#include "pcinfo/os_info.h"
#include "report/report.h"
#include "report/save_report.h"
#include "speedtest/disk_write_check_win32.h"
#include "speedtest/installation_marker_win32.h"
#include "support/folders.h"
#include "support/local_time.h"
#include "support/qvxml.h"
#include "support/strings.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(' ');
    return begin == std::string::npos ? "" : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// A line to a console window as UTF-16, whatever its code page; to a pipe or file as UTF-8.
void WriteLine(DWORD stream, const std::string& text) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = Wide(text + "\n");
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    const std::string line = text + "\n";
    WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// Texts for a person go to stderr, results to stdout.
void Err(const std::string& text) { WriteLine(STD_ERROR_HANDLE, text); }
void Out(const std::string& text) { WriteLine(STD_OUTPUT_HANDLE, text); }

// The test run as the console shows it: phases and the disk test's percentage on stderr, the
// rows on stdout, and every box's text on stderr and in the result.
class ConsoleTestRun final : public TestRunView, public TestRunSystem {
public:
    explicit ConsoleTestRun(ConsoleSession& session) : session_(session), run_(session.state, *this, *this) {}
    TestRun& Run() { return run_; }
    void SetDrive(char drive) { drive_ = std::string(1, drive); }

    std::optional<int> verdictIndex;
    std::string verdictText;
    bool verdictShown = false;
    std::optional<std::string> notEnoughSpace;
    bool failed = false;
    bool upgrade = false;

    void Log(const std::string& line) override {
        session_.WriteLog(line);
        if (line == "   bUpgrade") upgrade = true;
        if (line == "CheckHardDiskSpeed") inDiskTest_ = true;
        if (line == "CheckMultiThreadAndCPUPerformance") inDiskTest_ = false;
        static constexpr std::pair<const char*, const char*> kPhases[] = {
            {"CheckHardDiskSpaceAvailability", "Checking the free space"},
            {"CheckHardDiskSpeed", "Testing the disk write speed"},
            {"CheckMultiThreadAndCPUPerformance", "Testing the processor"},
            {"ProcessTestResult", "Calculating the result"},
        };
        for (const auto& [logged, phase] : kPhases)
            if (line == logged) Err(std::string(phase) + (line == kPhases[0].first ? " on drive " + drive_ : ""));
    }
    void BeginRun() override {}
    void EndRun() override {}
    void ClearTestResult() override { run_.ClearMTAndHDFromList(); }
    std::string ChosenDrive() override { return drive_; }
    void NotEnoughSpace(const std::string& reason) override {
        notEnoughSpace = reason.empty() ? "The free space could not be checked" : reason;
        Err(*notEnoughSpace);
    }
    void ShowParameterRows() override {}
    void ShowResult() override {}
    void RunFailed(const std::string& error, const std::string&) override {
        failed = true;
        session_.result.errors.push_back("The test could not be done: " + error);
        Err(session_.result.errors.back());
    }
    void ShowWaitText(const std::string&) override {}
    void SetProgress(int, int maximum, int position) override {
        if (!inDiskTest_ || maximum != kTestProgressMaximum) return;
        const int percent = static_cast<int>(static_cast<long long>(position) * 100 / maximum);
        if (percent / 10 == shownTenth_) return;
        shownTenth_ = percent / 10;
        Err("Disk test " + std::to_string(shownTenth_ * 10) + "%");
    }
    void WarnFormulaFailed(const std::string& message) override {
        session_.result.warnings.push_back(message);
        Err(message);
    }
    void ShowVerdictPicture(std::optional<int> index) override {
        verdictShown = true;
        verdictIndex = index;
    }
    void SetVerdictText(const std::string& text) override { verdictText = text; }

    std::unique_ptr<InstallationMarker> InstallationMarkerOfPC() override {
        return std::make_unique<RegistryInstallationMarker>();
    }
    DiskTestSystem& DiskSystem() override { return disk_; }
    TestClock& Clock() override { return SystemClock(); }
    TOS OperatingSystem() override { return GetOsInfo(); }
    std::string WindowsFolder() override { return GetWindowsDir(false); }
    double FreeSpaceOf(const std::string& drive) override {
        for (const DriveListItem& item : session_.info.drives.items)
            if (SameTextIgnoringCase(item.shown, drive)) return FreeSpaceFromListValue(item.stored);
        return 0.0;
    }
    std::string DiskLineBytes() override { return DiskTestLineBytes(FillerTextLines()); }
    void StartWorker(std::shared_ptr<WorkerRun> run) override { TPCPerformanceThread::Start(std::move(run)); }

private:
    ConsoleSession& session_;
    std::string drive_;
    TestRun run_;
    Win32DiskTestSystem disk_;
    bool inDiskTest_ = false;
    int shownTenth_ = 0;
};

int UsageError(const std::string& error) {
    Err(error);
    Err(UsageText());
    return kExitUsage;
}

// The program file's folder, with its trailing backslash.
std::string ProgramFolder() {
    const std::string program = ProgramFileName();
    return program.substr(0, program.find_last_of('\\') + 1);
}

std::string ShortDateToday() {
    wchar_t buffer[128];
    const int length =
        GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, 128, nullptr);
    return length > 1 ? Utf8(std::wstring_view(buffer, static_cast<std::size_t>(length - 1))) : "";
}

// What the window's report copies from its labels, taken from what the console gathered.
ReportSource ConsoleReportSource(const ConsoleSession& session, const std::string& verdictText) {
    const SystemInformation& info = session.info;
    ReportSource source;
    source.computerName = session.result.computer;
    source.dateText = ShortDateToday();
    source.resultCaption = verdictText;
    source.finalPercentage = session.state.iFinalPerc;
    source.parameters = *session.state.stPCSpeedParameter;
    source.parameterValues = *session.state.stPCSpeedParameterValue;
    source.percentages = *session.state.stPCSpeedPercentageValue;
    const CaptionValue* rows[] = {&info.operatingSystem, &info.osLanguage,  &info.processor,
                                  &info.numberOfCores,   &info.totalMemory, &info.availableMemory,
                                  &info.allocatedMemory, &info.displayMode, &info.userRights};
    for (std::size_t i = 0; i < source.systemInformation.size(); ++i)
        source.systemInformation[i] = {rows[i]->caption, rows[i]->value};
    source.freeHardDiskSpaceCaption = info.freeHardDiskSpace.caption;
    for (const FixedDrive& drive : info.fixedDrives)
        source.fixedDrives.push_back({drive.letter, drive.freeBytesForUser});
    for (std::size_t i = 0; i < session.state.stWindowsListName->size(); ++i) {
        source.performanceIndexLabels.push_back(session.state.stWindowsListName->at(i));
        source.performanceIndexLabels.push_back(session.state.stWindowsListValue->at(i));
    }
    for (const SecurityRow& row : session.securityTab.rows) {
        std::vector<std::string>& group = row.group == SecurityGroup::antiVirus     ? source.antiVirus
                                          : row.group == SecurityGroup::antiSpyware ? source.antiSpyware
                                                                                    : source.firewall;
        group.push_back(row.text);
    }
    return source;
}

// Writes the JSON result where the options say; false (with the reason on stderr) when it could
// not be written.
bool WriteJson(const CliOptions& options, const CheckResult& result) {
    if (!options.jsonFile) return true;
    if (*options.jsonFile == "-") {
        Out(ResultJson(result, true));
        return true;
    }
    std::ofstream file(std::filesystem::path(Wide(*options.jsonFile)), std::ios::binary | std::ios::trunc);
    file << ResultJson(result, false) << '\n';
    file.close();
    if (file) return true;
    Err("The result could not be written to " + *options.jsonFile);
    return false;
}

// Runs `write` and turns a failure into an error of the result.
bool TryOutput(CheckResult& result, const std::string& what, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        result.errors.push_back(what + " could not be written: " + e.what());
        Err(result.errors.back());
        return false;
    }
}

void PrintFacts(const CheckResult& result) {
    Out("Computer: " + result.computer);
    Out("Windows: " + (result.osName.empty() ? result.os.description : result.osName));
    for (const NamedValue& row : result.system) Out(row.name + ": " + row.value);
    for (const NamedValue& row : result.performanceIndex) Out(row.name + ": " + row.value);
    for (const SecurityProductGroup& group : result.security)
        for (const SecurityProductStatus& product : group.products)
            Out(group.group + ": " + product.name +
                (product.enabled
                     ? (*product.enabled ? " (on" : " (off") +
                           std::string(product.definitionsUpToDate.value_or(false) ? ", up to date)" : ", out of date)")
                     : ""));
}

int InfoCommand(const CliOptions& options) {
    ConsoleSession session(std::nullopt);
    session.result.toolVersion = ProgramVersion();
    session.result.startedUtc = UtcNowText();
    session.StartLog();
    session.WriteLog("rigmeter-cli info");
    try {
        session.Gather();
    } catch (const std::exception& e) {
        session.WriteLog(std::string("   Error :") + e.what());
        session.result.errors.push_back(std::string("The system information could not be read: ") + e.what());
        Err(session.result.errors.back());
    }
    session.result.finishedUtc = UtcNowText();
    const bool toStdout = options.jsonFile && *options.jsonFile == "-";
    if (!toStdout) PrintFacts(session.result);
    return WriteJson(options, session.result) ? kExitReady : kExitOutput;
}

// The drive the window would choose: the first in its drive list.
std::optional<char> DefaultDrive(const SystemInformation& info) {
    if (info.drives.selectedItem < 0) return std::nullopt;
    return ParseDriveLetter(info.drives.items.at(static_cast<std::size_t>(info.drives.selectedItem)).shown);
}

bool IsFixedDrive(const SystemInformation& info, char drive) {
    for (const FixedDrive& fixed : info.fixedDrives)
        if (fixed.letter == drive) return true;
    return false;
}

// The free-space figures as the check compared them.
FreeSpaceResult FreeSpaceFigures(ConsoleTestRun& console, TestRunState& state, const std::string& drive) {
    const FreeSpaceRequirements need = state.Requirements();
    const bool sameDrive = SameTextIgnoringCase(console.WindowsFolder().substr(0, 1), drive);
    FreeSpaceResult space;
    space.upgrade = console.upgrade;
    const int tintarel = space.upgrade ? need.upgradeTintarel : need.freshTintarel;
    const int database = space.upgrade ? need.upgradeDB : need.freshDB;
    space.neededGB = sameDrive ? tintarel + database : tintarel;
    space.availableGB = console.FreeSpaceOf(drive);
    space.enough = !console.notEnoughSpace;
    space.answer = console.notEnoughSpace.value_or("OK");
    return space;
}

void CollectTestResult(ConsoleTestRun& console, ConsoleSession& session, const std::string& drive) {
    TestResult test;
    test.drive = drive;
    test.freeSpace = FreeSpaceFigures(console, session.state, drive);
    const ParameterTable table = session.state.Table();
    for (std::size_t i = 0; i < table.names.size(); ++i)
        test.parameters.push_back(
            {table.names[i], table.pvsNames[i], table.values[i], SafeStrToFloat(Trimmed(table.percentages[i]))});
    if (console.verdictIndex) {
        test.rating = session.state.iFinalPerc;
        test.verdict = VerdictResult{*console.verdictIndex, console.verdictText};
    }
    session.result.test = test;
}

void PrintTestResult(const TestResult& test) {
    for (const ParameterResult& row : test.parameters)
        Out(row.name + ": " + row.value + " (" + FloatToFixedStr(1, 2, row.percentage) + " %)");
    if (test.rating) Out("Rating: " + std::to_string(*test.rating));
    if (test.verdict) Out("Verdict: Result" + std::to_string(test.verdict->index) + " " + test.verdict->text);
}

bool WriteOutputs(const CliOptions& options, ConsoleSession& session, const std::string& verdictText) {
    bool written = true;
    if (options.reportFile)
        written &= TryOutput(session.result, "The report", [&] {
            session.WriteLog("CreateXLSXReport");
            SaveReportWorkbook(*options.reportFile, ConsoleReportSource(session, verdictText));
        });
    if (options.traceFile)
        written &= TryOutput(session.result, "The trace package", [&] {
            std::vector<std::string> files;
            CollectTraceFiles(files, GetWinTempDirLE(), "Rigmeter*.*");
            BuildTracePackage(*options.traceFile, files);
        });
    session.result.finishedUtc = UtcNowText();
    written &= WriteJson(options, session.result);
    return written;
}

int RunCommand(const CliOptions& options) {
    ConsoleSession session(options.settingsFile.value_or(ProgramFolder() + "rigmeter.pvs"));
    session.result.toolVersion = ProgramVersion();
    session.result.startedUtc = UtcNowText();
    session.StartLog();
    session.WriteLog("rigmeter-cli run");
    Err("Gathering the facts about this PC");
    try {
        session.Gather();
    } catch (const std::exception& e) {
        session.WriteLog(std::string("   Error :") + e.what());
        const bool settings = session.settingsError.has_value();
        session.result.errors.push_back(
            settings ? std::string(e.what()) : std::string("The system information could not be read: ") + e.what());
        Err(session.result.errors.back());
        const bool written = WriteOutputs(options, session, "");
        return !written ? kExitOutput : settings ? kExitSettings : kExitUndetermined;
    }
    const std::optional<char> drive = options.drive ? options.drive : DefaultDrive(session.info);
    if (!drive || !IsFixedDrive(session.info, *drive))
        return UsageError(drive ? std::string("The drive ") + *drive + " is not a fixed drive"
                                : "There is no fixed drive");
    ConsoleTestRun console(session);
    console.SetDrive(*drive);
    const bool quietStdout = options.jsonFile && *options.jsonFile == "-";
    const int fitLine = FitLine(options.fitFrom, *session.state.RangePVS);
    console.Run().Run();
    CollectTestResult(console, session, std::string(1, *drive));
    if (!quietStdout) PrintTestResult(*session.result.test);
    if (console.notEnoughSpace) session.result.errors.push_back(*console.notEnoughSpace);
    if (!console.notEnoughSpace && !console.failed && !console.verdictIndex) {
        session.result.errors.push_back("The test reached no verdict");
        Err(session.result.errors.back());
    }
    RunOutcome outcome{
        console.notEnoughSpace.has_value(), console.failed, console.verdictIndex, session.queryTimedOut, true, fitLine};
    outcome.outputsWritten = WriteOutputs(options, session, console.verdictText);
    return RunExitCode(outcome);
}

// The settings tools and the summary write through the console and replace a target only with a
// complete file; dates are this PC's local time.
ToolIo ConsoleToolIo() {
    return {Out, Err, [](const std::string& target, const FileWriter& write) { SaveFileReplacing(target, write); },
            [](std::time_t moment) { return ToLocalTime(moment); }};
}

std::vector<std::string> Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
    return args;
}

}  // namespace

int ConsoleMain(int argc, wchar_t** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(argc, argv));
    if (!parsed.options) return UsageError(parsed.error);
    const CliOptions& options = *parsed.options;
    try {
        switch (options.command) {
            case CliCommand::help:
                Out(UsageText());
                return kExitReady;
            case CliCommand::version:
                Out("rigmeter-cli " + ProgramVersion());
                return kExitReady;
            case CliCommand::info:
                return InfoCommand(options);
            case CliCommand::run:
                return RunCommand(options);
            case CliCommand::settings:
                return SettingsCommand(options.operands, ConsoleToolIo());
            case CliCommand::summarize:
                return SummarizeCommand(options.operands, ConsoleToolIo());
        }
    } catch (const std::exception& e) {
        Err(std::string("Error: ") + e.what());
        return kExitUndetermined;
    }
    return kExitUsage;
}

}  // namespace rigmeter

int wmain(int argc, wchar_t** argv) {
    // No error box of the system may wait for a person.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    rigmeter::InstallConsoleBreakHandler();
    return rigmeter::ConsoleMain(argc, argv);
}
