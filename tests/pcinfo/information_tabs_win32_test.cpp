// The three information tabs of the main window, filled at start-up: through fakes of the
// system seams for each rule, and once from this machine.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "fake_seams_form.h"
#include "pcinfo/system_info.h"
#include "support/date_time.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

using testing::FakeUserInterface;

constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
constexpr std::uint64_t kMiB = 1024ull * 1024;

using testing::MemoryLogSystem;

// A Windows 10 PC with two fixed drives, a removable one, no assessment data and an empty
// security centre; each test changes what its rule needs.
class InformationTabs : public ::testing::Test {
protected:
    InformationTabs() {
        pc.os.major = 10;
        pc.os.build = 19045;
        pc.os.x64 = true;
        pc.language = "English";
        // Five processor keys, one with an empty name, go with the "4" cores the first test
        // expects; the first name's surplus blanks are expected to collapse to "Intel(R) Core(TM)
        // i5-8400 CPU".
        pc.processors = {{"0", "  Intel(R)  Core(TM) i5-8400   CPU  "}, {"1", "x"}, {"2", "x"}, {"3", ""}, {"4", "x"}};
        // Total then available: 8 GiB shows as 8192 MB and 3 * 1024 + 600 as 3672 MB.
        pc.memory = {8 * kGiB, 3 * kGiB + 600 * kMiB};
        // 10321920 / 1048576 = 9.84375.
        pc.allocated = 10321920;  // 9.84 MB
        pc.decimalSeparator = ".";
        pc.screen = {1920, 1080, 32, 1};
        pc.administrator = true;
        // C has 100.5 GiB free of 465 GiB + 100 MiB and is expected as "100/465 GB", so both
        // figures drop their fractions; the removable E is expected in neither the label nor the
        // drive list.
        pc.drives['C'] = {DriveKind::fixed, {100 * kGiB + kGiB / 2, 465 * kGiB + 100 * kMiB}};
        pc.drives['D'] = {DriveKind::fixed, {2 * kGiB, 931 * kGiB}};
        pc.drives['E'] = {DriveKind::removable, {kGiB, 8 * kGiB}};
        // With no data store folder and a failing COM query, the performance index and security
        // tabs stay hidden unless a test turns these on.
        store.folderExists = false;
        centre.comFails = true;
    }
    // Fails at once if windows are left over from an earlier test.
    void SetUp() override { ASSERT_TRUE(testing::WindowsExist({})); }
    // Also called by hand between the cases of a looping test, so every step must bear running
    // twice.
    void TearDown() override {
        SetErrorDialogShownHook(nullptr);
        frmErrorDialog.reset();
        form.reset();
        testing::DiscardPendingMessages();
    }

    // The fixture's PC is set in each test before the window is made, so the windows are checked
    // here rather than in SetUp.
    void Start(bool settingsOpen = true) {
        // Clicks OK on any error dialog so that a failing start-up does not wait for a person.
        SetErrorDialogShownHook([](TfrmErrorDialog& dialog) { SendMessageW(dialog.btnOk->Handle(), BM_CLICK, 0, 0); });
        form = std::make_unique<FakeSeamsForm>(ui, logSystem, pc, store, centre);
        ASSERT_TRUE(testing::WindowsExist({{"frmSpeedTest", form->Handle()}, {"pgResult", form->pgResult->Handle()}}));
        // Set after the window is made but before ShowMainWindow, which is when the settings file
        // is opened; Start(false) relies on this.
        form->settingsOpen = settingsOpen;
        form->ShowMainWindow();
    }

