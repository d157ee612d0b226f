/*
 * Drives the error dialog through its shown hook: each test installs a callback with Watch, calls
 * ShowErrorDialog, and the callback inspects or operates the dialog while its modal loop runs,
 * then clicks OK so that ShowErrorDialog returns. The fixture makes a visible owner form and
 * registers it as the dialog's owner before any dialog is shown. Checks made after ShowErrorDialog
 * returns read frmErrorDialog, which still holds the last dialog shown. Save-trace behaviour runs
 * against fake user interfaces set with SetErrorDialogUserInterface and cleared before the fake
 * goes out of scope.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "errors/error_dialog.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

using testing::OffsetIn;

class ErrorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<Form>(FormArgs{"owner", {100, 100, 671, 550}});
        // Setup stops here if the window check fails, so no test runs against an unexpected set of
        // windows.
        ASSERT_TRUE(testing::WindowsExist({{"owner", owner->Handle()}}));
        owner->Show();
        // Centring, and disabling the owner while the dialog is shown, are both measured against
        // this form.
        SetErrorDialogOwner(owner->Handle());
    }
    void TearDown() override {
        // The hook is cleared first because its callback captures the fixture, and the dialog is
        // reset last so the next test starts without one.
        SetErrorDialogShownHook(nullptr);
        SetErrorDialogOwner(nullptr);
        frmErrorDialog.reset();
    }
    // Records each dialog as it is shown, then runs `action` on it (closing it with OK by default).
    void Watch(std::function<void(TfrmErrorDialog&)> action = nullptr) {
        // The callback runs while the dialog is modal; the closing click at its end is what lets
        // ShowErrorDialog return, after `action` has seen the dialog open.
        SetErrorDialogShownHook([this, action](TfrmErrorDialog& dialog) {
            shown.push_back(&dialog);
            captions.push_back(dialog.lblErrorMsg->Caption());
            // Read inside the modal loop, because once the dialog closes the owner is enabled
            // again.
            ownerEnabledWhileShown = IsWindowEnabled(owner->Handle()) != FALSE;
            if (action) action(dialog);
            SendMessageW(dialog.btnOk->Handle(), BM_CLICK, 0, 0);
        });
    }

    std::unique_ptr<Form> owner;
    // Only counted; the pointers are not followed once the dialog has been reset.
    std::vector<TfrmErrorDialog*> shown;
    std::vector<std::string> captions;
    // Starts true, so a test that shows no dialog never reads a disabled owner.
    bool ownerEnabledWhileShown = true;
};

// A message or trace name made only of spaces, tabs or line breaks counts as blank, so the hook
// never fires.
TEST_F(ErrorDialog, BlankMessageOrTraceNameShowsNothing) {
    Watch();
    ShowErrorDialog(" \r\n\t ", "Rigmeter");
    ShowErrorDialog("Something failed", "  ");
    ShowErrorDialog("", "");
    EXPECT_TRUE(shown.empty());
}

TEST_F(ErrorDialog, ShowsTheMessageUntrimmedAndKeepsTheOwnerWaiting) {
    Watch();
    ShowErrorDialog("  Could not load data. Error message is : : boom  ", "Rigmeter");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "  Could not load data. Error message is : : boom  ");
    EXPECT_EQ(frmErrorDialog->sTraceFileName, "Rigmeter");
    EXPECT_FALSE(ownerEnabledWhileShown);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle())) << "the owner gets its input back";
    EXPECT_FALSE(IsWindowVisible(frmErrorDialog->Handle()));
}

// The layout is checked inside the hook because after OK the dialog is hidden.
TEST_F(ErrorDialog, HasTheDesignedLayoutCentredOnTheOwner) {
    Watch([this](TfrmErrorDialog& dialog) {
        const HWND window = dialog.Handle();
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 346);
        EXPECT_EQ(client.bottom, 136);
        EXPECT_EQ(dialog.Text(), "Error");
        EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_SYSMENU, 0) << "no close box";
        EXPECT_EQ(dialog.btnSaveTrace->Text(), "Save trace");
        EXPECT_EQ(dialog.btnOk->Text(), "OK");
        EXPECT_EQ(dialog.btnSaveTrace->GetBounds(), (Bounds{175, 101, 75, 25}));
        EXPECT_EQ(dialog.btnOk->GetBounds(), (Bounds{263, 101, 75, 25}));
        EXPECT_EQ(OffsetIn(dialog.btnOk->Handle(), window).x, 263);
        EXPECT_EQ(GetFocus(), dialog.btnSaveTrace->Handle()) << "first in the tab order";
        EXPECT_EQ(dialog.lblErrorMsg->GetBounds(), (Bounds{63, 16, 270, 79}));
        EXPECT_EQ(dialog.imgError->GetBounds(), (Bounds{0, 8, 41, 35}));
        EXPECT_EQ(dialog.imgError->ImageWidth(), 37);
        EXPECT_EQ(dialog.TraceSaveDialog.defaultExtension, "QVZ");
        EXPECT_EQ(dialog.TraceSaveDialog.filter, "Trace file (*.qvz)|*.qvz");
        RECT ownerArea;
        RECT dialogArea;
        GetWindowRect(owner->Handle(), &ownerArea);
        GetWindowRect(window, &dialogArea);
        // Sums of opposite edges are twice the centre, so a difference of at most 2 means the
        // centres lie within 1 pixel; with the owner at x 100 and width 671 both sums are near
        // 871.
        EXPECT_LE(std::abs((ownerArea.left + ownerArea.right) - (dialogArea.left + dialogArea.right)), 2);
        EXPECT_LE(std::abs((ownerArea.top + ownerArea.bottom) - (dialogArea.top + dialogArea.bottom)), 2);
    });
    ShowErrorDialog("message", "Rigmeter");
    EXPECT_EQ(shown.size(), 1u);
}

// 40 copies of a 34-character sentence, far more than the label shows, yet its height stays at the
// designed 79.
TEST_F(ErrorDialog, LongTextIsCutAtTheLabelsHeight) {
    Watch();
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "A rather long line of error text. ";
    ShowErrorDialog(longText, "Rigmeter");
    EXPECT_EQ(frmErrorDialog->lblErrorMsg->GetBounds().height, 79);
}

TEST_F(ErrorDialog, EachFailureOpensAFreshDialog) {
    Watch();
    ShowErrorDialog("first", "Rigmeter");
    ShowErrorDialog("second", "Rigmeter");
    EXPECT_EQ(captions, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ErrorDialog, ACancelledSaveTraceDoesNotCloseAndTheCloseCommandIsIgnored) {
    // With no save answer the fake cancels the save, as the SaveTrace tests also rely on.
    testing::FakeUserInterface cancelling;
    SetErrorDialogUserInterface(&cancelling);
    bool stillOpen = false;
    Watch([&](TfrmErrorDialog& dialog) {
        SendMessageW(dialog.btnSaveTrace->Handle(), BM_CLICK, 0, 0);
        // The close command arrives while the dialog is still open and must leave it open.
        SendMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        stillOpen = IsWindowVisible(dialog.Handle()) && dialog.IsModalRunning();
    });
    ShowErrorDialog("message", "Rigmeter");
    SetErrorDialogUserInterface(nullptr);
    EXPECT_EQ(cancelling.saveRequests.size(), 1u);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(frmErrorDialog->IsModalRunning());
}

// A key pressed where the focus is, handled as the dialog's modal loop handles it.
void PressKey(TfrmErrorDialog& dialog, WPARAM key) {
    // Aimed at the focused control; IsDialogMessageW does the Tab, Enter and Escape handling a
    // dialog gives, and other keys are translated and dispatched.
    MSG message{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    if (IsDialogMessageW(dialog.Handle(), &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool StillOpen(TfrmErrorDialog& dialog) { return IsWindowVisible(dialog.Handle()) && dialog.IsModalRunning(); }

// A save-file dialog that the user cancels; like the system's, it leaves no control focused.
class CancelledSaveDialog : public testing::FakeUserInterface {
public:
    std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override {
        // Leaving no focus checks that the dialog itself puts the focus back on Save trace after
        // the cancel.
        SetFocus(nullptr);
        return FakeUserInterface::AskSaveFileName(request);
    }
};

TEST_F(ErrorDialog, EnterPressesTheFocusedButtonAndEscapeIsIgnored) {
    CancelledSaveDialog cancelling;
    SetErrorDialogUserInterface(&cancelling);
    struct Step {
        bool open;
        HWND focus;
    };
    std::vector<Step> steps;
    Watch([&](TfrmErrorDialog& dialog) {
        PressKey(dialog, VK_ESCAPE);
        steps.push_back({StillOpen(dialog), GetFocus()});
        PressKey(dialog, VK_RETURN);  // on "Save trace": the save dialog, cancelled
        steps.push_back({StillOpen(dialog), GetFocus()});
        // Tab moves the focus from Save trace, first in the tab order, to OK.
        PressKey(dialog, VK_TAB);
        PressKey(dialog, VK_RETURN);  // on "OK"
        steps.push_back({StillOpen(dialog), GetFocus()});
    });
    ShowErrorDialog("message", "Rigmeter");
    SetErrorDialogUserInterface(nullptr);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[0].open) << "Escape closes nothing";
    EXPECT_EQ(steps[0].focus, frmErrorDialog->btnSaveTrace->Handle());
    EXPECT_EQ(cancelling.saveRequests.size(), 1u) << "Enter pressed Save trace";
    EXPECT_TRUE(steps[1].open) << "a cancelled save keeps the dialog";
    EXPECT_EQ(steps[1].focus, frmErrorDialog->btnSaveTrace->Handle()) << "the focus is back on Save trace";
    EXPECT_FALSE(steps[2].open) << "Enter on OK closes the dialog";
}

}  // namespace
}  // namespace rigmeter
