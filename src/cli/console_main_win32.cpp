// rigmeter-cli: the compatibility check without a window. It gathers what the window's start-up
// gathers, runs the same test and rating, and answers with texts, a JSON result and an exit code.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "cli/cli_options.h"
#include "cli/console_break_win32.h"
#include "cli/console_facts_win32.h"
#include "cli/run_summary.h"
#include "cli/tool_commands.h"
#include "errors/trace_package.h"
#include "pcinfo/os_info.h"
#include "report/report.h"
#include "report/report_source.h"
#include "report/save_report.h"
#include "speedtest/check_run.h"
#include "speedtest/disk_write_check_win32.h"
#include "speedtest/filler_text.h"
#include "speedtest/installation_marker_win32.h"
#include "speedtest/settings_file.h"
#include "support/errors.h"
#include "support/folders.h"
#include "support/local_time.h"
#include "support/program.h"
#include "support/qvxml.h"
#include "support/safe_text.h"
#include "support/strings.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// A line to a console window as UTF-16, whatever its code page; to a pipe or file as UTF-8. Texts
// from files (names, verdicts) lose their control characters, so none can steer a terminal.
// False when the line could not be written whole.
bool WriteLine(DWORD stream, const std::string& text) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const std::string line = PrintableText(text) + "\n";
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = Wide(line);
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
               written == wide.size();
    }
    return WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
}

// Bytes to stdout as they are (a CSV); raises when they cannot all be written.
void OutBytes(const std::string& bytes) {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw Exception("The output could not be written: " + SystemErrorText(GetLastError()));
}

// Texts for a person go to stderr, results to stdout.
void Err(const std::string& text) { WriteLine(STD_ERROR_HANDLE, text); }
void Out(const std::string& text) { WriteLine(STD_OUTPUT_HANDLE, text); }

// What a command tells a person on stderr: its progress and its problems. Quiet keeps stderr
// empty unless the command fails: progress is dropped and problems wait for the exit code.
class ConsoleText {
public:
    explicit ConsoleText(bool quiet) : quiet_(quiet) {}
    void Progress(const std::string& text) const {
        if (!quiet_) Err(text);
    }
    void Problem(const std::string& text) {
        if (quiet_)
            held_.push_back(text);
        else
            Err(text);
    }
    // Shows the problems held back when the command failed (neither ready nor not ready); gives
    // the exit code.
    int Finish(int exitCode) {
        if (exitCode != kExitReady && exitCode != kExitNotReady)
            for (const std::string& text : held_) Err(text);
        held_.clear();
        return exitCode;
    }

private:
    bool quiet_;
    std::vector<std::string> held_;
};

// The check run as the console shows it: phases and the disk test's percentage on stderr, and
// every box's text on stderr and in the result.
class ConsoleCheckRun final : public CheckRunView, public CheckRunSystem {
public:
    ConsoleCheckRun(ConsoleSession& session, ConsoleText& text, char drive)
        : session_(session), text_(text), drive_(1, drive), run_(session.state, *this, *this) {}
    CheckOutcome Run() { return run_.Run(); }

    void Log(const std::string& line) override { session_.WriteLog(line); }
    void BeginRun() override {}
    void EndRun() override {}
    void ClearTestResult() override { run_.ClearMTAndHDFromList(); }
    std::string ChosenDrive() override { return drive_; }
    void PhaseStarted(CheckPhase phase) override {
        inDiskTest_ = phase == CheckPhase::diskTest;
        switch (phase) {
            case CheckPhase::freeSpace:
                return text_.Progress("Checking the free space on drive " + drive_);
            case CheckPhase::diskTest:
                return text_.Progress("Testing the disk write speed");
            case CheckPhase::processorTest:
                return text_.Progress("Testing the processor");
            case CheckPhase::rating:
                return text_.Progress("Calculating the result");
        }
    }
    void NotEnoughSpace(const std::string& reason) override {
        text_.Problem(reason.empty() ? "The free space could not be checked" : reason);
    }
    void ShowParameterRows() override {}
    void ShowResult(const CheckOutcome&) override {}
    void RunFailed(const std::string& error, const std::string&) override {
        text_.Problem("The test could not be done: " + error);
    }
    void ShowWaitText(const std::string&) override {}
    void SetProgress(int, int maximum, int position) override {
        if (!inDiskTest_ || maximum != kTestProgressMaximum) return;
        const int percent = static_cast<int>(static_cast<long long>(position) * 100 / maximum);
        if (percent / 10 == shownTenth_) return;
        shownTenth_ = percent / 10;
        text_.Progress("Disk test " + std::to_string(shownTenth_ * 10) + "%");
    }
    void WarnFormulaFailed(const std::string& message) override {
        session_.result.warnings.push_back(message);
        text_.Problem(message);
    }

