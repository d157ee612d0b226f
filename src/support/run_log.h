// The run log: one timestamped line per step, kept in memory and appended to the day's log file
// as it is written, so the file is complete however the program stops, and runs at the same time
// keep each other's lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rigmeter {

// What the run log asks of the system. Every call may raise.
class RunLogSystem {
public:
    virtual ~RunLogSystem() = default;
    // The current local date-time value.
    virtual double Now() = 0;
    // The user's date and time separators ("/" and ":" with the usual English settings).
    virtual std::string DateSeparator() = 0;
    virtual std::string TimeSeparator() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // The file's lines; a byte-order mark picks UTF-8 or UTF-16, otherwise the ANSI code page.
    virtual std::vector<std::string> LoadLines(const std::string& path) = 0;
    // Adds the lines at the end of the file, creating it when missing: every line ended by CR LF,
    // ANSI code page, no mark. Never rewrites what the file holds; other programs may write the
    // file at the same time.
    virtual void AppendLines(const std::string& path, const std::vector<std::string>& lines) = 0;
};

inline constexpr std::string_view kLogSeparatorLine = "------------------Started----------------------";

// "yyyy/mm/dd hh:nn:ss" with the given separators in place of "/" and ":".
std::string FormatLogTimestamp(double local, std::string_view dateSeparator, std::string_view timeSeparator);

// The log's lines and their saving. The file name lives with the caller (the main window's
// field); StartLog empties it when the existing file cannot be used.
class RunLog {
public:
    explicit RunLog(RunLogSystem& system) : system_(system) {}
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Takes over what the day's file holds, then adds this run's header with the local date.
    // Never raises.
    void StartLog(std::string& logFile);
    // Appends a timestamped line and adds to the file every line it does not hold yet. Never raises.
    void WriteLog(const std::string& logFile, std::string_view text);

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::string TodaysStamp();
    void Save(const std::string& logFile);

    RunLogSystem& system_;
    std::vector<std::string> lines_;
    std::size_t saved_ = 0;  // lines_ before this one are in the file
};

}  // namespace rigmeter
