/*
 * Implements the two-column drop-down on an owner-drawn combo box. The items live in items_ for
 * drawing and lookup, while the control gets "text\tvalue" strings at the same indices, so
 * selection indices map straight into items_. The container passes WM_COMMAND and WM_DRAWITEM on
 * to OnCommand and OnDrawItem, and the subclass procedure catches keys and the wheel before the
 * combo box sees them. The constructor needs its steps in order: bounds, window, subclass.
 */
#include "ui/drop_down.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "support/win32_text.h"

namespace rigmeter {

namespace {

// Pixels between the widest item text and the value column, both in FitListWidth and in
// OnDrawItem.
constexpr int kColumnGap = 12;

// Measures in whatever font is selected into dc.
int TextWidth(HDC dc, const std::string& text) {
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
}

}  // namespace

DropDownList::DropDownList(Container* parent, const std::string& name, const Bounds& bounds, int visibleRows)
    : WindowedControl(parent, name), visibleRows_(visibleRows) {
    // Set before CreateWindowFor, which reads bounds_ for the window's position and size.
    bounds_ = bounds;
    CreateWindowFor(
        {L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, ""});
    Subclass();
    SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(visibleRows_), 0);
}

// The selection field keeps the control's designed height; the list rows follow the font.
void DropDownList::SetFont(const FontDesc& font) {
    font_ = std::make_unique<Font>(font);
    AdoptFont(font_->Handle());
    // Example: font height -12 and a control 21 high give rows of 14 and a selection field of
    // max(15, 14) = 15.
    const int rowHeight = std::abs(font.height) + 2;
    // Item height index -1 sets the selection field.
    SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(bounds_.height - 6, rowHeight));
    SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, rowHeight);
    SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(visibleRows_), 0);
}

void DropDownList::SetItems(std::vector<DropDownItem> items) {
    items_ = std::move(items);
    // Clears the old strings; the selection is lost with them.
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    for (const DropDownItem& item : items_) {
        // The tab-joined string is what CBS_HASSTRINGS stores; drawing ignores it and uses items_.
        const std::wstring text = Wide(item.text + "\t" + item.value);
        SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    FitListWidth();
}

// CB_GETCURSEL gives CB_ERR, -1, when nothing is chosen.
int DropDownList::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

void DropDownList::SetItemIndex(int index) { SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

std::string DropDownList::SelectedText() const {
    const int index = ItemIndex();
    // Any index outside items_, including -1, gives "".
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(index)].text : "";
}

std::string DropDownList::SelectedValue() const {
    const int index = ItemIndex();
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(index)].value : "";
}

void DropDownList::OpenList() { SendMessageW(Handle(), CB_SHOWDROPDOWN, TRUE, 0); }

void DropDownList::CloseList() { SendMessageW(Handle(), CB_SHOWDROPDOWN, FALSE, 0); }

bool DropDownList::IsListOpen() const { return SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

void DropDownList::OnCommand(int code) {
    if (code == CBN_CLOSEUP && onCloseUp) onCloseUp();
    // A change while the list is open is not reported here; the caller hears of it through
    // onCloseUp.
    if (code == CBN_SELCHANGE && !IsListOpen() && onClosedSelectionChange) onClosedSelectionChange();
}

LRESULT DropDownList::HandleSubclassed(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEWHEEL) {
        // Some list implementations turn the wheel into arrow keys sent to themselves; those are
        // not the user's keys and must not open the list.
        inWheel_ = true;
        // inWheel_ is set only for the length of the default handling, so keys the control sends
        // itself while scrolling skip onKeyDown.
        const LRESULT result = CallDefault(message, wParam, lParam);
        inWheel_ = false;
        return result;
    }
    // onKeyDown runs before the list's own handling, and also for keys handled below.
    if (message == WM_KEYDOWN && onKeyDown && !inWheel_) onKeyDown(wParam);
    if (message == WM_KEYDOWN && (wParam == VK_PRIOR || wParam == VK_NEXT) && !IsListOpen()) {
        // Returning 0 keeps the control from also moving by its own rule.
        MovePage(wParam == VK_NEXT ? 1 : -1);
        return 0;
    }
    // Typing opens the list so the matching item is seen while it is chosen.
    if (message == WM_CHAR && wParam > L' ' && !IsListOpen()) OpenList();
    return CallDefault(message, wParam, lParam);
}

// PgUp and PgDn in the closed list move the choice by one page of the open list, as they do in
// the open one (not every list implementation does this itself).
void DropDownList::MovePage(int direction) {
    const int count = static_cast<int>(items_.size());
    if (count == 0) return;
    // A page is one row fewer than the visible rows, at least 1. With 8 rows and 20 items, PgDn
    // from 3 goes to 10 and from 17 stops at 19.
    const int step = std::max(1, visibleRows_ - 1);
    // With no selection, -1, paging starts from item 0.
    const int from = std::max(ItemIndex(), 0);
    const int to = std::clamp(from + direction * step, 0, count - 1);
    // Paging at either end changes nothing and reports nothing.
    if (to == ItemIndex()) return;
    SetItemIndex(to);
    if (onClosedSelectionChange) onClosedSelectionChange();
}

int DropDownList::FirstColumnWidth(HDC dc) const {
    int width = 0;
    for (const DropDownItem& item : items_) width = std::max(width, TextWidth(dc, item.text));
    return width;
}

// The open list is wide enough for both columns.
void DropDownList::FitListWidth() {
    const HDC dc = CreateCompatibleDC(nullptr);
    int width = 0;
    {
        // Measures in the font the control uses now, read back with WM_GETFONT.
        SelectInDc selectFont(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
        const int first = FirstColumnWidth(dc);
        // The first column is as wide as the widest text, so the total is that plus the gap plus
        // the widest value.
        for (const DropDownItem& item : items_) width = std::max(width, first + kColumnGap + TextWidth(dc, item.value));
    }
    DeleteDC(dc);
    // The scroll bar only appears when there are more items than visible rows.
    const int scrollBar = static_cast<int>(items_.size()) > visibleRows_ ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    // 8 pixels of padding; the list is never narrower than the control, and an empty list takes
    // the control's width.
    SendMessageW(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(bounds_.width, width + 8 + scrollBar)), 0);
}

bool DropDownList::OnDrawItem(const DRAWITEMSTRUCT& item) {
    // itemID is -1 when there is no item to draw, as with no selection; then only the background
    // is filled.
    const bool hasItem = item.itemID != static_cast<UINT>(-1) && item.itemID < items_.size();
    const bool selected = hasItem && (item.itemState & ODS_SELECTED) != 0;
    const HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (!hasItem) return true;
    const DropDownItem& entry = items_[item.itemID];
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT area = item.rcItem;
    area.left += 2;
    const std::wstring text = Wide(entry.text);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // ODS_COMBOBOXEDIT marks the selection field, which shows the text alone.
    if (!(item.itemState & ODS_COMBOBOXEDIT)) {
        // The open list shows the stored value as a second column.
        area.left += FirstColumnWidth(dc) + kColumnGap;
        const std::wstring value = Wide(entry.value);
        DrawTextW(dc, value.c_str(), static_cast<int>(value.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
    return true;
}

}  // namespace rigmeter
