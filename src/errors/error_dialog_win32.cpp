#include "errors/error_dialog.h"

#include "errors/save_trace.h"
#include "support/strings.h"
#include "ui/user_interface_win32.h"

namespace rigmeter {

std::unique_ptr<TfrmErrorDialog> frmErrorDialog;

namespace {

constexpr UINT kShownMessage = WM_APP + 1;

HWND g_owner = nullptr;
UserInterface* g_ui = nullptr;

std::function<void(TfrmErrorDialog&)>& ShownHook() {
    static std::function<void(TfrmErrorDialog&)> hook;
    return hook;
}

RECT CentreArea(HWND owner) {
    RECT area{};
    if (owner && GetWindowRect(owner, &area)) return area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

}  // namespace

TfrmErrorDialog::TfrmErrorDialog(HWND owner)
    : Form(FormArgs{"Error", {0, 0, 346, 136}, FormBorder::Dialog, false, false, owner}) {
    SetName("frmErrorDialog");
    SetColor(kColorButtonFace);
    SetFont({"MS Sans Serif", -11, false, kColorWindowText});
    btnSaveTrace = &Add<PushButton>("btnSaveTrace", Bounds{175, 101, 75, 25}, "Save trace");
    btnOk = &Add<PushButton>("btnOk", Bounds{263, 101, 75, 25}, "OK");
    lblErrorMsg = &Add<Label>("lblErrorMsg", LabelArgs{{63, 16, 270, 79}, "", false, true});
    imgError = &Add<Picture>("imgError", Bounds{0, 8, 41, 35});
    imgError->LoadFromResource(L"ERROR_SIGN");
    TraceSaveDialog = {"", "QVZ", "Trace file (*.qvz)|*.qvz", "", true, true, true};
    btnSaveTrace->onClick = [this] { btnSaveTraceClick(); };
    btnOk->onClick = [this] { btnOkClick(); };
    CenterOn(CentreArea(owner));
}

void TfrmErrorDialog::btnOkClick() { Close(); }

// Writes the trace package; the dialog closes once it is saved and stays open when the user
// cancels or the package cannot be written.
void TfrmErrorDialog::btnSaveTraceClick() {
    if (SaveTracePackage(ErrorDialogUserInterface(), TraceSaveDialog, sTraceFileName)) {
        Close();
        return;
    }
    // The save-file dialog or the message box took the focus with it; it returns to the button
    // that opened them, so that the keyboard still works.
    btnSaveTrace->SetFocus();
}

// Enter reaches the window as the IDOK command of a dialog, since neither button is the default
// one: the focused button is pressed.
void TfrmErrorDialog::PressFocusedButton() {
    const HWND focus = GetFocus();
    if (focus == btnOk->Handle()) {
        btnOkClick();
    } else if (focus == btnSaveTrace->Handle()) {
        btnSaveTraceClick();
    }
}

LRESULT TfrmErrorDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The two buttons are the only ways out: the system's close command does nothing.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) return 0;
    // Commands with no control behind them come from the keyboard: Enter as IDOK, Escape as
    // IDCANCEL, which is ignored like the close command.
    if (message == WM_COMMAND && lParam == 0) {
        if (LOWORD(wParam) == IDOK) PressFocusedButton();
        return 0;
    }
    if (message == kShownMessage) {
        btnSaveTrace->SetFocus();  // first in the tab order
        if (ShownHook()) ShownHook()(*this);
        return 0;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

void SetErrorDialogOwner(HWND owner) { g_owner = owner; }

void SetErrorDialogUserInterface(UserInterface* ui) { g_ui = ui; }

UserInterface& ErrorDialogUserInterface() {
    static WindowsUserInterface systemDialogs;
    if (g_ui) return *g_ui;
    systemDialogs.SetDialogOwner(frmErrorDialog ? frmErrorDialog->Handle() : g_owner);
    return systemDialogs;
}

void SetErrorDialogShownHook(std::function<void(TfrmErrorDialog&)> hook) { ShownHook() = std::move(hook); }

void ShowErrorDialog(const std::string& Message, const std::string& TraceFileName) {
    if (Trim(Message).empty() || Trim(TraceFileName).empty()) return;
    try {
        frmErrorDialog = std::make_unique<TfrmErrorDialog>(g_owner);
        TfrmErrorDialog& dialog = *frmErrorDialog;
        dialog.lblErrorMsg->SetCaption(Message);
        dialog.sTraceFileName = TraceFileName;
        PostMessageW(dialog.Handle(), kShownMessage, 0, 0);
        dialog.ShowModal();
    } catch (const std::exception&) {
        // The failure being reported matters more; the caller goes on as if it had been shown.
    }
}

}  // namespace rigmeter
