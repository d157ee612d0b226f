// What the report needs of a spreadsheet writer: text placed into cells by row and column, with
// the current font, an alignment and a cell type, and column widths.
#pragma once

#include <string>

namespace rigmeter {

enum class CellAlignment { Left, Right };
enum class CellType { Text, Integer };

class ReportExporter {
public:
    virtual ~ReportExporter() = default;
    // Starts a new workbook that End() writes to `fileName`.
    virtual void BeginDoc(const std::string& fileName) = 0;
    // The font of the text placed after this call.
    virtual void SetFont(int points, bool bold) = 0;
    // Rows and columns count from 0.
    virtual void TextOut(int row, int column, const std::string& text, CellAlignment alignment, CellType type) = 0;
    virtual void SetColumnWidth(int column, double width) = 0;
    // Starts the next sheet, after those already there: the cells and widths that follow go to it.
    virtual void AddSheet(const std::string& name) = 0;
    // Writes and closes the file; raises when it cannot.
    virtual void EndDoc() = 0;
};

}  // namespace rigmeter
