#include "ui/standard_controls.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

namespace rigmeter {

PushButton::PushButton(Container* parent, const std::string& name, const Bounds& bounds, const std::string& caption)
    : WindowedControl(parent, name) {
    bounds_ = bounds;
    CreateWindowFor({L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, caption});
}

void PushButton::OnCommand(int code) {
    if (code == BN_CLICKED && onClick) onClick();
}

Gauge::Gauge(Container* parent, const std::string& name, const Bounds& bounds) : Container(parent, name) {
    bounds_ = bounds;
    CreateContainerWindow(0, WS_EX_STATICEDGE, "");
    RememberClientSize();
    Apply();
}

// The test sets the progress after every written line; asking the window for its size each time
// would cost a round trip to the window system per line.
void Gauge::RememberClientSize() {
    RECT client{};
    if (Handle()) GetClientRect(Handle(), &client);
    client_ = client;
}

void Gauge::SetProgress(int minimum, int maximum, int position) {
    min_ = minimum;
    max_ = maximum;
    position_ = position;
    Apply();
}

void Gauge::SetMin(int value) {
    min_ = value;
    Apply();
}

void Gauge::SetMax(int value) {
    max_ = value;
    Apply();
}

void Gauge::SetPosition(int value) {
    position_ = value;
    Apply();
}

// A position outside the range shows as a full or an empty gauge. Only the strip between the old
// and the new end of the bar is invalidated; a step that moves no pixel repaints nothing.
void Gauge::Apply() {
    if (max_ < min_) max_ = min_;
    position_ = std::clamp(position_, min_, max_);
    const int fill = FilledPixels();
    if (fill == shownFill_) return;
    const RECT strip{std::min(fill, shownFill_), 0, std::max(fill, shownFill_), client_.bottom};
    shownFill_ = fill;
    Repaint(&strip);
}

int Gauge::FilledPixels() const {
    const long long span = static_cast<long long>(max_) - min_;
    if (span == 0 || !Handle()) return 0;
    return static_cast<int>((static_cast<long long>(position_) - min_) * client_.right / span);
}

void Gauge::PaintBackground(HDC dc, const RECT& client) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT bar = client;
    bar.right = std::min<LONG>(shownFill_, client.right);
    if (bar.right > 0) FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
}

// Answers the position query of the system's progress bar, which tests and tools may ask.
LRESULT Gauge::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PBM_GETPOS) return position_;
    if (message == WM_SIZE) {
        RememberClientSize();
        shownFill_ = -1;  // the bar is drawn anew at the new width
        Apply();
    }
    return Container::HandleMessage(message, wParam, lParam);
}

Memo::Memo(Container* parent, const std::string& name, const Bounds& bounds) : WindowedControl(parent, name) {
    bounds_ = bounds;
    CreateWindowFor({L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE, ""});
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void Memo::SetLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    std::string text;
    for (const std::string& line : lines_) text.append(line).append("\r\n");
    SetText(text);
}

void Memo::OnCommand(int code) {
    if (code == EN_CHANGE && onChange) onChange();
}

ReadOnlyText::ReadOnlyText(Container* parent, const std::string& name, const Bounds& bounds)
    : WindowedControl(parent, name) {
    bounds_ = bounds;
    CreateWindowFor({L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_TABSTOP, 0, ""});
    Subclass();
}

int ReadOnlyText::LineCount() const {
    // An empty control still reports one line.
    return Text().empty() ? 0 : static_cast<int>(SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0));
}

int ReadOnlyText::VisibleLineCount() const {
    RECT area{};
    SendMessageW(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const HDC dc = GetDC(Handle());
    TEXTMETRICW metrics{};
    {
        SelectInDc font(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc, &metrics);
    }
    ReleaseDC(Handle(), dc);
    return metrics.tmHeight > 0 ? static_cast<int>((area.bottom - area.top) / metrics.tmHeight) : 0;
}

// A multi-line edit asks for every key, Tab included, which would keep the focus in it for good:
// this one leaves Tab and Enter to the window's navigation.
LRESULT ReadOnlyText::HandleSubclassed(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_GETDLGCODE) return CallDefault(message, wParam, lParam);
    return CallDefault(message, wParam, lParam) & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
}

}  // namespace rigmeter
