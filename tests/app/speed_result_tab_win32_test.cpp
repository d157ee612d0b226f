// The compatibility test driven through the real main window under Wine: the button, the
// please-wait window, the rows, the verdict and its face; faults come in through the seams.
#include <windows.h>

#include <gtest/gtest.h>

#include "fake_assessment_store.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "pcinfo/os_info.h"
#include "speedtest/disk_write_check_win32.h"
#include "speedtest/free_space.h"
#include "speedtest/settings_file.h"
#include "support/date_time.h"
#include "support/errors.h"
#include "support/folders.h"
#include "support/run_log.h"
#include "support/strings.h"
#include "support/win32_text.h"
#include "ui/user_interface_win32.h"
#include "ui/wait_window.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

using testing::ClickAt;
using testing::FakeUserInterface;

using testing::MemoryLogSystem;

// Stands in for the PC's installation marker. The key exists only when a path was given, that path
// is returned as the install path, and every directory counts as present, so installPath alone
// decides what the marker reports.
class FakeMarker : public InstallationMarker {
public:
    explicit FakeMarker(std::string path) : path_(std::move(path)) {}
    bool KeyExists() override { return !path_.empty(); }
    std::optional<std::string> InstallPath() override { return path_; }
    bool DirectoryExists(const std::string&) override { return true; }

private:
    std::string path_;
};

// What the test sees while the disk test writes: the writes and, now and then, the windows.
struct WriteWatch {
    std::size_t bytes = 0;
    std::size_t writes = 0;
    // SIZE_MAX never fails a write; a smaller limit makes WatchedFile throw a full-disk error at
    // the first write that would pass it.
    std::size_t failAfterBytes = SIZE_MAX;
    // One entry per look, with -1 when no please-wait window was open at that moment.
    std::vector<int> gaugePositions;
    std::vector<std::string> waitMessages;
    // Starts true and is only ever ANDed, so a single look that finds any of the controls enabled
    // leaves it false for the rest of the run.
    bool controlsDisabled = true;
    std::string path;
    std::function<void()> onLook;  // runs at every look, inside the disk test
};

// The real scratch file, watched; refuses writes beyond a limit as a full disk would.
class WatchedFile : public ScratchFile {
public:
    WatchedFile(std::unique_ptr<ScratchFile> file, WriteWatch& watch, TfrmSpeedTest& form)
        : file_(std::move(file)), watch_(watch), form_(form) {}
    // The limit is checked before writing, so a failing write never reaches the file. When the
    // writes fit evenly, the byte count stops exactly at the limit, as the 64 MiB case expects
    // with 64 << 20 bytes.
    void Write(const char* data, std::size_t size) override {
        if (watch_.bytes + size > watch_.failAfterBytes) {
            // The message and error code are those of a full disk; the run shows this message in
            // its log and in the result caption.
            EInOutError full("There is not enough space on the disk.");
            full.ErrorCode = ERROR_DISK_FULL;
            throw full;
        }
        file_->Write(data, size);
        watch_.bytes += size;
        // Counts before the increment, so it looks at the first write and then every 500,000th. A
        // run of 4,031,563 writes is looked at on writes 0, 500,000 and so on up to 4,000,000,
        // nine times.
        if (watch_.writes++ % 500000 == 0) Look();
    }
    void Close() override { file_->Close(); }

private:
    // Samples the please-wait window and the main window's controls from inside the disk test,
    // while the run is still in progress.
    void Look() {
        TNonModalForm* wait = WaitWindow();
        watch_.gaugePositions.push_back(wait ? wait->Gauge1->Position() : -1);
        watch_.waitMessages.push_back(wait ? wait->MessageText->Caption() : "");
        for (Panel* button : {form_.btnClose, form_.btnTestSpeed, form_.btnReport})
            watch_.controlsDisabled = watch_.controlsDisabled && !IsWindowEnabled(button->Handle());
        watch_.controlsDisabled = watch_.controlsDisabled && !IsWindowEnabled(form_.cmbTintarelDrive->Handle());
        if (watch_.onLook) watch_.onLook();
    }
    std::unique_ptr<ScratchFile> file_;
    WriteWatch& watch_;
    TfrmSpeedTest& form_;
};

// Gives the run the base class's real scratch file wrapped in a WatchedFile, and keeps the path
// the run asked for so tests can check afterwards that the file was removed.
class WatchedDisk : public Win32DiskTestSystem {
public:
    WatchedDisk(WriteWatch& watch, TfrmSpeedTest& form) : watch_(watch), form_(form) {}
    std::unique_ptr<ScratchFile> CreateNewFile(const std::string& path) override {
        watch_.path = path;
        return std::make_unique<WatchedFile>(Win32DiskTestSystem::CreateNewFile(path), watch_, form_);
    }

private:
    WriteWatch& watch_;
    TfrmSpeedTest& form_;
};

