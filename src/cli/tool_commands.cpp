#include "cli/tool_commands.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "cli/cli_options.h"
#include "speedtest/sample_pcs.h"
#include "speedtest/settings_check.h"
#include "speedtest/settings_file_tools.h"
#include "support/errors.h"
#include "support/qvxml.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

int Usage(const ToolIo& io, const std::string& why) {
    io.err(why);
    io.err(UsageText());
    return kExitUsage;
}

// Writes `bytes` to a file through the front end's save, which replaces a target only when the
// new file is complete.
void SaveBytesThrough(const ToolIo& io, const std::string& target, const std::string& bytes) {
    io.save(target, [&](const std::string& path, const std::string&) {
        std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();  // the last bytes reach the disk only here, and may fail here
        if (!file) throw Exception("the file could not be written");
    });
}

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
        io.err(e.what());
        return kExitNotReady;
    }
    io.err((verb == "scramble" ? "Scrambled " : "Unscrambled ") + in + " into " + out);
    return kExitReady;
}

// The sample PCs of the rating model, rated with this file: how a change of the file moves them.
void Explain(TQvXMLBrowser& settings, const ToolIo& io) {
    for (const SamplePc& pc : SamplePcs())
        for (SampleIndex index : {SampleIndex::None, SampleIndex::Full}) {
            const SampleRating rating = RateSamplePc(settings, pc, index);
            std::string line = pc.name + ", " + pc.windows + (index == SampleIndex::None ? ", no index" : ", index") +
                               ": rating " + std::to_string(rating.rating);
            line += rating.verdict ? ", Result" + std::to_string(*rating.verdict) + " \"" + rating.verdictText + "\""
                                   : ", no verdict";
            if (rating.formulaFailed) line += " (the formula failed: the plain average)";
            io.out(line);
        }
}

int Check(const std::string& file, bool explain, const ToolIo& io) {
    std::unique_ptr<TQvXMLBrowser> settings;
    try {
        settings = ReadSettingsFile(file);
    } catch (const std::exception& e) {
        io.err(e.what());
        return kExitSettings;
    }
    const std::vector<std::string> problems = CheckSettings(*settings);
    for (const std::string& problem : problems) io.out(problem);
    io.err(problems.empty() ? "No problems found in " + file
                            : std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
                                  " found in " + file);
    if (explain) Explain(*settings, io);
    return problems.empty() ? kExitReady : kExitNotReady;
}

// The result files a path names: the file itself, or a folder's *.json files by name.
std::vector<std::string> ResultFiles(const std::string& path, const ToolIo& io) {
    std::error_code error;
    const fs::path target = PathOf(path);
    if (!fs::is_directory(target, error)) {
        if (!fs::exists(target, error)) {
            io.err(path + ": skipped, no such file or folder");
            return {};
        }
        return {path};
    }
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(target, error))
        if (entry.is_regular_file(error) && LowerCase(Utf8Of(entry.path().extension())) == ".json")
            files.push_back(Utf8Of(entry.path()));
    std::sort(files.begin(), files.end());
    if (files.empty()) io.err(path + ": no result files (*.json) in this folder");
    return files;
}

std::optional<FleetResult> ReadResultFile(const std::string& file, const ToolIo& io) {
    std::ifstream stream(PathOf(file), std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    std::string reason = "cannot be read";
    std::optional<FleetResult> result;
    if (stream) result = ReadFleetResult(text.str(), reason);
    if (!result) io.err(file + ": skipped, " + reason);
    return result;
}

bool SaveOutput(const std::string& target,
                const std::function<void(const std::string&, const std::string&)>& write,
                const ToolIo& io) {
    try {
        io.save(target, write);
        io.err("Wrote " + target);
        return true;
    } catch (const std::exception& e) {
        io.err("Cannot write " + target + ": " + e.what());
        return false;
    }
}

std::string RowLine(const std::vector<FleetCell>& row, const FleetTable& table) {
    // Computer, date, then rating and verdict: enough to read the order on a console.
    return row[0].text + "  " + row[1].text + "  " + row[table.verdictColumn - 1].text + "  " +
           row[table.verdictColumn].text;
}

}  // namespace

int SettingsCommand(const std::vector<std::string>& words, const ToolIo& io) {
    const std::string verb = words.empty() ? "" : LowerCase(words[0]);
    if ((verb == "scramble" || verb == "unscramble") && words.size() == 3) return Convert(verb, words[1], words[2], io);
    if (verb == "check") {
        std::optional<std::string> file;
        bool explain = false;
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
    std::optional<std::string> report, csv;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = LowerCase(words[i]);
        if (word == "--report" || word == "--csv") {
            if (i + 1 >= words.size()) return Usage(io, "The option " + words[i] + " needs a file name");
            (word == "--report" ? report : csv) = words[++i];
        } else if (word.starts_with("--")) {
            return Usage(io, "The option " + words[i] + " is not known to summarize");
        } else {
            paths.push_back(words[i]);
        }
    }
    if (paths.empty() || (!report && !csv))
        return Usage(io, "summarize needs --report FILE.xlsx or --csv FILE, and at least one result or folder");

    std::vector<FleetResult> results;
    for (const std::string& path : paths)
        for (const std::string& file : ResultFiles(path, io))
            if (std::optional<FleetResult> result = ReadResultFile(file, io)) results.push_back(std::move(*result));
    if (results.empty()) {
        io.err("No results of rigmeter-cli to summarize");
        return kExitNotReady;
    }
    const FleetTable table = BuildFleetTable(std::move(results), io.localTime);
    for (const auto& row : table.rows) io.out(RowLine(row, table));

    bool written = true;
    if (report)
        written &= SaveOutput(
            *report,
            [&](const std::string& path, const std::string& scratch) { WriteFleetWorkbook(table, path, scratch); }, io);
    if (csv)
        written &= SaveOutput(
            *csv,
            [&](const std::string& path, const std::string&) {
                std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
                WriteFleetCsv(table, file);
                file.close();
                if (!file) throw Exception("the CSV file could not be written");
            },
            io);
    return written ? kExitReady : kExitOutput;
}

}  // namespace rigmeter
