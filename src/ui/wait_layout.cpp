/*
 * Computes the please-wait window's top-left corner; both axes follow the same percentage rule,
 * clamped at zero first and at the far edge second.
 */
#include "ui/wait_layout.h"

namespace rigmeter {

namespace {

int PlaceOnAxis(int screen, int window, int percent) {
    // At 50 percent, a 500-pixel window on a 1024-pixel screen starts at 262, while a 1200-pixel
    // one gives -88, then 0, then -176.
    int start = screen * percent / 100 - window / 2;
    if (start < 0) start = 0;
    if (start + window > screen) start = screen - window;
    return start;
}

}  // namespace

ScreenPoint WaitWindowPosition(int screenWidth,
                               int screenHeight,
                               int windowWidth,
                               int windowHeight,
                               int percentX,
                               int percentY) {
    return {PlaceOnAxis(screenWidth, windowWidth, percentX), PlaceOnAxis(screenHeight, windowHeight, percentY)};
}

}  // namespace rigmeter
