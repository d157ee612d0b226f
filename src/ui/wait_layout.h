// Placement of the please-wait window on the screen.
#pragma once

namespace rigmeter {

struct ScreenPoint {
    int left = 0;
    int top = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Places a window at the given percentages of the screen (50, 50 centres it): never left of
// or above 0, but a window too large for the screen keeps its right or bottom edge on the
// screen's edge, so its left or upper part lies off the screen.
ScreenPoint WaitWindowPosition(int screenWidth,
                               int screenHeight,
                               int windowWidth,
                               int windowHeight,
                               int percentX = 50,
                               int percentY = 50);

}  // namespace rigmeter