    std::unique_ptr<InstallationMarker> InstallationMarkerOfPC() override {
        return std::make_unique<RegistryInstallationMarker>();
    }
    DiskTestSystem& DiskSystem() override { return disk_; }
    TestClock& Clock() override { return SystemClock(); }
    TOS OperatingSystem() override { return GetOsInfo(); }
    std::string WindowsFolder() override { return GetWindowsDir(false); }
    std::string DiskLineBytes() override { return DiskTestLineBytes(FillerTextLines()); }
    void StartWorker(std::shared_ptr<WorkerRun> run) override { TPCPerformanceThread::Start(std::move(run)); }

private:
    ConsoleSession& session_;
    ConsoleText& text_;
    std::string drive_;
    CheckRun run_;
    Win32DiskTestSystem disk_;
    bool inDiskTest_ = false;
    int shownTenth_ = 0;
};

int UsageError(const std::string& error) {
    Err(error);
    Err(UsageText());
    return kExitUsage;
}

// The report of the console's start-up and run, made as the window makes its own.
ReportSource ConsoleReportSource(ConsoleSession& session, const std::optional<CheckOutcome>& outcome) {
    return MakeReportSource({session.result.computer, ShortDateToday()}, session.state.findings, session.state.Rows(),
                            outcome);
}

// Where the JSON result goes: --json's file or "-" (stdout), or this computer's file in
// --json-dir; none without either.
std::optional<std::string> JsonTarget(const CliOptions& options) {
    if (options.jsonDir) return AddBackslash(*options.jsonDir) + ResultFileName(LocalComputerName());
    return options.jsonFile;
}

// Writes the JSON result to `target`; the reason when it could not be written.
std::optional<std::string> WriteJson(const std::optional<std::string>& target, const CheckResult& result) {
    if (!target) return std::nullopt;
    try {
        if (*target == "-") {
            OutBytes(ResultJson(result, true) + "\n");
            return std::nullopt;
        }
        // Complete or absent: yesterday's result is replaced only by a whole new one.
        SaveFileReplacing(*target, [&](const std::string& path, const std::string&) {
            std::ofstream file(std::filesystem::path(Wide(path)), std::ios::binary | std::ios::trunc);
            file << ResultJson(result, false) << '\n';
            file.close();
            if (!file) throw Exception("the result could not be written");
        });
        return std::nullopt;
    } catch (const std::exception& e) {
        return "The result could not be written to " + *target + ": " + e.what();
    }
}

