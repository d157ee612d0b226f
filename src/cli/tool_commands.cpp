/*
 * Carries out the console tool's `settings` and `summarize` commands, writing through the
 * callbacks in ToolIo: results to `out`, messages to `err`, files through `save`. `settings`
 * checks its words, then either converts a file with Convert or checks it with Check, which can
 * also rate the sample PCs with Explain. `summarize` first checks all its words with
 * ReadSummaryWords, so a bad command line stops before any file is read. It then expands each path
 * with ResultFiles and reads each file once with ReadResultFile. It keeps the latest result of
 * each computer, builds one FleetTable, and writes it as a workbook and/or CSV through SaveOutput.
 */
#include "cli/tool_commands.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_set>

#include "cli/cli_options.h"
#include "speedtest/sample_pcs.h"
#include "speedtest/settings_check.h"
#include "speedtest/settings_file_tools.h"
#include "support/errors.h"
#include "support/qvxml.h"
#include "support/safe_text.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

namespace fs = std::filesystem;

// Builds the path from a u8string, so the bytes are read as UTF-8 rather than in the system's
// narrow encoding; Utf8Of does the reverse for names from the file system.
fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The reason comes first, then the full usage text, both on stderr, so stdout stays empty on a bad
// command line.
int Usage(const ToolIo& io, const std::string& why) {
    io.err(why);
    io.err(UsageText());
    return kExitUsage;
}

// Writes `bytes` to a file through the front end's save, which replaces a target only when the
// new file is complete.
void SaveBytesThrough(const ToolIo& io, const std::string& target, const std::string& bytes) {
    // The scratch folder is not needed for a single file; `bytes` is written to whatever path
    // `save` hands in.
    io.save(target, [&](const std::string& path, const std::string&) {
        std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();  // the last bytes reach the disk only here, and may fail here
        // Raising here lets `save` keep the old target, since only a complete file may replace it.
        if (!file) throw Exception("the file could not be written");
    });
}

// `verb` is only ever "scramble" or "unscramble", as SettingsCommand checks. Any exception ends
// the conversion with kExitNotReady and its message on one line.
int Convert(const std::string& verb, const std::string& in, const std::string& out, const ToolIo& io) {
    const SaveBytes save = [&](const std::string& target, const std::string& bytes) {
        SaveBytesThrough(io, target, bytes);
    };
    try {
        if (verb == "scramble")
            ScrambleSettingsFile(in, out, save);
        else
            UnscrambleSettingsFile(in, out, save);
    } catch (const std::exception& e) {
        io.err(OneLineText(e.what()));
        return kExitNotReady;
    }
    // Success is told on stderr, like every message meant for a person.
    io.err((verb == "scramble" ? "Scrambled " : "Unscrambled ") + in + " into " + out);
    return kExitReady;
}

// What the advice would tell the PC first: the first remedy for the next verdict, or that no single
// change reaches it; nothing at the top.
std::string FirstRemedyText(TQvXMLBrowser& settings, const SamplePc& pc, SampleIndex index) {
    // The text starts with "; " so that Explain can append it to its line. For example, with
    // nextVerdict index 3 and remedies present, it gives "; to reach Result3: " followed by the
    // first remedy's text.
    try {
        const Advice advice = AdviseSamplePc(settings, pc, index);
        // No next verdict means the PC is already at the top, so nothing is added.
        if (!advice.nextVerdict) return "";
        const std::string next = "Result" + std::to_string(advice.nextVerdict->index);
        return advice.remedies.empty() ? "; no single change reaches " + next
                                       : "; to reach " + next + ": " + advice.remedies.front().text;
    } catch (const std::exception&) {
        return "";  // no rating, so no advice: the line already says so
    }
}

// The sample PCs of the rating model, rated with this file: how a change of the file moves them,
// and what the advice tells each first.
void Explain(TQvXMLBrowser& settings, const ToolIo& io) {
    // Each sample PC gives two lines, one without an index and one with a full index.
    for (const SamplePc& pc : SamplePcs())
        for (SampleIndex index : {SampleIndex::None, SampleIndex::Full}) {
            const SampleRating rating = RateSamplePc(settings, pc, index);
            std::string line = pc.name + ", " + pc.windows + (index == SampleIndex::None ? ", no index" : ", index") +
                               ": rating " + std::to_string(rating.rating);
            line += rating.verdict ? ", Result" + std::to_string(*rating.verdict) + " \"" + rating.verdictText + "\""
                                   : ", no verdict";
            if (rating.formulaFailed) line += " (the formula failed: the plain average)";
            line += FirstRemedyText(settings, pc, index);
            io.out(OneLineText(line));  // the verdict texts come from the file
        }
}

