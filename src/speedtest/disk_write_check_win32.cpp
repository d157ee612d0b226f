/*
 * Carries out the disk test's system requests with Win32 wide-character calls, each path first
 * converted with Wide. Folder creation recurses up to the drive root before creating each level,
 * while the scratch file and its removal go through CreateScratchFile and DeleteFileLE.
 * DiskTestLineBytes builds the workload line by ending every filler line with CR LF and converting
 * the whole with ToAnsi.
 */
#include "speedtest/disk_write_check_win32.h"

#include <windows.h>

#include "speedtest/scratch_file_win32.h"
#include "support/errors.h"
#include "support/fileops.h"
#include "support/folders.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A path that cannot be read reports INVALID_FILE_ATTRIBUTES and so counts as no folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

EInOutError FolderError(const std::string& path) {
    // The error code is read before anything else runs, so no later call can overwrite it.
    const DWORD code = GetLastError();
    EInOutError error("Cannot create folder " + path + " (error " + std::to_string(code) + ")");
    error.ErrorCode = static_cast<std::int32_t>(code);
    return error;
}

}  // namespace

std::string Win32DiskTestSystem::TemporaryFolder() { return GetWinTempDirLE(); }

// Creates the missing parents first, then the folder itself.
void Win32DiskTestSystem::CreateFolder(const std::string& path) {
    std::wstring wide = Wide(path);
    while (!wide.empty() && wide.back() == L'\\') wide.pop_back();
    if (wide.empty() || IsFolder(wide)) return;
    const std::size_t parentEnd = wide.find_last_of(L'\\');
    // parentEnd > 2 stops the recursion at the drive root: "C:\Temp\Sub" recurses with "C:\Temp",
    // whose last backslash is at 2, so nothing further is created above it.
    if (parentEnd != std::wstring::npos && parentEnd > 2) CreateFolder(Utf8(wide.substr(0, parentEnd)));
    // ERROR_ALREADY_EXISTS is accepted, so a folder that appears between IsFolder and this call
    // does not count as a failure.
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) throw FolderError(path);
}

bool Win32DiskTestSystem::FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    // A folder of that name is not a file, so it does not count.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Win32DiskTestSystem::RemoveFile(const std::string& path) { DeleteFileLE(path); }

std::unique_ptr<ScratchFile> Win32DiskTestSystem::CreateNewFile(const std::string& path) {
    return CreateScratchFile(path);
}

std::string DiskTestLineBytes(const std::vector<std::string>& fillerLines) {
    std::string text;
    // Every line, the last included, gets CR LF; an empty list gives an empty string, which the
    // disk test then rejects as too short.
    for (const std::string& line : fillerLines) text += line + "\r\n";
    return ToAnsi(text);
}

}  // namespace rigmeter
