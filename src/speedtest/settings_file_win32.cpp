#include <windows.h>

#include "speedtest/settings_file.h"
#include "support/errors.h"
#include "support/handles_win32.h"
#include "support/qvxml.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// Opens the file for reading as the document reader does (others may read, not write), so
// a missing or locked file fails here with the same message.
void CheckReadable(const std::string& fileName) {
    const FileHandle file(CreateFileW(Wide(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD code = GetLastError();
        EInOutError error("Cannot open file \"" + fileName + "\". " + SystemErrorText(code));
        error.ErrorCode = static_cast<std::int32_t>(code);
        throw error;
    }
}

}  // namespace

std::shared_ptr<TQvXMLBrowser> OpenSettingsDocument(const std::string& fileName) {
    CheckReadable(fileName);
    return ReadSettingsFile(fileName);
}

}  // namespace rigmeter