    // The log lines without their time stamps.
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        // Drops the first 21 characters (the time stamp); a line of 21 characters or fewer becomes
        // an empty string.
        for (const std::string& line : form->Log().Lines()) texts.push_back(line.size() > 21 ? line.substr(21) : "");
        return texts;
    }
    bool Logged(const std::string& text) const {
        const std::vector<std::string> texts = LogTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Name, value, settings key and percentage of every row of the parameter table.
    std::vector<std::string> ParameterRows() const {
        std::vector<std::string> rows;
        // The four lists are parallel and read by index; at() throws if a value list is shorter
        // than the names.
        for (std::size_t i = 0; i < form->stPCSpeedParameter->size(); ++i)
            rows.push_back((*form->stPCSpeedParameter)[i] + "|" + form->stPCSpeedParameterValue->at(i) + "|" +
                           form->stPCSpeedPVSName->at(i) + "|" + form->stPCSpeedPercentageValue->at(i));
        return rows;
    }
    // The labels of a panel in creation order as "name@left,top text"; a right-aligned value
    // cell as "name@top text", since its left edge follows its text.
    static std::vector<std::string> Labels(const Container& panel) {
        std::vector<std::string> labels;
        for (const auto& child : panel.Children()) {
            const auto* label = dynamic_cast<const Label*>(child.get());
            if (!label) continue;
            const Bounds& at = label->GetBounds();
            const std::string left = label->Alignment() == TextAlign::Right ? "" : std::to_string(at.left) + ",";
            labels.push_back(label->Name() + "@" + left + std::to_string(at.top) + " " + label->Caption());
        }
        return labels;
    }

    FakeUserInterface ui;
    MemoryLogSystem logSystem;
    FakePcSystem pc;
    FakeAssessmentStore store;
    FakeSecurityCentre centre;
    std::unique_ptr<FakeSeamsForm> form;
};

// ---------------------------------------------------------------- System information

struct SysInfoRow {
    // Pointers to members let one table check every row of the form.
    Label* TfrmSpeedTest::*name;
    Label* TfrmSpeedTest::*value;
    int top;
    const char* caption;
    const char* text;
};

// Rows sit 28 or 29 pixels apart from top 16 to 275, all right-aligned to 576.
TEST_F(InformationTabs, SystemInformationShowsEachFactInItsRow) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const SysInfoRow rows[] = {
        {&TfrmSpeedTest::lblOperatingSystem, &TfrmSpeedTest::lblOperatingSystemValue, 16, "Operating system",
         "Windows NT New x64 build 19045"},
        {&TfrmSpeedTest::lblOSLanguage, &TfrmSpeedTest::lblOSLanguageValue, 44, "OS language", "English"},
        {&TfrmSpeedTest::lblCPUSpeed, &TfrmSpeedTest::lblCPUSpeedValue, 73, "Processor",
         "Intel(R) Core(TM) i5-8400 CPU"},
        {&TfrmSpeedTest::lblNumberofCPU, &TfrmSpeedTest::lblNumberofCPUValue, 102, "Number of cores", "4"},
        {&TfrmSpeedTest::lblTotalMemory, &TfrmSpeedTest::lblTotalMemoryValue, 131, "Total memory", "8192 MB"},
        {&TfrmSpeedTest::lblAvailableMemory, &TfrmSpeedTest::lblAvailableMemoryValue, 159, "Available memory",
         "3672 MB"},
        {&TfrmSpeedTest::lblAllocatedMemory, &TfrmSpeedTest::lblAllocatedMemoryValue, 188, "Allocated memory",
         "9.84 MB"},
        {&TfrmSpeedTest::lblDisplayMode, &TfrmSpeedTest::lblDisplayModeValue, 217, "Display mode", "1920x1080, 32 bit"},
        {&TfrmSpeedTest::lblUserAdminRights, &TfrmSpeedTest::lblUserAdminRightsValue, 246, "Windows user rights",
         "User has administrator rights"},
        {&TfrmSpeedTest::lblFreeHDSpace, &TfrmSpeedTest::lblFreeHDSpaceValue, 275, "Free hard disk space",
         "100/465 GB on C drive\r\n2/931 GB on D drive"},
    };
    for (const SysInfoRow& row : rows) {
        const Label& name = *(form.get()->*row.name);
        const Label& value = *(form.get()->*row.value);
        EXPECT_EQ(name.Caption(), row.caption);
        EXPECT_EQ(value.Caption(), row.text) << row.caption;
        EXPECT_EQ(name.Parent(), form->scrlSysInfo) << row.caption;
        EXPECT_EQ(value.Parent(), form->scrlSysInfo) << row.caption;
        EXPECT_EQ(name.GetBounds().left, 22) << row.caption;
        EXPECT_EQ(name.GetBounds().top, row.top) << row.caption;
        EXPECT_EQ(value.GetBounds().top, row.top) << row.caption;
        EXPECT_EQ(value.GetBounds().Right(), 576) << row.caption;
        EXPECT_EQ(value.Alignment(), TextAlign::Right) << row.caption;
        EXPECT_EQ(name.GetFont(), (FontDesc{"Arial", 14, false, kColorWindowText})) << row.caption;
        EXPECT_EQ(value.GetFont(), (FontDesc{"Arial", 14, true, kColorWindowText})) << row.caption;
        EXPECT_TRUE(name.Visible() && value.Visible()) << row.caption;
    }
    EXPECT_EQ(form->lblOperatingSystem->Name(), "lblOperatingSystem");
    EXPECT_EQ(form->lblFreeHDSpaceValue->Name(), "lblFreeHDSpaceValue");
    // Two fixed drives (C and D) give two lines, so the value label is about twice the height of a
    // one-line value.
    EXPECT_GT(form->lblFreeHDSpaceValue->GetBounds().height, 2 * form->lblOperatingSystemValue->GetBounds().height - 2)
        << "one line per drive";
    // The routine's name is the third log line.
    EXPECT_EQ(LogTexts().at(2), "GetAndDisplayPCInfo");
}