// GetModuleFileNameW returns the number of characters copied, which sizes the string. The folder
// keeps its trailing backslash, and a path with no backslash yields an empty string because npos +
// 1 wraps to 0.
std::string ProgramFolder() {
    wchar_t name[MAX_PATH];
    const std::string path = Utf8(std::wstring(name, GetModuleFileNameW(nullptr, name, MAX_PATH)));
    return path.substr(0, path.find_last_of('\\') + 1);
}

// The window's own clock, which can ask the main window to close at its first two-second wait (the
// processor test's) and notes whether the close was seen before that wait ended.
class ClosingClock : public TestClock {
public:
    ClosingClock(TfrmSpeedTest& form, TestClock& clock) : form_(form), clock_(clock) {}
    bool closeAtFirstWait = false;
    bool closeSeenInTheWait = false;
    int waits = 0;
    std::int64_t Milliseconds() override { return clock_.Milliseconds(); }
    void Sleep(int milliseconds) override {
        // Because of the short-circuit, waits is counted only while closeAtFirstWait is set; with
        // it set, only the first Sleep posts the close.
        const bool closing = closeAtFirstWait && waits++ == 0;
        // Posted before the wrapped wait so that the wait itself has to dispatch it; reading
        // ClosePostponed after the wait shows whether the window received the close and held it
        // back.
        if (closing) PostMessageW(form_.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        clock_.Sleep(milliseconds);
        if (closing) closeSeenInTheWait = form_.ClosePostponed();
    }

private:
    TfrmSpeedTest& form_;
    TestClock& clock_;
};

// Counted by a thread timer's callback, which runs only when WM_TIMER is dispatched, so ticks
// during a wait prove that the wait pumped messages.
int g_timerTicks = 0;
void CALLBACK CountTimerTick(HWND, UINT, UINT_PTR, DWORD) { ++g_timerTicks; }

// Notes a visible system dialog window (a message box) among a thread's windows.
BOOL CALLBACK NoteMessageBox(HWND window, LPARAM found) {
    // The system dialog class is #32770. A 32-character buffer is enough for that name, and longer
    // names simply fail the comparison.
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (!IsWindowVisible(window) || std::wstring(name) != L"#32770") return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    // Returning FALSE stops the enumeration at the first visible dialog found.
    return FALSE;
}

// The main window with this PC's tabs replaced by known rows and drives, and the shipped
// settings file.
class TestForm : public TfrmSpeedTest {
public:
    // Members are built in declaration order, so watch exists before disk takes a reference to it.
    // clock wraps the base class's own clock, which is called by qualified name so the override
    // below is bypassed.
    TestForm(UserInterface& ui, RunLogSystem& logSystem)
        : TfrmSpeedTest(ui, logSystem), disk(watch, *this), clock(*this, TfrmSpeedTest::Clock()) {}

    static constexpr std::uint64_t kGiB = 1073741824;
    // C has 50 GiB and D has 1 GiB in the second field, the free space that the run logs and
    // compares.
    std::vector<FixedDrive> drives{{'C', 50 * kGiB, 0}, {'D', 1 * kGiB, 0}};
    std::string installPath;
    bool failClearing = false;
    WriteWatch watch;
    WatchedDisk disk;
    ClosingClock clock;
    // The settings file next to the test program; OpenSettingsFile ignores the path it is asked
    // for and opens this one.
    std::string settingsFile = ProgramFolder() + "rigmeter.pvs";

    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile(const std::string&) override {
        return OpenSettingsDocument(settingsFile);
    }
    // These three rows plus the assessment row make the four start-up rows. A run appends two
    // more, which is why the tests expect 4 and then 6 entries.
    SystemInformation QuerySystemInformation() override {
        SystemInformation info;
        info.fixedDrives = drives;
        info.drives = DescribeFixedDrives(drives);
        info.parameterRows = {{"Operating system", "Windows 10", "OperatingSys", "0"},
                              {"Total memory", "16384", "RAM", "0"},
                              {"Available memory", "8192", "AvailableRAM", "0"}};
        return info;
    }
    // The PC's fixed drives from now on, as start-up would have found them.
    void SetDrives(const std::vector<FixedDrive>& fixed) {
        State.findings.system.fixedDrives = fixed;
        std::vector<DropDownItem> items;
        for (const DriveListItem& item : DescribeFixedDrives(fixed).items) items.push_back({item.shown, item.stored});
        cmbTintarelDrive->SetItems(items);
        // An empty list leaves no item selected, so the run has no chosen drive.
        if (!items.empty()) cmbTintarelDrive->SetItemIndex(0);
    }
    // A PC that Windows never assessed: start-up adds the single "Is Windows index available" row.
    std::unique_ptr<AssessmentStore> MakeAssessmentStore() override {
        auto store = std::make_unique<FakeAssessmentStore>();
        store->folderExists = false;
        return store;
    }
    // failClearing makes clearing the earlier result throw, which ends the run in the error
    // dialog.
    void ClearTestResult() override {
        if (failClearing) throw Exception("The result cannot be cleared");
        TfrmSpeedTest::ClearTestResult();
    }
    std::unique_ptr<InstallationMarker> InstallationMarkerOfPC() override {
        return std::make_unique<FakeMarker>(installPath);
    }
    DiskTestSystem& DiskSystem() override { return disk; }
    TestClock& Clock() override { return clock; }

