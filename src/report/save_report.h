// Saving the report's workbook so that a failure never costs the user the file already there.
// Windows only; the console tool saves its workbook through the same function.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "report/exporter.h"
#include "report/report.h"

namespace rigmeter {

// Makes the spreadsheet writer; it keeps its own temporary files in `scratchFolder`.
using ReportExporterFactory = std::function<std::unique_ptr<ReportExporter>(const std::string& scratchFolder)>;

// The workbook writer of the shipped program.
std::unique_ptr<ReportExporter> MakeXlsxExporter(const std::string& scratchFolder);

// Writes a file to `writePath`, a path the C runtime's narrow calls can open; a library that
// needs a folder of its own for temporary files gets `scratchFolder`, which they can open too.
using FileWriter = std::function<void(const std::string& writePath, const std::string& scratchFolder)>;

// Saves a file made by `write` as `target`: written beside the target under a temporary name and
// put in its place only once complete. On any failure the temporary file is removed, the old
// target is left as it was, and an EqvInOutError carries the system's own reason.
void SaveFileReplacing(const std::string& target, const FileWriter& write);

// Writes the workbook of `source` to `target`. The new workbook is written beside the target
// under a temporary name and replaces the target only once it is complete. On any failure the
// temporary file is removed, the old target is left as it was, and an EqvInOutError carries
// the system's own reason (in use, access denied, disk full).
void SaveReportWorkbook(const std::string& target,
                        const ReportSource& source,
                        const ReportExporterFactory& makeExporter = MakeXlsxExporter);

}  // namespace rigmeter
