#include "win32_test_support.h"

#include <commctrl.h>

#include <chrono>

#include "ui/graphics.h"

namespace rigmeter::testing {

namespace {

// One GDI+ session and the common controls for the whole test program.
struct ProgramSetup {
    ProgramSetup() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }
    GdiplusSession gdiplus;
};
ProgramSetup g_setup;

}  // namespace

MessageAnswer FakeUserInterface::ShowMessage(const MessageRequest& request) {
    messages.push_back(request);
    if (onMessage) onMessage(request);
    return answer;
}

std::optional<std::string> FakeUserInterface::AskSaveFileName(const SaveFileRequest& request) {
    saveRequests.push_back(request);
    return saveAnswer;
}

ScreenCursor FakeUserInterface::SetScreenCursor(ScreenCursor cursor) {
    cursors.push_back(cursor);
    const ScreenCursor previous = current_;
    current_ = cursor;
    return previous;
}

void PumpPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        PumpPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

COLORREF PixelAt(HWND window, int x, int y) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    const HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

POINT OffsetIn(HWND window, HWND ancestor) {
    POINT origin{0, 0};
    MapWindowPoints(window, ancestor, &origin, 1);
    return origin;
}

void ClickAt(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
}

}  // namespace rigmeter::testing
