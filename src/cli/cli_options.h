// The console tool's command line: commands, options, the usage text and the exit codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rigmeter {

class TQvXMLBrowser;

// Exit codes as deployment and remediation tools read them: 0 ready, 1 not ready; none of the
// codes they retry on by themselves (5, 87, 112).
enum ExitCode : int {
    kExitReady = 0,
    kExitNotReady = 1,
    kExitUsage = 2,
    kExitSettings = 3,
    kExitUndetermined = 4,
    kExitOutput = 6,
};

enum class CliCommand { help, version, info, run, settings, summarize };

struct CliOptions {
    CliCommand command = CliCommand::help;
    std::optional<char> drive;  // upper case
    std::optional<std::string> settingsFile;
    std::optional<std::string> jsonFile;  // "-" is stdout
    std::optional<std::string> jsonDir;   // the folder of <computer>.json; never with jsonFile
    bool summary = false;                 // one line on stdout instead of the rows and the verdict
    bool quiet = false;                   // stderr only when the run fails
    std::optional<std::string> reportFile;
    std::optional<std::string> traceFile;
    std::optional<int> fitFrom;  // the lowest verdict index that counts as fit
    // Everything after `settings` or `summarize`, for the command to read itself.
    std::vector<std::string> operands;
};

struct ParsedCommandLine {
    std::optional<CliOptions> options;  // none on a usage error
    std::string error;                  // why the command line was refused
};

// Reads the arguments after the program name. Option names and commands ignore case; "/?" is
// "--help".
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// A drive as the command line may give it: "D", "d:", "D:\"; none for anything else.
std::optional<char> ParseDriveLetter(const std::string& text);

// The usage: every command, its options and the exit codes.
std::string UsageText();

// The lowest verdict index that counts as fit: --fit-from, else the settings file's
// FitFromResult when it is a positive number, else 3.
int FitLine(std::optional<int> option, std::int32_t fromSettings);
// The same with the settings document's FitFromResult (an optional element below the root).
int FitLine(std::optional<int> option, TQvXMLBrowser& settings);
// How many verdicts (Result1, Result2 ...) the settings have; a fit line beyond them could never
// be reached.
int VerdictCount(TQvXMLBrowser& settings);

// A path in the form that tells two names of one file apart from two files: absolute, "." and ".."
// resolved; on Windows also "\" as the separator, no "\\?\" mark, no dots or blanks at the end of
// a name (Windows drops them) and every letter in upper case.
std::string ComparablePath(const std::string& path);

// Whether two paths name the same file: the same comparable form, or two names (links, short
// names) of one existing file.
bool SameFile(const std::string& a, const std::string& b);

// The usage error for the first two of `files` (option and path) that name the same file, as
// "--report and --csv name the same file X"; none when they all differ. "-" (stdout) and empty
// paths are no files and meet nothing.
std::optional<std::string> SameFileError(const std::vector<std::pair<std::string, std::string>>& files);

// How a run ended, as far as its exit code is concerned.
struct RunOutcome {
    bool notEnoughSpace = false;
    bool failed = false;  // the test ended with an error
    std::optional<int> verdictIndex;
    bool queryTimedOut = false;
    bool outputsWritten = true;
    int fitLine = 3;
};

// 6 when an output is missing; 1 when the drive lacks space; 4 without a verdict, after an error
// or a query that timed out; otherwise 0 from the fit line on and 1 below it.
int RunExitCode(const RunOutcome& outcome);

// Whether the PC is fit, whatever became of the outputs: true where the exit code would be 0,
// false where it would be 1, none where it would be 4.
std::optional<bool> RunFit(const RunOutcome& outcome);

}  // namespace rigmeter
