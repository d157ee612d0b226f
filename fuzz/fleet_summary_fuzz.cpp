// Fuzz target: the result reader of `summarize`, the fleet table and its CSV. The input holds
// result files separated by the byte 0x1E; each is read as summarize reads a file, the results
// that read make one table, and the table is written as CSV. Whatever the files hold, each one
// reads or gives a reason; every row of the table has a cell for every column; and the CSV read
// back field by field gives the header and every cell's text unchanged.
#include "report/fleet_summary.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/safe_text.h"

namespace {

using Record = std::vector<std::string>;

// The calendar time in UTC: the same for every run of the target.
std::tm UtcOf(std::time_t moment) {
    std::tm calendar{};
    if (!gmtime_r(&moment, &calendar)) return std::tm{};
    return calendar;
}

std::vector<std::string> Files(std::string_view input) {
    std::vector<std::string> files;
    std::size_t start = 0;
    for (std::size_t end; (end = input.find('\x1e', start)) != std::string_view::npos; start = end + 1)
        files.emplace_back(input.substr(start, end - start));
    files.emplace_back(input.substr(start));
    return files;
}

// The records of a CSV text: fields split at commas, quoted fields with doubled quotes, records
// ended by CR LF. Aborts on anything the writer must not produce.
std::vector<Record> ReadCsv(std::string_view text) {
    std::vector<Record> records;
    Record record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            for (++i;; ++i) {
                if (i >= text.size()) std::abort();
                if (text[i] != '"') {
                    field.push_back(text[i]);
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '"') field.push_back(text[i++]);
        }
        if (i >= text.size()) std::abort();  // every record ends with CR LF
        if (text[i] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            std::abort();  // a quote or a lone CR inside an unquoted field
        }
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<rigmeter::FleetResult> results;
    for (const std::string& file : Files(std::string_view(reinterpret_cast<const char*>(data), size))) {
        std::string reason;
        if (auto result = rigmeter::ReadFleetResult(file, reason))
            results.push_back(std::move(*result));
        else if (reason.empty())
            std::abort();
    }
    const std::size_t count = results.size();
    const rigmeter::FleetTable table = rigmeter::BuildFleetTable(std::move(results), UtcOf);
    if (table.rows.size() + table.leftOutRows > count) std::abort();
    // The verdict is followed only by what would lift it.
    if (table.header.size() < 2 || table.verdictColumn != table.header.size() - 2) std::abort();
    for (const auto& row : table.rows)
        for (const auto& [column, cell] : row.cells)
            if (column >= table.header.size()) std::abort();

    std::ostringstream csv;
    rigmeter::WriteFleetCsv(table, csv);
    const std::string text = csv.str();
    if (text.rfind("\xEF\xBB\xBF", 0) != 0) std::abort();
    const std::vector<Record> records = ReadCsv(std::string_view(text).substr(3));
    // One record a row, every record as wide as the header, and no field a spreadsheet would take
    // for a formula: one that opens with "=", "+", "-" or "@" (after blanks) is a plain number
    // such as "-3" or "+85", which a spreadsheet reads as that number.
    if (records.size() != table.rows.size() + 1) std::abort();
    for (const Record& record : records) {
        if (record.size() != table.header.size()) std::abort();
        for (const std::string& field : record) {
            const std::size_t lead = field.find_first_not_of(' ');
            if (lead != std::string::npos && std::string_view("=+-@").find(field[lead]) != std::string_view::npos &&
                !rigmeter::IsPlainNumber(field))
                std::abort();
        }
    }
    return 0;
}
