// The main window: header, four tabs, three panel buttons, and the state the tabs share.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.h"
#include "speedtest/check_run.h"
#include "support/run_log.h"
#include "ui/drop_down.h"
#include "ui/graphics.h"
#include "ui/label.h"
#include "ui/page_control.h"
#include "ui/panel.h"
#include "ui/standard_controls.h"
#include "ui/user_interface.h"

namespace rigmeter {

class TQvXMLBrowser;
class PcSystem;
class AssessmentStore;
class SecurityCentre;
class InstallationMarker;
class DiskTestSystem;
class TestClock;
struct TOS;

class TfrmSpeedTest : public Form {
public:
    TfrmSpeedTest(UserInterface& ui, RunLogSystem& logSystem);
    ~TfrmSpeedTest() override;

    // Runs FormShow, then shows the window.
    void ShowMainWindow();
    // A close that came while a handler was still running (a test, the start-up, a report, or a
    // dialog or progress update of theirs) waits here until the handler has ended.
    bool ClosePostponed() const { return closePostponed_; }
    // Frees the settings document and the six lists; the program does this once its message
    // loop has ended, since a handler still running could otherwise write into freed lists.
    void ReleaseSharedState();
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Components (owned by their containers; these point into the tree).
    Panel* pnlFormHeader;
    PageControl* pgResult;
    TabSheet* tabSpeedResult;
    Memo* memWriteFile;
    Panel* pnlDisplayInfo;
    Shape* shpSpeedTest;
    Picture* imgOk;
    Picture* imgPoor;
    Picture* imgGood;
    Picture* imgNotOk;
    Picture* imgExcellent;
    Panel* pnlResult;
    Label* lblResult;
    ReadOnlyText* memAdvice;  // what held the rating back and what would lift it
    Panel* pnlTopCombo;
    Label* lblTintarelDrive;
    DropDownList* cmbTintarelDrive;
    TabSheet* tabSysInfo;
    ScrollBox* scrlSysInfo;
    Shape* shpSysInformation;
    Label* lblOperatingSystem;
    Label* lblOperatingSystemValue;
    Label* lblOSLanguage;
    Label* lblOSLanguageValue;
    Label* lblCPUSpeed;
    Label* lblCPUSpeedValue;
    Label* lblNumberofCPU;
    Label* lblNumberofCPUValue;
    Label* lblTotalMemory;
    Label* lblTotalMemoryValue;
    Label* lblAvailableMemory;
    Label* lblAvailableMemoryValue;
    Label* lblAllocatedMemory;
    Label* lblAllocatedMemoryValue;
    Label* lblDisplayMode;
    Label* lblDisplayModeValue;
    Label* lblUserAdminRights;
    Label* lblUserAdminRightsValue;
    Label* lblFreeHDSpace;
    Label* lblFreeHDSpaceValue;
    TabSheet* tabPerfIndex;
    Panel* pnlWindowsPerfIndex;
    Shape* shpWindPerfIndex;
    TabSheet* tabAntiVirus;
    Panel* pnlAntiVirusMain;
    Shape* shpAntiVirus;
    GroupBox* grpAntiVirus;
    Panel* pnlAntiVirus;
    GroupBox* grpAntiSypware;
    Panel* pnlAntiSpyware;
    GroupBox* grpFirewall;
    Panel* pnlFirewall;
    Panel* pnlButton;
    Panel* btnReport;
    Panel* btnTestSpeed;
    Panel* btnClose;
    SaveFileRequest PCSaveDialog;

