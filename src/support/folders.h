// Folder and path helpers, and the Windows temporary folder.
#pragma once

#include <string>
#include <string_view>

namespace rigmeter {

// The text with "\" appended unless it already ends in one; an empty text stays empty.
std::string AddBackslash(std::string_view text);

// What MapToSharedDataPath asks of the system; each query raises when the system cannot answer.
class SharedDataSystem {
public:
    virtual ~SharedDataSystem() = default;
    virtual int WindowsMajorVersion() = 0;
    virtual std::string ProgramFilesFolder() = 0;
    virtual std::string AllUsersAppDataFolder() = 0;
    virtual std::string AllUsersDocumentsFolder() = 0;
    // The absolute path, a mapped network drive in its \\server\share form.
    virtual std::string AbsoluteUniversalPath(const std::string& path) = 0;
    // Where errors go that the routine handles itself.
    virtual void LogDiagnostic(const std::string& message) = 0;
};

// Moves a path inside Program Files to the same place under the shared data folder
// ("Ostravel\" below it). Never raises: on failure the path as it stood is returned.
std::string MapToSharedDataPath(const std::string& path, bool documents, SharedDataSystem& system);

#ifdef _WIN32
// The Windows temporary folder, as the system gives it (normally with a trailing backslash).
std::string GetWinTempDirLE();
// The Windows folder; with the flag, a trailing backslash is added.
std::string GetWindowsDir(bool withBackslash);
// MapToSharedDataPath asking this Windows.
std::string MapToSharedDataPath(const std::string& path, bool documents);
// The computer name (at most 15 characters), "" when the system does not give it.
std::string LocalComputerName();
#endif

}  // namespace rigmeter