// Runs `write` and turns a failure into an error of the result.
bool TryOutput(ConsoleSession& session, const std::string& what, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        session.AddError(what + " could not be written: " + e.what());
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

int InfoCommand(const CliOptions& options, ConsoleText& text) {
    ConsoleSession session(std::nullopt, [&text](const std::string& error) { text.Problem(error); });
    session.result.toolVersion = ProgramVersion();
    session.result.startedUtc = UtcNowText();
    session.StartLog();
    session.WriteLog("rigmeter-cli info");
    try {
        session.Gather();
    } catch (const std::exception& e) {
        session.WriteLog(std::string("   Error :") + e.what());
        session.AddError(std::string("The system information could not be read: ") + e.what());
    }
    session.result.finishedUtc = UtcNowText();
    const bool toStdout = options.jsonFile && *options.jsonFile == "-";
    if (!toStdout) PrintFacts(session.result);
    // A query that timed out or failed left facts out: the result is not the whole picture.
    session.result.exitCode = session.result.errors.empty() ? kExitReady : kExitUndetermined;
    if (const std::optional<std::string> failed = WriteJson(options.jsonFile, session.result)) {
        session.AddError(*failed);
        return kExitOutput;
    }
    return session.result.exitCode;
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

// What keeps the run from a verdict, as errors of the result: a drive without room, a run that
// failed, a failed measurement or evaluation, a rating that no verdict covers.
// The run's view showed a failure and a lack of space as they arose; the others are shown here.
void CollectRunErrors(const CheckOutcome& outcome, ConsoleSession& session) {
    if (outcome.Failed())
        session.result.errors.push_back("The test could not be done: " + outcome.failure);
    else if (outcome.LacksSpace())
        session.result.errors.push_back(outcome.freeSpace->answer);
    for (const std::string& reason : outcome.errors) session.AddError(reason);
    // The plain average is no rating the settings' maker asked for: a script must not take it.
    if (outcome.evaluation.formulaFailed)
        session.AddError("The rating formula could not be used; the rating is the plain average");
}

void PrintTestResult(const TestResult& test) {
    for (const ParameterResult& row : test.parameters)
        Out(row.name + ": " + row.value + " (" + FloatToFixedStr(1, 2, row.percentage) + " %)");
    if (test.rating) Out("Rating: " + std::to_string(*test.rating));
    if (test.verdict) Out("Verdict: Result" + std::to_string(test.verdict->index) + " " + test.verdict->text);
    if (test.advice)
        for (const std::string& sentence : AdviceSentences(*test.advice)) Out(sentence);
}

// Writes the report and the trace, then the JSON with the exit code that `exitCode` gives for
// them (whether both were written), then the summary line; gives the exit code.
int FinishRun(const CliOptions& options,
              const std::optional<std::string>& jsonTarget,
              ConsoleSession& session,
              const std::optional<CheckOutcome>& outcome,
              const std::function<int(bool)>& exitCode) {
    bool written = true;
    if (options.reportFile)
        written &= TryOutput(session, "The report", [&] {
            session.WriteLog("CreateXLSXReport");
            SaveReportWorkbook(*options.reportFile, ConsoleReportSource(session, outcome));
        });
    if (options.traceFile)
        written &= TryOutput(session, "The trace package", [&] {
            std::vector<std::string> files;
            CollectTraceFiles(files, GetWinTempDirLE(), "Rigmeter*.*");
            BuildTracePackage(*options.traceFile, files);
        });
    session.result.finishedUtc = UtcNowText();
    session.result.exitCode = exitCode(written);
    if (const std::optional<std::string> failed = WriteJson(jsonTarget, session.result)) {
        session.AddError(*failed);  // for the summary line; the file has none
        session.result.exitCode = kExitOutput;
    }
    if (options.summary && !WriteLine(STD_OUTPUT_HANDLE, SummaryLine(session.result))) {
        session.AddError("The summary line could not be written: " + SystemErrorText(GetLastError()));
        session.result.exitCode = kExitOutput;
    }
    return session.result.exitCode;
}

// Held while a run lasts: a second run on this PC would measure its disk while the first writes.
class SingleRun {
public:
    SingleRun() : mutex_(CreateMutexW(nullptr, TRUE, L"Local\\RigmeterCliRun")) {
        alreadyRunning_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    ~SingleRun() {
        if (mutex_ && !alreadyRunning_) ReleaseMutex(mutex_);
        if (mutex_) CloseHandle(mutex_);
    }
    SingleRun(const SingleRun&) = delete;
    SingleRun& operator=(const SingleRun&) = delete;
    bool AlreadyRunning() const { return alreadyRunning_; }

private:
    HANDLE mutex_;
    bool alreadyRunning_ = false;
};

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Why the run's outputs cannot be written as asked; checked before anything runs.
std::optional<std::string> OutputsProblem(const CliOptions& options,
                                          const std::string& settingsFile,
                                          const std::optional<std::string>& jsonTarget) {
    if (options.jsonDir && !IsFolder(*options.jsonDir))
        return "The folder \"" + *options.jsonDir + "\" for --json-dir does not exist";
    // Two outputs in one file would leave only the last; an output over the settings would lose them.
    return SameFileError({{"--settings", settingsFile},
                          {options.jsonDir ? "--json-dir" : "--json", jsonTarget.value_or("")},
                          {"--report", options.reportFile.value_or("")},
                          {"--trace", options.traceFile.value_or("")}});
}

int RunCommand(const CliOptions& options, ConsoleText& text) {
    const std::string settingsFile = options.settingsFile.value_or(ProgramFolder() + "rigmeter.pvs");
    const std::optional<std::string> jsonTarget = JsonTarget(options);
    if (const std::optional<std::string> problem = OutputsProblem(options, settingsFile, jsonTarget))
        return UsageError(*problem);
    const SingleRun single;
    if (single.AlreadyRunning()) {
        Err("Another run of rigmeter-cli is in progress on this PC; try again when it has ended");
        return kExitUsage;
    }
    ConsoleSession session(settingsFile, [&text](const std::string& error) { text.Problem(error); });
    session.result.run = true;
    session.result.toolVersion = ProgramVersion();
    session.result.startedUtc = UtcNowText();
    session.StartLog();
    session.WriteLog("rigmeter-cli run");
    text.Progress("Gathering the facts about this PC");
    try {
        session.Gather();
    } catch (const std::exception& e) {
        session.WriteLog(std::string("   Error :") + e.what());
        const bool settings = session.settingsError.has_value();
        session.AddError(settings ? std::string(e.what())
                                  : std::string("The system information could not be read: ") + e.what());
        return FinishRun(options, jsonTarget, session, std::nullopt, [settings](bool written) {
            return !written ? kExitOutput : settings ? kExitSettings : kExitUndetermined;
        });
    }
    const SystemInformation& info = session.state.findings.system;
    const std::optional<char> drive = options.drive ? options.drive : DefaultDrive(info);
    if (!drive || !IsFixedDrive(info, *drive))
        return UsageError(drive ? std::string("The drive ") + *drive + " is not a fixed drive"
                                : "There is no fixed drive");
    // The rows, the verdict and its advice go to stdout unless the JSON or the summary line has it.
    const bool rowsOnStdout = !(options.jsonFile && *options.jsonFile == "-") && !options.summary;
    const int fitLine = FitLine(options.fitFrom, *session.state.RangePVS);
    if (const int verdicts = VerdictCount(*session.state.RangePVS); verdicts > 0 && fitLine > verdicts)
        return UsageError("The fit line Result" + std::to_string(fitLine) +
                          " is beyond the settings' last verdict, Result" + std::to_string(verdicts));
    const CheckOutcome outcome = ConsoleCheckRun(session, text, *drive).Run();
    session.result.test = CollectTestResult(outcome);
    if (rowsOnStdout) PrintTestResult(*session.result.test);
    CollectRunErrors(outcome, session);
    const std::optional<Verdict> verdict = outcome.StandingVerdict();
    RunOutcome exit{outcome.LacksSpace(),
                    outcome.Failed() || !outcome.errors.empty() || outcome.evaluation.formulaFailed,
                    verdict ? std::optional<int>(verdict->index) : std::nullopt,
                    session.queryTimedOut,
                    true,
                    fitLine};
    session.result.fit = RunFit(exit);
    return FinishRun(options, jsonTarget, session, outcome, [&exit](bool written) {
        exit.outputsWritten = written;
        return RunExitCode(exit);
    });
}

// The settings tools and the summary write through the console and replace a target only with a
// complete file; dates are this PC's local time.
ToolIo ConsoleToolIo() {
    return {Out, Err, [](const std::string& target, const FileWriter& write) { SaveFileReplacing(target, write); },
            [](std::int64_t moment) { return ToLocalTime(moment); }, OutBytes};
}

std::vector<std::string> Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
    return args;
}

int Command(const CliOptions& options, ConsoleText& text) {
    switch (options.command) {
        case CliCommand::help:
            Out(UsageText());
            return kExitReady;
        case CliCommand::version:
            Out("rigmeter-cli " + ProgramVersion());
            return kExitReady;
        case CliCommand::info:
            return InfoCommand(options, text);
        case CliCommand::run:
            return RunCommand(options, text);
        case CliCommand::settings:
            return SettingsCommand(options.operands, ConsoleToolIo());
        case CliCommand::summarize:
            return SummarizeCommand(options.operands, ConsoleToolIo());
    }
    return kExitUsage;
}

}  // namespace

int ConsoleMain(int argc, wchar_t** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(argc, argv));
    if (!parsed.options) return UsageError(parsed.error);
    const CliOptions& options = *parsed.options;
    ConsoleText text(options.quiet);
    try {
        return text.Finish(Command(options, text));
    } catch (const std::exception& e) {
        text.Problem(std::string("Error: ") + e.what());
        return text.Finish(kExitUndetermined);
    }
}

}  // namespace rigmeter

int wmain(int argc, wchar_t** argv) {
    // No error box of the system may wait for a person.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    rigmeter::InstallConsoleBreakHandler();
    return rigmeter::ConsoleMain(argc, argv);
}