    // Fields. What the check run shares with start-up lives in `State`; the names below are the
    // window's own for its parts.
    CheckRunState State;
    std::string sPCToolLogFile;  // empty: the log is kept in memory only
    std::string& sSelectedDrive = State.sSelectedDrive;
    std::string sOrgDrive;  // the drive the shown results belong to
    int& iFinalPerc = State.iFinalPerc;
    int& iFreshTintarelFreeSpaceReqd = State.iFreshTintarelFreeSpaceReqd;
    int& iFreshDBFreeSpaceReqd = State.iFreshDBFreeSpaceReqd;
    int& iUpgradeTintarelFreeSpaceReqd = State.iUpgradeTintarelFreeSpaceReqd;
    int& iUpgradeDBFreeSpaceReqd = State.iUpgradeDBFreeSpaceReqd;
    // The parameter table: row i is entry i of each of the four lists.
    std::unique_ptr<TStringList>& stPCSpeedParameter = State.stPCSpeedParameter;
    std::unique_ptr<TStringList>& stPCSpeedParameterValue = State.stPCSpeedParameterValue;
    std::unique_ptr<TStringList>& stPCSpeedPVSName = State.stPCSpeedPVSName;
    std::unique_ptr<TStringList>& stPCSpeedPercentageValue = State.stPCSpeedPercentageValue;
    // The Windows index table; empty means no index.
    std::unique_ptr<TStringList>& stWindowsListName = State.stWindowsListName;
    std::unique_ptr<TStringList>& stWindowsListValue = State.stWindowsListValue;
    std::shared_ptr<TQvXMLBrowser>& RangePVS = State.RangePVS;  // the settings document

    // Handlers.
    void FormShow();
    void FormClose();
    void btnCloseClick();
    void btnTestSpeedClick();
    void EnableTestControls(bool enabled);
    void btnReportClick();
    // Writes the workbook of the report to FileName; raises on failure.
    void CreateXLSXReport(const std::string& FileName);
    // What the report holds: start-up's findings and the last run's outcome.
    ReportSource ReportSourceNow();
    // The workbook writer of the report; tests hand in one that fails.
    virtual std::unique_ptr<ReportExporter> MakeReportExporter(const std::string& scratchFolder);
    void cmbTintarelDriveCloseUp();
    void cmbTintarelDriveKeyDown(WPARAM key);
    void memWriteFileChange() {}
    // The last run's outcome until the result is cleared.
    const std::optional<CheckOutcome>& Outcome() const { return outcome_; }
    void ShowOutcome(const CheckOutcome& outcome);

    // Run log.
    void StartLog();
    void WriteLog(std::string_view text);
    const RunLog& Log() const { return log_; }

    // Start-up's queries, each shown on its own tab, and the clearing of a result.
    virtual SystemInformation QuerySystemInformation();
    virtual PerformanceIndex QueryPerformanceIndex(const TOS& os);
    virtual SecurityFindings QuerySecurityProducts();
    void ShowSystemInformation(const SystemInformation& info);
    void ShowPerformanceIndex(const PerformanceIndex& index);
    void ShowSecurityProducts(const SecurityFindings& security);
    virtual void ClearTestResult();
    // Creates the settings document and opens the file with it; raises when it cannot.
    virtual std::shared_ptr<TQvXMLBrowser> OpenSettingsFile(const std::string& fileName);
    // Where the three information tabs ask the system; tests hand in fakes.
    virtual std::unique_ptr<PcSystem> MakePcSystem();
    virtual std::unique_ptr<AssessmentStore> MakeAssessmentStore();
    virtual std::unique_ptr<SecurityCentre> MakeSecurityCentre();

    UserInterface& UI() { return ui_; }

    // What the check run asks of this PC; tests hand in their own.
    virtual std::unique_ptr<InstallationMarker> InstallationMarkerOfPC();
    virtual DiskTestSystem& DiskSystem();
    virtual TestClock& Clock();
    virtual TOS OperatingSystem();

private:
    void CreateHeaderAndButtons();
    void CreateSpeedResultPage();
    void CreateSysInfoPage();
    void CreatePerfIndexPage();
    void CreateAntiVirusPage();
    void AddSysInfoRow(int top, const std::string& name, const std::string& caption, Label*& label, Label*& value);
    Picture& AddFace(const std::string& name, const wchar_t* resource);
    Panel& AddButton(const std::string& name, const std::string& caption, const Bounds& bounds);
    GroupBox& AddGroup(const std::string& name,
                       const std::string& caption,
                       const Bounds& bounds,
                       const std::string& panelName,
                       Panel*& panel);
    void RunFormShowSteps();
    // Runs a handler that may process window messages before it returns; a close asked for
    // meanwhile is carried out after it.
    template <class Handler>
    void RunHandler(Handler&& handler);

    UserInterface& ui_;
    RunLogSystem& logSystem_;
    RunLog log_;
    bool closed_ = false;
    int handlersRunning_ = 0;
    bool closePostponed_ = false;
    std::optional<CheckOutcome> outcome_;
};

}  // namespace rigmeter
