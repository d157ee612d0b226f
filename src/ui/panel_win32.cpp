/*
 * Implements painting and input for panels, scroll boxes, group boxes and forms on Win32. A
 * clickable panel turns a press and release inside it, or Return or Space, into Click. ScrollBox
 * keeps a scroll offset and moves its children by each change of it, and sets the system scroll
 * bar from the lowest visible child and the client height; adjusting_ stops the children's moves
 * from starting a scroll bar update while one is under way. GroupBox narrows the area for aligned
 * children to the inside of its etched frame. Form hides itself on close instead of being
 * destroyed and can run its own message loop for modal display.
 */
#include "ui/panel.h"

#include <algorithm>

#include "support/win32_text.h"

namespace rigmeter {

namespace {

// Center, and any value not named here, centres the text.
UINT DrawTextFormat(TextAlign align) {
    switch (align) {
        case TextAlign::Left:
            return DT_LEFT;
        case TextAlign::Right:
            return DT_RIGHT;
        default:
            return DT_CENTER;
    }
}

void DrawCaption(HDC dc, HFONT font, Color color, const std::string& text, RECT area, UINT format) {
    SelectInDc selectFont(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(color));
    const std::wstring wide = Wide(text);
    // DT_NOPREFIX draws an ampersand in a caption as it is instead of underlining the next
    // character.
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area, format | DT_NOPREFIX);
}

}  // namespace

// ---------------------------------------------------------------- Panel

Panel::Panel(Container* parent, const std::string& name, const PanelArgs& args)
    : Container(parent, name), caption_(args.caption), captionAlign_(args.captionAlign), clickable_(args.clickable) {
    bounds_ = args.bounds;
    SetColor(args.color);
    // Only clickable panels take part in Tab navigation.
    CreateContainerWindow(clickable_ ? WS_TABSTOP : 0, 0, caption_);
    if (args.align != Align::None) SetAlign(args.align);
}

void Panel::SetCaption(const std::string& caption) {
    caption_ = caption;
    // The window text is kept in step with caption_, though painting draws caption_.
    SetText(caption);
    Repaint();
}

void Panel::Click() {
    // Mouse and keyboard clicks both arrive here; a disabled panel or a missing handler does
    // nothing.
    if (onClick && Enabled()) onClick();
}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A panel that is not clickable has no mouse, key or focus handling of its own.
    if (!clickable_) return Container::HandleMessage(message, wParam, lParam);
    switch (message) {
        case WM_LBUTTONDOWN:
            WindowedControl::SetFocus();
            // With the capture held, the button-up reaches this panel even when the mouse is
            // released outside it.
            SetCapture(Handle());
            pressed_ = true;
            return 0;
        case WM_LBUTTONUP: {
            const bool wasPressed = pressed_;
            pressed_ = false;
            if (GetCapture() == Handle()) ReleaseCapture();
            RECT client;
            GetClientRect(Handle(), &client);
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // A click needs a press that began on this panel and a release inside its client area,
            // so dragging off the panel before releasing cancels it.
            if (wasPressed && PtInRect(&client, at)) Click();
            return 0;
        }
        case WM_GETDLGCODE: {
            // Return and Space belong to the panel, as they would to a button.
            const auto* key = reinterpret_cast<const MSG*>(lParam);
            // Other keys, such as Tab and the arrows, are left to dialog navigation.
            if (key && key->message == WM_KEYDOWN && (key->wParam == VK_RETURN || key->wParam == VK_SPACE))
                return DLGC_WANTMESSAGE;
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_SPACE) Click();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The focus rectangle drawn in PaintBackground appears or goes away with the focus.
            Repaint();
            return 0;
        default:
            return Container::HandleMessage(message, wParam, lParam);
    }
}

