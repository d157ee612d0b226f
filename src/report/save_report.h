// Saving the report's workbook so that a failure never costs the user the file already there.
// Windows only; the console tool saves its workbook through the same function.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "report/exporter.h"
#include "report/report.h"
#include "support/save_file.h"

namespace rigmeter {

// Makes the spreadsheet writer; it keeps its own temporary files in `scratchFolder`.
using ReportExporterFactory = std::function<std::unique_ptr<ReportExporter>(const std::string& scratchFolder)>;

// The workbook writer of the shipped program.
std::unique_ptr<ReportExporter> MakeXlsxExporter(const std::string& scratchFolder);

// Writes the workbook of `source` to `target`. The new workbook is written beside the target
// under a temporary name and replaces the target only once it is complete. On any failure the
// temporary file is removed, the old target is left as it was, and an EqvInOutError carries
// the system's own reason (in use, access denied, disk full).
void SaveReportWorkbook(const std::string& target,
                        const ReportSource& source,
                        const ReportExporterFactory& makeExporter = MakeXlsxExporter);

}  // namespace rigmeter
