// Our thin Win32 control layer: controls placed by pixel position on coloured containers.
//
// Two kinds of control, as the form designs they reproduce were made of:
// - windowed controls own a child window (panels, page control, drop-down list, gauge, buttons);
// - graphic controls (labels, frames, pictures, bevels) own no window and are painted by their
//   container, in creation order, over its background. So a label is transparent on its
//   container's colour and a frame can surround labels without covering them.
// A container owns its children and frees them with itself; Children() lists them in creation
// order, which callers rely on when they read rows back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rigmeter {

// A colour as form designs store it: 0x00BBGGRR, or a system colour (kSystemColor | index).
using Color = std::uint32_t;
inline constexpr Color kSystemColor = 0xFF000000;
inline constexpr Color kColorButtonFace = kSystemColor | COLOR_BTNFACE;
inline constexpr Color kColorButtonText = kSystemColor | COLOR_BTNTEXT;
inline constexpr Color kColorWindowText = kSystemColor | COLOR_WINDOWTEXT;
inline constexpr Color kColorWhite = 0x00FFFFFF;
COLORREF ToColorRef(Color color);

// Font height as the designs give it: negative is the character height in pixels, positive
// the cell height (the LOGFONT convention). At 96 dpi 8 points are -11, 10 points -13.
struct FontDesc {
    std::string face = "Tahoma";
    int height = -11;
    bool bold = false;
    Color color = kColorWindowText;
    bool operator==(const FontDesc&) const = default;
};
int PointsToHeight(int points);

// An owned HFONT.
class Font {
public:
    explicit Font(const FontDesc& desc);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    HFONT Handle() const { return handle_; }

private:
    HFONT handle_;
};

// An owned GDI object of any kind (pen, brush, bitmap).
template <class Handle>
class GdiObject {
public:
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() {
        if (handle_) DeleteObject(handle_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    Handle Get() const { return handle_; }

private:
    Handle handle_;
};

// Selects a GDI object into a DC for the lifetime of the scope; the DC is borrowed.
class SelectInDc {
public:
    SelectInDc(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectInDc() { SelectObject(dc_, previous_); }
    SelectInDc(const SelectInDc&) = delete;
    SelectInDc& operator=(const SelectInDc&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const Bounds&) const = default;
};

// How a control follows its container's size: not at all, or docked to an edge or the rest.
enum class Align { None, Top, Bottom, Client };

class Container;

class Control {
public:
    Control(Container* parent, std::string name);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Container* Parent() const { return parent_; }

    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds);
    void SetLeft(int left) { SetBounds({left, bounds_.top, bounds_.width, bounds_.height}); }
    void SetTop(int top) { SetBounds({bounds_.left, top, bounds_.width, bounds_.height}); }
    void SetHeight(int height) { SetBounds({bounds_.left, bounds_.top, bounds_.width, height}); }
    Align GetAlign() const { return align_; }
    void SetAlign(Align align);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

protected:
    virtual void ApplyBounds() = 0;
    virtual void ApplyVisible() = 0;

    Bounds bounds_;
    bool visible_ = true;

private:
    Container* parent_;
    std::string name_;
    Align align_ = Align::None;
};

// A control without a window, painted by its container.
class GraphicControl : public Control {
public:
    using Control::Control;
    // Paints in the container's client coordinates.
    virtual void Paint(HDC dc) = 0;
    void Invalidate();

protected:
    void ApplyBounds() override;
    void ApplyVisible() override { Invalidate(); }

private:
    Bounds painted_;
};

// Arguments for creating a control's window.
struct WindowArgs {
    const wchar_t* className = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
};

// A control with its own window (the window is destroyed with the object).
class WindowedControl : public Control {
public:
    WindowedControl(Container* parent, std::string name);
    ~WindowedControl() override;

    HWND Handle() const { return window_; }
    std::string Text() const;
    void SetText(const std::string& text);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetFocus();

    // Notifications the parent forwards: WM_COMMAND codes, WM_DRAWITEM.
    virtual void OnCommand(int /*code*/) {}
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }

    static WindowedControl* FromHandle(HWND window);

protected:
    // Creates the window with the given bounds; `owner` for a top-level window.
    void CreateWindowFor(const WindowArgs& args, HWND owner = nullptr);
    // Standard controls get a subclass so their keys can be seen; see HandleSubclassed.
    void Subclass();
    virtual LRESULT HandleSubclassed(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallDefault(UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyBounds() override;
    void ApplyVisible() override;
    void AdoptFont(HFONT font);

private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    HWND window_ = nullptr;
    bool subclassed_ = false;
};

// A windowed control that holds other controls and paints the graphic ones on its colour.
class Container : public WindowedControl {
public:
    Container(Container* parent, std::string name);
    ~Container() override;

    // Creates a child control owned by this container: T(Container*, args...).
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto child = std::make_unique<T>(this, std::forward<Args>(args)...);
        T& result = *child;
        children_.push_back(std::move(child));
        Realign();
        return result;
    }
    // Frees a child (and everything it holds).
    void Remove(Control& child);
    const std::vector<std::unique_ptr<Control>>& Children() const { return children_; }
    // The first control of that name among the children and their children.
    Control* FindControl(const std::string& name) const;

    Color GetColor() const { return color_; }
    void SetColor(Color color);
    const FontDesc& GetFont() const { return font_; }
    void SetFont(const FontDesc& font);
    HFONT FontHandle() const { return fontObject_->Handle(); }

    void Realign();
    void Repaint(const RECT* area = nullptr);
    // A child has been moved or resized.
    virtual void ChildBoundsChanged() {}

    // The message handler of our own window class; derived classes add their messages.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // The area that aligned children share (client coordinates).
    virtual RECT AlignArea() const;
    // Paints the container's own face before its graphic children.
    virtual void PaintBackground(HDC dc, const RECT& client);
    virtual void FontChanged() {}
    void CreateContainerWindow(DWORD style, DWORD exStyle, const std::string& text, HWND owner = nullptr);

private:
    friend class WindowedControl;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    // The brush that read-only text boxes among the children paint their face with.
    HBRUSH ChildFaceBrush();

    std::unique_ptr<GdiObject<HBRUSH>> childFaceBrush_;  // made when first asked for
    std::vector<std::unique_ptr<Control>> children_;
    Color color_ = kColorButtonFace;
    FontDesc font_;
    std::unique_ptr<Font> fontObject_;
};

// The cursor shown over every window of the program (the hourglass during long work).
void SetProgramCursor(bool hourglass);
bool ProgramCursorIsHourglass();

// Where errors go that were caught at a window procedure, so none crosses it.
void SetWindowErrorHandler(std::function<void(const std::string&)> handler);
void ReportWindowError(const std::string& message);

// Runs `body`, reporting whatever it raises instead of letting it escape.
template <class Body>
void Guarded(Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ReportWindowError(e.what());
    } catch (...) {
        ReportWindowError("Unknown exception");
    }
}

// Dispatches window messages until WM_QUIT and returns its exit code. Keyboard navigation
// between controls works in every top-level window of ours.
int RunMessageLoop();
// Dispatches what is waiting in the queue and returns.
void ProcessPendingMessages();

}  // namespace rigmeter
