// "GENERATE REPORT" pressed on the real main window, started with fakes of the system seams; the
// workbook it writes is read back with openpyxl by the check that runs after this test.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/date_time.h"
#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "fake_seams_form.h"
#include "support/folders.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

using testing::MemoryLogSystem;

// A Windows 10 PC with fixed drives C and E, a USB stick, one anti-virus and one firewall.
class ReportButton : public ::testing::Test {
protected:
    void SetUp() override {
        pc.os.major = 10;
        pc.os.build = 19045;
        pc.os.x64 = true;
        pc.language = "English";
        pc.processors = {{"0", "Intel(R) Core(TM) i5-8400 CPU"}};
        pc.memory = {8 * kGiB, 3 * kGiB};
        pc.decimalSeparator = ".";
        pc.screen = {1920, 1080, 32, 1};
        pc.administrator = true;
        pc.drives['C'] = {DriveKind::fixed, {132559870623ull, 465 * kGiB}};  // 123.456 GB free
        pc.drives['E'] = {DriveKind::fixed, {1325534281728ull, 2000 * kGiB}};
        pc.drives['F'] = {DriveKind::removable, {kGiB, 8 * kGiB}};
        store.folderExists = false;
        const char* reporter = "C:\\Program Files\\Guardwell\\report.exe";
        centre.files = {reporter};
        centre.products["SELECT * FROM AntiVirusProduct"] = {{"Guardwell", reporter}};
        centre.products["SELECT * FROM FirewallProduct"] = {{"Wallkeeper", reporter}};
        folder = fs::absolute(std::string("report-window-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        ui.answer = MessageAnswer::Ok;
        SetErrorDialogShownHook([this](TfrmErrorDialog& dialog) {
            errors.push_back(dialog.lblErrorMsg->Caption());
            SendMessageW(dialog.btnOk->Handle(), BM_CLICK, 0, 0);
        });
        form = std::make_unique<FakeSeamsForm>(ui, logSystem, pc, store, centre);
        form->ShowMainWindow();
        ui.saveRequests.clear();
        ui.cursors.clear();
    }
    void TearDown() override {
        SetErrorDialogShownHook(nullptr);
        frmErrorDialog.reset();
        form.reset();
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : form->Log().Lines())
            if (line.size() > 21 && line.substr(21) == text) return true;
        return false;
    }

    testing::FakeUserInterface ui;
    MemoryLogSystem logSystem;
    FakePcSystem pc;
    FakeAssessmentStore store;
    FakeSecurityCentre centre;
    std::unique_ptr<FakeSeamsForm> form;
    fs::path folder;
    std::vector<std::string> errors;
};

TEST_F(ReportButton, WritesTheWorkbookWhereTheUserChooses) {
    const fs::path target = folder / "report.xlsx";
    ui.saveAnswer = target.string();
    form->btnReportClick();
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_EQ(ui.saveRequests[0].initialFileName, "Speed test report for " + LocalComputerName());
    EXPECT_EQ(ui.saveRequests[0].defaultExtension, "XLSX");
    EXPECT_EQ(ui.saveRequests[0].filter, "Excel (*.xlsx)|*.xlsx");
    EXPECT_EQ(ui.cursors, (std::vector<ScreenCursor>{ScreenCursor::Hourglass, ScreenCursor::Default}));
    EXPECT_TRUE(Logged("btnReportClick"));
    EXPECT_TRUE(Logged("CreateXLSXReport"));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fs::exists(target));
    std::ofstream(folder / "computer-name.txt") << LocalComputerName();
}

TEST_F(ReportButton, CancellingWritesNothing) {
    form->btnReportClick();
    EXPECT_TRUE(Logged("btnReportClick"));
    EXPECT_FALSE(Logged("CreateXLSXReport"));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(ui.cursors.back(), ScreenCursor::Default);
}

TEST_F(ReportButton, AFileHeldOpenElsewhereReachesTheErrorDialog) {
    const fs::path target = folder / "open-in-a-spreadsheet.xlsx";
    std::ofstream(target) << "old";
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ui.saveAnswer = target.string();
    form->btnReportClick();
    CloseHandle(held);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Could not print the report. Error message is : ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("\r\nPlease generate the trace and send it to your support person/team to resolve this"),
              std::string::npos);
    EXPECT_EQ(ui.cursors.back(), ScreenCursor::Default) << "the cursor is restored";
    std::ifstream old(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old") << "the open file is left as it was";
}

}  // namespace
}  // namespace rigmeter
