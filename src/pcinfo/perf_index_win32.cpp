/*
 * Implements the assessment-store seam with Win32 calls. File attributes decide whether a path is
 * a folder or a file, and FindFirstFileExW with FindNextFileW lists matching names with their
 * last-write times turned into local date-time numbers. Whole files are read through
 * ReadWholeFile. MakeWindowsAssessmentStore hands out the store, which can be rooted at a given
 * folder instead of the system's Windows folder.
 */
#include <windows.h>

#include "pcinfo/perf_index.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/handles_win32.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// Days from 1 January 1601 (the FILETIME origin) to 30 December 1899 (the date-time origin).
constexpr double kFileTimeOriginInDays = 109205.0;
// FILETIME counts 100-nanosecond ticks: 10,000,000 per second times 86,400 seconds per day.
constexpr double kFileTimeTicksPerDay = 864000000000.0;

// Converts to days since 30 December 1899, with the time of day as the fraction; a tick count of
// exactly 109205 days gives 0.0.
double LocalDateTime(const FILETIME& utc) {
    FILETIME local{};
    // When the local conversion fails, the UTC time is used unchanged.
    if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
    const ULARGE_INTEGER ticks{{local.dwLowDateTime, local.dwHighDateTime}};
    return static_cast<double>(ticks.QuadPart) / kFileTimeTicksPerDay - kFileTimeOriginInDays;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

class WindowsAssessmentStore final : public AssessmentStore {
public:
    explicit WindowsAssessmentStore(std::string windowsFolder) : windowsFolder_(std::move(windowsFolder)) {}

    // An empty folder given to the constructor means the system's own Windows folder.
    std::string WindowsFolder() override { return windowsFolder_.empty() ? GetWindowsDir(false) : windowsFolder_; }

    bool FolderExists(const std::string& folder) override {
        const DWORD attributes = Attributes(folder);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::vector<AssessmentFileEntry> ListFiles(const std::string& folder, const std::string& pattern) override {
        std::vector<AssessmentFileEntry> entries;
        WIN32_FIND_DATAW data{};
        const FindHandle search(FindFirstFileExW(Wide(AddBackslash(folder) + pattern).c_str(), FindExInfoBasic, &data,
                                                 FindExSearchNameMatch, nullptr, 0));
        // No match, or a folder that cannot be searched, gives an empty list.
        if (!search) return entries;
        do {
            entries.push_back({Utf8(data.cFileName), LocalDateTime(data.ftLastWriteTime)});
        } while (FindNextFileW(search.Get(), &data));
        return entries;
    }

    bool FileExists(const std::string& path) override {
        const DWORD attributes = Attributes(path);
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::string ReadFile(const std::string& path) override {
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) throw Exception("Could not read the file " + path);
        return bytes;
    }

private:
    std::string windowsFolder_;
};

}  // namespace

std::unique_ptr<AssessmentStore> MakeWindowsAssessmentStore(const std::string& windowsFolder) {
    return std::make_unique<WindowsAssessmentStore>(windowsFolder);
}

}  // namespace rigmeter
