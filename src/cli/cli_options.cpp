/*
 * Reads the console tool's argument list into CliOptions, and supplies the helpers the commands
 * use afterwards: path comparison to catch two options naming one file, the fit line, and a run's
 * exit code. ParseCommandLine resolves the command word first. Settings and summarize take their
 * remaining words untouched, while run and info go through a loop where each word is either a flag
 * (SetFlag) or an option whose next word is its value (Takes, then Store). Conflicts between
 * options are refused only after the loop. RunFit derives the fit by reusing RunExitCode.
 */
#include "cli/cli_options.h"

#include <charconv>
#include <filesystem>

#include "speedtest/settings_lookup.h"
#include "support/qvxml.h"
#include "support/strings.h"
#ifdef _WIN32
#include "support/win32_text.h"
#endif

namespace rigmeter {

namespace {

std::optional<CliCommand> CommandNamed(const std::string& word) {
    // --help, /? and --version are matched as command words, so they are recognised only as the
    // first argument.
    static constexpr std::pair<const char*, CliCommand> kCommands[] = {
        {"run", CliCommand::run},           {"info", CliCommand::info},
        {"settings", CliCommand::settings}, {"summarize", CliCommand::summarize},
        {"--help", CliCommand::help},       {"/?", CliCommand::help},
        {"--version", CliCommand::version},
    };
    // Lowercasing lets "RUN" and "Run" match "run"; "/?" is unaffected.
    const std::string lower = LowerCase(word);
    for (const auto& [name, command] : kCommands)
        if (lower == name) return command;
    return std::nullopt;
}

std::optional<int> ParseVerdictIndex(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars rejects a leading "+" or blank, the end check rejects trailing text such as "3x",
    // and the range keeps 1 to 99: "07" gives 7, while "-2" parses but is refused.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 99) return std::nullopt;
    return value;
}

ParsedCommandLine Refused(std::string error) { return {std::nullopt, std::move(error)}; }

// Which options a command takes; a value follows each of them.
bool Takes(CliCommand command, const std::string& option) {
    // --json is the only option info takes; every other valued option belongs to run, so "info
    // --drive C" is an unknown option.
    if (option == "--json") return command == CliCommand::run || command == CliCommand::info;
    return command == CliCommand::run && (option == "--drive" || option == "--settings" || option == "--report" ||
                                          option == "--trace" || option == "--fit-from" || option == "--json-dir");
}

// The options without a value (run's only); false for any other.
bool SetFlag(CliOptions& options, const std::string& option) {
    if (options.command != CliCommand::run) return false;
    // The assignment yields true, so a flag is consumed; repeating it is harmless.
    if (option == "--summary") return options.summary = true;
    if (option == "--quiet") return options.quiet = true;
    return false;
}

// Stores the value of a known option; false when the value is not valid for it.
bool Store(CliOptions& options, const std::string& option, const std::string& value) {
    // Drive and fit line go through their own parsers, which refuse an empty value themselves; a
    // repeated option keeps its last value.
    if (option == "--drive") return (options.drive = ParseDriveLetter(value)).has_value();
    if (option == "--fit-from") return (options.fitFrom = ParseVerdictIndex(value)).has_value();
    // The remaining options are paths, and an empty path is refused; "-" passes here for every one
    // of them.
    if (value.empty()) return false;
    if (option == "--settings") options.settingsFile = value;
    if (option == "--json") options.jsonFile = value;
    if (option == "--json-dir") options.jsonDir = value;
    if (option == "--report") options.reportFile = value;
    if (option == "--trace") options.traceFile = value;
    return true;
}

}  // namespace

std::optional<char> ParseDriveLetter(const std::string& text) {
    // At most three characters: "D", "d:", "D:\" or "D:/"; a first character that is not a letter,
    // such as "1:", is refused.
    if (text.empty() || text.size() > 3) return std::nullopt;
    const char letter = LowerCase(text.substr(0, 1))[0];
    if (letter < 'a' || letter > 'z') return std::nullopt;
    const std::string rest = text.substr(1);
    if (rest != "" && rest != ":" && rest != ":\\" && rest != ":/") return std::nullopt;
    return static_cast<char>(letter - 'a' + 'A');
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    if (args.empty()) return Refused("No command given");
    const std::optional<CliCommand> command = CommandNamed(args[0]);
    if (!command) return Refused("Unknown command or option \"" + args[0] + "\"");
    CliOptions options;
    options.command = *command;
    // The settings tools and the summary read their own words.
    if (*command == CliCommand::settings || *command == CliCommand::summarize) {
        options.operands.assign(args.begin() + 1, args.end());
        return {options, ""};
    }
    // The value is taken with ++i inside the Store call, so it is never read again as an option;
    // the option is lowercased but its value keeps its case.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string option = LowerCase(args[i]);
        if (SetFlag(options, option)) continue;
        if (!Takes(*command, option)) return Refused("Unknown option \"" + args[i] + "\" for " + LowerCase(args[0]));
        // An option given as the last word has no value to take.
        if (i + 1 >= args.size()) return Refused("The option " + option + " needs a value");
        if (!Store(options, option, args[++i]))
            return Refused("The value \"" + args[i] + "\" is not valid for " + option);
    }
    if (options.jsonFile && options.jsonDir) return Refused("--json and --json-dir cannot be used together");
    // Comparing the optional with "-" is true only when --json was given and is exactly "-".
    if (options.summary && options.jsonFile == "-")
        return Refused("--summary and --json - would both write to stdout; give --json a file or use --json-dir");
    return {options, ""};
}

