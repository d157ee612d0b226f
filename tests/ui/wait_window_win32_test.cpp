/*
 * Tests the single wait window through its free functions. ShowWaitMessage creates the window on
 * first use and reuses it afterwards. SetWaitProgress moves its gauge and processes waiting
 * messages. CloseWaitMessage destroys the window and makes WaitWindow return null again. Because
 * that window outlives any single test, TearDown closes it after every test.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "ui/wait_layout.h"
#include "ui/wait_window.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

class WaitWindowTest : public ::testing::Test {
protected:
    // The window itself is made by each test's first ShowWaitMessage.
    void SetUp() override { ASSERT_TRUE(testing::WindowsExist({})); }
    void TearDown() override { CloseWaitMessage(); }
};

TEST_F(WaitWindowTest, ShowsAMessageAndAGaugeOnTopCentredOnTheScreen) {
    ShowWaitMessage("", "Checking the PC speed, please wait..", true);
    TNonModalForm* window = WaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    EXPECT_NE(GetWindowLongPtrW(window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(window->MessageText->Caption(), "Checking the PC speed, please wait..");
    RECT client;
    GetClientRect(window->Handle(), &client);
    // With the gauge the client area is 497 by 101. Without it the height drops to 65, as the next
    // test checks.
    EXPECT_EQ(client.right, 497);
    EXPECT_EQ(client.bottom, 101);
    EXPECT_EQ(window->Gauge1->GetBounds(), (Bounds{11, 67, 476, 20}));
    EXPECT_EQ(window->Bevel2->GetBounds(), (Bounds{8, 65, 482, 26}));
    EXPECT_EQ(window->Bevel3->GetBounds(), (Bounds{10, 66, 478, 22}));
    EXPECT_TRUE(window->Gauge1->Visible());
    EXPECT_FALSE(IsWindowVisible(window->BtnCancel->Handle()));
    RECT outer;
    GetWindowRect(window->Handle(), &outer);
    // The expected spot is computed from the outer size, frame included, with the default
    // centring, so it matches whatever screen the test runs on.
    const ScreenPoint expected = WaitWindowPosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                                    outer.right - outer.left, outer.bottom - outer.top);
    EXPECT_EQ(outer.left, expected.left);
    EXPECT_EQ(outer.top, expected.top);
}

TEST_F(WaitWindowTest, WithoutGaugeTheWindowIsLower) {
    ShowWaitMessage("", "message", false);
    RECT client;
    GetClientRect(WaitWindow()->Handle(), &client);
    EXPECT_EQ(client.bottom, 65);
    EXPECT_FALSE(WaitWindow()->Gauge1->Visible());
}

struct ProgressCase {
    int min, max, position, shown;
};

class WaitProgressTable : public WaitWindowTest, public ::testing::WithParamInterface<ProgressCase> {};

// Positions outside min..max are clamped, and both the wrapper's Position and the native progress
// bar, asked with PBM_GETPOS, must agree.
TEST_P(WaitProgressTable, GaugeKeepsItsPositionInRange) {
    ShowWaitMessage("", "message", true);
    const ProgressCase& c = GetParam();
    SetWaitProgress(c.min, c.max, c.position);
    EXPECT_EQ(WaitWindow()->Gauge1->Position(), c.shown);
    EXPECT_EQ(static_cast<int>(SendMessageW(WaitWindow()->Gauge1->Handle(), PBM_GETPOS, 0, 0)), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Positions,
                         WaitProgressTable,
                         ::testing::Values(ProgressCase{0, 100, 40, 40},
                                           ProgressCase{0, 100, 150, 100},
                                           ProgressCase{0, 100, -5, 0},
                                           ProgressCase{10, 20, 15, 15}));

// A window that counts the messages it was sent through the queue.
struct Counter {
    // A bare form used only as a target for posted messages, whose queue the tests then inspect.
    Counter() : form(FormArgs{"counter", {0, 0, 10, 10}}) {}
    Form form;
};

// Without a window, SetWaitProgress changes nothing: PM_NOREMOVE finds the posted message still
// queued, and no window has been created.
TEST_F(WaitWindowTest, ProgressWithoutAWindowChangesNothingAndProcessesNoMessages) {
    Counter counter;
    PostMessageW(counter.form.Handle(), WM_USER + 7, 0, 0);
    SetWaitProgress(0, 100, 50);
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, counter.form.Handle(), WM_USER + 7, WM_USER + 7, PM_NOREMOVE));
    EXPECT_EQ(WaitWindow(), nullptr);
}

// With a window, SetWaitProgress dispatches pending messages for other windows on the thread as
// well, so the posted message is gone from the queue.
TEST_F(WaitWindowTest, ProgressProcessesWaitingMessages) {
    ShowWaitMessage("", "message", true);
    Counter counter;
    PostMessageW(counter.form.Handle(), WM_USER + 7, 0, 0);
    SetWaitProgress(0, 100, 50);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, counter.form.Handle(), WM_USER + 7, WM_USER + 7, PM_NOREMOVE));
}

// Only the work it stands for ends the window: a close asked of it (Alt+F4) leaves it up.
TEST_F(WaitWindowTest, AClosePostedToTheWindowLeavesItOpen) {
    ShowWaitMessage("", "Checking the PC speed, please wait..", true);
    const HWND handle = WaitWindow()->Handle();
    // The close is posted rather than sent, so it is delivered only by the message processing
    // inside SetWaitProgress.
    PostMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    SetWaitProgress(0, 100, 10);
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_TRUE(WaitWindow()->Visible());
}

TEST_F(WaitWindowTest, SecondShowReusesTheWindowAndOneCloseEndsIt) {
    ShowWaitMessage("", "Checking the PC speed, please wait..", true);
    SetWaitProgress(0, 200, 120);
    TNonModalForm* first = WaitWindow();
    const HWND handle = first->Handle();
    ShowWaitMessage("", "Calculating the result, please wait..", true);
    // The second show keeps the same object, gauge range and position; only the message text
    // changes.
    EXPECT_EQ(WaitWindow(), first);
    EXPECT_EQ(WaitWindow()->MessageText->Caption(), "Calculating the result, please wait..");
    EXPECT_EQ(WaitWindow()->Gauge1->Max(), 200);
    EXPECT_EQ(WaitWindow()->Gauge1->Position(), 120);
    CloseWaitMessage();
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_FALSE(IsWindow(handle));
    CloseWaitMessage();  // harmless without a window
    EXPECT_EQ(WaitWindow(), nullptr);
}

}  // namespace
}  // namespace rigmeter