TEST_F(InformationTabs, StartUpAddsTheThreeSystemRowsToTheParameterTable) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::vector<std::string> rows = ParameterRows();
    // The table values are bare numbers without " MB", and each percentage starts at 0.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3),
              (std::vector<std::string>{"Operating system|Windows NT New x64 build 19045|OperatingSys|0",
                                        "Total memory|8192|RAM|0", "Available memory|3672|AvailableRAM|0"}));
}

// More fixed drives than the page holds: the page scrolls down to the last free-space line and
// back; with two drives there is nothing to scroll.
TEST_F(InformationTabs, SystemInformationScrollsWhenTheDrivesDoNotFit) {
    struct Case {
        int drives;
        bool scrolls;
    };
    // Both cases run in one test: each clears the drives, starts a form and ends with an explicit
    // TearDown. Fifteen drives are C to Q, each with i + 1 GiB free of 100.
    for (const Case c : {Case{2, false}, Case{15, true}}) {
        pc.drives.clear();
        for (int i = 0; i < c.drives; ++i)
            pc.drives[static_cast<char>('C' + i)] = {DriveKind::fixed, {kGiB * (i + 1), 100 * kGiB}};
        ASSERT_NO_FATAL_FAILURE(Start());
        form->pgResult->SetActivePage(*form->tabSysInfo);
        ScrollBox& page = *form->scrlSysInfo;
        Label& freeSpace = *form->lblFreeHDSpaceValue;
        RECT client{};
        GetClientRect(page.Handle(), &client);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // A bar counts as present only when its range reaches at least one page.
        const bool hasBar = GetScrollInfo(page.Handle(), SB_VERT, &info) && info.nMax >= static_cast<int>(info.nPage);
        EXPECT_EQ(freeSpace.GetBounds().Bottom() > client.bottom, c.scrolls) << c.drives;
        EXPECT_EQ(hasBar, c.scrolls) << c.drives;
        EXPECT_EQ((GetWindowLongPtrW(page.Handle(), GWL_STYLE) & WS_VSCROLL) != 0, c.scrolls) << c.drives;

        // At the bottom the free-space label's lower edge meets the client area; with nothing to
        // scroll the check compares the bottom with itself.
        SendMessageW(page.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
        const int top = freeSpace.GetBounds().top;
        EXPECT_EQ(freeSpace.GetBounds().Bottom(), c.scrolls ? client.bottom : freeSpace.GetBounds().Bottom())
            << "the last line is in view";
        // Every label moves up by the scroll position from its design top, 275 here and 16 for the
        // first row.
        EXPECT_EQ(top, 275 - page.ScrollPosition()) << c.drives;
        EXPECT_EQ(page.ScrollPosition() > 0, c.scrolls) << c.drives;
        EXPECT_EQ(form->lblOperatingSystem->GetBounds().top, 16 - page.ScrollPosition());
        SendMessageW(page.Handle(), WM_VSCROLL, SB_TOP, 0);
        EXPECT_EQ(page.ScrollPosition(), 0);
        EXPECT_EQ(freeSpace.GetBounds().top, 275) << c.drives;
        // Destroys the form before the next case, whose Start expects no windows of the earlier
        // one.
        TearDown();
    }
}

TEST_F(InformationTabs, UserWithoutAdministratorRightsIsShownSo) {
    pc.administrator = false;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(form->lblUserAdminRightsValue->Caption(), "User has no administrator rights");
}

// With the settings file failing, start-up stops before filling anything: captions keep their
// design texts ("CPU speed" rather than "Processor", values "xx"), and the parameter table and
// drive list stay empty.
TEST_F(InformationTabs, LabelsKeepTheirDesignTextsWhenStartUpFailsBeforeThem) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    EXPECT_EQ(form->lblCPUSpeed->Caption(), "CPU speed");
    EXPECT_EQ(form->lblOperatingSystem->Caption(), "Operating system");
    for (Label* value : {form->lblOperatingSystemValue, form->lblCPUSpeedValue, form->lblFreeHDSpaceValue}) {
        EXPECT_EQ(value->Caption(), "xx");
        EXPECT_EQ(value->GetBounds().Right(), 576);
    }
    EXPECT_TRUE(form->stPCSpeedParameter->empty());
    EXPECT_TRUE(form->cmbTintarelDrive->Items().empty());
}

