// Panels (coloured containers with an optional caption that can act as buttons), group boxes
// and top-level forms.
#pragma once

#include <functional>

#include "ui/control.h"

namespace rigmeter {

enum class TextAlign { Left, Center, Right };

struct PanelArgs {
    Bounds bounds;
    Color color = kColorButtonFace;
    std::string caption;
    TextAlign captionAlign = TextAlign::Center;
    Align align = Align::None;
    // A clickable panel is a tab stop and runs onClick on a click, Return or Space.
    bool clickable = false;

    // A panel without caption that is not clickable.
    static PanelArgs Plain(const Bounds& bounds, Color color, Align align = Align::None) {
        PanelArgs args;
        args.bounds = bounds;
        args.color = color;
        args.align = align;
        return args;
    }
};

class Panel : public Container {
public:
    Panel(Container* parent, const std::string& name, const PanelArgs& args);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    std::function<void()> onClick;
    // Runs the click handler as a click of the mouse would.
    void Click();

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PaintBackground(HDC dc, const RECT& client) override;

private:
    std::string caption_;
    TextAlign captionAlign_;
    bool clickable_;
    bool pressed_ = false;
};

// A panel whose contents scroll vertically when they reach below its bottom edge; the scroll bar
// shows only then. Scrolling moves the children, so their bounds are relative to what is seen.
class ScrollBox : public Panel {
public:
    ScrollBox(Container* parent, const std::string& name, const PanelArgs& args);
    int ScrollPosition() const { return position_; }
    // Scrolls so that the contents' line `position` is at the top (kept within the range).
    void ScrollTo(int position);
    void ChildBoundsChanged() override;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int ContentHeight() const;
    int PageHeight() const;
    void UpdateScrollBar();
    void OnScroll(int request);

    int position_ = 0;
    bool adjusting_ = false;
};

// A frame with a caption at its top; aligned children fill the inside of the frame.
class GroupBox : public Container {
public:
    GroupBox(Container* parent, const std::string& name, const Bounds& bounds, const std::string& caption);
    const std::string& Caption() const { return caption_; }

protected:
    RECT AlignArea() const override;
    void PaintBackground(HDC dc, const RECT& client) override;

private:
    std::string caption_;
};

enum class FormBorder { None, Dialog };

struct FormArgs {
    std::string caption;
    Bounds client;  // the client area; left and top on the screen
    FormBorder border = FormBorder::None;
    bool appWindow = false;  // own task-bar button
    bool topMost = false;
    HWND owner = nullptr;
};

// A top-level window. Closing runs onClose, then hides the form; the owner of the form decides
// whether the object goes.
class Form : public Container {
public:
    explicit Form(const FormArgs& args);
    Form(Container*, const FormArgs& args) : Form(args) {}

    // Asks the form to close, as the system's close command would.
    void Close();
    // Shows the form modally: its owner is disabled and messages are dispatched until it closes.
    void ShowModal();
    bool IsModalRunning() const { return modalRunning_; }
    // Places the window centred on the given screen rectangle.
    void CenterOn(const RECT& area);

    std::function<void()> onClose;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void ApplyVisible() override;

private:
    bool modalRunning_ = false;
    bool closeRequested_ = false;
};

}  // namespace rigmeter