    // The texts of the name and value cells on the result panel, in creation order.
    std::vector<std::pair<std::string, std::string>> Cells() const { return Labels(false); }
    // The unit cells beside them.
    std::vector<std::pair<std::string, std::string>> Units() const { return Labels(true); }
    // Labels are told apart by name: those starting with LabelUnit are units, and every other
    // label on the result panel counts as a cell.
    std::vector<std::pair<std::string, std::string>> Labels(bool units) const {
        std::vector<std::pair<std::string, std::string>> cells;
        for (const auto& child : pnlDisplayInfo->Children())
            if (auto* label = dynamic_cast<Label*>(child.get());
                label && label->Name().starts_with("LabelUnit") == units)
                cells.emplace_back(label->Name(), label->Caption());
        return cells;
    }
    // Listed in verdict order from worst to best, matching kFaces.
    std::vector<std::string> VisibleFaces() const {
        std::vector<std::string> shown;
        for (Picture* face : {imgNotOk, imgPoor, imgOk, imgGood, imgExcellent})
            if (face->Visible()) shown.push_back(face->Name());
        return shown;
    }
    // The four parallel lists at one index: name, value, settings key and percentage.
    std::vector<std::string> Row(std::size_t i) const {
        return {stPCSpeedParameter->at(i), stPCSpeedParameterValue->at(i), stPCSpeedPVSName->at(i),
                stPCSpeedPercentageValue->at(i)};
    }
};

class CheckRunWindow : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TestForm>(ui, logSystem);
        // The hook stands in for a person: it records the error text and presses OK, so the modal
        // error dialog returns instead of blocking the test.
        SetErrorDialogShownHook([this](TfrmErrorDialog& dialog) {
            errorTexts.push_back(dialog.lblErrorMsg->Caption());
            SendMessageW(dialog.btnOk->Handle(), BM_CLICK, 0, 0);
        });
        ASSERT_TRUE(testing::WindowsExist({{"frmSpeedTest", form->Handle()},
                                           {"btnTestSpeed", form->btnTestSpeed->Handle()},
                                           {"cmbTintarelDrive", form->cmbTintarelDrive->Handle()}}));
        form->ShowMainWindow();
        ui.messages.clear();  // the start-up message
    }
    void TearDown() override {
        // The hook is removed first so nothing during teardown is answered by it. The error dialog
        // goes before the form, and messages still queued, such as a posted close, cannot reach
        // the next test.
        SetErrorDialogShownHook(nullptr);
        frmErrorDialog.reset();
        form.reset();
        testing::DiscardPendingMessages();
    }
    void ClickTest() { ClickAt(form->btnTestSpeed->Handle(), 10, 10); }
    bool Logged(const std::string& line) const {
        const auto& lines = form->Log().Lines();
        // Matching the end of each line skips the time stamp in front of it.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(line); });
    }
    // The log lines without their time stamps, from the last line that is `first` on.
    std::vector<std::string> LogFrom(const std::string& first) const {
        std::vector<std::string> lines;
        for (const std::string& line : form->Log().Lines()) {
            const std::string text = line.size() > 21 ? line.substr(21) : line;  // after "yyyy/mm/dd hh:mm:ss  "
            // Each occurrence of first starts the list afresh, so the result covers only the last
            // run; if first never appears, every line is kept.
            if (text == first) lines.clear();
            lines.push_back(text);
        }
        return lines;
    }
    // Runs the program's message loop until the main window has closed and returns its exit code;
    // a close that does not come within ten seconds fails the test.
    std::optional<int> RunUntilClosed() { return testing::RunMessageLoopWithin(10); }
    // A close after a run: the window goes, the log ends with it, and the lists are still whole.
    void ExpectClosedAfterTheRun(const std::string& lastRunLine) {
        // The postponed close must already have been released by the end of the run; only then may
        // the message loop end the program with exit code 0.
        EXPECT_FALSE(form->ClosePostponed());
        EXPECT_EQ(RunUntilClosed(), 0);
        EXPECT_FALSE(IsWindowVisible(form->Handle()));
        const std::vector<std::string> run = LogFrom("btnTestSpeedClick");
        ASSERT_GE(run.size(), 2u);
        EXPECT_EQ(run.back(), "Form close");
        EXPECT_EQ(std::count(run.begin(), run.end(), "Form close"), 1);
        // Form close must come directly after the run's own last line, so nothing of the run was
        // logged after the close.
        EXPECT_EQ(run[run.size() - 2], lastRunLine);
        ASSERT_NE(form->stPCSpeedParameter, nullptr) << "the lists live until the message loop has ended";
        EXPECT_EQ(form->stPCSpeedParameter->size(), 6u);
        EXPECT_EQ(form->stPCSpeedPercentageValue->size(), 6u);
        EXPECT_NE(form->RangePVS, nullptr);
        EXPECT_EQ(WaitWindow(), nullptr);
    }
    void ExpectControlsEnabled() {
        for (Panel* button : {form->btnClose, form->btnTestSpeed, form->btnReport})
            EXPECT_TRUE(IsWindowEnabled(button->Handle())) << button->Name();
        EXPECT_TRUE(IsWindowEnabled(form->cmbTintarelDrive->Handle()));
    }

    FakeUserInterface ui;
    MemoryLogSystem logSystem;
    std::unique_ptr<TestForm> form;
    std::vector<std::string> errorTexts;
};

