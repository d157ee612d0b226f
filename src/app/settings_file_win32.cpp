#include <windows.h>

#include "app/settings_file.h"
#include "support/errors.h"
#include "support/qvxml.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// The system's own wording of an error code, without the trailing line break and full stop.
std::string SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return Utf8(text);
}

// Opens the file for reading as the document reader does (others may read, not write), so
// a missing or locked file fails here with the same message.
void CheckReadable(const std::string& fileName) {
    HANDLE file = CreateFileW(Wide(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        EInOutError error("Cannot open file \"" + fileName + "\". " + SystemErrorText(code));
        error.ErrorCode = static_cast<std::int32_t>(code);
        throw error;
    }
    CloseHandle(file);
}

}  // namespace

std::shared_ptr<TQvXMLBrowser> OpenSettingsDocument(const std::string& fileName) {
    CheckReadable(fileName);
    auto document = std::make_shared<TQvXMLBrowser>();
    document->FIgnoreCase = true;  // element and attribute names match in any case
    document->XMLFileOpen(fileName);
    document->CheckRootElement();  // a blank file holds no settings
    return document;
}

}  // namespace rigmeter
