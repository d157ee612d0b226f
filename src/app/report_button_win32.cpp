// "GENERATE REPORT": what start-up and the last run found, written into a workbook where the
// user chooses.
#include <windows.h>

#include "app/main_form.h"
#include "errors/error_dialog.h"
#include "pcinfo/pc_system.h"
#include "report/report.h"
#include "report/report_source.h"
#include "report/save_report.h"
#include "support/folders.h"
#include "support/localized.h"
#include "support/prj_const.h"
#include "support/program.h"
#include "support/win32_text.h"

namespace rigmeter {

// Built anew on each call, so the report holds the computer name and today's date, start-up's
// findings and rows from State, and outcome_, which stays empty while no run outcome is kept.
ReportSource TfrmSpeedTest::ReportSourceNow() {
    return MakeReportSource({LocalComputerName(), ShortDateToday()}, State.findings, State.Rows(), outcome_);
}

void TfrmSpeedTest::CreateXLSXReport(const std::string& FileName) {
    WriteLog("CreateXLSXReport");
    // The factory goes through the virtual MakeReportExporter, so tests can hand in an exporter
    // that fails.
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
        // Cancelling the save dialog gives no name, so nothing is written; the suggested name is
        // set again on each click.
        if (const std::optional<std::string> chosen = UI().AskSaveFileName(PCSaveDialog)) CreateXLSXReport(*chosen);
    } catch (const std::exception& e) {
        // A failure from asking for the name or writing the workbook ends here: it is logged, then
        // shown with the request for a trace.
        WriteLog(std::string("   ") + e.what());
        ShowErrorDialog(LoadLocalizedText(sCouldNotPrintReport) + " : " + e.what() + "\r\n" +
                            LoadLocalizedText(sPleaseGenerateTrace),
                        "Rigmeter");
    }
}

}  // namespace rigmeter
