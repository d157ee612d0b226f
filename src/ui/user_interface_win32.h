// The user interface of a person at the screen: system message boxes and dialogs.
#pragma once

#include <windows.h>

#include "ui/user_interface.h"

namespace rigmeter {

class WindowsUserInterface final : public UserInterface {
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override;
    std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override;
    ScreenCursor SetScreenCursor(ScreenCursor cursor) override;

    // The window that save-file dialogs belong to (borrowed).
    void SetDialogOwner(HWND owner) { owner_ = owner; }

private:
    HWND owner_ = nullptr;
};

}  // namespace rigmeter
