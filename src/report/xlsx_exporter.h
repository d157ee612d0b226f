// The report's spreadsheet writer over libxlsxwriter.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "report/exporter.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace rigmeter {

class XlsxExporter final : public ReportExporter {
public:
    // The library keeps its own temporary files in `scratchFolder`, which must be a path that
    // the C runtime can open (on Windows: ASCII, the short form of a folder).
    explicit XlsxExporter(std::string scratchFolder);
    ~XlsxExporter() override;
    XlsxExporter(const XlsxExporter&) = delete;
    XlsxExporter& operator=(const XlsxExporter&) = delete;

    void BeginDoc(const std::string& fileName) override;
    void SetFont(int points, bool bold) override;
    void TextOut(int row, int column, const std::string& text, CellAlignment alignment, CellType type) override;
    void SetColumnWidth(int column, double width) override;
    void AddSheet(const std::string& name) override;
    void EndDoc() override;

private:
    lxw_format* FormatFor(CellAlignment alignment);
    void Discard();

    std::string scratchFolder_;
    std::string target_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    int points_ = 8;
    bool bold_ = false;
    std::map<std::tuple<int, bool, CellAlignment>, lxw_format*> formats_;  // owned by the workbook
};

}  // namespace rigmeter