// The first bytes of a file, to tell its encoding; empty when it cannot be read.
std::string FirstBytes(const std::string& file) {
    // Reads at most 4 bytes. A file that cannot be opened reads nothing, so gcount is 0 and the
    // result is empty; the max guards the cast against a negative count.
    std::ifstream stream(PathOf(file), std::ios::binary);
    std::string bytes(4, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
    return bytes;
}

int Check(const std::string& file, bool explain, const ToolIo& io) {
    std::unique_ptr<TQvXMLBrowser> settings;
    try {
        settings = ReadSettingsFile(file);
    } catch (const std::exception& e) {
        // The leading bytes are examined only after the read has failed. A recognised unreadable
        // encoding replaces the exception's text in the message.
        const std::optional<std::string> encoding = UnreadableEncoding(FirstBytes(file));
        io.err(encoding ? OneLineText(file) + ": " + *encoding : OneLineText(e.what()));
        return kExitSettings;
    }
    // Explain runs whether or not problems were found. The exit code depends only on the problem
    // count.
    const std::vector<std::string> problems = CheckSettings(*settings);
    // The lines quote the file, which may hold any character.
    for (const std::string& problem : problems) io.out(OneLineText(problem));
    // For example, 1 problem gives "1 problem found in F" and 3 give "3 problems found in F".
    io.err(problems.empty() ? "No problems found in " + file
                            : std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
                                  " found in " + file);
    if (explain) Explain(*settings, io);
    return problems.empty() ? kExitReady : kExitNotReady;
}

// The words of `summarize`.
struct SummaryOptions {
    // An absent option means that output was not asked for; a csv of "-" means stdout.
    std::optional<std::string> report, csv;
    char separator = ',';
    bool all = false;
    std::vector<std::string> paths;
};

// Reads the words into `options`; the usage error when they make no summary.
std::optional<std::string> ReadSummaryWords(const std::vector<std::string>& words, SummaryOptions& options) {
    // Option words are compared in lower case, so "--CSV" works too, while paths keep their
    // spelling. The word after a valued option is always taken as its value, even one that begins
    // with "--". A repeated option overwrites the earlier value.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = LowerCase(words[i]);
        if (word == "--all") {
            options.all = true;
        } else if (word == "--report" || word == "--csv" || word == "--separator") {
            if (i + 1 >= words.size() || words[i + 1].empty()) return "The option " + words[i] + " needs a value";
            const std::string& value = words[++i];
            if (word == "--report") options.report = value;
            if (word == "--csv") options.csv = value;
            if (word == "--separator") {
                if (value != "," && value != ";") return "The separator \"" + value + "\" is neither \",\" nor \";\"";
                // The check above leaves `value` exactly one character long.
                options.separator = value[0];
            }
        } else if (word.starts_with("--")) {
            return "The option " + words[i] + " is not known to summarize";
        } else {
            options.paths.push_back(words[i]);
        }
    }
    if (options.paths.empty() || (!options.report && !options.csv))
        return "summarize needs --report FILE.xlsx or --csv FILE, and at least one result or folder";
    // Only the CSV may go to stdout.
    if (options.report == "-") return "The workbook cannot go to stdout: --report needs a file name";
    // An absent option is passed as an empty name. Any message from SameFileError becomes the
    // usage error.
    if (const auto same =
            SameFileError({{"--report", options.report.value_or("")}, {"--csv", options.csv.value_or("")}}))
        return same;
    // With an error_code, `exists` returns false when it cannot tell, so such a path is reported
    // as missing too.
    std::error_code error;
    for (const std::string& path : options.paths)
        if (!fs::exists(PathOf(path), error)) return "summarize: no such file or folder: " + path;
    return std::nullopt;
}

