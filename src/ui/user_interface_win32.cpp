#include "ui/user_interface_win32.h"

#include <commdlg.h>

#include "support/win32_text.h"
#include "ui/control.h"

namespace rigmeter {

namespace {

UINT IconFlag(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return MB_ICONINFORMATION;
        case MessageIcon::Warning:
            return MB_ICONWARNING;
        case MessageIcon::Error:
            return MB_ICONERROR;
        case MessageIcon::Question:
            return MB_ICONQUESTION;
        default:
            return 0;
    }
}

UINT ButtonFlag(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return MB_OKCANCEL;
        case MessageButtons::YesNo:
            return MB_YESNO;
        default:
            return MB_OK;
    }
}

MessageAnswer AnswerOf(int result) {
    switch (result) {
        case IDCANCEL:
            return MessageAnswer::Cancel;
        case IDYES:
            return MessageAnswer::Yes;
        case IDNO:
            return MessageAnswer::No;
        default:
            return MessageAnswer::Ok;
    }
}

// "Description|*.ext|..." as the dialog wants it: pairs separated by nulls, two nulls at the end.
std::wstring DialogFilter(const std::string& filter) {
    std::wstring out = Wide(filter);
    for (wchar_t& ch : out)
        if (ch == L'|') ch = L'\0';
    out.push_back(L'\0');
    out.push_back(L'\0');
    return out;
}

BOOL CALLBACK NoteTopmostWindow(HWND window, LPARAM found) {
    if (!IsWindowVisible(window) || !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A visible always-on-top window of this thread (the please-wait window during a test), or null.
HWND TopmostWindowOfThisThread() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), NoteTopmostWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

// The box is centred on the screen and keeps the whole program waiting. A box under an
// always-on-top window of ours could neither be seen nor answered, and the program would look
// hung: such a window becomes the box's owner and the box goes on top of it.
MessageAnswer WindowsUserInterface::ShowMessage(const MessageRequest& request) {
    UINT flags = IconFlag(request.icon) | ButtonFlag(request.buttons) | MB_TASKMODAL | MB_SETFOREGROUND;
    const HWND topmost = TopmostWindowOfThisThread();
    if (topmost) flags |= MB_TOPMOST;
    return AnswerOf(MessageBoxW(topmost, Wide(request.text).c_str(), Wide(request.title).c_str(), flags));
}

std::optional<std::string> WindowsUserInterface::AskSaveFileName(const SaveFileRequest& request) {
    std::wstring fileName = Wide(request.initialFileName);
    fileName.resize(32768, L'\0');
    const std::wstring filter = DialogFilter(request.filter);
    const std::wstring extension = Wide(request.defaultExtension);
    const std::wstring title = Wide(request.title);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (request.promptBeforeOverwrite) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (request.hideReadOnly) dialog.Flags |= OFN_HIDEREADONLY;
    if (request.resizable) dialog.Flags |= OFN_ENABLESIZING;
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    return Utf8(fileName.c_str());
}

ScreenCursor WindowsUserInterface::SetScreenCursor(ScreenCursor cursor) {
    const ScreenCursor previous = ProgramCursorIsHourglass() ? ScreenCursor::Hourglass : ScreenCursor::Default;
    SetProgramCursor(cursor == ScreenCursor::Hourglass);
    return previous;
}

}  // namespace rigmeter