// One drive-list case: each item is expected as the letter, a tab, then free space in GB with
// three decimals.
struct DriveCase {
    const char* title;
    std::map<char, FakeDrive> drives;
    std::vector<std::string> items;  // shown text, tab, stored value
    bool enabled;
    std::string selected;
    std::string label;
};

class DriveList : public InformationTabs, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveList, OffersTheFixedDrivesWithFreeSpace) {
    pc.drives = GetParam().drives;
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<std::string> items;
    for (const DropDownItem& item : form->cmbTintarelDrive->Items()) items.push_back(item.text + "\t" + item.value);
    EXPECT_EQ(items, GetParam().items);
    // In these cases the list is enabled only when it holds more than one drive.
    EXPECT_EQ(form->cmbTintarelDrive->Enabled(), GetParam().enabled);
    EXPECT_EQ(form->cmbTintarelDrive->SelectedText(), GetParam().selected);
    // The remembered drive is the selected letter, empty when nothing is offered.
    EXPECT_EQ(form->sOrgDrive, GetParam().selected);
    EXPECT_EQ(form->lblFreeHDSpaceValue->Caption(), GetParam().label);
    EXPECT_EQ(form->lblFreeHDSpaceValue->GetBounds().Right(), 576);
}

// 123456789012 bytes / 1073741824 = 114.978 GB in the list but "114" in the label; 20 GiB + 1 byte
// gives "20", so the label drops fractions. A drive with no free space stays in the label but not
// in the list, and removable, CD, RAM and remote drives appear in neither.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    DriveList,
    ::testing::Values(
        DriveCase{"TwoDrivesGiveAChoice",
                  {{'C', {DriveKind::fixed, {123456789012ull, 500 * kGiB}}},
                   {'F', {DriveKind::fixed, {kGiB / 4, 20 * kGiB + 1}}}},
                  {"C\t114.978 GB", "F\t0.250 GB"},
                  true,
                  "C",
                  "114/500 GB on C drive\r\n0/20 GB on F drive"},
        DriveCase{"OneDriveDisablesTheList",
                  {{'C', {DriveKind::fixed, {5 * kGiB, 60 * kGiB}}}},
                  {"C\t5.000 GB"},
                  false,
                  "C",
                  "5/60 GB on C drive"},
        DriveCase{"FullDriveIsInTheLabelButNotInTheList",
                  {{'C', {DriveKind::fixed, {0, 40 * kGiB}}}, {'D', {DriveKind::fixed, {3 * kGiB, 40 * kGiB}}}},
                  {"D\t3.000 GB"},
                  false,
                  "D",
                  "0/40 GB on C drive\r\n3/40 GB on D drive"},
        DriveCase{"OtherKindsOfDriveAreLeftOut",
                  {{'A', {DriveKind::removable, {kGiB, kGiB}}},
                   {'C', {DriveKind::fixed, {kGiB, 2 * kGiB}}},
                   {'D', {DriveKind::cdrom, {kGiB, kGiB}}},
                   {'M', {DriveKind::ramDisk, {kGiB, kGiB}}},
                   {'N', {DriveKind::remote, {kGiB, kGiB}}},
                   {'P', {DriveKind::fixed, {7 * kGiB, 9 * kGiB}}}},
                  {"C\t1.000 GB", "P\t7.000 GB"},
                  true,
                  "C",
                  "1/2 GB on C drive\r\n7/9 GB on P drive"},
        DriveCase{"NoFixedDriveLeavesTheListEmpty", {{'Z', {DriveKind::remote, {kGiB, kGiB}}}}, {}, false, "", ""}),
    [](const ::testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.title); });

