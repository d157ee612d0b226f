#include "support/run_log.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "support/date_time.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

std::string TwoDigits(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

}  // namespace

std::string FormatLogTimestamp(double local, std::string_view dateSeparator, std::string_view timeSeparator) {
    const CivilDateTime c = DecodeDateTime(local);
    char year[8];
    std::snprintf(year, sizeof year, "%04d", c.year);
    std::string out = year;
    out.append(dateSeparator).append(TwoDigits(c.month)).append(dateSeparator).append(TwoDigits(c.day));
    out.append(" ").append(TwoDigits(c.hour)).append(timeSeparator).append(TwoDigits(c.minute));
    out.append(timeSeparator).append(TwoDigits(c.second));
    return out;
}

// The header carries the local date, as the file's name does: one day's file, one date.
std::string RunLog::TodaysStamp() { return FormatCompactDate(system_.Now()); }

void RunLog::StartLog(std::string& logFile) {
    try {
        const std::string stamp = TodaysStamp();
        lines_.clear();
        // The file's name already says which day it belongs to; whatever it holds stays, even
        // a first line with another date (an older version wrote the UTC date there), so a
        // later run never wipes the lines that support asks for.
        if (system_.FileExists(logFile)) lines_ = system_.LoadLines(logFile);
        saved_ = lines_.size();
        lines_.push_back("Rigmeter : " + stamp);
        lines_.emplace_back(kLogSeparatorLine);
    } catch (const std::exception&) {
        // An unusable file switches file writing off for this run; the lines stay in memory.
        logFile.clear();
    }
}

void RunLog::WriteLog(const std::string& logFile, std::string_view text) {
    const std::string path = logFile;
    try {
        std::string line = FormatLogTimestamp(system_.Now(), system_.DateSeparator(), system_.TimeSeparator());
        line.append("  ").append(text);
        lines_.push_back(std::move(line));
        Save(path);
    } catch (const std::exception&) {
        // A locked file, for instance: the line stays in memory and the next line adds it.
    }
}

void RunLog::Save(const std::string& logFile) {
    if (Trim(logFile).empty()) return;
    const auto unsaved = lines_.begin() + static_cast<std::ptrdiff_t>(std::min(saved_, lines_.size()));
    system_.AppendLines(logFile, std::vector<std::string>(unsaved, lines_.end()));
    saved_ = lines_.size();
}

}  // namespace rigmeter