// Indexed alike with kFaces: the verdict at position i goes with the face at position i, from
// worst to best.
const std::vector<std::string> kVerdicts = {
    "This PC is not fit for Tintarel. Please choose another PC or upgrade this one first.",
    "This PC is too slow for Tintarel to work well. More memory or a faster disk would help.",
    "Tintarel will run on this PC, but larger tasks may feel slow.", "This PC runs Tintarel well.",
    "This PC is an excellent match for Tintarel."};
const std::vector<std::string> kFaces = {"imgNotOk", "imgPoor", "imgOk", "imgGood", "imgExcellent"};

// With settings that give Result2, the tab says what held the rating back and what would reach
// Result3: the numbers worked out beside the settings in the file.
TEST_F(CheckRunWindow, AResultTwoRunSaysWhatWouldLiftIt) {
    form->RangePVS = OpenSettingsDocument(RIGMETER_APP_FIXTURES "/result2.pvs");  // as start-up reads it
    EXPECT_FALSE(form->memAdvice->Visible()) << "nothing to advise on before a run";
    ClickTest();

    ASSERT_TRUE(form->Outcome() && form->Outcome()->advice);
    const CheckOutcome& outcome = *form->Outcome();
    // Both measured times must be above the thresholds the advice names, or the advice could not
    // offer them as improvements.
    ASSERT_GT(*outcome.disk->seconds, 0.5) << "a disk this fast would earn Result3";
    ASSERT_GT(*outcome.processor->seconds, 1.0);
    EXPECT_EQ(form->lblResult->Caption(), kVerdicts[1]);
    EXPECT_EQ(form->VisibleFaces(), std::vector<std::string>{"imgPoor"});
    // A rating of 28 falls under the second verdict; the advice below names 41 as the start of the
    // next one.
    EXPECT_EQ(form->iFinalPerc, 28);

    ASSERT_TRUE(form->memAdvice->Visible());
    // The measured seconds vary from run to run, so they are formatted here with one decimal and
    // spliced into the expected text.
    EXPECT_EQ(form->memAdvice->Text(),
              "What held the rating back most: memory (25 points), the disk test (23 points), the processor test (23 "
              "points).\r\n"
              "To reach the next verdict (a rating of 41): memory of at least 41 GB (now 16 GB), or a disk test "
              "within 0.5 s (now " +
                  Trim(FloatToFixedStr(0, 1, *outcome.disk->seconds)) + " s), or a processor test within 1.0 s (now " +
                  Trim(FloatToFixedStr(0, 1, *outcome.processor->seconds)) + " s).");
    const Remedy& memory = outcome.advice->remedies.at(0);
    EXPECT_EQ(memory.key, "RAM");
    EXPECT_EQ(memory.needed, 41288) << "63 % of 65,536 MB, rounded up";
    EXPECT_LE(form->memAdvice->LineCount(), form->memAdvice->VisibleLineCount()) << "readable without scrolling";
    std::printf("The advice takes %d of %d lines: %s\n", form->memAdvice->LineCount(),
                form->memAdvice->VisibleLineCount(), form->memAdvice->Text().c_str());
}

