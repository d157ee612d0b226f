// The run log's view of this Windows: clock, regional separators and files.
#pragma once

#include "support/run_log.h"

namespace rigmeter {

class WindowsRunLogSystem final : public RunLogSystem {
public:
    double Now() override;
    std::string DateSeparator() override;
    std::string TimeSeparator() override;
    bool FileExists(const std::string& path) override;
    std::vector<std::string> LoadLines(const std::string& path) override;
    void AppendLines(const std::string& path, const std::vector<std::string>& lines) override;
};

// The day's run log in the Windows temporary folder, "Rigmeter" + "yyyyMMdd" + ".log"; "" when
// that folder cannot be found, and the log is then kept in memory only.
std::string TodaysLogFile(RunLogSystem& system);

// The lines of a text file's bytes: a byte-order mark picks UTF-8 or UTF-16 (either byte
// order), otherwise the bytes are in the ANSI code page. Lines end at CR LF, LF or CR.
std::vector<std::string> DecodeTextLines(std::string_view bytes);
// The lines of a text, ended by CR LF, LF or CR.
std::vector<std::string> SplitTextLines(std::string_view text);

}  // namespace rigmeter