// ---------------------------------------------------------------- Windows performance index

const char kAssessmentName[] = "2024-01-10 Formal.Assessment (Initial).WinSAT.xml";
// The expected log line carries the full path: the store's data folder followed by the file name.
const std::string kAssessmentLine = "   XML file name: " + std::string(FakeAssessmentStore::kFolder) + kAssessmentName;
// The single row added when no index is shown.
const char kNoIndexRow[] = "Is Windows index available|0|WindowsExpIndex|0";

// One performance-index case: OS version, data store state, fixture and the expected tab, labels,
// table rows and log lines.
struct PerfIndexCase {
    const char* title;
    std::uint32_t major, minor;
    bool folderExists;
    const char* fixture;  // "" for an empty data store
    bool tabVisible;
    std::vector<std::string> labels;
    std::vector<std::string> rows;  // the parameter rows after the three of the system information
    std::vector<std::string> log;   // the routine's lines
};

class PerformanceIndexTab : public InformationTabs, public ::testing::WithParamInterface<PerfIndexCase> {};

TEST_P(PerformanceIndexTab, ShowsTheScoresOfTheNewestAssessment) {
    const PerfIndexCase& c = GetParam();
    pc.os.major = c.major;
    pc.os.minor = c.minor;
    store.folderExists = c.folderExists;
    // An empty fixture name leaves the store with no files.
    if (*c.fixture) store.Add(kAssessmentName, 45301.5, c.fixture);
    ASSERT_NO_FATAL_FAILURE(Start());

    EXPECT_EQ(form->tabPerfIndex->TabVisible(), c.tabVisible);
    EXPECT_EQ(Labels(*form->pnlWindowsPerfIndex), c.labels);
    // The panel's first child is a shape, which Labels skips.
    EXPECT_EQ(form->pnlWindowsPerfIndex->Children().front()->Name(), "shpWindPerfIndex");
    const std::vector<std::string> rows = ParameterRows();
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 3, rows.end()), c.rows);
    // The list of names is filled only when the tab is shown, so a hidden tab leaves it empty even
    // when the "not available" row was added.
    EXPECT_EQ(form->stWindowsListName->size(), c.tabVisible ? c.rows.size() : 0u);
    EXPECT_EQ(form->stWindowsListValue->size(), form->stWindowsListName->size());

    const std::vector<std::string> log = LogTexts();
    const auto first = std::find(log.begin(), log.end(), "GetKeyValuesFromWindowsExperienceIndex");
    ASSERT_NE(first, log.end());
    // The routine's lines are the indented ones after its name, up to the next line not starting
    // with a blank.
    const auto last = std::find_if(first + 1, log.end(), [](const std::string& line) { return line[0] != ' '; });
    EXPECT_EQ(std::vector<std::string>(first + 1, last), c.log);
}

