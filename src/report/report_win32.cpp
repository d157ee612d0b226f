// "GENERATE REPORT": the main window's state copied into a workbook where the user chooses.
#include <windows.h>

#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "pcinfo/pc_system.h"
#include "pcinfo/system_info.h"
#include "report/report.h"
#include "report/save_report.h"
#include "support/folders.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// Today in the user's short date format.
std::string ShortDateToday() {
    wchar_t buffer[128];
    // GetDateFormatEx returns the characters written including the terminating null, or 0 on
    // failure; a result of 0 or 1 gives an empty string, otherwise the null is dropped, so 9 for a
    // date of eight characters yields those eight.
    const int length =
        GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, 128, nullptr);
    return length > 1 ? Utf8(std::wstring_view(buffer, static_cast<std::size_t>(length - 1))) : "";
}

// The captions of the labels on a panel, in their order on the panel.
std::vector<std::string> LabelCaptions(const Container& panel) {
    std::vector<std::string> captions;
    // The dynamic_cast skips children that are not Label, so other controls on the panel add no
    // caption.
    for (const auto& child : panel.Children())
        if (const auto* label = dynamic_cast<const Label*>(child.get())) captions.push_back(label->Caption());
    return captions;
}

}  // namespace

// Fills the report from the controls as they stand now, except the fixed drives, which are asked
// from the system at this moment.
ReportSource TfrmSpeedTest::ReportSourceNow() {
    ReportSource source;
    source.computerName = LocalComputerName();
    source.dateText = ShortDateToday();
    source.resultCaption = lblResult->Caption();
    source.finalPercentage = iFinalPerc;
    source.parameters = *stPCSpeedParameter;
    source.parameterValues = *stPCSpeedParameterValue;
    source.percentages = *stPCSpeedPercentageValue;
    // Row i of this table fills systemInformation[i] with the caption of the name label and of its
    // value label, so the order here is the order in the report.
    const Label* pairs[][2] = {{lblOperatingSystem, lblOperatingSystemValue},
                               {lblOSLanguage, lblOSLanguageValue},
                               {lblCPUSpeed, lblCPUSpeedValue},
                               {lblNumberofCPU, lblNumberofCPUValue},
                               {lblTotalMemory, lblTotalMemoryValue},
                               {lblAvailableMemory, lblAvailableMemoryValue},
                               {lblAllocatedMemory, lblAllocatedMemoryValue},
                               {lblDisplayMode, lblDisplayModeValue},
                               {lblUserAdminRights, lblUserAdminRightsValue}};
    for (std::size_t i = 0; i < source.systemInformation.size(); ++i)
        source.systemInformation[i] = {pairs[i][0]->Caption(), pairs[i][1]->Caption()};
    source.freeHardDiskSpaceCaption = lblFreeHDSpace->Caption();
    for (const FixedDrive& drive : QueryFixedDrives(*MakePcSystem()))
        source.fixedDrives.push_back({drive.letter, drive.freeBytesForUser});
    // The panel's visibility is recorded on its own because its label captions below are collected
    // whether it is shown or not.
    source.performanceIndexPanelVisible = pnlWindowsPerfIndex->Visible();
    source.performanceIndexLabels = LabelCaptions(*pnlWindowsPerfIndex);
    source.antiVirus = LabelCaptions(*pnlAntiVirus);
    source.antiSpyware = LabelCaptions(*pnlAntiSpyware);
    source.firewall = LabelCaptions(*pnlFirewall);
    return source;
}

void TfrmSpeedTest::CreateXLSXReport(const std::string& FileName) {
    WriteLog("CreateXLSXReport");
    // The factory goes through MakeReportExporter, so the writer is chosen by that member and not
    // here.
    SaveReportWorkbook(FileName, ReportSourceNow(),
                       [this](const std::string& scratchFolder) { return MakeReportExporter(scratchFolder); });
}

std::unique_ptr<ReportExporter> TfrmSpeedTest::MakeReportExporter(const std::string& scratchFolder) {
    return MakeXlsxExporter(scratchFolder);
}

void TfrmSpeedTest::btnReportClick() {
    try {
        WriteLog("btnReportClick");
        HourglassCursor hourglass(UI());
        PCSaveDialog.initialFileName = "Speed test report for " + LocalComputerName();
        // A cancelled dialog gives no name, and then nothing is written.
        if (const std::optional<std::string> chosen = UI().AskSaveFileName(PCSaveDialog)) CreateXLSXReport(*chosen);
    } catch (const std::exception& e) {
        // Any std::exception from the dialog or the save is logged and shown to the user instead
        // of leaving the click handler.
        WriteLog(std::string("   ") + e.what());
        ShowErrorDialog(LoadLocalizedText(sCouldNotPrintReport) + " : " + e.what() + "\r\n" +
                            LoadLocalizedText(sPleaseGenerateTrace),
                        "Rigmeter");
    }
}

}  // namespace rigmeter
