/*
 * Sets up the whole test program when it starts, through the global ProgramSetup: system error
 * dialogs are turned off, an unhandled exception prints the running test and ends the process, and
 * a gtest listener with a detached watchdog thread ends any test that runs past
 * kTestDeadlineSeconds. OnTestStart and OnTestEnd share the test name and deadline with the
 * watchdog under one mutex. The rest are helpers for tests: a fake user interface that records
 * requests, message pumps that give up after a fixed time, and reads of pixels, offsets and clicks
 * on real windows.
 */
#include "win32_test_support.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "ui/graphics.h"

namespace rigmeter::testing {

namespace {

// The test that runs, for the messages of the deadline and of a crash.
std::string& RunningTest() {
    // A function-local static, so the crash handler and the watchdog thread read the same name
    // whenever either runs.
    static std::string name = "(outside a test)";
    return name;
}

// TerminateProcess runs no destructors or exit handlers, so both streams are flushed first or
// buffered output would be lost.
void SayAndEnd(const std::string& text, UINT exitCode) {
    std::fprintf(stderr, "\n%s\n", text.c_str());
    std::fflush(stderr);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), exitCode);
}

// No dialog of the system and no debugger: the crash is reported and the program ends.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* crash) {
    char text[160];
    std::snprintf(text, sizeof text, "crashed: exception 0x%08lx at %p",
                  static_cast<unsigned long>(crash->ExceptionRecord->ExceptionCode),
                  crash->ExceptionRecord->ExceptionAddress);
    // The exception code becomes the exit code, so the test runner sees which exception ended the
    // program.
    SayAndEnd(RunningTest() + " " + text, crash->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Ends the program when a test runs past its deadline, whatever loop it waits in.
class TestDeadline : public ::testing::EmptyTestEventListener {
public:
    TestDeadline() {
        // Once detached, the thread runs until the process ends; it checks the deadline that the
        // listener's callbacks set.
        watchdog_ = std::thread([this] { Watch(); });
        watchdog_.detach();
    }

private:
    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Guarded by mutex_ because the watchdog thread reads the name and the deadline at the
        // same time.
        RunningTest() = std::string(test.test_suite_name()) + "." + test.name();
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(kTestDeadlineSeconds);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Between tests no deadline is set, so the time between tests never ends the program.
        deadline_.reset();
    }
    void Watch() {
        for (;;) {
            // Checked every half second, so a test that overruns its deadline is ended within
            // about half a second of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const std::lock_guard<std::mutex> lock(mutex_);
            if (deadline_ && std::chrono::steady_clock::now() > *deadline_)
                SayAndEnd(RunningTest() + " did not end within " + std::to_string(kTestDeadlineSeconds) +
                              " s: the program ends here",
                          3);
        }
    }

    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::thread watchdog_;
};

// One GDI+ session and the common controls for the whole test program, the crash handler and the
// deadline of every test.
struct ProgramSetup {
    ProgramSetup() {
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
        SetUnhandledExceptionFilter(EndOnCrash);
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestDeadline);
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }
    GdiplusSession gdiplus;
};
// Built during static initialisation, so all of this is in place before any test runs.
ProgramSetup g_setup;

constexpr UINT kLoopOverdue = 0x7A11;  // the exit code a loop past its deadline is ended with
bool g_loopOverdue = false;

void CALLBACK EndOverdueLoop(HWND, UINT, UINT_PTR, DWORD) {
    g_loopOverdue = true;
    // Makes RunMessageLoop return with kLoopOverdue; g_loopOverdue tells that apart from a loop
    // that ended with the same code.
    PostQuitMessage(kLoopOverdue);
}

}  // namespace

MessageAnswer FakeUserInterface::ShowMessage(const MessageRequest& request) {
    messages.push_back(request);
    // The callback runs before `answer` is read, so it can change the answer to this very message.
    if (onMessage) onMessage(request);
    return answer;
}

std::optional<std::string> FakeUserInterface::AskSaveFileName(const SaveFileRequest& request) {
    saveRequests.push_back(request);
    return saveAnswer;
}

ScreenCursor FakeUserInterface::SetScreenCursor(ScreenCursor cursor) {
    cursors.push_back(cursor);
    // Like the system call, it returns the cursor shown before, starting from
    // ScreenCursor::Default.
    const ScreenCursor previous = current_;
    current_ = cursor;
    return previous;
}

void PumpPending() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // Dispatching can post further messages, so the deadline stops a window that keeps
        // refilling the queue.
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "messages kept coming for two seconds";
            return;
        }
    }
}

void DiscardPendingMessages() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (std::chrono::steady_clock::now() > deadline) return;
}

std::optional<int> RunMessageLoopWithin(int seconds) {
    g_loopOverdue = false;
    // A thread timer with no window: its callback runs only when the message loop dispatches
    // WM_TIMER, e.g. 5 seconds gives 5000 ms.
    const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, EndOverdueLoop);
    const int code = RunMessageLoop();
    KillTimer(nullptr, timer);
    if (!g_loopOverdue) return code;
    ADD_FAILURE() << "the message loop did not end within " << seconds << " s";
    return std::nullopt;
}

// Without a display Wine still answers for the desktop, but makes no window: a window of its own
// tells whether windows can be made.
::testing::AssertionResult WindowsExist(std::initializer_list<std::pair<const char*, HWND>> windows) {
    const HWND probe = CreateWindowExW(0, L"STATIC", L"display probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr)
        return ::testing::AssertionFailure()
               << "no window can be made: there is no display (error " << GetLastError() << ")";
    // The probe only shows whether a window can be made, so it is destroyed at once.
    DestroyWindow(probe);
    for (const auto& [name, window] : windows)
        if (window == nullptr || !IsWindow(window))
            return ::testing::AssertionFailure() << "the window " << name << " was not made";
    return ::testing::AssertionSuccess();
}

bool PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        PumpPending();
        // Sleeps up to 20 ms or until input arrives, instead of spinning on the condition.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

COLORREF PixelAt(HWND window, int x, int y) {
    // RDW_UPDATENOW paints before this call returns, so GetPixel reads the freshly painted colour.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    const HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

POINT OffsetIn(HWND window, HWND ancestor) {
    POINT origin{0, 0};
    // Maps the client origin (0,0) of `window` into the client coordinates of `ancestor`.
    MapWindowPoints(window, ancestor, &origin, 1);
    return origin;
}

void ClickAt(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    // SendMessageW calls the window procedure directly and synchronously, skipping the queue; x
    // and y are client coordinates.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window, WM_LBUTTONUP, 0, at);
}

}  // namespace rigmeter::testing
