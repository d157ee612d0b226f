/*
 * Drives the real main window without a person. A FakeUserInterface answers its message boxes, a
 * MemoryLogSystem holds its log, and RecordingForm swaps the settings reader and the system
 * queries for recorders that return fixed data. The fixture builds a fresh window for each test
 * and hooks the error dialog, so its text is kept and its OK is pressed at once. Tests call
 * ShowMainWindow and then check the recorded start-up steps, log lines, error texts, layout,
 * painted pixels and keyboard and mouse handling. Every log line carries one fixed time stamp. A
 * last suite checks the filler text that the disk test writes.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "errors/save_trace.h"
#include "speedtest/filler_text.h"
#include "support/date_time.h"
#include "support/win32_text.h"
#include "ui/result_rows.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

using testing::ClickAt;
using testing::FakeUserInterface;
using testing::OffsetIn;
using testing::PixelAt;
using testing::PumpPending;
using testing::PumpUntil;
using testing::RunMessageLoopWithin;
using testing::WindowsExist;

// The start-up information text is compared whole, so any change of wording fails the first test.
const char kCloseOthers[] = "To measure the performance correctly, please close any other running applications";

using testing::MemoryLogSystem;

// The main window with its start-up steps recorded; the settings file opens when told so.
class RecordingForm : public TfrmSpeedTest {
public:
    using TfrmSpeedTest::TfrmSpeedTest;
    // Names of the overridden start-up calls, in the order they ran; the settings entry keeps only
    // the file name after the last backslash.
    std::vector<std::string> steps;
    // When true, OpenSettingsFile returns null without reading anything, and the start-up still
    // runs every later step. When false, the real reader runs on the file beside the test program,
    // which only the settings-file tests create.
    bool settingsOpen = false;
    // Counts ClearTestResult calls; the override records the call and clears nothing.
    int clears = 0;

    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile(const std::string& fileName) override {
        // Without a backslash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name
        // is kept.
        steps.push_back("open " + fileName.substr(fileName.find_last_of('\\') + 1));
        if (settingsOpen) return nullptr;
        return TfrmSpeedTest::OpenSettingsFile(fileName);
    }
    SystemInformation QuerySystemInformation() override {
        steps.push_back("QuerySystemInformation");
        SystemInformation info;
        // Two drives with the second one selected, so the start-up should take D: as the original
        // drive.
        info.drives.items = {{"C:", "120 GB free"}, {"D:", "80 GB free"}};
        info.drives.selectedItem = 1;
        info.drives.listEnabled = true;
        // Switching the page here lets the first test prove that the start-up brings the speed
        // result page back afterwards.
        pgResult->SetActivePage(*tabAntiVirus);
        return info;
    }
    // Empty results keep the rest of the start-up away from any real system query.
    PerformanceIndex QueryPerformanceIndex(const TOS&) override {
        steps.push_back("QueryPerformanceIndex");
        return {};
    }
    SecurityFindings QuerySecurityProducts() override {
        steps.push_back("QuerySecurityProducts");
        return {};
    }
    void ClearTestResult() override { ++clears; }
};

class MainForm : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a new window tied to the same fake interface and memory log, and the
        // fixture keeps both for its whole lifetime.
        form = std::make_unique<RecordingForm>(ui, logSystem);
        // The error dialog is modal. Recording its text and clicking OK through BM_CLICK ends its
        // loop, so ShowMainWindow returns instead of waiting for a person.
        SetErrorDialogShownHook([this](TfrmErrorDialog& dialog) {
            errorTexts.push_back(dialog.lblErrorMsg->Caption());
            SendMessageW(dialog.btnOk->Handle(), BM_CLICK, 0, 0);
        });
        // Set-up fails unless each named control has a window handle, so later tests can rely on
        // them.
        ASSERT_TRUE(WindowsExist({{"frmSpeedTest", form->Handle()},
                                  {"pgResult", form->pgResult->Handle()},
                                  {"btnClose", form->btnClose->Handle()},
                                  {"cmbTintarelDrive", form->cmbTintarelDrive->Handle()}}));
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the fixture's members go.
        SetErrorDialogShownHook(nullptr);
        // The error dialog kept from the last failure is freed before the main window.
        frmErrorDialog.reset();
        form.reset();
        // Left in the queue, that message would end the next test's message loop at once.
        testing::DiscardPendingMessages();  // a WM_QUIT left by a close
    }
    const std::vector<std::string>& LogLines() const { return form->Log().Lines(); }

    FakeUserInterface ui;
    MemoryLogSystem logSystem;
    std::unique_ptr<RecordingForm> form;
    std::vector<std::string> errorTexts;
};

TEST_F(MainForm, InformationMessageComesFirstAndNothingIsGatheredBeforeIt) {
    form->settingsOpen = true;
    bool visibleAtMessage = true;
    std::vector<std::string> stepsAtMessage;
    std::size_t logLinesAtMessage = 0;
    // Snapshots taken while the box is up: the window is still hidden, no step has run and the log
    // holds only its header. The settings lists and the free-space requirements already exist. An
    // ASSERT inside the lambda leaves only the lambda.
    ui.onMessage = [&](const MessageRequest&) {
        visibleAtMessage = IsWindowVisible(form->Handle()) != FALSE;
        stepsAtMessage = form->steps;
        logLinesAtMessage = LogLines().size();
        ASSERT_TRUE(form->stPCSpeedParameter && form->stWindowsListValue);
        EXPECT_EQ(form->iFreshTintarelFreeSpaceReqd, 1);
        EXPECT_EQ(form->iFreshDBFreeSpaceReqd, 7);
        EXPECT_EQ(form->iUpgradeTintarelFreeSpaceReqd, 1);
        EXPECT_EQ(form->iUpgradeDBFreeSpaceReqd, 2);
    };
    form->ShowMainWindow();

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kCloseOthers);
    EXPECT_EQ(ui.messages[0].title, "Information");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(visibleAtMessage);
    EXPECT_TRUE(stepsAtMessage.empty());
    EXPECT_EQ(logLinesAtMessage, 2u) << "only the log's header lines";
    // After OK the settings open first, then the three queries follow in this order.
    EXPECT_EQ(form->steps, (std::vector<std::string>{"open app_win32_test.pvs", "QuerySystemInformation",
                                                     "QueryPerformanceIndex", "QuerySecurityProducts"}));
    // Taken from the fake drive list, whose selected item is index 1.
    EXPECT_EQ(form->sOrgDrive, "D:");
    // QuerySystemInformation switched to the anti-virus tab, and the start-up must still end on
    // the speed result page.
    EXPECT_EQ(form->pgResult->ActivePage(), form->tabSpeedResult);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_TRUE(errorTexts.empty());
}

// A close while the start-up message waits for OK comes after the start-up has ended.
TEST_F(MainForm, ACloseDuringTheStartUpMessageWaitsForTheStartUp) {
    form->settingsOpen = true;
    bool postponed = false;
    ui.onMessage = [&](const MessageRequest&) {
        // The close arrives while the box waits for OK. It is held back instead of tearing the
        // window down in the middle of the start-up.
        SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
        postponed = form->ClosePostponed();
    };
    form->ShowMainWindow();
    EXPECT_TRUE(postponed);
    EXPECT_EQ(form->steps.size(), 4u) << "every start-up step ran";
    // The held-back close runs only after the start-up ends, and the loop then finishes with exit
    // code 0.
    EXPECT_EQ(RunMessageLoopWithin(10), 0);
    EXPECT_EQ(LogLines().back(), "2024/01/15 09:05:07  Form close");
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
}

// The file name's digits come from the fixed local date the tests run under, and the file lies in
// the temporary folder.
TEST_F(MainForm, LogFileIsNamedByTheLocalDateInTheTemporaryFolder) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    const std::string& path = form->sPCToolLogFile;
    EXPECT_TRUE(path.ends_with("\\Rigmeter20240115.log")) << path;
    // The log opens with two header lines, one beginning with the program name and one banner; the
    // first test counts exactly these two before any step.
    EXPECT_EQ(LogLines()[0].substr(0, 11), "Rigmeter : ");
    EXPECT_EQ(LogLines()[1], "------------------Started----------------------");
}

// settingsOpen stays false and no file is written, so the real reader fails to open the file.
TEST_F(MainForm, MissingSettingsFileIsLoggedAndShownInTheErrorDialog) {
    form->ShowMainWindow();

    // The start-up stops right after the failed open, and no query runs.
    EXPECT_EQ(form->steps, (std::vector<std::string>{"open app_win32_test.pvs"}));
    const std::string& logged = LogLines().back();
    // The log line is the time stamp, an indent, the failing stage and then the reader's own
    // message.
    const std::string prefix = "2024/01/15 09:05:07     Error in form show:Cannot open file \"";
    EXPECT_EQ(logged.substr(0, prefix.size()), prefix);
    // The quoted file name must be followed by a period and a space, and the system's reason comes
    // after them.
    const std::size_t nameEnd = logged.find("app_win32_test.pvs\". ");
    ASSERT_NE(nameEnd, std::string::npos) << logged;
    // Everything from the reader's message to the end of the line, reused below to build the
    // expected dialog text.
    const std::string error = logged.substr(logged.find("Cannot open file"));
    EXPECT_GT(logged.size(), nameEnd + std::string("app_win32_test.pvs\". ").size()) << "the system's reason";

    ASSERT_EQ(errorTexts.size(), 1u);
    // The dialog puts the same message between a fixed lead, which holds two colons, and a request
    // for a trace.
    EXPECT_EQ(errorTexts[0], "Could not load data. Error message is : : " + error +
                                 "\r\nPlease generate the trace and send it to your support person/team to "
                                 "resolve this");
    // The dialog's trace file name is the program name.
    EXPECT_EQ(frmErrorDialog->sTraceFileName, "Rigmeter");
    EXPECT_TRUE(IsWindowVisible(form->Handle())) << "the window is shown after the failure";
    // Exactly one message box: the start-up information, which comes before the settings are read.
    EXPECT_EQ(ui.messages.size(), 1u);
}

// The shipped settings file beside this test program under its name (as the program finds its
// own), removed again when the test ends.
class SettingsBesideTheProgram {
public:
    // The name matches the file the form opens, as the recorded step shows, so the real reader
    // finds this content.
    explicit SettingsBesideTheProgram(const std::string& content) : path_(ProgramFolder() + L"app_win32_test.pvs") {
        // The stream is a temporary that closes at the end of this statement, so the whole content
        // is on disk before any form reads it.
        std::ofstream(std::filesystem::path(path_), std::ios::binary) << content;
    }
    // Deleted however the test ends, so a later test that expects no file finds none.
    ~SettingsBesideTheProgram() { DeleteFileW(path_.c_str()); }
    SettingsBesideTheProgram(const SettingsBesideTheProgram&) = delete;
    SettingsBesideTheProgram& operator=(const SettingsBesideTheProgram&) = delete;

    // Reads the shipped settings byte for byte. A missing file gives an empty string, which the
    // cut-file test rejects with its size check.
    static std::string Shipped() {
        std::ifstream file(std::filesystem::path(ProgramFolder() + L"rigmeter.pvs"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

private:
    static std::wstring ProgramFolder() {
        wchar_t path[MAX_PATH];
        // GetModuleFileNameW returns the count of characters written, and the string is built from
        // exactly that many; a longer path comes back cut at MAX_PATH.
        const std::wstring program(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
        // Keeps the trailing backslash, so a file name can be appended directly.
        return program.substr(0, program.find_last_of(L'\\') + 1);
    }
    std::wstring path_;
};

// A scrambled file: a key of 32 bytes, then each byte combined with the key byte of its position.
std::string Scrambled(const std::string& document) {
    std::string file;
    // The 32 key bytes are consecutive values starting at 0x5A and come first in the file.
    for (int i = 0; i < 32; ++i) file.push_back(static_cast<char>(0x5A + i));
    // file[i % 32] always lands inside the key: document byte 33 is XORed with key byte 1.
    for (std::size_t i = 0; i < document.size(); ++i) file.push_back(static_cast<char>(document[i] ^ file[i % 32]));
    return file;
}

// Each round writes a shortened copy, plain or scrambled, and expects the reader's not-well-formed
// message in the error dialog.
TEST_F(MainForm, ASettingsFileCutShortFailsTheStartUpWithTheReadersMessage) {
    const std::string shipped = SettingsBesideTheProgram::Shipped();
    ASSERT_GT(shipped.size(), 1000u);
    for (const bool scrambled : {false, true}) {
        for (const int tenth : {3, 9}) {
            // Integer arithmetic: a 2,000-byte file is cut to 600 or 1,800 bytes.
            const std::string cut = shipped.substr(0, shipped.size() * tenth / 10);
            const SettingsBesideTheProgram settings(scrambled ? Scrambled(cut) : cut);
            errorTexts.clear();
            // A new form reads the new file; the previous window is destroyed when the new one
            // takes its place.
            form = std::make_unique<RecordingForm>(ui, logSystem);
            form->ShowMainWindow();
            ASSERT_EQ(errorTexts.size(), 1u) << tenth << "/10";
            // rfind at position 0 returns 0 only when the text starts with the prefix.
            EXPECT_EQ(errorTexts[0].rfind("Could not load data. Error message is : : XML not well formed:\r", 0), 0u)
                << errorTexts[0];
            // The plain cut must name the unfinished element; for the scrambled file only the
            // prefix is checked.
            if (!scrambled) {
                EXPECT_NE(errorTexts[0].find("end of file inside "), std::string::npos) << errorTexts[0];
            }
        }
    }
}

// A file that holds no element (blanks, a byte-order mark alone) is no settings file: the start-up
// fails as for a file that cannot be read, instead of going on with no settings at all.
TEST_F(MainForm, ASettingsFileWithoutAnElementFailsTheStartUp) {
    // Whitespace only, a byte-order mark with line ends, and a declaration with a comment: none of
    // them holds an element.
    for (const std::string& blank : {std::string("     \r\n"), std::string("\xEF\xBB\xBF\r\n\r\n"),
                                     std::string("<?xml version=\"1.0\"?><!-- -->")}) {
        const SettingsBesideTheProgram settings(blank);
        errorTexts.clear();
        form = std::make_unique<RecordingForm>(ui, logSystem);
        form->ShowMainWindow();
        ASSERT_EQ(errorTexts.size(), 1u);
        // The reader's message must name the missing root element.
        EXPECT_EQ(errorTexts[0].rfind(
                      "Could not load data. Error message is : : XML not well formed:\rNo root element\r\n", 0),
                  0u)
            << errorTexts[0];
        EXPECT_EQ(form->steps.size(), 1u) << "nothing is gathered without settings";
    }
}

// The whole file, plain or scrambled, starts without an error, and its support address is the
// one "Save trace" names.
TEST_F(MainForm, AWholeSettingsFileStartsAndGivesTheSupportAddress) {
    std::string shipped = SettingsBesideTheProgram::Shipped();
    const std::string builtIn = "tintarel-support@example.com";
    // Swapping in another address proves that the address comes from the file. If the shipped file
    // lacks the built-in address, find returns npos and replace throws std::out_of_range.
    shipped.replace(shipped.find(builtIn), builtIn.size(), "help@maker.test");
    for (const bool scrambled : {false, true}) {
        const SettingsBesideTheProgram settings(scrambled ? Scrambled(shipped) : shipped);
        // The address is global; clearing it each round keeps one round's value from passing the
        // next.
        SetSupportMailAddress("");
        errorTexts.clear();
        form = std::make_unique<RecordingForm>(ui, logSystem);
        form->ShowMainWindow();
        // The streamed text is evaluated only on failure, and then errorTexts has an element to
        // read.
        EXPECT_TRUE(errorTexts.empty()) << errorTexts[0];
        EXPECT_EQ(SupportMailAddress(), "help@maker.test");
    }
    // Cleared again so that no later test sees this address.
    SetSupportMailAddress("");
}

// Whether `inner` lies wholly inside `outer`, both in the same container's coordinates.
bool Inside(const Bounds& inner, const Bounds& outer) {
    // Touching edges count as inside.
    return inner.left >= outer.left && inner.top >= outer.top && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

// What the screen shows of the window: a frameless window with its own task-bar button, the header
// across the top, the pages in between and the button bar across the bottom, each painted in its
// colour; the buttons side by side inside the bar, in their order, reachable with Tab.
TEST_F(MainForm, ShowsHeaderPagesAndButtonBarEdgeToEdge) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    const HWND window = form->Handle();
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, 0);
    // WS_EX_APPWINDOW gives the window a task-bar button even without a caption.
    EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    // The client area must fit the primary screen.
    EXPECT_LE(client.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(client.bottom, GetSystemMetrics(SM_CYSCREEN));

    const Bounds header = form->pnlFormHeader->GetBounds();
    const Bounds pages = form->pgResult->GetBounds();
    const Bounds bar = form->pnlButton->GetBounds();
    // Header, pages and bar stack with no gap: each starts where the one before ends, and each
    // spans the full client width.
    EXPECT_EQ(header, (Bounds{0, 0, client.right, header.height}));
    EXPECT_EQ(pages, (Bounds{0, header.Bottom(), client.right, bar.top - header.Bottom()}));
    EXPECT_EQ(bar, (Bounds{0, client.bottom - bar.height, client.right, bar.height}));
    // The pages get more height than the header and the bar together.
    EXPECT_GT(pages.height, header.height + bar.height);
    // The pixel is read from the screen, 10 pixels in from the header's right end, to prove that
    // the colour is painted there and not only set.
    EXPECT_EQ(PixelAt(form->pnlFormHeader->Handle(), header.width - 10, 3),
              ToColorRef(form->pnlFormHeader->GetColor()));
    EXPECT_EQ(PixelAt(form->pnlButton->Handle(), 5, 5), ToColorRef(form->pnlButton->GetColor()));
    ASSERT_EQ(form->pgResult->PageCount(), 4);
    // The first tab lies below the top edge and within the page control's height.
    const RECT firstTab = form->pgResult->TabRect(form->pgResult->Page(0));
    EXPECT_GT(firstTab.bottom, 0);
    EXPECT_LT(firstTab.bottom, pages.height);

    // Starting at 0 makes the first button keep a gap to the bar's left edge as well.
    int previousRight = 0;
    for (Panel* button : {form->btnReport, form->btnTestSpeed, form->btnClose}) {
        const Bounds at = button->GetBounds();
        EXPECT_TRUE(Inside(at, {0, 0, bar.width, bar.height})) << button->Name();
        EXPECT_GT(at.left, previousRight) << button->Name() << " keeps a gap to its left neighbour";
        previousRight = at.Right();
        // The bar starts at the window's left edge, so a button's x in the window equals its left
        // within the bar, and its y adds the bar's top.
        const POINT onWindow = OffsetIn(button->Handle(), window);
        EXPECT_EQ(onWindow.x, at.left) << button->Name();
        EXPECT_EQ(onWindow.y, bar.top + at.top) << button->Name();
        // Sampled one pixel in from the corner; each button must also be reachable in the Tab
        // order.
        EXPECT_EQ(PixelAt(button->Handle(), 1, 1), ToColorRef(button->GetColor())) << button->Name();
        EXPECT_NE(GetWindowLongPtrW(button->Handle(), GWL_STYLE) & WS_TABSTOP, 0) << button->Name();
        EXPECT_TRUE(IsWindowVisible(button->Handle())) << button->Name();
    }
}

// The speed result page: the frame on its panel, the hidden faces and result inside it at the
// size of their pictures, the drive bar inside it painted in its colour, the filler text hidden.
TEST_F(MainForm, SpeedResultPageKeepsItsControlsInsideTheFrame) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    // The frame is given in the panel's coordinates, as are the controls checked against it below.
    const Bounds frame = form->shpSpeedTest->GetBounds();
    const Bounds panel = form->pnlDisplayInfo->GetBounds();
    EXPECT_TRUE(Inside(frame, {0, 0, panel.width, panel.height}));
    // The five faces start hidden and at their pictures' own size, so none is stretched.
    for (Picture* face : {form->imgOk, form->imgPoor, form->imgGood, form->imgNotOk, form->imgExcellent}) {
        EXPECT_TRUE(Inside(face->GetBounds(), frame)) << face->Name();
        EXPECT_FALSE(face->Visible()) << face->Name();
        EXPECT_EQ(face->ImageWidth(), face->GetBounds().width) << face->Name();
        EXPECT_EQ(face->ImageHeight(), face->GetBounds().height) << face->Name();
    }
    EXPECT_FALSE(form->pnlResult->Visible());
    EXPECT_TRUE(Inside(form->pnlResult->GetBounds(), frame));
    // The result text ends within its panel's width.
    EXPECT_LE(form->lblResult->GetBounds().Right(), form->pnlResult->GetBounds().width);
    EXPECT_TRUE(Inside(form->pnlTopCombo->GetBounds(), frame));
    EXPECT_EQ(PixelAt(form->pnlTopCombo->Handle(), 2, 2), ToColorRef(form->pnlTopCombo->GetColor()));
    const Bounds bar = form->pnlTopCombo->GetBounds();
    // The drive list is checked in its bar's own coordinates.
    EXPECT_TRUE(Inside(form->cmbTintarelDrive->GetBounds(), {0, 0, bar.width, bar.height}));
    EXPECT_FALSE(form->memWriteFile->Visible());
    EXPECT_EQ(form->memWriteFile->Lines().size(), 413u) << "the disk test's text";
}

TEST_F(MainForm, CloseEndsTheProgramWithExitCodeZero) {
    form->ShowMainWindow();
    // A real mouse click on the Close button, 10 pixels in from its corner.
    ClickAt(form->btnClose->Handle(), 10, 10);
    // The close ends the message loop with exit code 0.
    EXPECT_EQ(RunMessageLoopWithin(10), 0);
    EXPECT_EQ(LogLines().back(), "2024/01/15 09:05:07  Form close");
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    // The lists and the settings document outlive the message loop; the program frees them after it.
    EXPECT_NE(form->stPCSpeedParameter, nullptr);
    EXPECT_NE(form->stWindowsListName, nullptr);
    // Only ReleaseSharedState frees the lists and the settings document; after it all three
    // pointers are null.
    form->ReleaseSharedState();
    EXPECT_EQ(form->stPCSpeedParameter, nullptr);
    EXPECT_EQ(form->stWindowsListName, nullptr);
    EXPECT_EQ(form->RangePVS, nullptr);
}

TEST_F(MainForm, ReturnOnTheFocusedCloseButtonClosesToo) {
    form->ShowMainWindow();
    // Return on the focused button must act as a click.
    form->btnClose->SetFocus();
    SendMessageW(form->btnClose->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(RunMessageLoopWithin(10), 0);
}

TEST_F(MainForm, ChoosingTheSameDriveOnlyLogsAndAnotherClearsTheResult) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    DropDownList& drives = *form->cmbTintarelDrive;
    ASSERT_EQ(form->sOrgDrive, "D:");

    // The list opens through window messages, so the test pumps until it reports open.
    drives.OpenList();
    ASSERT_TRUE(PumpUntil([&] { return drives.IsListOpen(); }));
    drives.CloseList();  // the same drive
    // Closing on the same drive clears nothing but still logs the close-up.
    EXPECT_EQ(form->clears, 0);
    EXPECT_EQ(LogLines().back(), "2024/01/15 09:05:07  cmbTintarelDriveCloseUp");

    drives.OpenList();
    ASSERT_TRUE(PumpUntil([&] { return drives.IsListOpen(); }));
    // Choosing the first drive before closing changes the original drive and clears the result
    // once.
    drives.SetItemIndex(0);
    drives.CloseList();
    EXPECT_EQ(form->clears, 1);
    EXPECT_EQ(form->sOrgDrive, "C:");
    // The selected value is the drive's second column from the fake system information.
    EXPECT_EQ(drives.SelectedValue(), "120 GB free");
}

// However the chosen drive changes in the closed list, the result of the previous drive goes.
TEST_F(MainForm, EveryChangeOfTheDriveInTheClosedListClearsTheResult) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    DropDownList& drives = *form->cmbTintarelDrive;
    drives.SetFocus();
    struct Case {
        const char* input;
        UINT message;
        WPARAM wParam;
        const char* drive;
    };
    // The wheel delta goes in the high word; one notch up is +WHEEL_DELTA.
    const WPARAM wheelUp = MAKEWPARAM(0, WHEEL_DELTA);
    // The negative delta is cast to WORD so that it survives MAKEWPARAM as a signed high word.
    const WPARAM wheelDown = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA));
    // Each case moves the choice to the other of the two drives, so every step is a change.
    const Case cases[] = {{"Home", WM_KEYDOWN, VK_HOME, "C:"},        {"End", WM_KEYDOWN, VK_END, "D:"},
                          {"PgUp", WM_KEYDOWN, VK_PRIOR, "C:"},       {"PgDn", WM_KEYDOWN, VK_NEXT, "D:"},
                          {"Left", WM_KEYDOWN, VK_LEFT, "C:"},        {"Right", WM_KEYDOWN, VK_RIGHT, "D:"},
                          {"wheel up", WM_MOUSEWHEEL, wheelUp, "C:"}, {"wheel down", WM_MOUSEWHEEL, wheelDown, "D:"}};
    int clears = 0;
    for (const Case& c : cases) {
        SendMessageW(drives.Handle(), c.message, c.wParam, 0);
        // Lets posted notifications be handled before the checks.
        PumpPending();
        EXPECT_FALSE(drives.IsListOpen()) << c.input;
        EXPECT_EQ(drives.SelectedText(), c.drive) << c.input;
        EXPECT_EQ(form->sOrgDrive, c.drive) << c.input;
        // Each change must add exactly one clear.
        EXPECT_EQ(form->clears, ++clears) << c.input;
        EXPECT_EQ(LogLines().back(), "2024/01/15 09:05:07  cmbTintarelDriveCloseUp") << c.input;
    }
    // A key that leaves the choice as it was clears nothing.
    SendMessageW(drives.Handle(), WM_KEYDOWN, VK_END, 0);
    PumpPending();
    EXPECT_EQ(form->clears, clears);
}

// Each caption, measured with the font the window draws it in, fits the room its control gives
// it at 96 dpi: a clipped caption would hide the program's own words.
TEST_F(MainForm, EveryCaptionFitsItsControl) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    struct Case {
        std::string control;
        HFONT font;
        std::string text;
        int room;
    };
    // A panel's caption keeps one pixel off each edge; a group's starts 10 pixels in and stays
    // inside the frame's other side.
    const auto panel = [](Panel* p) {
        return Case{p->Name(), p->FontHandle(), p->Caption(), p->GetBounds().width - 2};
    };
    const auto group = [](GroupBox* g) {
        return Case{g->Name(), g->FontHandle(), g->Caption(), g->GetBounds().width - 20};
    };
    // The label's font is built into a Font object that lives until the test ends, so its handle
    // stays valid while measuring.
    const Font driveCaption(form->lblTintarelDrive->GetFont());
    // For the drive label, the room is the distance from its left edge to the list's, less 4: a
    // label at 10 with the list at 100 gets 86 pixels.
    const std::vector<Case> cases = {
        panel(form->pnlFormHeader),
        panel(form->btnReport),
        panel(form->btnTestSpeed),
        panel(form->btnClose),
        group(form->grpAntiVirus),
        group(form->grpAntiSypware),
        group(form->grpFirewall),
        // The drive list's caption ends before the list begins.
        {"lblTintarelDrive", driveCaption.Handle(), form->lblTintarelDrive->Caption(),
         form->cmbTintarelDrive->GetBounds().left - form->lblTintarelDrive->GetBounds().left - 4},
    };
    // A memory DC compatible with the screen measures text without drawing it.
    const HDC dc = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        SIZE size{};
        {
            // The font stays selected only for this block, so each case is measured in its own
            // font.
            SelectInDc selectFont(dc, c.font);
            const std::wstring text = Wide(c.text);
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        }
        // Prints every caption's width against its room, so a near miss shows even when the test
        // passes.
        std::printf("%-18s %3ld px of %3d px: %s\n", c.control.c_str(), size.cx, c.room, c.text.c_str());
        EXPECT_LE(size.cx, c.room) << c.control << ": " << c.text;
    }
    DeleteDC(dc);
    // The tabs, each as wide as its caption, fit side by side.
    const RECT lastTab = form->pgResult->TabRect(form->pgResult->Page(form->pgResult->PageCount() - 1));
    // Tab rectangles are relative to the page control, so the last tab's right edge must not pass
    // the control's width.
    EXPECT_LE(lastTab.right, form->pgResult->GetBounds().width);
    // The buttons keep their gaps and the bar's right edge.
    EXPECT_EQ(form->btnTestSpeed->GetBounds().left - form->btnReport->GetBounds().Right(), 8);
    EXPECT_EQ(form->btnClose->GetBounds().left - form->btnTestSpeed->GetBounds().Right(), 6);
    EXPECT_EQ(form->btnClose->GetBounds().Right(), 664);
}

// The longest result the shipped settings can give: nine rows, each rated parameter holding back
// points, and a remedy for each. Its units and its advice fit the tab at 96 dpi without scrolling.
CheckOutcome LongestOutcome() {
    // Every rated parameter holds back points and every remedy is present, giving the most advice
    // text the tab must hold.
    CheckOutcome outcome;
    outcome.freeSpace = FreeSpaceCheck{};
    // The disk and processor times appear later in their units as points for 288.8 s and 300.0 s.
    outcome.disk = Measurement{288.8, 1, ""};
    outcome.processor = Measurement{300.0, 1, ""};
    outcome.rows = {{"Operating system", "Windows Vista Service Pack 2 build 6002", "OperatingSys", "0"},
                    {"Total memory", "4096", "RAM", "0"},
                    {"Available memory", "1024", "AvailableRAM", "0"},
                    {"Windows experience index - base score", "1.0", "WindowsExpIndex", "0"},
                    {"Memory speed index", "1.0", "WindowsMops", "0"},
                    {"Processor speed for calculation", "1.0", "WindowsProcCalc", "0"},
                    {"Primary hard disk speed rating", "1.0", "WindowsPhd", "0"},
                    {"Calculated speed of the hard disk", "1", "HARDDISKSPEED", "0"},
                    {"Multi-threading performance", "1", "MULTITHREAD", "0"}};
    Advice advice;
    advice.nextVerdict = NextVerdict{5, "This PC is an excellent match for Tintarel.", 88};
    for (const char* key : {"AvailableRAM", "RAM", "WindowsExpIndex", "HARDDISKSPEED", "MULTITHREAD", "OperatingSys"}) {
        ParameterAdvice parameter;
        parameter.key = key;
        parameter.pointsHeldBack = 12;
        advice.parameters.push_back(parameter);
    }
    const auto remedy = [](const std::string& text) {
        Remedy r;
        r.text = text;
        return r;
    };
    advice.remedies = {remedy("close other programs so that at least 16,384 MB are free (now 1,024 MB)"),
                       remedy("memory of at least 128 GB (now 4 GB)"),
                       remedy("a performance index base score of at least 9.9 (now 1.0)"),
                       remedy("a disk test within 100.0 s (now 288.8 s)"),
                       remedy("a processor test within 100.0 s (now 300.0 s)"),
                       remedy("Windows Server 2008 R2 (now Windows Vista Service Pack 2)")};
    outcome.advice = advice;
    return outcome;
}

TEST_F(MainForm, TheLongestAdviceAndEveryUnitFitTheTab) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    const CheckOutcome outcome = LongestOutcome();
    // Result rows are built from the outcome's names and values before the outcome is shown.
    AddResultRows(
        *form->pnlDisplayInfo,
        [&] {
            std::vector<std::string> names;
            for (const ParameterRow& row : outcome.rows) names.push_back(row.name);
            return names;
        }(),
        [&] {
            std::vector<std::string> values;
            for (const ParameterRow& row : outcome.rows) values.push_back(row.value);
            return values;
        }(),
        50, 50);
    form->ShowOutcome(outcome);

    ASSERT_TRUE(form->memAdvice->Visible());
    // Prints how many lines the advice takes against how many the control shows at once.
    std::printf("The longest advice takes %d of %d lines\n", form->memAdvice->LineCount(),
                form->memAdvice->VisibleLineCount());
    EXPECT_GE(form->memAdvice->LineCount(), 4) << "the text is there";
    // No more lines than are visible means no scrolling is needed.
    EXPECT_LE(form->memAdvice->LineCount(), form->memAdvice->VisibleLineCount()) << form->memAdvice->Text();
    const Bounds advice = form->memAdvice->GetBounds();
    const Bounds frame = form->shpSpeedTest->GetBounds();
    EXPECT_TRUE(Inside(advice, frame));
    // The advice ends above the result panel.
    EXPECT_LT(advice.Bottom(), form->pnlResult->GetBounds().top);
    std::vector<std::string> units;
    // Every label on the panel must end above the advice; unit labels get further checks.
    for (const auto& child : form->pnlDisplayInfo->Children()) {
        const auto* label = dynamic_cast<const Label*>(child.get());
        if (!label) continue;
        const Bounds cell = label->GetBounds();
        EXPECT_LE(cell.Bottom(), advice.top) << label->Name() << " stands above the advice";
        if (!label->Name().starts_with("LabelUnit")) continue;
        units.push_back(label->Caption());
        EXPECT_LE(cell.Right(), frame.Right()) << label->Name() << ": " << label->Caption();
        // LabelUnit is nine letters long, so substr(9) keeps the suffix that names the matching
        // LabelValue label.
        const Bounds value =
            dynamic_cast<const Label*>(form->pnlDisplayInfo->FindControl("LabelValue" + label->Name().substr(9)))
                ->GetBounds();
        EXPECT_GT(cell.left, value.Right()) << label->Name() << " stands right of its value";
    }
    // Only four rows carry units, in row order.
    EXPECT_EQ(units, (std::vector<std::string>{"MB", "MB", "points for 288.8 s", "points for 300.0 s"}));
}

// Tab reaches the advice, so its text can be selected and copied, and moves on from it again.
TEST_F(MainForm, TheKeyboardReachesTheAdviceAndLeavesIt) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    form->ShowOutcome(LongestOutcome());
    const HWND advice = form->memAdvice->Handle();
    // Emulates Tab by handing a key-down for the focused window to IsDialogMessageW on its
    // top-level window; a key it does not take goes to DispatchMessageW.
    const auto pressTab = [] {
        MSG message{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
        if (!IsDialogMessageW(GetAncestor(message.hwnd, GA_ROOT), &message)) DispatchMessageW(&message);
    };
    form->cmbTintarelDrive->SetFocus();
    bool reached = false;
    // At most ten presses, so a Tab order that skips the advice fails instead of looping forever.
    for (int presses = 0; presses < 10 && !reached; ++presses) {
        pressTab();
        reached = GetFocus() == advice;
    }
    ASSERT_TRUE(reached) << "Tab never reached the advice";
    const std::string text = form->memAdvice->Text();
    // A typed character must leave the text unchanged, since the advice is read-only.
    SendMessageW(advice, WM_CHAR, 'x', 0);
    EXPECT_EQ(form->memAdvice->Text(), text) << "the advice can be read, not changed";
    pressTab();
    EXPECT_NE(GetFocus(), advice) << "Tab leaves the advice again";
}

TEST_F(MainForm, ArrowKeysOpenTheDriveList) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    DropDownList& drives = *form->cmbTintarelDrive;
    // Right and a letter must leave the list closed.
    for (WPARAM key : {WPARAM{VK_RIGHT}, WPARAM{'C'}}) {
        SendMessageW(drives.Handle(), WM_KEYDOWN, key, 0);
        EXPECT_FALSE(drives.IsListOpen()) << key;
    }
    // Down and Up open the list; it is closed again before the next key.
    for (WPARAM key : {WPARAM{VK_DOWN}, WPARAM{VK_UP}}) {
        SendMessageW(drives.Handle(), WM_KEYDOWN, key, 0);
        EXPECT_TRUE(PumpUntil([&] { return drives.IsListOpen(); })) << key;
        drives.CloseList();
        EXPECT_FALSE(drives.IsListOpen());
    }
}

// Run on its own by the check app_window_test_crash (see CMakeLists.txt): a crash in a window test
// ends the test program at once, naming the test, instead of waiting behind a crash dialog.
TEST_F(MainForm, DISABLED_ACrashEndsTheProgramAtOnce) {
    // The DISABLED_ prefix keeps this test out of ordinary runs; the write through a null pointer
    // is the crash it needs.
    form->ShowMainWindow();
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

TEST_F(MainForm, TabsCanBeHiddenAndShownAgain) {
    form->settingsOpen = true;
    form->ShowMainWindow();
    PageControl& pages = *form->pgResult;
    pages.SetActivePage(*form->tabPerfIndex);
    // Hiding the active tab must move the selection to another page.
    pages.SetTabVisible(*form->tabPerfIndex, false);
    EXPECT_NE(pages.ActivePage(), form->tabPerfIndex);
    const RECT hidden = pages.TabRect(*form->tabPerfIndex);
    // A hidden tab's rectangle has no width.
    EXPECT_EQ(hidden.right - hidden.left, 0);
    pages.SetTabVisible(*form->tabPerfIndex, true);
    const RECT tab = pages.TabRect(*form->tabPerfIndex);
    // A click 5 pixels into the shown tab selects it; its page's panel then shows and the speed
    // page's panel hides.
    ClickAt(pages.Handle(), tab.left + 5, 10);
    EXPECT_EQ(pages.ActivePage(), form->tabPerfIndex);
    EXPECT_TRUE(IsWindowVisible(form->pnlWindowsPerfIndex->Handle()));
    EXPECT_FALSE(IsWindowVisible(form->pnlDisplayInfo->Handle()));
}

}  // namespace
}  // namespace rigmeter

namespace rigmeter {
namespace {

// The disk test writes the filler text; its size matters, its wording does not.
TEST(FillerText, HasTheShapeTheDiskTestExpects) {
    const std::vector<std::string> lines = FillerTextLines();
    ASSERT_EQ(lines.size(), 413u);
    std::wstring text;
    for (const std::string& line : lines) text += Wide(line);
    // The lines are joined without line ends, so 12,075 counts only their own wide characters.
    EXPECT_EQ(text.size(), 12075u);
    std::wstring outside;
    for (wchar_t ch : text)
        if (ch > 127) outside.push_back(ch);
    // Of these, 28 lie above 127; only those could be missing from a code page.
    EXPECT_EQ(outside.size(), 28u);
    BOOL lost = FALSE;
    // A null buffer of size 0 only measures, yet the flag still reports whether any character
    // lacks an exact mapping in code page 1252; WC_NO_BEST_FIT_CHARS rules out near replacements.
    WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, outside.c_str(), static_cast<int>(outside.size()), nullptr, 0,
                        nullptr, &lost);
    EXPECT_FALSE(lost) << "every character fits the Western code page";
}

}  // namespace
}  // namespace rigmeter
