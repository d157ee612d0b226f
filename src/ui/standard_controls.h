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
class Gauge : public WindowedControl {
public:
    Gauge(Container* parent, const std::string& name, const Bounds& bounds);
    void SetMin(int value);
    void SetMax(int value);
    void SetPosition(int value);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }

private:
    void Apply();
    int FilledPixels() const;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    // What the control was last told: it repaints on every message, so only changes that move
    // the bar on the screen are sent.
    int sentMin_ = 0;
    int sentMax_ = -1;
    int sentFill_ = -1;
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

}  // namespace rigmeter