TEST_F(CheckRunWindow, AFullRunFromTheButtonEndsWithAVerdictAndItsFace) {
    const auto started = std::chrono::steady_clock::now();
    ClickTest();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("A full test run took %.1f s\n", seconds);

    // The workload, written while the please-wait window counted the lines.
    EXPECT_EQ(form->watch.bytes, 516040000u);
    EXPECT_EQ(form->watch.writes, 4031563u);
    EXPECT_TRUE(form->watch.controlsDisabled);
    // At 4,031,563 writes the file is looked at nine times, so at least eight gauge samples must
    // exist.
    ASSERT_GE(form->watch.gaugePositions.size(), 8u);
    // The gauge may only move forward during the run. The first sample, taken at the very first
    // write, already shows a position of at least 4.
    EXPECT_TRUE(std::is_sorted(form->watch.gaugePositions.begin(), form->watch.gaugePositions.end()));
    EXPECT_GE(form->watch.gaugePositions.front(), 4);
    EXPECT_GT(form->watch.gaugePositions.back(), 35000);
    EXPECT_EQ(form->watch.waitMessages.back(), "Checking the PC speed, please wait..");
    // INVALID_FILE_ATTRIBUTES means the scratch file no longer exists once the run is over.
    EXPECT_EQ(GetFileAttributesW(Wide(form->watch.path).c_str()), INVALID_FILE_ATTRIBUTES) << "the file is gone";
    EXPECT_EQ(form->watch.path, AddBackslash(GetWinTempDirLE()) + "Speed.txt");
    EXPECT_EQ(WaitWindow(), nullptr);

    // Rows from 50 on: the start-up rows, then the disk and processor rows.
    ASSERT_EQ(form->stPCSpeedParameter->size(), 6u);
    EXPECT_EQ(form->stPCSpeedParameter->at(4), "Calculated speed of the hard disk");
    EXPECT_EQ(form->stPCSpeedPVSName->at(4), "HARDDISKSPEED");
    EXPECT_EQ(form->stPCSpeedParameter->at(5), "Multi-threading performance");
    EXPECT_EQ(form->stPCSpeedPVSName->at(5), "MULTITHREAD");
    const auto cells = form->Cells();
    ASSERT_EQ(cells.size(), 12u);
    // Cells alternate name and value, named Label and LabelValue with 50 added to the row index.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(cells[2 * i].first, "Label" + std::to_string(50 + i));
        EXPECT_EQ(cells[2 * i].second, form->stPCSpeedParameter->at(i));
        EXPECT_EQ(cells[2 * i + 1].first, "LabelValue" + std::to_string(50 + i));
        EXPECT_EQ(cells[2 * i + 1].second, form->stPCSpeedParameterValue->at(i));
    }
    // Memory in MB, and the seconds behind the two scores, right of their values.
    const auto units = form->Units();
    // Only rows 1, 2, 4 and 5 get a unit; the operating system row and the assessment row have
    // none.
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0], (std::pair<std::string, std::string>{"LabelUnit51", "MB"}));
    EXPECT_EQ(units[1], (std::pair<std::string, std::string>{"LabelUnit52", "MB"}));
    EXPECT_EQ(units[2].first, "LabelUnit54");
    EXPECT_EQ(units[2].second, "points for " + FloatToFixedStr(1, 1, *form->Outcome()->disk->seconds) + " s");
    EXPECT_EQ(units[3].first, "LabelUnit55");
    EXPECT_TRUE(units[3].second.starts_with("points for ")) << units[3].second;
    // That is 25 children: nine fixed ones, twelve cells and four units.
    EXPECT_EQ(form->pnlDisplayInfo->Children().size(), 9u + 12u + 4u)
        << "frame, faces, two panels, the advice, the cells and the units";
    // Rows start 50 pixels down and are 29 pixels apart, so row 5 sits at 195.
    EXPECT_EQ(dynamic_cast<Label*>(form->pnlDisplayInfo->FindControl("Label55"))->GetBounds().top, 50 + 29 * 5);

    // The verdict: its sentence and its face.
    ASSERT_GE(form->iFinalPerc, 0);
    const auto verdict = std::find(kVerdicts.begin(), kVerdicts.end(), form->lblResult->Caption());
    ASSERT_NE(verdict, kVerdicts.end()) << form->lblResult->Caption();
    // The face shown must be the one at the verdict's own index.
    EXPECT_EQ(form->VisibleFaces(), std::vector<std::string>{kFaces[verdict - kVerdicts.begin()]});
    EXPECT_TRUE(form->pnlResult->Visible());
    EXPECT_EQ(form->pgResult->ActivePage(), form->tabSpeedResult);
    const std::vector<std::string> osPercentages = {"   30.00", "   40.00", "   85.00", "  100.00"};
    // The operating system row's percentage must be one of four right-aligned, two-decimal values.
    EXPECT_NE(std::find(osPercentages.begin(), osPercentages.end(), form->Row(0)[3]), osPercentages.end())
        << form->Row(0)[3];
    std::printf("Disk score %s, processor score %s, rating %d: %s\n", form->Row(4)[1].c_str(), form->Row(5)[1].c_str(),
                form->iFinalPerc, form->lblResult->Caption().c_str());
    ExpectControlsEnabled();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(errorTexts.empty());

    std::vector<std::string> run = LogFrom("btnTestSpeedClick");
    const std::vector<std::string> steps = {"btnTestSpeedClick",
                                            "ClearMTAndHDFromList",
                                            "CheckHardDiskSpaceAvailability",
                                            "IsTintarelAlreadyInstalled",
                                            "Key exists: Software\\Tintarel",
                                            "   not Upgrade",
                                            "   Windows drive :8",
                                            "   Available space :             50.000",
                                            "CheckHardDiskSpeed",
                                            "   value disk:",
                                            "GetResultValueFromPVS",
                                            "CheckMultiThreadAndCPUPerformance"};
    ASSERT_GE(run.size(), steps.size());
    // The disk's seconds, to the tenth, differ from run to run.
    ASSERT_TRUE(run[9].starts_with("   value disk:")) << run[9];
    std::printf("The disk test wrote for %s s\n", run[9].substr(14).c_str());
    run[9] = "   value disk:";
    EXPECT_EQ(std::vector<std::string>(run.begin(), run.begin() + steps.size()), steps);
    EXPECT_TRUE(Logged("   Write the text in label"));
    EXPECT_TRUE(Logged("   iValue " + std::to_string(form->iFinalPerc)));

    // Another drive clears what was shown.
    form->cmbTintarelDrive->SetItemIndex(1);
    form->cmbTintarelDriveCloseUp();
    EXPECT_TRUE(form->Cells().empty());
    EXPECT_TRUE(form->VisibleFaces().empty());
    EXPECT_FALSE(form->pnlResult->Visible());
    EXPECT_EQ(form->lblResult->Caption(), "");
    EXPECT_EQ(form->iFinalPerc, 0);
    EXPECT_FALSE(IsWindowEnabled(form->btnReport->Handle()));
    EXPECT_EQ(form->stPCSpeedParameter->size(), 4u);
    EXPECT_EQ(form->stPCSpeedPercentageValue->size(), 4u);
}

