// The error dialog: the failure text beside an error sign, "Save trace" and "OK".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/graphics.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "ui/standard_controls.h"
#include "ui/user_interface.h"

namespace rigmeter {

class TfrmErrorDialog : public Form {
public:
    // `owner` is the window the dialog is centred on and keeps waiting (borrowed; may be null).
    explicit TfrmErrorDialog(HWND owner);

    PushButton* btnSaveTrace;
    PushButton* btnOk;
    Label* lblErrorMsg;
    Picture* imgError;
    SaveFileRequest TraceSaveDialog;

    // Prefix of the log files that the trace package collects.
    std::string sTraceFileName;

    void btnOkClick();
    void btnSaveTraceClick();

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PressFocusedButton();
};

// The dialog made at start-up and, after each ShowErrorDialog, the one it showed.
extern std::unique_ptr<TfrmErrorDialog> frmErrorDialog;

// The window that error dialogs are centred on (borrowed); the main window sets itself.
void SetErrorDialogOwner(HWND owner);

// Shows a fresh error dialog modally with the message and the trace name; returns when it is
// closed. Shows nothing when either argument is blank. Never raises.
void ShowErrorDialog(const std::string& Message, const std::string& TraceFileName);

// What the dialogs ask of the person at the screen (save-file dialog, message boxes, cursor);
// the main window hands in its own. Borrowed; null means the system's own dialogs.
void SetErrorDialogUserInterface(UserInterface* ui);
UserInterface& ErrorDialogUserInterface();

// Runs once each dialog is on the screen, inside its modal loop (lets tests read and close it).
void SetErrorDialogShownHook(std::function<void(TfrmErrorDialog&)> hook);

}  // namespace rigmeter