void Panel::PaintBackground(HDC dc, const RECT& client) {
    Container::PaintBackground(dc, client);
    if (caption_.empty()) return;
    RECT area = client;
    InflateRect(&area, -1, -1);  // the caption keeps off the panel's edge
    DrawCaption(dc, FontHandle(), GetFont().color, caption_, area,
                DrawTextFormat(captionAlign_) | DT_VCENTER | DT_SINGLELINE);
    // The dotted focus rectangle lies two pixels inside the panel's edge.
    if (clickable_ && GetFocus() == Handle()) {
        RECT focus = client;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
}

// ---------------------------------------------------------------- ScrollBox

namespace {

// Lines and wheel steps are 16 pixels; one wheel notch scrolls three lines, 48 pixels.
constexpr int kScrollLine = 16;

}  // namespace

ScrollBox::ScrollBox(Container* parent, const std::string& name, const PanelArgs& args) : Panel(parent, name, args) {}

// The lowest bottom edge of the visible children, in the contents' own coordinates.
int ScrollBox::ContentHeight() const {
    // Children's bounds are relative to the view, so adding position_ gives content coordinates: a
    // child ending at 120 while scrolled by 30 ends at 150 in the contents. Hidden children do not
    // count.
    int bottom = 0;
    for (const auto& child : Children())
        if (child->Visible()) bottom = std::max(bottom, child->GetBounds().Bottom() + position_);
    return bottom;
}

int ScrollBox::PageHeight() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    // The client rectangle's top is 0, so its bottom is the visible height.
    return client.bottom;
}

void ScrollBox::ChildBoundsChanged() {
    // Moves that ScrollTo makes itself are skipped here.
    if (!adjusting_) UpdateScrollBar();
}

void ScrollBox::ScrollTo(int position) {
    // With contents 500 high and a page of 200, positions run from 0 to 300; a request for 350
    // becomes 300, and contents shorter than the page allow only 0.
    const int limit = std::max(0, ContentHeight() - PageHeight());
    position = std::clamp(position, 0, limit);
    const int delta = position - position_;
    if (delta != 0) {
        adjusting_ = true;
        position_ = position;
        for (const auto& child : Children()) {
            const Bounds b = child->GetBounds();
            // Scrolling down by 16 moves every child 16 pixels up.
            child->SetBounds({b.left, b.top - delta, b.width, b.height});
        }
        adjusting_ = false;
        Repaint();
    }
    // This runs even when the position did not change, so the bar follows the contents and page
    // sizes as they are now.
    UpdateScrollBar();
}

// The system hides the bar while the page holds the whole range.
void ScrollBox::UpdateScrollBar() {
    // Without a window there is no bar to set; a call during an adjustment returns here, which
    // also ends the recursion through ScrollTo.
    if (!Handle() || adjusting_) return;
    adjusting_ = true;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // A range of 0 to content minus 1 with the page as nPage lets the thumb reach content minus
    // page: 499 - 200 + 1 = 300 for contents of 500 and a page of 200, the same limit ScrollTo
    // uses.
    info.nMax = std::max(0, ContentHeight() - 1);
    info.nPage = static_cast<UINT>(std::max(0, PageHeight()));
    info.nPos = position_;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    adjusting_ = false;
    // Contents that shrank, or a page that grew, can leave the view below the contents' end.
    if (position_ > std::max(0, ContentHeight() - PageHeight())) ScrollTo(position_);
}

