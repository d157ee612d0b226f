/*
 * Asks Windows for the program file's path, its folder, the file version from its version resource
 * and today's date in the user's short format, returning each as UTF-8 and "" when Windows gives
 * nothing.
 */
#include "support/program.h"

#include <windows.h>

#include "support/win32_text.h"

namespace rigmeter {

// Long paths included: the buffer takes the longest path Windows can give.
std::string ProgramFileName() {
    std::wstring name(32768, L'\0');
    // The call returns the characters written without the null, 0 on failure, so the resize keeps
    // only the name and a failure gives "".
    name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
    return Utf8(name);
}

std::string ProgramFolder() {
    const std::string program = ProgramFileName();
    // Without a backslash, npos + 1 wraps to 0 and the folder is "".
    return program.substr(0, program.find_last_of('\\') + 1);
}

std::string ProgramVersion() {
    const std::wstring file = Wide(ProgramFileName());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return "";
    std::string data(size, '\0');
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return "";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return "";
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::string ShortDateToday() {
    wchar_t buffer[128];
    const int length =
        GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, 128, nullptr);
    // The length counts the terminating null, hence length - 1; 0 on failure gives "".
    return length > 1 ? Utf8(std::wstring_view(buffer, static_cast<std::size_t>(length - 1))) : "";
}

}  // namespace rigmeter
