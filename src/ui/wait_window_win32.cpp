/*
 * Keeps at most one please-wait window, held in a file-scope pointer. ShowWaitMessage creates the
 * window on first use with the owner set earlier, lays it out and centres it, shows it, and
 * handles pending messages. SetWaitProgress moves the gauge only while the window exists and its
 * gauge is visible. CloseWaitMessage destroys the window, so the next show builds a new one. The
 * owner must be set before the first show, because it is only read when the window is created.
 */
#include "ui/wait_window.h"

#include <memory>

#include "ui/wait_layout.h"

namespace rigmeter {

namespace {

// Null means no window is open; every public function here checks or resets this pointer.
std::unique_ptr<TNonModalForm> g_window;
// Read only when the window is created, so changing it later does not reach a window that is
// already open.
HWND g_owner = nullptr;

// Where the window goes on the screen, in percent of its width and height.
constexpr int kPercentX = 50;
constexpr int kPercentY = 50;

// The client is 497 pixels wide. Its height is 65 for the message alone and 36 more with the
// gauge, 101 in all.
constexpr int kClientWidth = 497;
constexpr int kLayoutHeight = 65;
constexpr int kGaugeHeight = 36;

}  // namespace

TNonModalForm::TNonModalForm(HWND owner)
    : Form(FormArgs{"", {0, 0, kClientWidth, kLayoutHeight + kGaugeHeight}, FormBorder::Dialog, false, true, owner}) {
    SetName("NonModalForm");
    SetColor(kColorButtonFace);
    SetFont({"Arial", -13, true, kColorWindowText});
    Bevel1 = &Add<Bevel>("Bevel1", Bounds{8, 8, 481, 49});
    MessageText = &Add<Label>("MessageText", LabelArgs{{16, 16, 465, 33}, "", false, true, TextAlign::Center});
    Bevel2 = &Add<Bevel>("Bevel2", Bounds{8, 65, 482, 26});
    Bevel3 = &Add<Bevel>("Bevel3", Bounds{10, 66, 478, 22});
    Gauge1 = &Add<Gauge>("Gauge1", Bounds{11, 67, 476, 20});
    BtnCancel = &Add<PushButton>("BtnCancel", Bounds{211, 101, 75, 25}, "Cancel");
    // Cancel is created but kept hidden, and Layout hides it again on every call.
    BtnCancel->Hide();
}

void TNonModalForm::Layout(const std::string& caption, const std::string& message, bool showGauge) {
    SetColor(kColorButtonFace);
    SetText(caption);
    MessageText->SetCaption(message);
    Bevel1->SetHeight(49);
    MessageText->SetBounds({16, 16, 465, 33});
    int height = kLayoutHeight;
    if (showGauge) {
        height += kGaugeHeight;
        // With the gauge the height is 101: gauge at 67, inner bevel at 66, outer at 65, the same
        // places the constructor gave them.
        Gauge1->SetTop(kLayoutHeight + 2);
        Bevel3->SetTop(height - 35);
        Bevel2->SetTop(height - 36);
    }
    Gauge1->SetVisible(showGauge);
    Bevel2->SetVisible(showGauge);
    Bevel3->SetVisible(showGauge);
    BtnCancel->Hide();
    SetBounds({GetBounds().left, GetBounds().top, kClientWidth, height});

    // The outer rectangle, read after resizing, includes the frame, so the window is centred by
    // the size it really has on screen.
    RECT outer{};
    GetWindowRect(Handle(), &outer);
    const int windowWidth = outer.right - outer.left;
    const int windowHeight = outer.bottom - outer.top;
    const ScreenPoint at = WaitWindowPosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), windowWidth,
                                              windowHeight, kPercentX, kPercentY);
    // Moves the window only: its size and z-order stay, and focus stays where it was.
    SetWindowPos(Handle(), nullptr, at.left, at.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The window ends with the work it stands for: Alt+F4 on it closes nothing.
LRESULT TNonModalForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) return 0;
    return Form::HandleMessage(message, wParam, lParam);
}

void ShowWaitMessage(const std::string& caption, const std::string& message, bool showGauge) {
    // A second call reuses the open window and only lays it out again.
    if (!g_window) g_window = std::make_unique<TNonModalForm>(g_owner);
    g_window->Layout(caption, message, showGauge);
    g_window->Show();
    // Paints at once and handles waiting messages, so the window shows before the caller's work
    // goes on.
    UpdateWindow(g_window->Handle());
    ProcessPendingMessages();
}

void SetWaitProgress(int minimum, int maximum, int position) {
    // Returns before anything else, so the message pump does not run either.
    if (!g_window || !g_window->Gauge1->Visible()) return;
    g_window->Gauge1->SetProgress(minimum, maximum, position);
    ProcessPendingMessages();
}

// Destroying the object destroys its window; with no window the reset does nothing.
void CloseWaitMessage() { g_window.reset(); }

TNonModalForm* WaitWindow() { return g_window.get(); }

void SetWaitWindowOwner(HWND owner) { g_owner = owner; }

}  // namespace rigmeter