// The result files a path names: the file itself, or a folder's *.json files by name.
std::vector<std::string> ResultFiles(const std::string& path, const ToolIo& io) {
    std::error_code error;
    const fs::path target = PathOf(path);
    // Anything that is not a folder, including a path whose type cannot be read, is returned as it
    // is. Reading it later names the reason it is skipped.
    if (!fs::is_directory(target, error)) return {path};
    std::vector<std::string> files;
    try {
        // Only the folder's own entries are listed, not those of subfolders. ".JSON" matches as
        // well, since the extension is lowered.
        for (const fs::directory_entry& entry : fs::directory_iterator(target))
            if (entry.is_regular_file(error) && LowerCase(Utf8Of(entry.path().extension())) == ".json")
                files.push_back(Utf8Of(entry.path()));
    } catch (const std::exception& e) {
        // A listing that fails part way keeps the files found so far.
        io.err(OneLineText(path) + ": the folder cannot be read to its end: " + e.what());
    }
    // Sorting by name makes the order independent of how the file system lists entries.
    std::sort(files.begin(), files.end());
    if (files.empty()) io.err(OneLineText(path) + ": no result files (*.json) in this folder");
    return files;
}

// The text of a result file, or nothing and why it is not read.
std::optional<std::string> ResultText(const std::string& file, std::string& reason) {
    std::error_code error;
    // When the size cannot be read, the check is skipped and the read below enforces the limit.
    const std::uintmax_t size = fs::file_size(PathOf(file), error);
    const std::string tooLarge = "larger than 1 MB, which no result of rigmeter-cli is";
    if (!error && size > kMaxResultFileBytes) {
        reason = tooLarge + " (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream stream(PathOf(file), std::ios::binary);
    if (!stream) {
        reason = "cannot be opened";
        return std::nullopt;
    }
    // One byte more than allowed tells a file that grew since its size was read.
    std::string text(kMaxResultFileBytes + 1, '\0');
    // A short read sets eof and fail but not bad; only a real read error sets bad.
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (stream.bad()) {
        reason = "cannot be read";
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(stream.gcount()));
    // For example, a file that has grown to kMaxResultFileBytes + 1 bytes fills the whole buffer
    // and is rejected here.
    if (text.size() > kMaxResultFileBytes) {
        reason = tooLarge;
        return std::nullopt;
    }
    return text;
}

// Either ResultText or ReadFleetResult fills `reason`, and an exception puts its text there. Each
// failure is named once on stderr and counted as skipped by the caller.
std::optional<FleetResult> ReadResultFile(const std::string& file, const ToolIo& io) {
    std::string reason;
    std::optional<FleetResult> result;
    try {
        if (const std::optional<std::string> text = ResultText(file, reason)) result = ReadFleetResult(*text, reason);
    } catch (const std::exception& e) {
        reason = std::string("cannot be read: ") + e.what();
    }
    if (!result) io.err(OneLineText(file) + ": skipped, " + reason);
    return result;
}

// Turns a failed save into false after naming the target, so that the other output can still be
// attempted.
bool SaveOutput(const std::string& target,
                const std::function<void(const std::string&, const std::string&)>& write,
                const ToolIo& io) {
    try {
        io.save(target, write);
        io.err("Wrote " + OneLineText(target));
        return true;
    } catch (const std::exception& e) {
        io.err("Cannot write " + OneLineText(target) + ": " + e.what());
        return false;
    }
}

bool WriteCsv(const FleetTable& table, const SummaryOptions& options, const ToolIo& io) {
    CsvOptions csv;
    csv.separator = options.separator;
    // The decimal separator is never the field separator: ';' pairs with ',' and ',' pairs with
    // '.'.
    csv.decimalSeparator = options.separator == ';' ? ',' : '.';
    if (*options.csv != "-")
        return SaveOutput(
            *options.csv,
            [&](const std::string& path, const std::string&) {
                std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
                WriteFleetCsv(table, file, csv);
                file.close();
                if (!file) throw Exception("the CSV file could not be written");
            },
            io);
    // A pipe gets no byte-order mark: the reader on the other side would take it for a letter.
    csv.byteOrderMark = false;
    std::ostringstream text;
    WriteFleetCsv(table, text, csv);
    try {
        // `outBytes` passes the exact bytes, CRLF included. Without it, getline splits at '\n',
        // and the cut at '\r' gives `out` the bare line.
        if (io.outBytes) {
            io.outBytes(text.str());
        } else {
            std::istringstream lines(text.str());
            for (std::string line; std::getline(lines, line);) io.out(line.substr(0, line.find('\r')));
        }
        return true;
    } catch (const std::exception& e) {
        // A failed write to stdout counts as an unwritten output, so the command ends with
        // kExitOutput.
        io.err(std::string("Cannot write the CSV to stdout: ") + e.what());
        return false;
    }
}

std::string RowLine(const FleetRow& row, const FleetTable& table) {
    // Computer, date, then rating and verdict: enough to read the order on a console.
    return OneLineText(row.At(0).text + "  " + row.At(1).text + "  " + row.At(table.verdictColumn - 1).text + "  " +
                       row.At(table.verdictColumn).text);
}

std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
    // For example, Counted(1, "result", "results") gives "1 result" and a count of 0 gives "0
    // results".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Tells what the table leaves out of the results it was given.
void ReportLeftOut(const FleetTable& table, const ToolIo& io) {
    if (table.leftOutNames > 0)
        io.err(Counted(table.leftOutNames, "parameter name", "parameter names") + " left out: a sheet has " +
               std::to_string(kMaxSheetColumns) + " columns, and the names most results share are kept");
    if (table.leftOutRows > 0)
        io.err(Counted(table.leftOutRows, "result", "results") + " left out: a sheet has " +
               std::to_string(kMaxSheetRows) + " rows, and the fittest PCs come last");
}

}  // namespace

