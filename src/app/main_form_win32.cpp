#include "app/main_form.h"

#include <exception>

#include "errors/error_dialog.h"
#include "errors/save_trace.h"
#include "speedtest/filler_text.h"
#include "speedtest/settings_file.h"
#include "support/date_time.h"
#include "support/folders.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/program.h"
#include "support/run_log_win32.h"
#include "support/win32_text.h"
#include "ui/wait_window.h"

namespace rigmeter {

namespace {

constexpr int kClientWidth = 671;
constexpr int kClientHeight = 550;
constexpr Color kHeaderGreen = 9879384;  // RGB 88, 191, 150
constexpr Color kButtonBlue = 12549456;  // RGB 80, 125, 191
constexpr Color kLightGrey = 16185076;   // RGB 244, 246, 246
constexpr Color kFramePen = 9879384;
constexpr Bounds kFrame{11, 9, 646, 417};

// The client area centred on the screen.
Bounds CentredOnDesktop() {
    return {(GetSystemMetrics(SM_CXSCREEN) - kClientWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kClientHeight) / 2,
            kClientWidth, kClientHeight};
}

// A text of the program's string table as the resources hold it, without localisation.
std::string ResourceText(unsigned id) {
    const wchar_t* text = nullptr;
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 && text ? Utf8(std::wstring_view(text, static_cast<std::size_t>(length))) : "";
}

}  // namespace

template <class Handler>
void TfrmSpeedTest::RunHandler(Handler&& handler) {
    struct Running {
        TfrmSpeedTest& form;
        explicit Running(TfrmSpeedTest& f) : form(f) { ++form.handlersRunning_; }
        ~Running() {
            if (--form.handlersRunning_ > 0 || !form.closePostponed_) return;
            form.closePostponed_ = false;
            // Posted, so that the handler's callers have returned before the window closes.
            PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
        }
    } running(*this);
    handler();
}

TfrmSpeedTest::TfrmSpeedTest(UserInterface& ui, RunLogSystem& logSystem)
    : Form(FormArgs{"Test PC speed for Tintarel", CentredOnDesktop(), FormBorder::None, true}),
      ui_(ui),
      logSystem_(logSystem),
      log_(logSystem) {
    SetName("frmSpeedTest");
    SetColor(kColorButtonFace);
    SetFont({"Tahoma", -11, false, kColorWindowText});
    CreateHeaderAndButtons();
    pgResult = &Add<PageControl>("pgResult", Bounds{0, 41, kClientWidth, 473}, 30);
    pgResult->SetAlign(Align::Client);
    pgResult->SetColor(kColorWhite);
    pgResult->SetFont({"Arial", -11, true, kColorWindowText});
    CreateSpeedResultPage();
    CreateSysInfoPage();
    CreatePerfIndexPage();
    CreateAntiVirusPage();
    PCSaveDialog = {"", "XLSX", "Excel (*.xlsx)|*.xlsx", "", true, true, true};
    onClose = [this] { FormClose(); };
    SetErrorDialogOwner(Handle());
    SetWaitWindowOwner(Handle());
    SetWindowErrorHandler([this](const std::string& message) { WriteLog("   " + message); });
}

TfrmSpeedTest::~TfrmSpeedTest() {
    ReleaseSharedState();
    SetWindowErrorHandler(nullptr);
    SetErrorDialogOwner(nullptr);
    SetWaitWindowOwner(nullptr);
}

Panel& TfrmSpeedTest::AddButton(const std::string& name, const std::string& caption, const Bounds& bounds) {
    Panel& button =
        pnlButton->Add<Panel>(name, PanelArgs{bounds, kButtonBlue, caption, TextAlign::Center, Align::None, true});
    button.SetFont({"Arial", -11, false, kColorWhite});
    return button;
}

void TfrmSpeedTest::CreateHeaderAndButtons() {
    pnlFormHeader = &Add<Panel>(
        "pnlFormHeader",
        PanelArgs{
            {0, 0, kClientWidth, 41}, kHeaderGreen, "   Test PC speed for Tintarel", TextAlign::Left, Align::Top});
    pnlFormHeader->SetFont({"Arial", -17, true, kColorWhite});
    pnlButton = &Add<Panel>("pnlButton", PanelArgs::Plain({0, 514, kClientWidth, 36}, kColorWhite, Align::Bottom));
    // The two left buttons are wide enough for their captions in Arial (109 and 157 pixels plus a
    // margin); they grew to the left, keeping their right edges and the gaps between the buttons.
    btnReport = &AddButton("btnReport", "GENERATE REPORT", {289, 4, 113, 25});
    btnTestSpeed = &AddButton("btnTestSpeed", "TEST THE PC COMPATIBILITY", {410, 3, 161, 25});
    btnClose = &AddButton("btnClose", "CLOSE", {577, 4, 87, 25});
    btnReport->onClick = [this] { RunHandler([this] { btnReportClick(); }); };
    btnTestSpeed->onClick = [this] { RunHandler([this] { btnTestSpeedClick(); }); };
    btnClose->onClick = [this] { btnCloseClick(); };
}

Picture& TfrmSpeedTest::AddFace(const std::string& name, const wchar_t* resource) {
    Picture& face = pnlDisplayInfo->Add<Picture>(name, Bounds{570, 337, 84, 84});
    face.Hide();
    face.LoadFromResource(resource);
    return face;
}

void TfrmSpeedTest::CreateSpeedResultPage() {
    tabSpeedResult = &pgResult->AddPage("tabSpeedResult", "      Speed test result      ", kColorWhite);
    tabSpeedResult->SetFont({"Arial", -11, false, kColorWindowText});
    memWriteFile = &tabSpeedResult->Add<Memo>("memWriteFile", Bounds{252, 50, 185, 89});
    memWriteFile->Hide();
    memWriteFile->SetLines(FillerTextLines());
    memWriteFile->onChange = [this] { memWriteFileChange(); };

    pnlDisplayInfo = &tabSpeedResult->Add<Panel>("pnlDisplayInfo", PanelArgs::Plain({}, kColorWhite, Align::Client));
    shpSpeedTest = &pnlDisplayInfo->Add<Shape>("shpSpeedTest", kFrame, kFramePen);
    imgOk = &AddFace("imgOk", L"FACE_OK");
    imgPoor = &AddFace("imgPoor", L"FACE_POOR");
    imgGood = &AddFace("imgGood", L"FACE_GOOD");
    imgNotOk = &AddFace("imgNotOk", L"FACE_NOTOK");
    imgExcellent = &AddFace("imgExcellent", L"FACE_EXCELLENT");

    pnlResult = &pnlDisplayInfo->Add<Panel>("pnlResult", PanelArgs::Plain({19, 379, 529, 41}, kLightGrey));
    pnlResult->Hide();
    lblResult = &pnlResult->Add<Label>("lblResult", LabelArgs{{0, 0, 480, 18}, "", true, true, TextAlign::Left, 480});
    // The designed face was the vertical-writing form ("@") of this font, which lays Latin text
    // on its side; the horizontal form is meant.
    lblResult->SetFont({"Arial Unicode MS", -13, true, kColorWindowText});

    pnlTopCombo = &pnlDisplayInfo->Add<Panel>("pnlTopCombo", PanelArgs::Plain({44, 11, 581, 31}, kLightGrey));
    pnlTopCombo->SetFont({"Arial", 14, false, kColorWindowText});
    lblTintarelDrive = &pnlTopCombo->Add<Label>(
        "lblTintarelDrive",
        LabelArgs{
            {84, 6, 0, 0}, "Select drive where Tintarel will be installed", true, false, TextAlign::Left, 0, true});
    // The list stands right of its caption, which is about 232 pixels long in Arial.
    cmbTintarelDrive = &pnlTopCombo->Add<DropDownList>("cmbTintarelDrive", Bounds{320, 4, 121, 20}, 8);
    cmbTintarelDrive->SetFont({"Arial", 14, false, kColorWindowText});
    cmbTintarelDrive->onCloseUp = [this] { cmbTintarelDriveCloseUp(); };
    cmbTintarelDrive->onKeyDown = [this](WPARAM key) { cmbTintarelDriveKeyDown(key); };
    // A drive chosen without opening the list clears the result like a choice from the open list.
    cmbTintarelDrive->onClosedSelectionChange = [this] {
        if (cmbTintarelDrive->SelectedText() != sOrgDrive) cmbTintarelDriveCloseUp();
    };
    // Between the last of up to nine rows (its foot at 296) and the verdict's panel, as wide as
    // that panel: six lines of the tab's font. Made after the drive list, so Tab reaches the list first.
    memAdvice = &pnlDisplayInfo->Add<ReadOnlyText>("memAdvice", Bounds{19, 300, 529, 76});
    memAdvice->Hide();
}

// A name label at the left and a bold value label whose right edge stays at 576 as its text
// grows; the value reads "xx" until start-up fills it.
void TfrmSpeedTest::AddSysInfoRow(int top,
                                  const std::string& name,
                                  const std::string& caption,
                                  Label*& label,
                                  Label*& value) {
    constexpr int kNameLeft = 22;
    constexpr int kValueRight = 576;
    constexpr int kHeight = 14;
    const FontDesc font{"Arial", kHeight, false, kColorWindowText};
    label = &scrlSysInfo->Add<Label>(name, LabelArgs{{kNameLeft, top, 0, kHeight}, caption});
    label->SetFont(font);
    value = &scrlSysInfo->Add<Label>(name + "Value",
                                     LabelArgs{{kValueRight, top, 0, kHeight}, "xx", true, false, TextAlign::Right});
    value->SetFont({font.face, font.height, true, font.color});
}

void TfrmSpeedTest::CreateSysInfoPage() {
    tabSysInfo = &pgResult->AddPage("tabSysInfo", "      System information      ", kColorWhite);
    scrlSysInfo = &tabSysInfo->Add<ScrollBox>("scrlSysInfo", PanelArgs::Plain({}, kColorWhite, Align::Client));
    shpSysInformation = &scrlSysInfo->Add<Shape>("shpSysInformation", kFrame, kFramePen);
    AddSysInfoRow(16, "lblOperatingSystem", "Operating system", lblOperatingSystem, lblOperatingSystemValue);
    AddSysInfoRow(44, "lblOSLanguage", "OS language", lblOSLanguage, lblOSLanguageValue);
    AddSysInfoRow(73, "lblCPUSpeed", "CPU speed", lblCPUSpeed, lblCPUSpeedValue);
    AddSysInfoRow(102, "lblNumberofCPU", "Number of cores", lblNumberofCPU, lblNumberofCPUValue);
    AddSysInfoRow(131, "lblTotalMemory", "Total memory", lblTotalMemory, lblTotalMemoryValue);
    AddSysInfoRow(159, "lblAvailableMemory", "Available memory", lblAvailableMemory, lblAvailableMemoryValue);
    AddSysInfoRow(188, "lblAllocatedMemory", "Allocated memory", lblAllocatedMemory, lblAllocatedMemoryValue);
    AddSysInfoRow(217, "lblDisplayMode", "Display mode", lblDisplayMode, lblDisplayModeValue);
    AddSysInfoRow(246, "lblUserAdminRights", "Windows user rights", lblUserAdminRights, lblUserAdminRightsValue);
    AddSysInfoRow(275, "lblFreeHDSpace", "Free hard disk space", lblFreeHDSpace, lblFreeHDSpaceValue);
}

void TfrmSpeedTest::CreatePerfIndexPage() {
    tabPerfIndex = &pgResult->AddPage("tabPerfIndex", "    Windows performance index    ", kColorWhite);
    tabPerfIndex->SetFont({"Arial", -11, true, kColorWindowText});
    pnlWindowsPerfIndex =
        &tabPerfIndex->Add<Panel>("pnlWindowsPerfIndex", PanelArgs::Plain({}, kColorWhite, Align::Client));
    shpWindPerfIndex = &pnlWindowsPerfIndex->Add<Shape>("shpWindPerfIndex", kFrame, kFramePen);
}

GroupBox& TfrmSpeedTest::AddGroup(const std::string& name,
                                  const std::string& caption,
                                  const Bounds& bounds,
                                  const std::string& panelName,
                                  Panel*& panel) {
    GroupBox& group = pnlAntiVirusMain->Add<GroupBox>(name, bounds, caption);
    panel = &group.Add<Panel>(panelName, PanelArgs::Plain({}, group.GetColor(), Align::Client));
    return group;
}

void TfrmSpeedTest::CreateAntiVirusPage() {
    tabAntiVirus = &pgResult->AddPage("tabAntiVirus", "Antivirus and spyware details", kColorWhite);
    pnlAntiVirusMain = &tabAntiVirus->Add<Panel>("pnlAntiVirusMain", PanelArgs::Plain({}, kColorWhite, Align::Client));
    shpAntiVirus = &pnlAntiVirusMain->Add<Shape>("shpAntiVirus", kFrame, kFramePen);
    grpAntiVirus = &AddGroup("grpAntiVirus", "Anti virus", {70, 11, 513, 137}, "pnlAntiVirus", pnlAntiVirus);
    grpAntiSypware = &AddGroup("grpAntiSypware", "Anti spyware", {70, 154, 513, 137}, "pnlAntiSpyware", pnlAntiSpyware);
    grpFirewall = &AddGroup("grpFirewall", "Firewall", {70, 300, 513, 88}, "pnlFirewall", pnlFirewall);
}

// While a handler runs, its dialogs and progress updates dispatch messages, and with them a close
// from the task bar or Alt+F4. Closing then would end the program under the handler, which
// still uses the lists and its scratch file: the close waits until the handler has ended.
LRESULT TfrmSpeedTest::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && handlersRunning_ > 0) {
        closePostponed_ = true;
        return 0;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

void TfrmSpeedTest::ShowMainWindow() {
    RunHandler([this] { FormShow(); });
    Show();
    SetForegroundWindow(Handle());
}

// ---------------------------------------------------------------- run log

void TfrmSpeedTest::StartLog() { log_.StartLog(sPCToolLogFile); }

void TfrmSpeedTest::WriteLog(std::string_view text) { log_.WriteLog(sPCToolLogFile, text); }

// ---------------------------------------------------------------- handlers

void TfrmSpeedTest::FormShow() {
    try {
        RunFormShowSteps();
    } catch (const std::exception& e) {
        WriteLog(std::string("   Error in form show:") + e.what());
        const std::string message =
            LoadLocalizedText(sCouldNotLoadData) + " : " + e.what() + "\r\n" + LoadLocalizedText(sPleaseGenerateTrace);
        ShowErrorDialog(message, "Rigmeter");
    }
}

namespace {

// Start-up's steps as the window takes them: the box, then the three tabs.
class FormStartupSteps final : public StartupSteps {
public:
    FormStartupSteps(TfrmSpeedTest& form, UserInterface& ui) : form_(form), ui_(ui) {}
    void AskToCloseOtherApplications() override {
        ui_.ShowMessage(
            {ResourceText(sCloseOtherApplications), "Information", MessageIcon::Information, MessageButtons::Ok});
    }
    std::shared_ptr<TQvXMLBrowser> OpenSettingsFile() override {
        std::shared_ptr<TQvXMLBrowser> settings = form_.OpenSettingsFile(SettingsFileName(ProgramFileName()));
        SetSupportMailAddress(SupportMailAddressOf(settings.get()));
        return settings;
    }
    void Log(const std::string& line) override { form_.WriteLog(line); }
    SystemInformation QuerySystemInformation() override { return form_.QuerySystemInformation(); }
    PerformanceIndex QueryPerformanceIndex(const TOS& os) override { return form_.QueryPerformanceIndex(os); }
    SecurityFindings QuerySecurityProducts() override { return form_.QuerySecurityProducts(); }
    void ShowSystemInformation(const SystemInformation& info) override { form_.ShowSystemInformation(info); }
    void ShowPerformanceIndex(const PerformanceIndex& index) override { form_.ShowPerformanceIndex(index); }
    void ShowSecurityProducts(const SecurityFindings& security) override { form_.ShowSecurityProducts(security); }

private:
    TfrmSpeedTest& form_;
    UserInterface& ui_;
};

}  // namespace

void TfrmSpeedTest::RunFormShowSteps() {
    sPCToolLogFile = TodaysLogFile(logSystem_);
    StartLog();
    FormStartupSteps steps(*this, ui_);
    GatherStartup(State, steps);
    sOrgDrive = cmbTintarelDrive->SelectedText();
    pgResult->SetActivePage(*tabSpeedResult);
}

std::shared_ptr<TQvXMLBrowser> TfrmSpeedTest::OpenSettingsFile(const std::string& fileName) {
    return OpenSettingsDocument(fileName);
}

void TfrmSpeedTest::FormClose() {
    if (closed_) return;
    closed_ = true;
    try {
        WriteLog("Form close");
    } catch (const std::exception&) {
        // Closing goes on whatever happens here.
    }
    PostQuitMessage(0);
}

void TfrmSpeedTest::ReleaseSharedState() {
    RangePVS.reset();
    stWindowsListName.reset();
    stWindowsListValue.reset();
    stPCSpeedParameter.reset();
    stPCSpeedParameterValue.reset();
    stPCSpeedPVSName.reset();
    stPCSpeedPercentageValue.reset();
}

void TfrmSpeedTest::btnCloseClick() { Close(); }

void TfrmSpeedTest::cmbTintarelDriveCloseUp() {
    try {
        WriteLog("cmbTintarelDriveCloseUp");
        const std::string drive = cmbTintarelDrive->SelectedText();
        if (drive == sOrgDrive) return;
        sOrgDrive = drive;
        ClearTestResult();  // the shown results belong to the previous drive
    } catch (const std::exception& e) {
        WriteLog(std::string("   ") + e.what());
    }
}

// The arrow keys open the list; the list then moves its highlight as usual.
void TfrmSpeedTest::cmbTintarelDriveKeyDown(WPARAM key) {
    if ((key == VK_UP || key == VK_DOWN) && !cmbTintarelDrive->IsListOpen()) cmbTintarelDrive->OpenList();
}

}  // namespace rigmeter