TEST_F(CheckRunWindow, NotEnoughSpaceStopsTheRunWithAMessage) {
    form->cmbTintarelDrive->SetItemIndex(1);  // D with 1.000 GB free: not above the 1 GB needed
    // Showing a panel and a face beforehand lets the test see them cleared by the refused run.
    form->pnlResult->Show();
    form->imgGood->Show();
    ClickTest();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "There is not enough hard disk space to install Tintarel\r\nPlease select another drive");
    EXPECT_EQ(ui.messages[0].title, "Information");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(form->sSelectedDrive, "D");
    // The speed checks never start once the space check has failed.
    EXPECT_FALSE(Logged("CheckHardDiskSpeed"));
    EXPECT_TRUE(form->VisibleFaces().empty()) << "the earlier result is cleared";
    EXPECT_FALSE(form->pnlResult->Visible());
    EXPECT_EQ(WaitWindow(), nullptr);
    ExpectControlsEnabled();
    EXPECT_TRUE(errorTexts.empty());
}

TEST_F(CheckRunWindow, AWindowsDriveMissingFromTheListHasNoSpace) {
    form->SetDrives({});  // no fixed drive at all: nothing chosen, and no room on the Windows drive
    ClickTest();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "There is not enough hard disk space in Windows directory\r\nPlease select another drive");
    ExpectControlsEnabled();
}

TEST_F(CheckRunWindow, AnUpgradeNeedsLessAndADiskThatFillsUpGivesZeroAndNoFile) {
    // C holds 3.5 GiB. With an install path the run treats this as an upgrade, and the disk test
    // is cut off after 64 MiB.
    form->SetDrives({{'C', TestForm::kGiB * 7 / 2, 0}});
    form->installPath = "C:\\Program Files\\Tintarel";
    form->watch.failAfterBytes = 64u << 20;
    ClickTest();
    EXPECT_TRUE(ui.messages.empty()) << "upgrade needs 1 + 2 GB, below 3.5";
    EXPECT_TRUE(Logged("   bUpgrade"));
    EXPECT_TRUE(Logged("   Windows drive :3"));
    EXPECT_EQ(form->Row(4),
              (std::vector<std::string>{"Calculated speed of the hard disk", "0", "HARDDISKSPEED", form->Row(4)[3]}));
    EXPECT_TRUE(Logged("   There is not enough space on the disk."));
    EXPECT_EQ(GetFileAttributesW(Wide(form->watch.path).c_str()), INVALID_FILE_ATTRIBUTES) << "no partial file";
    EXPECT_EQ(form->watch.bytes, 64u << 20);
    EXPECT_EQ(form->stPCSpeedParameter->size(), 6u);
    // A disk test that failed is no slow disk: the window says so instead of showing a verdict.
    EXPECT_TRUE(form->pnlResult->Visible());
    EXPECT_TRUE(form->VisibleFaces().empty());
    EXPECT_EQ(form->lblResult->Caption(),
              "The disk test failed: There is not enough space on the disk. The rating cannot be relied on.");
    ASSERT_TRUE(form->Outcome());
    EXPECT_FALSE(form->Outcome()->StandingVerdict());

    // A second run takes out the first run's rows and appends its own at the end again.
    form->watch = {};
    form->watch.failAfterBytes = 1000;
    ClickTest();
    // Six rows again, not eight: the first run's disk and processor rows were replaced, not added
    // to.
    ASSERT_EQ(form->stPCSpeedParameter->size(), 6u);
    EXPECT_EQ(form->Row(4),
              (std::vector<std::string>{"Calculated speed of the hard disk", "0", "HARDDISKSPEED", form->Row(4)[3]}));
    EXPECT_EQ(form->stPCSpeedParameter->at(5), "Multi-threading performance");
    EXPECT_EQ(form->stPCSpeedParameter->at(0), "Operating system");
    EXPECT_EQ(form->Cells().size(), 12u);
    ExpectControlsEnabled();
}

