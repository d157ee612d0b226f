/*
 * Gives the Windows side of the folder helpers: WindowsSharedDataSystem answers
 * MapToSharedDataPath's queries with known-folder lookups, the version from ntdll's RtlGetVersion,
 * and full paths turned into their network form, and the two-argument MapToSharedDataPath builds
 * one for each call. The other functions read the temporary folder, the Windows folder and the
 * computer name, turning the UTF-16 results into UTF-8.
 */
#include <shlobj.h>
#include <windows.h>
#include <winnetwk.h>

#include <memory>
#include <stdexcept>

#include "support/errors.h"
#include "support/folders.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

struct CoTaskMemDeleter {
    void operator()(wchar_t* p) const { CoTaskMemFree(p); }
};

std::string KnownFolder(REFKNOWNFOLDERID id, const char* failure) {
    wchar_t* raw = nullptr;
    // The returned buffer belongs to the caller and must be freed with CoTaskMemFree even when the
    // call fails, so the owner takes it before the result is checked.
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &raw);
    std::unique_ptr<wchar_t, CoTaskMemDeleter> path(raw);
    if (FAILED(hr) || !path) throw Exception(failure);
    return Utf8(path.get());
}

// The real version: GetVersionEx reports what the compatibility layer wants an unmanifested
// program to see.
int RealWindowsMajorVersion() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // ntdll is loaded in every process, so looking up its handle needs no LoadLibrary.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto rtlGetVersion =
        ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
    // RtlGetVersion returns 0 (STATUS_SUCCESS) when it filled the structure.
    if (rtlGetVersion && rtlGetVersion(&info) == 0) return static_cast<int>(info.dwMajorVersion);
    // With the version unknown, 6 lets the mapping go ahead.
    return 6;
}

class WindowsSharedDataSystem final : public SharedDataSystem {
public:
    int WindowsMajorVersion() override { return RealWindowsMajorVersion(); }
    std::string ProgramFilesFolder() override {
        return KnownFolder(FOLDERID_ProgramFiles, "Could not get ProgramFiles folder");
    }
    std::string AllUsersAppDataFolder() override {
        return KnownFolder(FOLDERID_ProgramData, "Could not get AllUserAppData folder");
    }
    std::string AllUsersDocumentsFolder() override {
        return KnownFolder(FOLDERID_PublicDocuments, "Could not get AllUsersDocuments folder");
    }
    std::string AbsoluteUniversalPath(const std::string& path) override {
        const std::wstring wide = Wide(path);
        // With a zero-size buffer the call returns the length needed, terminating null included.
        const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
        if (needed == 0) throw Exception("Could not make the path absolute: " + path);
        std::wstring full(needed, L'\0');
        // The second call returns the length without the null, so the resize drops it.
        full.resize(GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr));
        return UniversalName(full);
    }
    void LogDiagnostic(const std::string& message) override { OutputDebugStringW(Wide(message).c_str()); }

private:
    // A path on a mapped drive in its \\server\share form; any other path unchanged.
    static std::string UniversalName(const std::wstring& path) {
        // The structure's string pointer points into this same buffer; when the lookup fails (no
        // network drive, or a buffer too small) the full path is returned as it is.
        alignas(UNIVERSAL_NAME_INFOW) char buffer[4096];
        DWORD size = sizeof buffer;
        if (WNetGetUniversalNameW(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer, &size) == NO_ERROR)
            return Utf8(reinterpret_cast<UNIVERSAL_NAME_INFOW*>(buffer)->lpUniversalName);
        return Utf8(path);
    }
};

}  // namespace

std::string GetWinTempDirLE() {
    return RunWrapped<EqvInOutError>("GetWinTempDirLE()", "Locating Windows temporary directory", [] {
        wchar_t buffer[MAX_PATH + 2];
        SetLastError(0);
        // A result above the buffer size is the size that would be needed, so it fails here as 0
        // does; GetLastError may then still be 0.
        const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
        if (length == 0 || length > MAX_PATH + 1) {
            const auto code = static_cast<std::int32_t>(GetLastError());
            throw EqvInOutError::CreateError(code, "Determining windows temporary directory", "", "");
        }
        // The length excludes the terminating null.
        return Utf8(std::wstring_view(buffer, length));
    });
}

std::string GetWindowsDir(bool withBackslash) {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    // A result above MAX_PATH is the size the buffer would need, so the folder is left empty;
    // AddBackslash keeps "" empty.
    std::string folder = length > 0 && length <= MAX_PATH ? Utf8(std::wstring_view(buffer, length)) : "";
    return withBackslash ? AddBackslash(folder) : folder;
}

std::string MapToSharedDataPath(const std::string& path, bool documents) {
    // A fresh object for each call; nothing is kept between calls.
    WindowsSharedDataSystem system;
    return MapToSharedDataPath(path, documents, system);
}

std::string LocalComputerName() {
    // 16 is the longest NetBIOS computer name, 15 characters, plus the terminating null.
    wchar_t buffer[16];
    DWORD size = 16;
    if (!GetComputerNameW(buffer, &size)) return "";
    return Utf8(std::wstring_view(buffer, wcsnlen(buffer, 16)));
}

}  // namespace rigmeter
