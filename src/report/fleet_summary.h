// The fleet summary: the JSON results of rigmeter-cli from many PCs as one table, the least fit
// PC first, written as a workbook or as CSV. Result files come from many hands: the reader takes
// only the fields it knows, and every text it keeps fits a sheet's cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace rigmeter {

// A result file larger than this is not read: a result of rigmeter-cli is a few KB.
inline constexpr std::size_t kMaxResultFileBytes = 1024 * 1024;
// A result with more parameters than this is not taken: rigmeter-cli writes about ten.
inline constexpr std::size_t kMaxResultParameters = 1000;
// A sheet's limits: characters of a cell (UTF-16 code units), columns, rows.
inline constexpr std::size_t kMaxCellText = 32767;
inline constexpr std::size_t kMaxSheetColumns = 16384;
inline constexpr std::size_t kMaxSheetRows = 1048576;

struct FleetParameter {
    std::string name;
    std::string value;
    std::optional<double> percentage;
};

// What the summary takes from one result.
struct FleetResult {
    std::string computer;
    std::optional<std::int64_t> started;  // the run's start, seconds since 1970 (UTC)
    std::string windows;
    std::string memory;
    std::string drive;
    std::vector<FleetParameter> parameters;
    std::optional<int> rating;
    std::optional<int> verdict;  // the Result number
    std::string verdictText;
    std::string lift;  // what would reach the next verdict: the advice's first remedy ("rigmeter/2")
};

// Reads one result file's text, of either schema ("rigmeter/1" has no advice). A text that is not
// JSON, not a result of this program (another `schema`), nested deeper than a result is, with a
// rating or percentage outside 0 to 100, a verdict number below 1 or more than
// kMaxResultParameters parameters gives nothing and the reason. Texts lose their control
// characters and are cut to kMaxCellText.
std::optional<FleetResult> ReadFleetResult(const std::string& json, std::string& reason);

// "2026-12-12T19:52:22Z" as seconds since 1970; nothing for any other form or a date that does not exist.
std::optional<std::int64_t> ParseUtcText(const std::string& text);

// The latest result of each computer (names compared without regard to ASCII case): the later
// start wins, a result with a start wins over one without, and of two alike the later in the
// list. Results without a computer name are all kept. The kept ones stay in their order.
std::vector<FleetResult> LatestPerComputer(std::vector<FleetResult> results);

// One cell of the table: a number where the value is one, text otherwise.
struct FleetCell {
    std::string text;
    std::optional<double> number;
};

// One row: the cells it has, by rising column; a column it lacks is empty.
struct FleetRow {
    std::vector<std::pair<std::size_t, FleetCell>> cells;
    std::optional<int> verdict;  // the Result number, for the colour of the verdict cell
    // The cell in `column`; an empty one when the row has none there.
    const FleetCell& At(std::size_t column) const;
};

struct FleetTable {
    std::vector<std::string> header;
    std::vector<FleetRow> rows;
    std::size_t verdictColumn = 0;
    std::size_t leftOutNames = 0;  // parameter names beyond the sheet's columns
    std::size_t leftOutRows = 0;   // results beyond the sheet's rows (the fittest)
};

// The local calendar time of a moment (seconds since 1970); the program passes this machine's
// time zone. A time whose fields are out of range (-1 from a failed conversion) shows as UTC.
using LocalTimeOf = std::function<std::tm(std::int64_t)>;

// The table of the results: computer, date, Windows, memory, drive, each parameter's value and
// percentage (every parameter any result has, in the order first met), rating, verdict and what
// would lift it (after the verdict it explains, and as the longest text, last). The
// least fit first: results without a verdict, then by verdict and rating, rising. When the
// parameter names need more columns than a sheet has, the names most results share are kept.
// Rows beyond a sheet's last row are left out.
FleetTable BuildFleetTable(std::vector<FleetResult> results, const LocalTimeOf& localTime);

struct CsvOptions {
    char separator = ',';         // ";" for locales whose decimal separator is a comma
    char decimalSeparator = '.';  // of the number cells
    bool byteOrderMark = true;    // so that spreadsheet programs read the letters right
};

// The table as CSV: UTF-8, CR LF, fields quoted where they hold a separator or quote. No cell
// holds a control character or a line break, and one that would read as a formula starts with an
// apostrophe.
void WriteFleetCsv(const FleetTable& table, std::ostream& out, const CsvOptions& options = {});

// The table as a workbook of one sheet: bold, frozen header, an autofilter, columns as wide as
// their content, verdict cells coloured like the faces. The library keeps its temporary files in
// `scratchFolder`. Raises Exception when the workbook cannot be written.
void WriteFleetWorkbook(const FleetTable& table, const std::string& path, const std::string& scratchFolder);

}  // namespace rigmeter
