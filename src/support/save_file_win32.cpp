#include "support/save_file.h"

#include <windows.h>

#include <atomic>

#include "support/errors.h"
#include "support/folders.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

constexpr const char* kFunction = "SaveFileReplacing";

EqvInOutError SaveError(DWORD code, const std::string& what, const std::string& file) {
    return EqvInOutError::CreateError(static_cast<std::int32_t>(code), what + ": " + SystemErrorText(code), file,
                                      kFunction);
}

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size ? GetFullPathNameW(path.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

// A name that no other save uses and that the trace package's "Rigmeter*" mask does not collect.
std::wstring TemporaryName() {
    static std::atomic<unsigned> counter{0};
    return L"~SpeedReport-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
}

// The folder as the C runtime's narrow calls (which the workbook library uses) can open it:
// its short form when that is plain ASCII, else empty. Short names may be switched off on a
// volume, so a folder outside the ANSI code page may have no such form.
std::string AsciiFolder(const std::wstring& folder) {
    const DWORD size = GetShortPathNameW(folder.c_str(), nullptr, 0);
    std::wstring shortPath(size, L'\0');
    const DWORD length = size ? GetShortPathNameW(folder.c_str(), shortPath.data(), size) : 0;
    if (length == 0 || length >= size) return {};
    shortPath.resize(length);
    for (wchar_t c : shortPath)
        if (c >= 0x80) return {};
    return Utf8(shortPath);
}

// Removes the file when it goes out of scope, unless it has been kept.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    void Keep() { path_.clear(); }

private:
    std::wstring path_;
};

// Where the workbook library writes: straight into the target's folder when it can open it,
// else into the temporary folder, from where the finished file is copied beside the target.
struct WritePlan {
    std::string scratchFolder;
    std::wstring writePath;
    bool copyBeside;  // written in the temporary folder
};

WritePlan PlanWriting(const std::wstring& targetFolder, const std::wstring& name) {
    if (std::string folder = AsciiFolder(targetFolder); !folder.empty())
        return {folder, Wide(folder) + L"\\" + name, false};
    std::string temp = AsciiFolder(FolderOf(Wide(AddBackslash(GetWinTempDirLE()))));
    if (temp.empty())
        throw EqvInOutError::CreateError(kNoSystemErrorCode,
                                         "No folder for the temporary files: neither the target's nor the "
                                         "temporary folder has a short ASCII name",
                                         Utf8(targetFolder), kFunction);
    return {temp, Wide(temp) + L"\\" + name, true};
}

}  // namespace

void SaveFileReplacing(const std::string& target, const FileWriter& write) {
    const std::wstring wideTarget = FullPath(Wide(target));
    const std::wstring folder = FolderOf(wideTarget);
    const std::wstring name = TemporaryName();
    const std::wstring besideTarget = folder + L"\\" + name;
    const WritePlan plan = PlanWriting(folder, name);
    TemporaryFile written(plan.copyBeside ? plan.writePath : L"");
    TemporaryFile beside(besideTarget);
    write(Utf8(plan.writePath), plan.scratchFolder);
    if (plan.copyBeside && !CopyFileW(plan.writePath.c_str(), besideTarget.c_str(), TRUE))
        throw SaveError(GetLastError(), "Cannot write the file into its folder", Utf8(besideTarget));
    // Windows refuses to replace a read-only file; so does the program where the system would not.
    if (const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw SaveError(ERROR_ACCESS_DENIED, "Cannot replace " + target, target);
    // The file was made in the target's folder, so it carries that folder's permissions; the
    // rename is what replaces the old file, and only a complete one.
    if (!MoveFileExW(besideTarget.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw SaveError(GetLastError(), "Cannot replace " + target, target);
    beside.Keep();
}

}  // namespace rigmeter
