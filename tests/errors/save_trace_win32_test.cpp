/*
 * Presses "Save trace" in a real error dialog and checks what follows: the save request made, the
 * package written, the message and cursor changes, and whether the dialog stays open. The fixture
 * writes a log named after a per-process trace name into the Windows temporary folder and answers
 * the save-file dialog with a fake; PressSaveTrace installs a shown hook that clicks the button
 * once and records whether the dialog survived. TearDown clears the hook and the fake, resets
 * frmErrorDialog, then removes the log and the output folder, ignoring errors.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "errors/error_dialog.h"
#include "errors/save_trace.h"
#include "errors/trace_zip.h"
#include "support/folders.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

// "Save trace" pressed in a real error dialog, the save-file dialog answered by a fake.
class SaveTrace : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs from sharing logs or output.
        traceName_ = "RigmeterSaveTest" + std::to_string(GetCurrentProcessId());
        temp_ = fs::path(GetWinTempDirLE());
        out_ = temp_ / (traceName_ + "-out");
        fs::create_directories(out_);
        // Named trace name plus date, it is the one log the package is built from.
        std::ofstream(temp_ / (traceName_ + "20261212.log")) << "15:07:24 FormShow\r\n";
        SetErrorDialogUserInterface(&ui_);
        ASSERT_TRUE(testing::WindowsExist({})) << "the error dialog is made in each test";
    }
    void TearDown() override {
        SetErrorDialogShownHook(nullptr);
        SetErrorDialogUserInterface(nullptr);
        frmErrorDialog.reset();
        std::error_code ignored;
        fs::remove(temp_ / (traceName_ + "20261212.log"), ignored);
        // Files are reset to normal attributes first, since a read-only one can stop its removal.
        for (const auto& entry : fs::directory_iterator(out_, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(out_, ignored);
    }

    // Shows the dialog, presses "Save trace" once, then closes it with OK if it is still open.
    void PressSaveTrace() {
        SetErrorDialogShownHook([this](TfrmErrorDialog& dialog) {
            SendMessageW(dialog.btnSaveTrace->Handle(), BM_CLICK, 0, 0);
            // Read straight after the click: a saved package closes the dialog, while a cancel or
            // a failure leaves it open.
            stillOpen_ = IsWindowVisible(dialog.Handle()) != FALSE;
            // Closed only when still open, so ShowErrorDialog can return either way.
            if (stillOpen_) SendMessageW(dialog.btnOk->Handle(), BM_CLICK, 0, 0);
        });
        ShowErrorDialog("Could not do the speed test. : boom", traceName_);
    }

    std::vector<fs::path> Packages() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(out_)) found.push_back(entry.path());
        return found;
    }

    testing::FakeUserInterface ui_;
    std::string traceName_;
    fs::path temp_, out_;
    bool stillOpen_ = false;
};

TEST_F(SaveTrace, WritesThePackageUnderTheProposedNameInTheChosenFolder) {
    // The answer names mytrace.qvz, yet the package is expected under the proposed name.
    ui_.saveAnswer = (out_ / "mytrace.qvz").string();
    PressSaveTrace();
    ASSERT_EQ(ui_.saveRequests.size(), 1u);
    const SaveFileRequest& asked = ui_.saveRequests[0];
    EXPECT_EQ(asked.defaultExtension, "qvz");
    EXPECT_EQ(asked.initialFileName.rfind(LocalComputerName() + "_", 0), 0u) << asked.initialFileName;
    // Computer name, an underscore, a 10-digit minute stamp and ".qvz": for "PC", 2 + 1 + 10 + 4 =
    // 17 characters, as in PC_2612121600.qvz.
    EXPECT_EQ(asked.initialFileName.size(), LocalComputerName().size() + 1 + 10 + 4);
    const auto packages = Packages();
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].filename().string(), asked.initialFileName) << "not mytrace.qvz";
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "For further assistance you can send this trace file to tintarel-support@example.com");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Information);
    // The hourglass is shown while packing and the default cursor restored afterwards.
    EXPECT_EQ(ui_.cursors, (std::vector<ScreenCursor>{ScreenCursor::Hourglass, ScreenCursor::Default}));
    EXPECT_FALSE(stillOpen_) << "the dialog closes once the package is saved";

    // Left for the check with unzip and 7-Zip that runs after these tests.
    const fs::path kept = fs::absolute("save-trace-out");
    fs::remove_all(kept);
    fs::create_directories(kept / "logs");
    fs::copy_file(packages[0], kept / "checked.qvz");
    const std::string log = traceName_ + "20261212.log";
    fs::copy_file(temp_ / log, kept / "logs" / log);
    std::ofstream(kept / "entry-prefix.txt") << TraceEntryName(temp_.string());
}

// The address in force (from the settings file at start-up) is the one named.
TEST_F(SaveTrace, NamesTheSupportAddressInForce) {
    SetSupportMailAddress("help@maker.test");
    ui_.saveAnswer = (out_ / "mytrace.qvz").string();
    PressSaveTrace();
    // Reset to empty so later tests see the default address again.
    SetSupportMailAddress("");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "For further assistance you can send this trace file to help@maker.test");
    EXPECT_EQ(SupportMailAddress(), "tintarel-support@example.com") << "unset, the string table's";
}

TEST_F(SaveTrace, CancellingWritesNothingAndKeepsTheDialogOpen) {
    PressSaveTrace();
    EXPECT_TRUE(Packages().empty());
    EXPECT_TRUE(ui_.messages.empty());
    // A cancelled save writes nothing, shows no message and leaves the dialog for the user.
    EXPECT_TRUE(stillOpen_);
}

TEST_F(SaveTrace, ALockedOldPackageIsReportedAndTheDialogStaysOpen) {
    ui_.saveAnswer = (out_ / "x.qvz").string();
    std::vector<HANDLE> held;
    // The proposed name carries the minute: hold this minute's and the next one's.
    SYSTEMTIME now;
    GetLocalTime(&now);
    for (int extra = 0; extra < 2; ++extra) {
        FILETIME time;
        SystemTimeToFileTime(&now, &time);
        ULARGE_INTEGER ticks{{time.dwLowDateTime, time.dwHighDateTime}};
        // FILETIME counts 100-nanosecond ticks, so 60 × 10,000,000 ticks is one minute ahead.
        ticks.QuadPart += extra * 60ull * 10000000ull;
        time = {ticks.LowPart, ticks.HighPart};
        SYSTEMTIME minute;
        FileTimeToSystemTime(&time, &minute);
        char stamp[16];
        // Two digits each of year, month, day, hour and minute: 2026-12-12 16:00 gives 2612121600.
        snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d", minute.wYear % 100, minute.wMonth, minute.wDay,
                 minute.wHour, minute.wMinute);
        const fs::path path = out_ / (LocalComputerName() + "_" + stamp + ".qvz");
        std::ofstream(path) << "old";
        // Opened without delete sharing, so the file cannot be replaced while this handle is held.
        held.push_back(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    PressSaveTrace();
    // The handles are closed before any assertion can return early, so TearDown can remove the
    // files.
    for (HANDLE h : held) CloseHandle(h);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text.rfind("Error in getting trace :Cannot replace " + out_.string(), 0), 0u)
        << ui_.messages[0].text;
    for (const fs::path& package : Packages()) {
        std::ifstream file(package);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old") << package;
    }
    // Only the two held old packages remain: no temporary file is left beside them.
    EXPECT_EQ(Packages().size(), 2u) << "nothing half-made is left";
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui_.cursors.back(), ScreenCursor::Default) << "the cursor is back before the message";
    EXPECT_TRUE(stillOpen_);
}

}  // namespace
}  // namespace rigmeter
