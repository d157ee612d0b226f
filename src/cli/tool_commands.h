// The console tool's commands for the people who keep settings files and prepare offices:
// `settings scramble|unscramble|check` and `summarize`. Portable; the console front end hands in
// where the texts go and how a file replaces its target.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/fleet_summary.h"

namespace rigmeter {

struct ToolIo {
    std::function<void(const std::string&)> out;  // results, one line each
    std::function<void(const std::string&)> err;  // messages for a person
    // Writes `target` through `write`, which gets the path to write to and a folder for the
    // writer's temporary files. Raises with the reason when the file cannot be saved.
    std::function<void(const std::string& target,
                       const std::function<void(const std::string& path, const std::string& scratchFolder)>& write)>
        save;
    LocalTimeOf localTime;
    // Bytes to stdout as they are (`summarize --csv -`); raises when they cannot be written.
    // Without it the bytes go through `out`, one line each.
    std::function<void(const std::string& bytes)> outBytes = nullptr;
};

// `settings scramble IN OUT`, `settings unscramble IN OUT`, `settings check FILE [--explain]`: the
// words after "settings". Exit codes: 0 done or nothing found; 1 problems found or the file could
// not be converted; 2 a command line it does not know; 3 a file to check that cannot be read.
int SettingsCommand(const std::vector<std::string>& words, const ToolIo& io);

// `summarize [--report FILE.xlsx] [--csv FILE|-] [--separator ,|;] [--all] PATH...`: each PATH a
// result or a folder of results (*.json), each file read once and on its own; a file over 1 MB or
// one that cannot be read is named on stderr and skipped. The latest result of each computer makes
// its row unless --all. Ends with "N read, M skipped" on stderr. Exit codes: 0 with at least one
// row; 1 with none; 2 a bad command line or a PATH that does not exist; 6 an output that could not
// be written.
int SummarizeCommand(const std::vector<std::string>& words, const ToolIo& io);

}  // namespace rigmeter
