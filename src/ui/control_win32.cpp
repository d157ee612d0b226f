/*
 * Implements the Win32 side of the control tree. A Container owns its child controls: windowed
 * children get real windows, while graphic children have none and are drawn by their container's
 * Paint into one memory bitmap. Containers use their own registered window class, whose procedure
 * finds the object through GWLP_USERDATA; other windows reach their object through a comctl32
 * subclass that carries the pointer. The container finds a child from its window through the
 * property set at creation, passes WM_COMMAND and WM_DRAWITEM to that child, and docks aligned
 * children on WM_SIZE. Program-wide pieces are the hourglass flag, an error callback and two
 * message loops, which give tab and arrow keys to IsDialogMessageW for our top-level windows.
 */
#include <windows.h>

#include <commctrl.h>

#include "support/win32_text.h"
#include "ui/control.h"

namespace rigmeter {

namespace {

constexpr wchar_t kContainerClass[] = L"RigmeterContainer";
constexpr wchar_t kControlProperty[] = L"RigmeterControl";

// Read by every container on WM_SETCURSOR, so the hourglass stays while the mouse moves over our
// windows.
bool g_hourglass = false;
// A function-local static, built on first use, shared by SetWindowErrorHandler and
// ReportWindowError.
std::function<void(const std::string&)>& ErrorHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

// Registers the container class once per process; every Container constructor calls this, and the
// static flag makes the later calls return at once.
void RegisterContainerClass(WNDPROC procedure) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // CS_DBLCLKS makes the class receive double-click messages; there is no background brush,
    // because HandleMessage skips erasing and Paint fills the background itself.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kContainerClass;
    RegisterClassExW(&windowClass);
    registered = true;
}

HWND ParentHandle(Container* parent) { return parent ? parent->Handle() : nullptr; }

RECT ToRect(const Bounds& b) { return {b.left, b.top, b.Right(), b.Bottom()}; }

}  // namespace

COLORREF ToColorRef(Color color) {
    // A colour holding every bit of kSystemColor names a system colour by its low byte (low byte 5
    // asks GetSysColor for index 5); any other colour keeps its low three bytes as the RGB value.
    if ((color & kSystemColor) == kSystemColor) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0x00FFFFFF);
}

// Converts points to pixels at 96 per inch; the negative result asks for the character height
// rather than the cell height. For 9 points: -MulDiv(9, 96, 72) = -12; for 10 points MulDiv rounds
// 13.33 to 13, giving -13.
int PointsToHeight(int points) { return -MulDiv(points, 96, 72); }

Font::Font(const FontDesc& desc) {
    LOGFONTW font{};
    font.lfHeight = desc.height;
    font.lfWeight = desc.bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    const std::wstring face = Wide(desc.face);
    // lstrcpynW cuts the face name at LF_FACESIZE characters, terminator included, so a longer
    // name is truncated instead of overrunning the array.
    lstrcpynW(font.lfFaceName, face.c_str(), LF_FACESIZE);
    handle_ = CreateFontIndirectW(&font);
}

Font::~Font() {
    // No DeleteObject when CreateFontIndirectW gave no handle.
    if (handle_) DeleteObject(handle_);
}

// ---------------------------------------------------------------- Control

Control::Control(Container* parent, std::string name) : parent_(parent), name_(std::move(name)) {}

void Control::SetBounds(const Bounds& bounds) {
    // Equal bounds change nothing: the window is not moved and the parent is not notified.
    if (bounds == bounds_) return;
    bounds_ = bounds;
    ApplyBounds();
    // The parent hears of the change only after the window, or the painted area, has moved.
    if (parent_) parent_->ChildBoundsChanged();
}

void Control::SetAlign(Align align) {
    align_ = align;
    // The parent docks all its children again, even when the alignment is unchanged.
    if (parent_) parent_->Realign();
}

void Control::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    ApplyVisible();
}

// Repaints both where the control was last painted and where it is now, so a move leaves no trace
// behind. Moving from left 0 to left 20, width 10, invalidates 0..10 and 20..30; painted_ then
// records the new place.
void GraphicControl::Invalidate() {
    if (!Parent()) return;
    const RECT oldArea = ToRect(painted_);
    const RECT newArea = ToRect(bounds_);
    Parent()->Repaint(&oldArea);
    Parent()->Repaint(&newArea);
    painted_ = bounds_;
}

void GraphicControl::ApplyBounds() { Invalidate(); }

// ---------------------------------------------------------------- WindowedControl

WindowedControl::WindowedControl(Container* parent, std::string name) : Control(parent, std::move(name)) {}