TEST_F(CheckRunWindow, AnErrorEndsTheRunInTheErrorDialog) {
    form->failClearing = true;
    ClickTest();
    ASSERT_EQ(errorTexts.size(), 1u);
    EXPECT_EQ(errorTexts[0],
              "Could not do the speed test. : The result cannot be cleared\r\nPlease generate the trace and send it "
              "to your support person/team to resolve this");
    // The dialog is left for TearDown to destroy, so its trace name can still be read here.
    EXPECT_EQ(frmErrorDialog->sTraceFileName, "Rigmeter");
    EXPECT_TRUE(Logged("   The result cannot be cleared"));
    EXPECT_EQ(WaitWindow(), nullptr);
    ExpectControlsEnabled();
}

// The task bar's "Close window" and Alt+F4 arrive as WM_SYSCOMMAND while the run dispatches
// messages; the close waits until the run has ended, then the program ends as usual.
TEST_F(CheckRunWindow, ACloseDuringTheDiskTestEndsTheProgramAfterTheRun) {
    bool posted = false;
    bool closedEarly = false;
    // Posts the close only at the first look, which happens at the disk test's first write. Every
    // look then checks that the form has neither logged its close nor been hidden.
    form->watch.onLook = [&] {
        if (!posted) PostMessageW(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        posted = true;
        closedEarly = closedEarly || Logged("Form close") || !IsWindowVisible(form->Handle());
    };
    ClickTest();
    EXPECT_TRUE(posted);
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(form->watch.bytes, 516040000u) << "the disk test ran to its end";
    EXPECT_EQ(GetFileAttributesW(Wide(form->watch.path).c_str()), INVALID_FILE_ATTRIBUTES) << "the file is gone";
    EXPECT_NE(form->lblResult->Caption(), "");
    ExpectClosedAfterTheRun("   iValue " + std::to_string(form->iFinalPerc));
}

TEST_F(CheckRunWindow, TheProcessorWaitHandlesMessagesAndACloseThereWaitsForTheRun) {
    form->watch.failAfterBytes = 1000;  // a short disk test
    // The first Sleep of the run is the processor test's two-second wait, where the clock posts
    // the close.
    form->clock.closeAtFirstWait = true;
    ClickTest();
    EXPECT_GE(form->clock.waits, 1);
    EXPECT_TRUE(form->clock.closeSeenInTheWait) << "the wait dispatched the close and postponed it";
    // The processor row's value must have been logged, showing that the processor test finished
    // despite the close.
    EXPECT_TRUE(Logged("   PC speed in thread:" + form->Row(5)[1]));
    EXPECT_EQ(GetFileAttributesW(Wide(form->watch.path).c_str()), INVALID_FILE_ATTRIBUTES);
    ExpectClosedAfterTheRun("   iValue " + std::to_string(form->iFinalPerc));
}

TEST_F(CheckRunWindow, ACloseDuringTheErrorDialogWaitsUntilItIsAnswered) {
    form->failClearing = true;
    bool postponed = false;
    // This hook replaces the one from SetUp. It sends the close, checks that it was held back with
    // the window still up and its lists alive, and then answers the dialog itself.
    SetErrorDialogShownHook([&](TfrmErrorDialog& dialog) {
        // The dialog disables the main window, which then ignores the system's close command; a
        // task manager's "End task" still sends it WM_CLOSE.
        SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
        postponed = form->ClosePostponed() && IsWindowVisible(form->Handle()) && form->stPCSpeedParameter;
        SendMessageW(dialog.btnOk->Handle(), BM_CLICK, 0, 0);
    });
    ClickTest();
    EXPECT_TRUE(postponed);
    EXPECT_FALSE(form->ClosePostponed());
    // Once the dialog is answered, the held close is carried out and the loop ends with exit code
    // 0.
    EXPECT_EQ(RunUntilClosed(), 0);
    EXPECT_EQ(LogFrom("btnTestSpeedClick").back(), "Form close");
    EXPECT_NE(form->stPCSpeedParameter, nullptr);
}

// The shown result belongs to the drive it was measured on: End in the closed list picks the
// other drive and the result goes.
TEST_F(CheckRunWindow, AKeyboardDriveChangeClearsTheShownResult) {
    form->watch.failAfterBytes = 1000;  // a short disk test
    ClickTest();
    ASSERT_EQ(form->Cells().size(), 12u);
    ASSERT_TRUE(form->pnlResult->Visible());
    ASSERT_NE(form->lblResult->Caption(), "");
    form->cmbTintarelDrive->SetFocus();
    // End on the closed list selects the last drive, D, and that selection change clears the
    // result with no run in between.
    SendMessageW(form->cmbTintarelDrive->Handle(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(form->cmbTintarelDrive->SelectedText(), "D");
    EXPECT_EQ(form->sOrgDrive, "D");
    EXPECT_TRUE(form->Cells().empty());
    EXPECT_TRUE(form->VisibleFaces().empty());
    EXPECT_FALSE(form->pnlResult->Visible());
    EXPECT_EQ(form->lblResult->Caption(), "");
    EXPECT_EQ(form->stPCSpeedParameter->size(), 4u);
    EXPECT_FALSE(IsWindowEnabled(form->btnReport->Handle()));
}

// The window's clock waits the time asked for while it goes on handling messages: those already
// waiting, even for a wait of 0 ms, and those that arrive during the wait.
TEST_F(CheckRunWindow, TheWindowClockDispatchesMessagesWhileItWaits) {
    // The base class's clock is taken by qualified name, so the real window clock is tested rather
    // than ClosingClock.
    TestClock& clock = form->TfrmSpeedTest::Clock();
    struct Case {
        int milliseconds;
        int timerTicksAtLeast;
    };
    for (const Case c : {Case{0, 0}, Case{350, 2}}) {
        const HWND window = form->pnlButton->Handle();
        // A message posted before the wait must be gone afterwards, showing it was dispatched,
        // even for a 0 ms wait.
        PostMessageW(window, WM_USER + 7, 0, 0);
        g_timerTicks = 0;
        // A 100 ms thread timer: a 350 ms wait should see about three ticks, and two are required
        // to allow for timer slack.
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, CountTimerTick);
        const auto started = std::chrono::steady_clock::now();
        const std::int64_t before = clock.Milliseconds();
        clock.Sleep(c.milliseconds);
        const auto waited = std::chrono::steady_clock::now() - started;
        const std::int64_t after = clock.Milliseconds();
        KillTimer(nullptr, timer);
        MSG message;
        EXPECT_FALSE(PeekMessageW(&message, window, WM_USER + 7, WM_USER + 7, PM_REMOVE)) << c.milliseconds;
        EXPECT_GE(g_timerTicks, c.timerTicksAtLeast) << c.milliseconds;
        EXPECT_GE(waited, std::chrono::milliseconds(c.milliseconds)) << c.milliseconds;
        // The window clock's reading may fall up to 20 ms short of the time waited.
        EXPECT_GE(after - before, c.milliseconds - 20) << c.milliseconds;
    }
}

// The formula warning opens while the please-wait window stays on top; the person must see it
// and be able to press its button.
TEST_F(CheckRunWindow, TheFormulaWarningIsAboveThePleaseWaitWindow) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // A broken copy of the shipped settings is written to the temporary folder.
    const std::string settings = std::string(folder) + "rigmeter-broken-formula.pvs";
    {
        std::ifstream in(form->settingsFile, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string formula = "<FormulaNoWindowsIndex>";
        text.insert(text.find(formula) + formula.size(), "(");  // unbalanced: the evaluation fails
        std::ofstream(settings, std::ios::binary) << text;
    }
    form->RangePVS = OpenSettingsDocument(settings);
    // The file is deleted straight after opening; the run works on the document already opened.
    DeleteFileA(settings.c_str());

    struct Seen {
        bool boxFound = false;
        bool overlapsWaitWindow = false;
        bool boxAtItsButton = false;
    } seen;
    const DWORD thread = GetCurrentThreadId();
    std::atomic<bool> done = false;
    // Polls the UI thread's windows every 20 ms, for at most 60 seconds, until a visible dialog
    // and the please-wait window exist together. It then measures them and presses OK so the run
    // can go on.
    std::thread watcher([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            HWND box = nullptr;
            EnumThreadWindows(thread, NoteMessageBox, reinterpret_cast<LPARAM>(&box));
            TNonModalForm* wait = WaitWindow();
            if (box && wait) {
                seen.boxFound = true;
                RECT boxRect{}, waitRect{}, common{};
                GetWindowRect(box, &boxRect);
                GetWindowRect(wait->Handle(), &waitRect);
                // The two windows must share screen area while the please-wait window is visible,
                // so the box really competes with it for the top.
                seen.overlapsWaitWindow =
                    IntersectRect(&common, &boxRect, &waitRect) && IsWindowVisible(wait->Handle());
                RECT button{};
                GetWindowRect(GetDlgItem(box, IDOK), &button);
                const POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
                // If the root window under the centre of the OK button is the box itself, nothing
                // covers the button.
                seen.boxAtItsButton = GetAncestor(WindowFromPoint(centre), GA_ROOT) == box;
                // Posted so that the box's own thread handles it and closes the box, letting
                // btnTestSpeedClick return.
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    WindowsUserInterface screen;
    // Each message the window asks for is also shown by the real user interface, so an actual
    // message box appears for the watcher to find.
    ui.onMessage = [&](const MessageRequest& request) { screen.ShowMessage(request); };
    form->watch.failAfterBytes = 1000;  // a short disk test: the evaluation is what this test is about
    // Called directly on this thread instead of through a click; this is the thread the watcher
    // enumerates.
    form->btnTestSpeedClick();
    // done stops a watcher that never found the box. join makes the watcher's findings visible
    // here before they are checked.
    done = true;
    watcher.join();
    CloseWaitMessage();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error in getting result using formula. Calculating without formula");
    EXPECT_TRUE(seen.boxFound);
    EXPECT_TRUE(seen.overlapsWaitWindow) << "both are centred on the screen";
    EXPECT_TRUE(seen.boxAtItsButton) << "the box is the window at its OK button";
}

}  // namespace
}  // namespace rigmeter