void ScrollBox::OnScroll(int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), SB_VERT, &info);
    // A page step is the page height that UpdateScrollBar gave the bar.
    const int page = static_cast<int>(info.nPage);
    switch (request) {
        case SB_LINEUP:
            ScrollTo(position_ - kScrollLine);
            break;
        case SB_LINEDOWN:
            ScrollTo(position_ + kScrollLine);
            break;
        case SB_PAGEUP:
            ScrollTo(position_ - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(position_ + page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // nTrackPos, filled because SIF_ALL includes SIF_TRACKPOS, is a full 32-bit thumb
            // position, unlike the 16-bit one in the message's wParam.
            ScrollTo(info.nTrackPos);
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            // ScrollTo clamps this to the last page.
            ScrollTo(ContentHeight());
            break;
        default:
            break;
    }
}

LRESULT ScrollBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_VSCROLL:
            OnScroll(LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            // WHEEL_DELTA is 120 per notch: one notch away from the user gives +120 and scrolls 48
            // pixels up.
            ScrollTo(position_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * kScrollLine);
            return 0;
        case WM_SIZE: {
            // The panel's own handling runs first; the bar is then set for the new client height.
            const LRESULT result = Panel::HandleMessage(message, wParam, lParam);
            UpdateScrollBar();
            return result;
        }
        default:
            return Panel::HandleMessage(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- GroupBox

GroupBox::GroupBox(Container* parent, const std::string& name, const Bounds& bounds, const std::string& caption)
    : Container(parent, name), caption_(caption) {
    bounds_ = bounds;
    // The caption is drawn on a patch of the group's colour, so the group takes its parent's
    // colour; a group without a parent uses the button face.
    SetColor(parent ? parent->GetColor() : kColorButtonFace);
    CreateContainerWindow(0, 0, caption);
}

// Inside the frame, below the caption line: the caption's character height and the line's leading
// above, the frame's two-pixel edge below (16 pixels in all for an 8-point caption), so that a
// 137-pixel group holds a 119-pixel panel.
RECT GroupBox::AlignArea() const {
    RECT area = Container::AlignArea();
    // The font's height is stored as a negative character height, so negating it gives pixels.
    const int captionHeight = -GetFont().height + 5;
    return {area.left + 2, area.top + captionHeight, area.right - 2, area.bottom - 2};
}

void GroupBox::PaintBackground(HDC dc, const RECT& client) {
    Container::PaintBackground(dc, client);
    // The frame's top line runs through the caption: a height of -11 puts it 11 / 2 + 1 = 6 pixels
    // down.
    const int middle = (-GetFont().height) / 2 + 1;
    RECT frame{client.left, client.top + middle, client.right, client.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::wstring wide = Wide(caption_);
    SelectInDc selectFont(dc, FontHandle());
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    // The patch starts 8 pixels in and is 4 pixels wider than the text; filled with the group's
    // colour, it breaks the frame line behind the caption, and the text starts 2 pixels into it.
    RECT label{8, 0, 8 + size.cx + 4, size.cy};
    GdiObject<HBRUSH> brush(CreateSolidBrush(ToColorRef(GetColor())));
    FillRect(dc, &label, brush.Get());
    label.left += 2;
    DrawCaption(dc, FontHandle(), GetFont().color, caption_, label, DT_LEFT | DT_SINGLELINE);
}

// ---------------------------------------------------------------- Form

Form::Form(const FormArgs& args) : Container(nullptr, "") {
    bounds_ = args.client;
    // WS_CLIPCHILDREN keeps the form's painting off its child windows.
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    DWORD exStyle = args.appWindow ? WS_EX_APPWINDOW : 0;
    if (args.border == FormBorder::Dialog) {
        style |= WS_CAPTION | WS_DLGFRAME;
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    if (args.topMost) exStyle |= WS_EX_TOPMOST;
    // The form stays hidden until it is shown or ShowModal runs.
    visible_ = false;
    CreateContainerWindow(style, exStyle, args.caption, args.owner);
    ApplyBounds();
}

void Form::ApplyVisible() { ShowWindow(Handle(), visible_ ? SW_SHOW : SW_HIDE); }

void Form::Close() { SendMessageW(Handle(), WM_CLOSE, 0, 0); }

void Form::CenterOn(const RECT& area) {
    RECT outer{};
    GetWindowRect(Handle(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // A 400-pixel window on an area from 0 to 1920 gets left 760.
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    // bounds_ holds the client area's screen position, so it takes the client origin and not the
    // outer window's corner.
    POINT origin{0, 0};
    ClientToScreen(Handle(), &origin);
    bounds_.left = origin.x;
    bounds_.top = origin.y;
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        if (onClose) Guarded(onClose);
        // closeRequested_ ends ShowModal's loop once this message has been handled.
        closeRequested_ = true;
        if (modalRunning_) {
            // Give the owner back its input before the form disappears, so it gets the focus.
            if (const HWND owner = GetWindow(Handle(), GW_OWNER)) EnableWindow(owner, TRUE);
        }
        // WM_CLOSE is not passed on, so the window is only hidden and not destroyed.
        ShowWindow(Handle(), SW_HIDE);
        visible_ = false;
        return 0;
    }
    return Container::HandleMessage(message, wParam, lParam);
}

void Form::ShowModal() {
    const HWND owner = GetWindow(Handle(), GW_OWNER);
    // Only an owner that this call disabled is enabled again at the end; one that was already
    // disabled stays so.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    closeRequested_ = false;
    modalRunning_ = true;
    visible_ = true;
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    MSG message{};
    // The loop also ends when GetMessageW returns 0 for WM_QUIT or -1 for an error.
    while (!closeRequested_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // IsDialogMessageW gives Tab navigation and sends clickable panels the Return and Space
        // they ask for through WM_GETDLGCODE.
        if (IsDialogMessageW(Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // A WM_QUIT taken by this loop is posted again so that the outer message loop ends as well.
    if (message.message == WM_QUIT && !closeRequested_) PostQuitMessage(static_cast<int>(message.wParam));
    modalRunning_ = false;
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    // The form may still be visible when the loop ended through WM_QUIT or an error and not a
    // close.
    if (IsWindowVisible(Handle())) ShowWindow(Handle(), SW_HIDE);
}

}  // namespace rigmeter
