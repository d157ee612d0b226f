/*
 * Implements the tab strip and page switching of PageControl. Each TabSheet is a hidden child
 * aligned to the client area, which AlignArea moves below the tab strip; the active page is the
 * one shown. AddPage registers a page and activates the first one, and SetActivePage shows the new
 * page, hides the previous one, repaints and calls onChange. Tab rectangles are not stored but
 * worked out on each call from the current captions and tab visibility, and both painting and
 * mouse hit testing use them.
 */
#include "ui/page_control.h"

#include "support/win32_text.h"

namespace rigmeter {

namespace {

constexpr Color kTabBorder = 0x00A0A0A0;
constexpr Color kInactiveTab = 0x00E6E6E6;
constexpr int kTabPadding = 6;

}  // namespace

TabSheet::TabSheet(Container* parent, const std::string& name, const std::string& caption, Color color)
    : Container(parent, name), caption_(caption) {
    SetColor(color);
    // The sheet starts out of sight; it becomes visible only through SetActivePage.
    visible_ = false;
    CreateContainerWindow(0, 0, caption);
    // Client alignment makes the sheet fill the area PageControl::AlignArea returns, below the tab
    // strip.
    SetAlign(Align::Client);
}

PageControl::PageControl(Container* parent, const std::string& name, const Bounds& bounds, int tabHeight)
    : Container(parent, name), tabHeight_(tabHeight) {
    bounds_ = bounds;
    CreateContainerWindow(WS_TABSTOP, 0, "");
}

TabSheet& PageControl::AddPage(const std::string& name, const std::string& caption, Color color) {
    TabSheet& page = Add<TabSheet>(name, caption, color);
    pages_.push_back(&page);
    // Only the first page added becomes active; later pages stay hidden until selected.
    if (!active_) SetActivePage(page);
    Repaint();
    return page;
}

void PageControl::SetActivePage(TabSheet& page) {
    // Selecting the page that is already active returns here, so onChange runs only on an actual
    // change.
    if (active_ == &page) return;
    TabSheet* previous = active_;
    active_ = &page;
    page.Show();
    if (previous) previous->Hide();
    Repaint();
    if (onChange) onChange();
}

void PageControl::SetTabVisible(TabSheet& page, bool visible) {
    page.tabVisible_ = visible;
    // Hiding the active page's tab moves activation to the first page whose tab is still visible;
    // if no tab is visible, the hidden page stays active and shown.
    if (!visible && active_ == &page) {
        for (TabSheet* other : pages_) {
            if (other->tabVisible_) {
                SetActivePage(*other);
                break;
            }
        }
    }
    Repaint();
}

RECT PageControl::AlignArea() const {
    RECT area = Container::AlignArea();
    // With a tab height of 20, aligned pages start 20 pixels below the control's top.
    area.top += tabHeight_;
    return area;
}

int PageControl::TabWidth(const TabSheet& page) const {
    // A memory DC compatible with the screen is enough for measuring text; the inner scope puts
    // the old font back before the DC is deleted.
    const HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{};
    {
        SelectInDc selectFont(dc, FontHandle());
        const std::wstring text = Wide(page.caption_);
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    DeleteDC(dc);
    // A caption 40 pixels wide gives a 52-pixel tab.
    return size.cx + 2 * kTabPadding;
}

RECT PageControl::TabRect(const TabSheet& page) const {
    // Tabs sit side by side in page order and hidden tabs take no width: with widths 52 and 60,
    // the second tab spans 52 to 112.
    int left = 0;
    for (const TabSheet* each : pages_) {
        if (!each->tabVisible_) {
            if (each == &page) return RECT{};
            continue;
        }
        const int width = TabWidth(*each);
        if (each == &page) return RECT{left, 0, left + width, tabHeight_};
        left += width;
    }
    return RECT{};
}

void PageControl::PaintBackground(HDC dc, const RECT& client) {
    Container::PaintBackground(dc, client);
    GdiObject<HPEN> border(CreatePen(PS_SOLID, 1, ToColorRef(kTabBorder)));
    SelectInDc selectPen(dc, border.Get());
    SelectInDc selectFont(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(GetFont().color));
    for (const TabSheet* page : pages_) {
        RECT tab = TabRect(*page);
        // An empty rectangle marks a hidden tab, which is not drawn.
        if (tab.right == tab.left) continue;
        const bool active = page == active_;
        GdiObject<HBRUSH> fill(CreateSolidBrush(ToColorRef(active ? page->GetColor() : kInactiveTab)));
        SelectInDc selectBrush(dc, fill.Get());
        // Rectangle leaves out the right and bottom edges, so one more pixel on the right lets
        // neighbouring tabs share a border line; the active tab's outline also reaches one row
        // further down.
        Rectangle(dc, tab.left, tab.top, tab.right + 1, tab.bottom + (active ? 1 : 0));
        const std::wstring text = Wide(page->caption_);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tab,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void PageControl::SelectTabAt(POINT at) {
    for (TabSheet* page : pages_) {
        const RECT tab = TabRect(*page);
        // Hidden tabs have empty rectangles and never match; a click outside every tab leaves the
        // active page as it is.
        if (PtInRect(&tab, at)) {
            SetActivePage(*page);
            return;
        }
    }
}

LRESULT PageControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        // Casting through short keeps coordinates left of or above the client area negative; the
        // click is not passed on to Container.
        SelectTabAt({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    }
    return Container::HandleMessage(message, wParam, lParam);
}

}  // namespace rigmeter