// Before the window is destroyed, the subclass, property and user data are removed, so messages
// sent during DestroyWindow find no object: FromHandle returns null and Container::WindowProc
// falls through to DefWindowProcW.
WindowedControl::~WindowedControl() {
    if (!window_) return;
    if (subclassed_) RemoveWindowSubclass(window_, SubclassProc, 0);
    RemovePropW(window_, kControlProperty);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

// Finds the object only for windows made by CreateWindowFor, which set the property; any other
// window, or null, gives nullptr.
WindowedControl* WindowedControl::FromHandle(HWND window) {
    return window ? static_cast<WindowedControl*>(GetPropW(window, kControlProperty)) : nullptr;
}

void WindowedControl::CreateWindowFor(const WindowArgs& args, HWND owner) {
    // A child is placed in its container's window; a control without a parent becomes a top-level
    // window under the given owner.
    const HWND parent = Parent() ? ParentHandle(Parent()) : owner;
    DWORD style = args.style | (Parent() ? WS_CHILD | WS_CLIPSIBLINGS : 0);
    // Only a child window starts visible; a top-level one is created without WS_VISIBLE.
    if (visible_ && Parent()) style |= WS_VISIBLE;
    // this travels as the creation parameter; Container::WindowProc stores it in GWLP_USERDATA on
    // WM_NCCREATE.
    window_ = CreateWindowExW(args.exStyle, args.className, Wide(args.text).c_str(), style, bounds_.left, bounds_.top,
                              bounds_.width, bounds_.height, parent, nullptr, GetModuleHandleW(nullptr), this);
    // The property is set only after CreateWindowExW returns, so FromHandle cannot find the
    // control while the window is being created.
    SetPropW(window_, kControlProperty, this);
    if (Parent()) AdoptFont(Parent()->FontHandle());
}

void WindowedControl::Subclass() {
    // Records whether the subclass was installed, so the destructor removes only one that exists;
    // this is the data pointer passed to every SubclassProc call.
    subclassed_ = SetWindowSubclass(window_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK
WindowedControl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<WindowedControl*>(data);
    LRESULT result = 0;
    bool handled = false;
    // handled becomes true only when HandleSubclassed returns normally; otherwise the message goes
    // to DefSubclassProc, as if not intercepted.
    Guarded([&] {
        result = self->HandleSubclassed(message, wParam, lParam);
        handled = true;
    });
    return handled ? result : DefSubclassProc(window, message, wParam, lParam);
}

// The base passes every message on unchanged; derived controls override this and call CallDefault
// for what they leave alone.
LRESULT WindowedControl::HandleSubclassed(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallDefault(message, wParam, lParam);
}

LRESULT WindowedControl::CallDefault(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(window_, message, wParam, lParam);
}

std::string WindowedControl::Text() const {
    // The buffer holds one more character for the terminator; it is then cut to the count actually
    // copied. For "abc": a buffer of 4, GetWindowTextW returns 3, the string keeps 3; an empty
    // text gives "".
    const int length = GetWindowTextLengthW(window_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), length + 1)));
    return Utf8(text);
}

void WindowedControl::SetText(const std::string& text) { SetWindowTextW(window_, Wide(text).c_str()); }

bool WindowedControl::Enabled() const { return IsWindowEnabled(window_) != FALSE; }

void WindowedControl::SetEnabled(bool enabled) { EnableWindow(window_, enabled ? TRUE : FALSE); }

void WindowedControl::SetFocus() { ::SetFocus(window_); }

