// The please-wait window: a message and a progress gauge, always on top, not modal. There is
// at most one; the test run shows it, advances it and closes it.
#pragma once

#include <string>

#include "ui/graphics.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "ui/standard_controls.h"

namespace rigmeter {

class TNonModalForm : public Form {
public:
    explicit TNonModalForm(HWND owner);

    Bevel* Bevel1;
    Label* MessageText;
    Bevel* Bevel2;
    Bevel* Bevel3;
    Gauge* Gauge1;
    PushButton* BtnCancel;

    // Lays the window out for the message and the gauge and places it on the screen.
    void Layout(const std::string& caption, const std::string& message, bool showGauge);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Creates the window, or reuses the one that is open, and shows the message.
void ShowWaitMessage(const std::string& caption, const std::string& message, bool showGauge);
// Sets the gauge and lets waiting window messages be handled, so the windows repaint during
// long work; does nothing at all without a window or with its gauge hidden.
void SetWaitProgress(int minimum, int maximum, int position);
// Destroys the window; harmless without one.
void CloseWaitMessage();
// The open window, or null.
TNonModalForm* WaitWindow();
// The window that the please-wait window stays above (borrowed); the main window sets itself.
void SetWaitWindowOwner(HWND owner);

}  // namespace rigmeter
