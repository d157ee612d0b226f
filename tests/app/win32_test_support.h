// Helpers for tests that drive the real windows under Wine: a user interface that answers
// instead of a person, message pumping with a deadline, and reading back the screen.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/date_time.h"
#include "support/run_log.h"
#include "ui/control.h"
#include "ui/user_interface.h"

namespace rigmeter::testing {

// Records every request and answers it; `onMessage` runs while the message "is shown".
class FakeUserInterface : public UserInterface {
public:
    std::vector<MessageRequest> messages;
    std::function<void(const MessageRequest&)> onMessage;
    MessageAnswer answer = MessageAnswer::Ok;
    std::vector<ScreenCursor> cursors;
    std::vector<SaveFileRequest> saveRequests;
    std::optional<std::string> saveAnswer;  // the file "chosen" in save-file dialogs; none cancels

    MessageAnswer ShowMessage(const MessageRequest& request) override;
    std::optional<std::string> AskSaveFileName(const SaveFileRequest& request) override;
    ScreenCursor SetScreenCursor(ScreenCursor cursor) override;

private:
    ScreenCursor current_ = ScreenCursor::Default;
};

// A run log kept in memory: its clock stands at 15 January 2024 09:05:07, with "/" and ":" as
// separators; nothing is on disk and what would be written is kept in `saved`.
class MemoryLogSystem : public RunLogSystem {
public:
    std::vector<std::string> saved;
    double Now() override { return EncodeDateTime({2024, 1, 15, 9, 5, 7, 0}); }
    std::string DateSeparator() override { return "/"; }
    std::string TimeSeparator() override { return ":"; }
    bool FileExists(const std::string&) override { return false; }
    std::vector<std::string> LoadLines(const std::string&) override { return {}; }
    void AppendLines(const std::string&, const std::vector<std::string>& lines) override {
        saved.insert(saved.end(), lines.begin(), lines.end());
    }
};

// Every test of a program that links this file ends within this many seconds: past it, the
// program names the test on stderr and ends at once with exit code 3, instead of waiting in a
// message loop for ever. A crash ends the program at once too, naming the test and the exception,
// without any dialog of the system.
inline constexpr int kTestDeadlineSeconds = 90;

// Dispatches window messages until the condition holds or five seconds have passed.
bool PumpUntil(const std::function<bool()>& condition);
// Dispatches what is waiting, and the paint messages it causes; a queue that is still not empty
// after two seconds fails the test.
void PumpPending();
// Drops what waits in the thread's queue (a WM_QUIT left by a close, say), for at most two seconds.
void DiscardPendingMessages();
// Runs the program's message loop until it ends and gives its exit code. A loop that has not
// ended within `seconds` fails the test, is ended, and gives nothing.
std::optional<int> RunMessageLoopWithin(int seconds);

// Succeeds when windows can be made (there is a display) and every named window exists. Fixtures
// check their windows with it in SetUp, so that no test reads texts, pixels or positions of
// windows that could not be made (an X display that is gone, for instance).
::testing::AssertionResult WindowsExist(std::initializer_list<std::pair<const char*, HWND>> windows);

// The colour on the screen at a point of a window's client area, after it has painted.
COLORREF PixelAt(HWND window, int x, int y);
// A window's client-area origin relative to another window's client area.
POINT OffsetIn(HWND window, HWND ancestor);

// A mouse click at a point of a window's client area, as the system would deliver it.
void ClickAt(HWND window, int x, int y);

}  // namespace rigmeter::testing