int SettingsCommand(const std::vector<std::string>& words, const ToolIo& io) {
    const std::string verb = words.empty() ? "" : LowerCase(words[0]);
    // scramble and unscramble need exactly two more words; any other count falls through to the
    // usage message.
    if ((verb == "scramble" || verb == "unscramble") && words.size() == 3) return Convert(verb, words[1], words[2], io);
    if (verb == "check") {
        std::optional<std::string> file;
        bool explain = false;
        // `--explain` may stand anywhere, and exactly one other word names the file. A second file
        // or an unknown option is named in the usage error, and `check` without a file gets the
        // general usage.
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (LowerCase(words[i]) == "--explain")
                explain = true;
            else if (!file && !words[i].starts_with("--"))
                file = words[i];
            else
                return Usage(io, "The word \"" + words[i] + "\" is not known to settings check");
        }
        if (file) return Check(*file, explain, io);
    }
    return Usage(io, "settings needs: scramble IN OUT, unscramble IN OUT, or check FILE [--explain]");
}

int SummarizeCommand(const std::vector<std::string>& words, const ToolIo& io) {
    SummaryOptions options;
    if (const std::optional<std::string> error = ReadSummaryWords(words, options)) return Usage(io, *error);

    std::vector<FleetResult> results;
    std::size_t skipped = 0;
    std::unordered_set<std::string> seen;
    for (const std::string& path : options.paths)
        for (const std::string& file : ResultFiles(path, io)) {
            // ComparablePath makes one file that is reached through a folder and also named
            // directly count once. A duplicate counts neither as read nor as skipped.
            if (!seen.insert(ComparablePath(file)).second) continue;  // the same file named twice
            if (std::optional<FleetResult> result = ReadResultFile(file, io))
                results.push_back(std::move(*result));
            else
                ++skipped;
        }
    // `read` is taken before older results are dropped, so the counts line tells every file read.
    // For example, 5 read with 3 computers gives "2 older results ... left out".
    const std::size_t read = results.size();
    const std::string counts = std::to_string(read) + " read, " + std::to_string(skipped) + " skipped";
    if (!options.all) {
        results = LatestPerComputer(std::move(results));
        if (results.size() < read)
            io.err(Counted(read - results.size(), "older result", "older results") +
                   " of the same computers left out (--all keeps them)");
    }
    // With no results, neither the workbook nor the CSV is written.
    if (results.empty()) {
        io.err("No results of rigmeter-cli to summarize");
        io.err(counts);
        return kExitNotReady;
    }
    const FleetTable table = BuildFleetTable(std::move(results), io.localTime);
    ReportLeftOut(table, io);
    // Also true when no CSV was asked for. The row lines are left out only when the CSV goes to
    // stdout, so that stdout holds the CSV alone.
    if (options.csv != "-")
        for (const FleetRow& row : table.rows) io.out(RowLine(row, table));

    bool written = true;
    // `&=` lets both outputs be attempted even when the first fails; any failure makes the exit
    // code kExitOutput.
    if (options.report)
        written &= SaveOutput(
            *options.report,
            [&](const std::string& path, const std::string& scratch) { WriteFleetWorkbook(table, path, scratch); }, io);
    if (options.csv) written &= WriteCsv(table, options, io);
    io.err(counts);
    return written ? kExitReady : kExitOutput;
}

}  // namespace rigmeter
