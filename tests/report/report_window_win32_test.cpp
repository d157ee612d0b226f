// "GENERATE REPORT" pressed on the real main window, started with fakes of the system seams; the
// workbook it writes is read back with openpyxl by the check that runs after this test.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "fake_seams_form.h"
#include "support/date_time.h"
#include "support/folders.h"
#include "support/win32_text.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

using testing::MemoryLogSystem;

// A workbook writer on a drive that fills up: it gets 4096 bytes onto the disk, then the system
// says the disk is full.
class FillingDriveExporter : public ReportExporter {
public:
    void BeginDoc(const std::string& fileName) override {
        std::ofstream(fs::path(Wide(fileName)), std::ios::binary) << std::string(4096, 'x');
    }
    void SetFont(int, bool) override {}
    void TextOut(int, int, const std::string&, CellAlignment, CellType) override {}
    void SetColumnWidth(int, double) override {}
    void AddSheet(const std::string&) override {}
    void EndDoc() override {
        throw EqvInOutError::CreateError(
            ERROR_DISK_FULL, "Cannot write the workbook: " + SystemErrorText(ERROR_DISK_FULL), "", "EndDoc");
    }
};

// The main window with fakes of its seams, writing its workbook on a drive that fills up when
// asked to.
class ReportForm : public FakeSeamsForm {
public:
    using FakeSeamsForm::FakeSeamsForm;
    bool driveFillsUp = false;
    std::vector<std::string> scratchFolders;
    std::unique_ptr<ReportExporter> MakeReportExporter(const std::string& scratchFolder) override {
        scratchFolders.push_back(scratchFolder);
        if (driveFillsUp) return std::make_unique<FillingDriveExporter>();
        return FakeSeamsForm::MakeReportExporter(scratchFolder);
    }
};

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
    return files;
}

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
        form = std::make_unique<ReportForm>(ui, logSystem, pc, store, centre);
        ASSERT_TRUE(
            testing::WindowsExist({{"frmSpeedTest", form->Handle()}, {"btnReport", form->btnReport->Handle()}}));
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
    std::unique_ptr<ReportForm> form;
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
    EXPECT_TRUE(errors[0].find(SystemErrorText(ERROR_SHARING_VIOLATION)) != std::string::npos ||
                errors[0].find(SystemErrorText(ERROR_ACCESS_DENIED)) != std::string::npos)
        << "the system's reason: " << errors[0];
    EXPECT_EQ(Content(target), "old") << "the open file is left as it was";
    EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{target.filename()}) << "no temporary file is left";
}

// A new workbook over an old one, in a folder and with a temporary folder whose names the ANSI
// code page lacks: the old file is replaced in one step, nothing else is left beside it, and the
// workbook library keeps its own files in a folder that it can open.
TEST_F(ReportButton, ReplacesAnOldWorkbookInAFolderOfAnyName) {
    const fs::path userFolder = folder / L"J\u00f6rg \u0436\u4e2d";
    const fs::path temp = folder / L"T\u00e9mp \u0436";
    fs::create_directories(userFolder);
    fs::create_directories(temp);
    const fs::path target = userFolder / L"report \u0436.xlsx";
    std::ofstream(target) << "an older report";
    const std::wstring oldTemp = _wgetenv(L"TEMP") ? _wgetenv(L"TEMP") : L"";
    SetEnvironmentVariableW(L"TEMP", temp.c_str());
    _wputenv_s(L"TEMP", temp.c_str());
    ui.saveAnswer = Utf8(target.wstring());
    form->btnReportClick();
    SetEnvironmentVariableW(L"TEMP", oldTemp.c_str());
    _wputenv_s(L"TEMP", oldTemp.c_str());
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(Content(target).substr(0, 2), "PK") << "the workbook replaced the old file";
    EXPECT_EQ(FilesIn(userFolder), std::vector<fs::path>{target.filename()});
    EXPECT_TRUE(fs::is_empty(temp));
    ASSERT_EQ(form->scratchFolders.size(), 1u);
    for (unsigned char c : form->scratchFolders[0]) EXPECT_LT(c, 0x80) << form->scratchFolders[0];
}

// The drive fills up while the workbook is written: the user's old workbook stays whole, the
// partial file goes, and the error dialog says why.
TEST_F(ReportButton, ADriveThatFillsUpLeavesTheOldWorkbookWhole) {
    const fs::path target = folder / "report.xlsx";
    std::ofstream(target) << "last week's report";
    form->driveFillsUp = true;
    ui.saveAnswer = target.string();
    form->btnReportClick();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(SystemErrorText(ERROR_DISK_FULL)), std::string::npos) << errors[0];
    EXPECT_EQ(Content(target), "last week's report");
    EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{target.filename()}) << "the partial workbook is removed";
    const std::vector<std::string>& log = form->Log().Lines();
    EXPECT_NE(log.back().find("   Cannot write the workbook: " + SystemErrorText(ERROR_DISK_FULL)), std::string::npos)
        << "the log has the reason too";
}

// A read-only old workbook cannot be replaced: the dialog says access is denied, not that the
// file exists, and the old file stays.
TEST_F(ReportButton, AReadOnlyTargetIsReportedAsDenied) {
    const fs::path target = folder / "locked-down.xlsx";
    std::ofstream(target) << "old";
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    ui.saveAnswer = target.string();
    form->btnReportClick();
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(SystemErrorText(ERROR_ACCESS_DENIED)), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find("exists"), std::string::npos) << errors[0];
    EXPECT_EQ(Content(target), "old");
    EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{target.filename()});
}

}  // namespace
}  // namespace rigmeter
