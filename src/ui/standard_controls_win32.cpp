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

Gauge::Gauge(Container* parent, const std::string& name, const Bounds& bounds) : WindowedControl(parent, name) {
    bounds_ = bounds;
    CreateWindowFor({PROGRESS_CLASSW, PBS_SMOOTH, 0, ""});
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

// A position outside the range shows as a full or an empty gauge. The control repaints itself on
// each message, and the disk test advances it after every one of 40,000 lines; the bar is a few
// hundred pixels wide, so a position that leaves it unchanged is kept here and not sent.
void Gauge::Apply() {
    if (max_ < min_) max_ = min_;
    position_ = std::clamp(position_, min_, max_);
    if (min_ != sentMin_ || max_ != sentMax_) {
        SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
        sentMin_ = min_;
        sentMax_ = max_;
        sentFill_ = -1;
    }
    const int fill = FilledPixels();
    if (fill == sentFill_) return;
    SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position_), 0);
    sentFill_ = fill;
}

int Gauge::FilledPixels() const {
    const long long span = static_cast<long long>(max_) - min_;
    if (span == 0) return 0;
    return static_cast<int>((static_cast<long long>(position_) - min_) * bounds_.width / span);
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

}  // namespace rigmeter
