#include "speedtest/scratch_file_win32.h"

#include <windows.h>

#include "support/errors.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

EInOutError SystemError(const std::string& what, const std::string& path) {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = text ? Utf8(text) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    EInOutError error(what + " " + path + ": " + reason);
    error.ErrorCode = static_cast<std::int32_t>(code);
    return error;
}

class Win32ScratchFile final : public ScratchFile {
public:
    Win32ScratchFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~Win32ScratchFile() override { CloseHandle(handle_); }
    Win32ScratchFile(const Win32ScratchFile&) = delete;
    Win32ScratchFile& operator=(const Win32ScratchFile&) = delete;

    void Write(const char* data, std::size_t size) override {
        DWORD written = 0;
        if (!WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr))
            throw SystemError("Cannot write", path_);
        if (written != size) {
            SetLastError(ERROR_DISK_FULL);
            throw SystemError("Cannot write", path_);
        }
    }
    void Close() override {
        if (handle_ == INVALID_HANDLE_VALUE) return;
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(handle)) throw SystemError("Cannot close", path_);
    }

private:
    HANDLE handle_;
    std::string path_;
};

}  // namespace

std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path) {
    const std::wstring wide = Wide(path);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wide.c_str());  // removes a link itself, never what it points to
    // Deleted by the system when its handle closes, however the program ends (an error, Ctrl+C, a
    // crash, a kill), so no half-written file of half a gigabyte stays behind. Others may read it
    // while it is written, nobody may write it.
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw SystemError("Cannot create", path);
    return std::make_unique<Win32ScratchFile>(handle, path);
}

}  // namespace rigmeter