std::string UsageText() {
    return "Usage:\n"
           "  rigmeter-cli run [--drive X] [--settings FILE] [--json FILE | --json-dir DIR]\n"
           "                   [--report FILE.xlsx] [--trace FILE.qvz] [--fit-from N] [--summary] [--quiet]\n"
           "      Gathers the facts about this PC, tests drive X (default: the first fixed drive with\n"
           "      free space) and rates the PC. stdout gives the rows, the verdict and what would lift\n"
           "      it. --json - writes the result to stdout as one line instead;\n"
           "      --json-dir writes DIR\\<computer>.json (DIR must exist). --summary prints one line\n"
           "      of at most 200 characters instead of the rows and the verdict:\n"
           "        Result3 rating=61 fit=yes exit=0 errors=0 drive=C | <verdict text> | <first error>\n"
           "      (NoVerdict and rating=none without a verdict; not with --json -). --quiet keeps\n"
           "      stderr empty unless the run fails (exit 2, 3, 4 or 6).\n"
           "      The settings file defaults to rigmeter.pvs beside this program.\n"
           "  rigmeter-cli info [--json FILE]\n"
           "      The facts about this PC (system, performance index, security products), no test.\n"
           "  rigmeter-cli settings scramble IN OUT | unscramble IN OUT\n"
           "      A settings file in its scrambled form (a fresh key each time), or back to plain XML.\n"
           "  rigmeter-cli settings check FILE [--explain]\n"
           "      Every problem of FILE (plain or scrambled) that would make the rating misbehave, one\n"
           "      line each; --explain adds the rating of the sample PCs of docs/rating.md.\n"
           "      Exit 0 nothing found, 1 problems found (or a file not converted), 3 FILE unreadable.\n"
           "  rigmeter-cli summarize [--report FLEET.xlsx] [--csv FILE|-] [--separator ,|;] [--all] PATH...\n"
           "      One table of the JSON results in PATH (files or folders of *.json), the least fit PC\n"
           "      first, the latest result of each computer (--all: every result). --csv - writes to\n"
           "      stdout. Files over 1 MB or not readable are named and skipped; the last line says\n"
           "      \"N read, M skipped\". Exit 0 with at least one result, 1 with none.\n"
           "  rigmeter-cli --help | /?     this text\n"
           "  rigmeter-cli --version       the program's version\n"
           "\n"
           "Exit codes:\n"
           "  0  ready: the verdict is at or above the fit line (Result3 unless the settings file's\n"
           "     FitFromResult or --fit-from says otherwise); info, --help and --version succeeded\n"
           "  1  not ready: the verdict is below the fit line, or the drive lacks free space\n"
           "  2  bad command line (unknown command or option, a drive that is not a fixed drive, a\n"
           "     --json-dir folder that does not exist)\n"
           "  3  the settings file is missing or unreadable\n"
           "  4  undetermined: no verdict (an evaluation error, a query that timed out)\n"
           "  6  an output file could not be written\n";
}

std::string ComparablePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::string text = path;
#ifdef _WIN32
    // Slashes become backslashes first so that the "\\?\" prefixes below are recognised whichever
    // separator was typed.
    for (char& c : text)
        if (c == '/') c = '\\';
    if (text.starts_with("\\\\?\\UNC\\"))
        text.erase(2, 6);  // \\?\UNC\server\share: \\server\share
    else if (text.starts_with("\\\\?\\"))
        text.erase(0, 4);