// Every value cell's text ends at the same line, one blank right of the value column at 490.
TEST_F(InformationTabs, PerformanceIndexValuesEndOnOneLine) {
    // The partial fixture gives two scores, the second with blanks around it (" 6.1 "), yet both
    // cells must end at the same right edge.
    store.folderExists = true;
    store.Add(kAssessmentName, 45301.5, "partial_utf8.xml");
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<int> rights;
    for (const char* name : {"LabelValue1", "LabelValue2"}) {
        const auto* cell = dynamic_cast<Label*>(form->pnlWindowsPerfIndex->FindControl(name));
        ASSERT_NE(cell, nullptr) << name;
        rights.push_back(cell->GetBounds().Right());
        EXPECT_EQ(cell->GetFont(), (FontDesc{"Arial", -13, true, kColorButtonText})) << name;
    }
    EXPECT_EQ(rights[0], rights[1]);
    EXPECT_GT(rights[0], 490);
    EXPECT_LT(rights[0], 490 + 8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    PerformanceIndexTab,
    ::testing::Values(
        PerfIndexCase{
            "AllFourScores",
            10,
            0,
            true,
            "full_utf16.xml",
            true,
            {"Label1@17,11 Windows experience index - base score", "LabelValue1@11 5.9",
             "Label2@17,40 Memory speed index", "LabelValue2@40 7.3", "Label3@17,69 Processor speed for calculation",
             "LabelValue3@69 7.4", "Label4@17,98 Primary hard disk speed rating", "LabelValue4@98 5.9"},
            {"Windows experience index - base score|5.9|WindowsExpIndex|0", "Memory speed index|7.3|WINDOWSMOPS|0",
             "Processor speed for calculation|7.4|WINDOWSPROCCALC|0",
             "Primary hard disk speed rating|5.9|WINDOWSPHD|0"},
            {"   OS is :Windows NT New x64", kAssessmentLine}},
        PerfIndexCase{"SomeScoresOnWindows7",
                      6,
                      1,
                      true,
                      "partial_utf8.xml",
                      true,
                      {"Label1@17,11 Windows experience index - base score", "LabelValue1@11 4.2",
                       "Label2@17,40 Primary hard disk speed rating", "LabelValue2@40  6.1 "},
                      {"Windows experience index - base score|4.2|WindowsExpIndex|0",
                       "Primary hard disk speed rating| 6.1 |WINDOWSPHD|0"},
                      {"   OS is :Windows 7 x64", kAssessmentLine}},
        PerfIndexCase{"BeforeVista",
                      5,
                      1,
                      true,
                      "full_utf16.xml",
                      false,
                      {},
                      {kNoIndexRow},
                      {"   OS is :Windows XP x64"}},
        PerfIndexCase{"NoDataStore", 10, 0, false, "", false, {}, {kNoIndexRow}, {"   OS is :Windows NT New x64"}},
        PerfIndexCase{"NoAssessmentFile",
                      10,
                      0,
                      true,
                      "",
                      false,
                      {},
                      {kNoIndexRow},
                      {"   OS is :Windows NT New x64", "   XML file name: "}},
        PerfIndexCase{"BlankScores",
                      10,
                      0,
                      true,
                      "blank_scores.xml",
                      false,
                      {},
                      {kNoIndexRow},
                      {"   OS is :Windows NT New x64", kAssessmentLine}},
        PerfIndexCase{
            "MalformedFile",
            10,
            0,
            true,
            "malformed.xml",
            false,
            {},
            {},
            {"   OS is :Windows NT New x64", kAssessmentLine, "   Error :Start-end tags mismatch at offset 81"}}),
    [](const ::testing::TestParamInfo<PerfIndexCase>& info) { return std::string(info.param.title); });

// ---------------------------------------------------------------- Security products

const std::string kAntiVirusQuery = "SELECT * FROM AntiVirusProduct";
// The fake centre's products are keyed by these query texts.
const std::string kAntiSpywareQuery = "SELECT * FROM AntiSpywareProduct";
const std::string kFirewallQuery = "SELECT * FROM FirewallProduct";
// The one path the fake centre reports as existing.
const char kShieldExe[] = "C:\\Program Files\\Shield\\report.exe";

struct SecurityCase {
    const char* title;
    std::map<std::string, std::vector<SecurityProduct>> products;
    std::uint32_t major;
    std::vector<std::string> antiVirus, antiSpyware, firewall;
};

class SecurityProductsTab : public InformationTabs, public ::testing::WithParamInterface<SecurityCase> {};

TEST_P(SecurityProductsTab, ShowsEachProductInItsGroup) {
    centre.comFails = false;
    centre.major = GetParam().major;
    centre.files = {kShieldExe};
    centre.products = GetParam().products;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(form->tabAntiVirus->TabVisible());
    EXPECT_EQ(Labels(*form->pnlAntiVirus), GetParam().antiVirus);
    EXPECT_EQ(Labels(*form->pnlAntiSpyware), GetParam().antiSpyware);
    EXPECT_EQ(Labels(*form->pnlFirewall), GetParam().firewall);
    // Both upper panels are 119 pixels high, the firewall panel 70.
    EXPECT_EQ(form->pnlAntiVirus->GetBounds(), (Bounds{2, 16, 509, 119}));
    EXPECT_EQ(form->pnlAntiSpyware->GetBounds(), (Bounds{2, 16, 509, 119}));
    EXPECT_EQ(form->pnlFirewall->GetBounds(), (Bounds{2, 16, 509, 70}));
    for (Panel* panel : {form->pnlAntiVirus, form->pnlAntiSpyware, form->pnlFirewall}) {
        for (const auto& child : panel->Children()) {
            const auto& label = dynamic_cast<const Label&>(*child);
            EXPECT_TRUE(label.Visible()) << label.Name();
            EXPECT_EQ(label.GetFont(), (FontDesc{"Arial", -11, true, kColorButtonText})) << label.Name();
            EXPECT_EQ(label.Alignment(), TextAlign::Left) << label.Name();
        }
    }
}

// Labels are numbered from 500 across the three groups in order, an empty group's "No information
// found" taking a number too. A fifth product at top 123 lies past the 119-pixel panel. After a
// product named "FIREWALL", which is not itself shown, later products land in the firewall panel
// and keep their number, while the firewall group still gets its own "No information found" at the
// same top. A path with an environment variable is not listed, and on major version 5 the
// anti-spyware panel gets no label and no number.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    SecurityProductsTab,
    ::testing::Values(
        SecurityCase{"NumberedAcrossTheGroups",
                     {{kAntiVirusQuery, {{"Shield Antivirus", kShieldExe}, {"Second Opinion", kShieldExe}}},
                      {kFirewallQuery, {{"Shield Wall", kShieldExe}}}},
                     10,
                     {"Label500@17,7 Shield Antivirus", "Label501@17,36 Second Opinion"},
                     {"Label502@17,7 No information found"},
                     {"Label503@17,7 Shield Wall"}},
        SecurityCase{
            "FiveProductsRunBelowTheVisiblePart",
            {{kAntiVirusQuery,
              {{"A1", kShieldExe}, {"A2", kShieldExe}, {"A3", kShieldExe}, {"A4", kShieldExe}, {"A5", kShieldExe}}}},
            10,
            {"Label500@17,7 A1", "Label501@17,36 A2", "Label502@17,65 A3", "Label503@17,94 A4", "Label504@17,123 A5"},
            {"Label505@17,7 No information found"},
            {"Label506@17,7 No information found"}},
        SecurityCase{"ProductNamedFirewallSwitchesTheGroup",
                     {{kAntiVirusQuery,
                       {{"Shield Antivirus", kShieldExe}, {"FIREWALL", kShieldExe}, {"Late Guard", kShieldExe}}}},
                     10,
                     {"Label500@17,7 Shield Antivirus"},
                     {"Label502@17,7 No information found"},
                     {"Label501@17,7 Late Guard", "Label503@17,7 No information found"}},
        SecurityCase{"EnvironmentVariablePathIsNotListed",
                     {{kAntiVirusQuery, {{"Hidden Shield", "%ProgramFiles%\\Shield\\report.exe"}}}},
                     10,
                     {"Label500@17,7 No information found"},
                     {"Label501@17,7 No information found"},
                     {"Label502@17,7 No information found"}},
        SecurityCase{"WindowsXpLeavesAntiSpywareEmpty",
                     {{kAntiVirusQuery, {{"Old Shield", ""}}}},
                     5,
                     {"Label500@17,7 Old Shield"},
                     {},
                     {"Label501@17,7 No information found"}}),
    [](const ::testing::TestParamInfo<SecurityCase>& info) { return std::string(info.param.title); });