void WindowedControl::ApplyBounds() {
    if (!window_) return;
    if (Parent()) {
        // A child's bounds are in its container's client coordinates; TRUE repaints the moved
        // window.
        MoveWindow(window_, bounds_.left, bounds_.top, bounds_.width, bounds_.height, TRUE);
        return;
    }
    // A top-level window: the bounds are its client area, placed on the screen.
    RECT area = ToRect(bounds_);
    // AdjustWindowRectEx grows the client rectangle outward by the frame and caption of the
    // window's current styles (FALSE: no menu), so bounds 100,100 of 400x300 keep a 400x300 client
    // area.
    AdjustWindowRectEx(&area, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowedControl::ApplyVisible() {
    // SW_SHOWNA shows the window without activating it.
    if (window_) ShowWindow(window_, visible_ ? SW_SHOWNA : SW_HIDE);
}

// lParam 0 sets the font without redrawing at once.
void WindowedControl::AdoptFont(HFONT font) { SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0); }

// ---------------------------------------------------------------- Container

Container::Container(Container* parent, std::string name)
    : WindowedControl(parent, std::move(name)),
      font_(parent ? parent->GetFont() : FontDesc{}),
      fontObject_(std::make_unique<Font>(font_)) {
    // Uses the static WindowProc, so every container window shares one procedure and finds its
    // object through GWLP_USERDATA.
    RegisterContainerClass(WindowProc);
}

Container::~Container() {
    // Children first, while this window still exists as their parent.
    while (!children_.empty()) children_.pop_back();
}

void Container::CreateContainerWindow(DWORD style, DWORD exStyle, const std::string& text, HWND owner) {
    // WS_CLIPCHILDREN keeps container painting off child windows; WS_EX_CONTROLPARENT lets
    // IsDialogMessageW tab into nested containers.
    CreateWindowFor({kContainerClass, style | WS_CLIPCHILDREN, exStyle | WS_EX_CONTROLPARENT, text}, owner);
}

LRESULT CALLBACK Container::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is among the first messages of a new window; it carries the this pointer given
    // to CreateWindowExW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Container*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Handle() is still null while CreateWindowExW runs, and the destructor clears the user data,
    // so messages at those times go straight to DefWindowProcW.
    if (!self || !self->Handle()) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    bool handled = false;
    // handled becomes true only when HandleMessage returns normally; otherwise DefWindowProcW
    // answers.
    Guarded([&] {
        result = self->HandleMessage(message, wParam, lParam);
        handled = true;
    });
    return handled ? result : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Container::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Returning 1 reports the background as erased; Paint fills it through the memory
            // bitmap, so no flicker of a separate erase.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE:
            Realign();
            return 0;
        case WM_COMMAND:
            // lParam is the sending control's window and HIWORD(wParam) its notification code;
            // menu and accelerator commands have no window, so FromHandle gives null and they are
            // dropped.
            if (auto* child = FromHandle(reinterpret_cast<HWND>(lParam))) child->OnCommand(HIWORD(wParam));
            return 0;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            auto* child = FromHandle(item->hwndItem);
            // TRUE only when a child was found and drew the item itself.
            return child && child->OnDrawItem(*item) ? TRUE : FALSE;
        }
        case WM_CTLCOLORSTATIC: {
            // Read-only text boxes show on the container's colour, not the system's face colour.
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, ToColorRef(color_));
            SetTextColor(dc, ToColorRef(kColorWindowText));
            // The brush is cached, not temporary, because the control uses it after this message
            // returns; it lives until the colour changes.
            return reinterpret_cast<LRESULT>(ChildFaceBrush());
        }
        case WM_SETCURSOR:
            if (g_hourglass) {
                ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            // Without the hourglass the class cursor, an arrow, is set by DefWindowProcW.
            break;
        default:
            break;
    }
    // Every message not returned above gets the default handling.
    return DefWindowProcW(Handle(), message, wParam, lParam);
}

void Container::Remove(Control& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != &child) continue;
        // The child is moved out before erase, so it is destroyed only when this scope ends, after
        // the vector no longer holds it; a child not found leaves everything as it was.
        std::unique_ptr<Control> doomed = std::move(*it);
        children_.erase(it);
        // A graphic child has no window to take its pixels along, so its area is repainted to wipe
        // it; a windowed child's window goes with its destructor.
        if (dynamic_cast<GraphicControl*>(doomed.get())) {
            const RECT area = ToRect(doomed->GetBounds());
            Repaint(&area);
        }
        return;
    }
}

// Searches depth-first in creation order, checking a child's own name before its descendants; the
// first match wins and nullptr means none.
Control* Container::FindControl(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->Name() == name) return child.get();
        if (auto* inner = dynamic_cast<Container*>(child.get()))
            if (Control* found = inner->FindControl(name)) return found;
    }
    return nullptr;
}

void Container::SetColor(Color color) {
    color_ = color;
    // Dropping the cached brush makes the next WM_CTLCOLORSTATIC create one in the new colour.
    childFaceBrush_.reset();
    Repaint();
}

HBRUSH Container::ChildFaceBrush() {
    // Created on first request and kept, so the same handle serves every read-only child until
    // SetColor.
    if (!childFaceBrush_) childFaceBrush_ = std::make_unique<GdiObject<HBRUSH>>(CreateSolidBrush(ToColorRef(color_)));
    return childFaceBrush_->Get();
}

void Container::SetFont(const FontDesc& font) {
    font_ = font;
    fontObject_ = std::make_unique<Font>(font_);
    // Before the window exists only the font object changes; the window picks it up on creation.
    if (Handle()) AdoptFont(fontObject_->Handle());
    FontChanged();
    Repaint();
}

RECT Container::AlignArea() const {
    RECT client{};
    // Client coordinates, so left and top are 0.
    GetClientRect(Handle(), &client);
    return client;
}