#endif
    std::error_code error;
    // The bytes are taken as UTF-8 so that names outside ASCII survive the conversion to a path.
    const fs::path given(std::u8string(text.begin(), text.end()));
    fs::path full = fs::absolute(given, error);
    // If the path cannot be made absolute, the given path is compared as it is rather than
    // failing.
    if (error) full = given;
    // lexically_normal resolves "." and ".." in the text without touching the disk, so links are
    // not followed here; SameFile covers them.
    const std::u8string normal = full.lexically_normal().u8string();
    text.assign(normal.begin(), normal.end());
#ifdef _WIN32
    std::string cleaned;
    // The loop runs while begin <= size, so the name after the last backslash is handled too;
    // begin = end + 1 ends it once end reaches the end.
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = text.find('\\', begin);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(begin, end - begin);
        // Trailing dots and blanks are cut from every name but "." and "..": "report.xlsx. "
        // becomes "report.xlsx".
        if (name != "." && name != "..") name.erase(name.find_last_not_of(". ") + 1);
        cleaned += name;
        if (end < text.size()) cleaned += '\\';
        begin = end + 1;
    }
    text = FileNameUpperCase(cleaned);
    // The trim below drops trailing separators but keeps a root: "C:\dir\" becomes "C:\dir", while
    // "C:\" and "/" stay.
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    while (text.size() > 1 && text.back() == separator && text[text.size() - 2] != ':') text.pop_back();
    return text;
}

bool SameFile(const std::string& a, const std::string& b) {
    // The textual test needs no disk access; only when it fails are both files looked up.
    if (ComparablePath(a) == ComparablePath(b)) return true;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path pa(std::u8string(a.begin(), a.end())), pb(std::u8string(b.begin(), b.end()));
    // The error_code overloads never throw: a path that does not exist or cannot be checked gives
    // false.
    return fs::exists(pa, error) && fs::exists(pb, error) && fs::equivalent(pa, pb, error);
}

// Every pair is checked once (j > i), and the first pair found in argument order is reported,
// naming the second path.
std::optional<std::string> SameFileError(const std::vector<std::pair<std::string, std::string>>& files) {
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            const std::string& a = files[i].second;
            const std::string& b = files[j].second;
            if (a.empty() || b.empty() || a == "-" || b == "-") continue;
            if (SameFile(a, b)) return files[i].first + " and " + files[j].first + " name the same file " + b;
        }
    return std::nullopt;
}

// The option wins even over the settings; a FitFromResult of 0 or below falls back to 3. With no
// option, settings 5 give 5 and settings 0 give 3.
int FitLine(std::optional<int> option, std::int32_t fromSettings) {
    constexpr int kDefaultFitLine = 3;
    if (option) return *option;
    return fromSettings > 0 ? fromSettings : kDefaultFitLine;
}

int FitLine(std::optional<int> option, TQvXMLBrowser& settings) {
    const TQvXMLNode* element = SettingsElement(settings, "FitFromResult");
    // A missing FitFromResult element counts as 0 and so yields the default.
    return FitLine(option, element ? SettingsInt32(element->Text()) : 0);
}

int VerdictCount(TQvXMLBrowser& settings) {
    TQvXMLNode* verdicts = SettingsElement(settings, "ResultValues");
    // Without a ResultValues element the count is 0.
    return verdicts ? static_cast<int>(NumberedEntries(settings, verdicts, "Result").size()) : 0;
}

// A missing output outranks the verdict: a script that reads the result file must learn that
// there is none.
int RunExitCode(const RunOutcome& outcome) {
    if (!outcome.outputsWritten) return kExitOutput;
    // Checks run in this order: lacking space gives 1 even with a verdict, and a timed-out query
    // gives 4 even when a verdict exists.
    if (outcome.notEnoughSpace) return kExitNotReady;
    if (outcome.failed || !outcome.verdictIndex || outcome.queryTimedOut) return kExitUndetermined;
    return *outcome.verdictIndex >= outcome.fitLine ? kExitReady : kExitNotReady;
}

std::optional<bool> RunFit(const RunOutcome& outcome) {
    // The copy is marked as written so that a failed output cannot hide the fit; the code can then
    // only be 0, 1 or 4, and lacking space counts as not fit.
    RunOutcome written = outcome;
    written.outputsWritten = true;
    const int code = RunExitCode(written);
    if (code == kExitUndetermined) return std::nullopt;
    return code == kExitReady;
}

}  // namespace rigmeter