// Wine has no security centre: the query fails there in the same way.
TEST_F(InformationTabs, FailedSecurityQueryHidesTheTab) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(form->tabAntiVirus->TabVisible());
    EXPECT_TRUE(Labels(*form->pnlAntiVirus).empty());
    EXPECT_TRUE(Labels(*form->pnlFirewall).empty());
}

TEST_F(InformationTabs, ServerEditionIsNotAskedAndHidesTheTab) {
    centre.comFails = false;
    centre.server = true;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(form->tabAntiVirus->TabVisible());
    // Logged compares the whole line, so the expected text must match the program's message
    // character for character.
    EXPECT_TRUE(Logged("   Windows server so unable to extarct this information"));
    EXPECT_TRUE(Labels(*form->pnlAntiVirus).empty());
}

// ---------------------------------------------------------------- this machine

// The main window with the system's own seams; only the settings file is left out.
class SystemForm : public TfrmSpeedTest {
public:
    using TfrmSpeedTest::TfrmSpeedTest;
    // Returning no document, as the fake does while its settings open.
    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile(const std::string&) override { return nullptr; }
};

// The fixed drives as the system lists them, asked here without the program's seam.
std::vector<std::pair<char, std::uint64_t>> FixedDrivesOfThisMachine() {
    std::vector<std::pair<char, std::uint64_t>> drives;
    const DWORD mask = GetLogicalDrives();
    for (int index = 0; index < 26; ++index) {
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + index), L':', L'\\', 0};
        if (!(mask & (1u << index)) || GetDriveTypeW(root) != DRIVE_FIXED) continue;
        ULARGE_INTEGER free{}, total{};
        GetDiskFreeSpaceExW(root, &free, &total, nullptr);
        drives.emplace_back(static_cast<char>('A' + index), free.QuadPart);
    }
    return drives;
}