// Docks the aligned children in creation order: top and bottom ones take their strip, the
// client-aligned ones share the rest.
void Container::Realign() {
    // Before the window exists there is no client area to dock into.
    if (!Handle()) return;
    RECT area = AlignArea();
    // First pass: top and bottom children take strips in creation order, each shrinking the area.
    // With a 400x300 client, a top child 30 high and a bottom child 20 high, they get 0,0,400,30
    // and 0,280,400,20, leaving 30..280.
    for (const auto& child : children_) {
        const Bounds b = child->GetBounds();
        const int width = area.right - area.left;
        switch (child->GetAlign()) {
            case Align::Top:
                child->SetBounds({area.left, area.top, width, b.height});
                area.top += b.height;
                break;
            case Align::Bottom:
                child->SetBounds({area.left, area.bottom - b.height, width, b.height});
                area.bottom -= b.height;
                break;
            default:
                break;
        }
    }
    // Second pass: each Client child gets the same remaining rectangle, 0,30 at 400x250 in the
    // example; any other alignment is left where it is.
    for (const auto& child : children_)
        if (child->GetAlign() == Align::Client)
            child->SetBounds({area.left, area.top, area.right - area.left, area.bottom - area.top});
}

void Container::Repaint(const RECT* area) {
    // A null area invalidates the whole client; FALSE asks for no erase, since Paint covers
    // everything.
    if (Handle()) InvalidateRect(Handle(), area, FALSE);
}

void Container::PaintBackground(HDC dc, const RECT& client) {
    GdiObject<HBRUSH> brush(CreateSolidBrush(ToColorRef(color_)));
    FillRect(dc, &client, brush.Get());
}

// Paints through a memory bitmap so labels drawn over the background do not flicker.
void Container::Paint() {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(Handle(), &ps);
    RECT client;
    GetClientRect(Handle(), &client);
    const HDC memory = CreateCompatibleDC(dc);
    // The bitmap covers the whole client area, since client left and top are 0.
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
    {
        // The bitmap is selected only inside this block, so it is deselected before the memory DC
        // is deleted and the bitmap released.
        SelectInDc selectBitmap(memory, bitmap.Get());
        PaintBackground(memory, client);
        // Graphic children paint in creation order, later ones over earlier ones; windowed
        // children paint themselves in their own windows.
        for (const auto& child : children_) {
            auto* graphic = dynamic_cast<GraphicControl*>(child.get());
            if (graphic && graphic->Visible()) graphic->Paint(memory);
        }
        // Only the invalid rectangle goes to the screen.
        BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
               ps.rcPaint.bottom - ps.rcPaint.top, memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    }
    DeleteDC(memory);
    EndPaint(Handle(), &ps);
}

// ---------------------------------------------------------------- program-wide

void SetProgramCursor(bool hourglass) {
    // The flag keeps WM_SETCURSOR showing the hourglass; the immediate SetCursor changes the
    // cursor without waiting for a mouse move.
    g_hourglass = hourglass;
    ::SetCursor(LoadCursorW(nullptr, hourglass ? IDC_WAIT : IDC_ARROW));
}

bool ProgramCursorIsHourglass() { return g_hourglass; }

void SetWindowErrorHandler(std::function<void(const std::string&)> handler) { ErrorHandler() = std::move(handler); }

// A handler that throws is ignored, and the message then goes to the debugger output, as it does
// when no handler is set.
void ReportWindowError(const std::string& message) {
    if (ErrorHandler()) {
        try {
            ErrorHandler()(message);
            return;
        } catch (...) {
        }
    }
    OutputDebugStringW(Wide(message).c_str());
}

namespace {

// Tab and arrow navigation between the controls of our top-level windows.
bool IsNavigationMessage(MSG& message) {
    // Messages without a window, such as thread messages, have no root and are left for dispatch.
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // Only top-level windows of our own, found by their property, get dialog key handling; other
    // windows keep their keys.
    if (!root || !WindowedControl::FromHandle(root)) return false;
    // A message taken by IsDialogMessageW is already handled, so the loops neither translate nor
    // dispatch it.
    return IsDialogMessageW(root, &message) != FALSE;
}

}  // namespace

int RunMessageLoop() {
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error; the loop stops on either.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsNavigationMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // After WM_QUIT, wParam holds the exit code given to PostQuitMessage.
    return static_cast<int>(message.wParam);
}

// Handles everything already queued and returns without waiting for new messages.
void ProcessPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Taking WM_QUIT out of the queue would leave RunMessageLoop running, so it is posted
            // again.
            PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the main loop
            return;
        }
        if (IsNavigationMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace rigmeter
