// Thin wrappers of the system's own controls: push button, gauge (progress bar) and a
// multi-line text box.
#pragma once

#include <functional>
#include <vector>

#include "ui/control.h"

namespace rigmeter {

class PushButton : public WindowedControl {
public:
    PushButton(Container* parent, const std::string& name, const Bounds& bounds, const std::string& caption);
    std::function<void()> onClick;
    void OnCommand(int code) override;
};

// A horizontal progress gauge that keeps its position between its minimum and maximum.
// A progress bar drawn by the program itself: a filled strip on a sunken face. Only the columns
// that change are repainted, so advancing it thousands of times costs next to nothing.
class Gauge : public Container {
public:
    Gauge(Container* parent, const std::string& name, const Bounds& bounds);
    void SetMin(int value);
    void SetMax(int value);
    void SetPosition(int value);
    // All three at once, with one repaint at most.
    void SetProgress(int minimum, int maximum, int position);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PaintBackground(HDC dc, const RECT& client) override;

private:
    void Apply();
    int FilledPixels() const;
    void RememberClientSize();
    RECT client_{};
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int shownFill_ = 0;  // the filled width on the screen, in pixels
};

// A multi-line text box; its lines are kept as given.
class Memo : public WindowedControl {
public:
    Memo(Container* parent, const std::string& name, const Bounds& bounds);
    void SetLines(std::vector<std::string> lines);
    const std::vector<std::string>& Lines() const { return lines_; }
    std::function<void()> onChange;
    void OnCommand(int code) override;

private:
    std::vector<std::string> lines_;
};

// Text of several lines that the person reads but does not edit. The keyboard reaches it (Tab
// moves in and on again), so its text can be selected and copied; it has no frame and shows on
// its container's colour.
class ReadOnlyText : public WindowedControl {
public:
    ReadOnlyText(Container* parent, const std::string& name, const Bounds& bounds);
    // The lines the text takes at the control's width, and how many the control shows at once.
    int LineCount() const;
    int VisibleLineCount() const;

protected:
    LRESULT HandleSubclassed(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace rigmeter
