// The fleet summary: the JSON results of rigmeter-cli from many PCs as one table, the least fit
// PC first, written as a workbook or as CSV.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rigmeter {

struct FleetParameter {
    std::string name;
    std::string value;
    std::optional<double> percentage;
};

// What the summary takes from one result.
struct FleetResult {
    std::string computer;
    std::optional<std::time_t> started;  // the run's start, UTC
    std::string windows;
    std::string memory;
    std::string drive;
    std::vector<FleetParameter> parameters;
    std::optional<int> rating;
    std::optional<int> verdict;  // the Result number
    std::string verdictText;
};

// Reads one result file's text. A text that is not JSON, or not a result of this program (another
// `schema`), gives nothing and the reason.
std::optional<FleetResult> ReadFleetResult(const std::string& json, std::string& reason);

// One cell of the table: a number where the value is one, text otherwise.
struct FleetCell {
    std::string text;
    std::optional<double> number;
};

struct FleetTable {
    std::vector<std::string> header;
    std::vector<std::vector<FleetCell>> rows;
    std::vector<std::optional<int>> verdicts;  // per row, for the colour of its verdict cell
    std::size_t verdictColumn = 0;
};

// The local calendar time of a moment; the program passes this machine's time zone.
using LocalTimeOf = std::function<std::tm(std::time_t)>;

// The table of the results: computer, date, Windows, memory, drive, each parameter's value and
// percentage (every parameter any result has, in the order first met), rating and verdict. The
// least fit first: results without a verdict, then by verdict and rating, rising.
FleetTable BuildFleetTable(std::vector<FleetResult> results, const LocalTimeOf& localTime);

// The table as CSV: UTF-8 with a byte-order mark (so that spreadsheet programs read its letters
// right), CR LF, fields quoted where they hold a separator, quote or line break.
void WriteFleetCsv(const FleetTable& table, std::ostream& out);

// The table as a workbook of one sheet: bold, frozen header, an autofilter, columns as wide as
// their content, verdict cells coloured like the faces. The library keeps its temporary files in
// `scratchFolder`. Raises Exception when the workbook cannot be written.
void WriteFleetWorkbook(const FleetTable& table, const std::string& path, const std::string& scratchFolder);

}  // namespace rigmeter
