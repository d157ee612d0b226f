/*
 * Writes a FleetTable as a workbook of one sheet through libxlsxwriter. WriteFleetWorkbook opens
 * the workbook with its temporary files in the scratch folder, and FleetSheet makes the formats
 * and then writes the header into sheet row 0 and table row r into sheet row r + 1, keeping the
 * widest text of each column as it goes. Column widths, the frozen pane and the autofilter are set
 * last, once every cell is known. The workbook is closed even when writing a cell throws, and a
 * failing close raises Exception.
 */
#include <xlsxwriter.h>

#include <algorithm>

#include "report/fleet_summary.h"
#include "support/errors.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

// The faces' colours, from "not ok" to "excellent".
constexpr lxw_color_t kVerdictColours[] = {0xE2403A, 0xF39A2B, 0xF5D33B, 0x9AD35A, 0x3FAE49};

// Characters on the screen of a cell's text, for the column width (UTF-8 lead bytes only).
double DisplayWidth(const std::string& text) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes, counts
    // as one character.
    std::size_t characters = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++characters;
    return static_cast<double>(characters);
}

class FleetSheet {
public:
    FleetSheet(lxw_workbook* workbook, const FleetTable& table) : table_(table) {
        sheet_ = workbook_add_worksheet(workbook, "Fleet");
        header_ = workbook_add_format(workbook);
        format_set_bold(header_);
        format_set_bottom(header_, LXW_BORDER_THIN);
        // One format for each verdict 1 to 5, stored at index verdict - 1 and filled solid with
        // the matching entry of kVerdictColours.
        for (int i = 0; i < 5; ++i) {
            verdict_[i] = workbook_add_format(workbook);
            format_set_bg_color(verdict_[i], kVerdictColours[i]);
            format_set_pattern(verdict_[i], LXW_PATTERN_SOLID);
        }
        // One width per header column; Put indexes this by a cell's column, so every cell's column
        // is taken to lie below the header's size.
        widths_.assign(table.header.size(), 0);
    }

    void Write() {
        // Header text counts 1.15 times its characters, for the bold font.
        for (std::size_t c = 0; c < table_.header.size(); ++c) Put(0, c, {table_.header[c], {}}, header_, 1.15);
        for (std::size_t r = 0; r < table_.rows.size(); ++r) {
            const FleetRow& row = table_.rows[r];
            const auto sheetRow = static_cast<lxw_row_t>(r + 1);
            // Only the cells a row has are written; the columns it lacks stay unwritten.
            for (const auto& [column, cell] : row.cells) Put(sheetRow, column, cell, FormatOf(row, column), 1.0);
            // An empty verdict cell still shows its colour.
            if (row.At(table_.verdictColumn).text.empty() && FormatOf(row, table_.verdictColumn))
                Put(sheetRow, table_.verdictColumn, {}, FormatOf(row, table_.verdictColumn), 1.0);
        }
        // Width is the widest text plus 2, capped at 80: a 6-character header gives 6 × 1.15 + 2 =
        // 8.9, and a 100-character remedy gives 80.
        for (std::size_t c = 0; c < widths_.size(); ++c)
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::min(widths_[c] + 2.0, 80.0), nullptr);
        worksheet_freeze_panes(sheet_, 1, 0);
        // The filter spans the header row down to sheet row rows.size(), which is the last data
        // row because data starts at row 1.
        if (!table_.header.empty())
            worksheet_autofilter(sheet_, 0, 0, static_cast<lxw_row_t>(table_.rows.size()),
                                 static_cast<lxw_col_t>(table_.header.size() - 1));
    }

private:
    lxw_format* FormatOf(const FleetRow& row, std::size_t column) const {
        const std::optional<int>& verdict = row.verdict;
        // Only the verdict column gets a format, and only for verdicts 1 to 5; verdict 3, for
        // instance, gives verdict_[2].
        if (column != table_.verdictColumn || !verdict || *verdict < 1 || *verdict > 5) return nullptr;
        return verdict_[*verdict - 1];
    }

    void Put(lxw_row_t row, std::size_t column, const FleetCell& cell, lxw_format* format, double widthFactor) {
        const auto col = static_cast<lxw_col_t>(column);
        lxw_error result;
        // A number goes first; empty text that has a format is written blank so that its colour
        // still shows.
        if (cell.number)
            result = worksheet_write_number(sheet_, row, col, *cell.number, format);
        else if (cell.text.empty() && format)
            result = worksheet_write_blank(sheet_, row, col, format);
        else
            result = worksheet_write_string(sheet_, row, col, cell.text.c_str(), format);
        // LXW_ERROR_NULL_PARAMETER_IGNORED is passed over as success here.
        if (result != LXW_NO_ERROR && result != LXW_ERROR_NULL_PARAMETER_IGNORED)
            throw Exception(std::string("Cannot write the fleet workbook: ") + lxw_strerror(result));
        // Number cells widen their column by their text as well.
        widths_[column] = std::max(widths_[column], DisplayWidth(cell.text) * widthFactor);
    }

    const FleetTable& table_;
    lxw_worksheet* sheet_;
    lxw_format* header_;
    lxw_format* verdict_[5];
    std::vector<double> widths_;
};

}  // namespace

void WriteFleetWorkbook(const FleetTable& table, const std::string& path, const std::string& scratchFolder) {
    lxw_workbook_options options{};
    // Keeps the whole sheet in memory rather than having the library flush rows as they are
    // written.
    options.constant_memory = LXW_FALSE;
    // An empty folder leaves tmpdir null, which is the library's default; scratchFolder outlives
    // workbook_close, so the pointer stays valid.
    options.tmpdir = scratchFolder.empty() ? nullptr : const_cast<char*>(scratchFolder.c_str());
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (!workbook) throw Exception("Cannot create the fleet workbook " + path);
    FleetSheet sheet(workbook, table);
    try {
        sheet.Write();
    } catch (...) {
        workbook_close(workbook);
        throw;
    }
    // workbook_close assembles and writes the file, so errors such as an unwritable path show up
    // here.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR)
        throw Exception("Cannot write the fleet workbook " + path + ": " + lxw_strerror(result));
}

}  // namespace rigmeter
