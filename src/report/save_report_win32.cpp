/*
 * Connects the libxlsxwriter exporter to the replace-on-success save: each time SaveFileReplacing
 * runs the callback, a new exporter writes the report to the given write path and keeps its
 * temporary files in the given scratch folder.
 */
#include "report/save_report.h"
// Before <windows.h>, whose TextOut macro would rename the exporter's method.
#include "report/xlsx_exporter.h"

namespace rigmeter {

std::unique_ptr<ReportExporter> MakeXlsxExporter(const std::string& scratchFolder) {
    return std::make_unique<XlsxExporter>(scratchFolder);
}

void SaveReportWorkbook(const std::string& target,
                        const ReportSource& source,
                        const ReportExporterFactory& makeExporter) {
    SaveFileReplacing(target, [&](const std::string& writePath, const std::string& scratchFolder) {
        const std::unique_ptr<ReportExporter> exporter = makeExporter(scratchFolder);
        CreateXLSXReport(writePath, source, *exporter);
    });
}

}  // namespace rigmeter