TEST(InformationTabsOfThisMachine, ShowTheSystemsOwnFigures) {
    FakeUserInterface ui;
    MemoryLogSystem logSystem;
    SystemForm form(ui, logSystem);
    ASSERT_TRUE(testing::WindowsExist({{"frmSpeedTest", form.Handle()}}));
    form.ShowMainWindow();

    const TOS os = GetOsInfo();
    // The first parameter value is the OS caption and the second the total memory in MB without
    // the unit.
    EXPECT_EQ(form.lblOperatingSystemValue->Caption(), os.description + " build " + std::to_string(os.build));
    EXPECT_TRUE(form.lblOperatingSystemValue->Caption().starts_with("Windows ")) << "Wine answers as some Windows";
    EXPECT_EQ(form.stPCSpeedParameterValue->at(0), form.lblOperatingSystemValue->Caption());

    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
    EXPECT_EQ(form.lblTotalMemoryValue->Caption(), std::to_string(RoundedMegabytes(memory.ullTotalPhys)) + " MB");
    EXPECT_EQ(form.stPCSpeedParameterValue->at(1), std::to_string(RoundedMegabytes(memory.ullTotalPhys)));
    const std::string available = form.lblAvailableMemoryValue->Caption();
    ASSERT_TRUE(available.ends_with(" MB")) << available;
    const double availableMb = std::stod(available);
    EXPECT_GT(availableMb, 0);
    EXPECT_LE(availableMb, static_cast<double>(RoundedMegabytes(memory.ullTotalPhys)));
    EXPECT_NE(form.lblAllocatedMemoryValue->Caption(), "xx");
    EXPECT_FALSE(form.lblCPUSpeedValue->Caption().empty()) << "Wine names its processor";

    const HDC screen = GetDC(nullptr);
    // Colour depth is bits per pixel times the number of planes.
    const std::string mode = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN)) + ", " +
                             std::to_string(GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES)) + " bit";
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(form.lblDisplayModeValue->Caption(), mode);

    const auto fixed = FixedDrivesOfThisMachine();
    ASSERT_FALSE(fixed.empty()) << "Wine maps at least C:";
    std::vector<std::string> expectedItems, shownItems;
    std::string expectedEndings;
    // Only drives with free space are expected in the list, but every fixed drive is expected in
    // the label; label figures are not compared, since free space can change between the two
    // reads.
    for (const auto& [letter, freeBytes] : fixed) {
        if (freeBytes > 0) expectedItems.push_back(std::string(1, letter));
        expectedEndings += std::string(" on ") + letter + " drive";
    }
    for (const DropDownItem& item : form.cmbTintarelDrive->Items()) {
        shownItems.push_back(item.text);
        EXPECT_TRUE(item.value.ends_with(" GB")) << item.value;
    }
    EXPECT_EQ(shownItems, expectedItems);
    EXPECT_EQ(form.cmbTintarelDrive->Enabled(), expectedItems.size() > 1);
    EXPECT_EQ(form.sOrgDrive, expectedItems.empty() ? "" : expectedItems[0]);
    std::string endings;
    // Each label line must contain " on ", or substr throws std::out_of_range.
    for (const std::string& line : SplitLines(form.lblFreeHDSpaceValue->Caption()))
        endings += line.substr(line.find(" on "));
    EXPECT_EQ(endings, expectedEndings);

    std::vector<std::string> log;
    for (const std::string& line : form.Log().Lines())
        log.push_back(line.substr(std::min<std::size_t>(21, line.size())));
    for (const std::string& line :
         {std::string("GetAndDisplayPCInfo"), std::string("GetKeyValuesFromWindowsExperienceIndex"),
          "   OS is :" + os.description})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    // Whatever this machine offers, each tab must be shown exactly when its data was found.
    EXPECT_EQ(form.tabPerfIndex->TabVisible(), !form.stWindowsListName->empty());
    EXPECT_EQ(form.tabAntiVirus->TabVisible(), !form.pnlAntiVirus->Children().empty());
}

}  // namespace
}  // namespace rigmeter
