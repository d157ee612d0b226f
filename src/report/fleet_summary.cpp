/*
 * Reads result files of rigmeter-cli and lays them out as one sheet of a fleet summary.
 * ReadFleetResult streams a JSON text through ResultReader, which tracks its nesting on a stack of
 * places. The reader keeps only the computer, date, Windows, memory, drive, parameters, rating,
 * verdict and first remedy, and refuses files that break a limit or lack a known schema.
 * LatestPerComputer keeps one result per computer name. BuildFleetTable sorts, caps rows and
 * parameter columns, and builds sparse rows in ascending column order, which WriteFleetCsv then
 * writes out as CSV.
 */
#include "report/fleet_summary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "support/local_time.h"
#include "support/safe_text.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

using Json = nlohmann::json;

// A result is three levels deep; anything much deeper is no result of this program.
constexpr std::size_t kMaxResultDepth = 32;
// Five columns before the parameters, rating, verdict and what would lift it after them, two
// columns per parameter.
constexpr std::size_t kMaxParameterNames = (kMaxSheetColumns - 8) / 2;

// Values are flattened to one line and cut to the sheet's cell limit, counted in UTF-16 units.
std::string CellText(const std::string& text) { return CutToUtf16Units(OneLineText(text), kMaxCellText); }

// A number of the JSON text with the text it was written as.
struct JsonNumber {
    double value;
    // True for integer tokens and for floats with no fraction, so 85.0 is a whole rating but 85.5
    // is not.
    bool whole;
    // The number as written in the JSON, quoted in refusal messages.
    std::string text;
};

// Where the reader is in a result: which object or array holds the next value.
enum class Place { Top, Os, Verdict, System, SystemItem, Parameters, Parameter, Advice, Remedies, Remedy, Other };

// Reads a result's text once, keeping only the fields the summary shows. Stops at the first value
// that makes the file unfit to summarise, with the reason.
class ResultReader final : public nlohmann::json_sax<Json> {
public:
    FleetResult result;
    // Raw fields that ReadFleetResult checks or combines after parsing: the schema, the start-time
    // text and both Windows names.
    std::string schema;
    std::string startedText;
    std::string windowsName, windowsDescription;
    // Set only when the top-level value is an object; an array or scalar result therefore fails
    // the schema check.
    bool isObject = false;
    // Non-empty when the reader stopped parsing on purpose; it holds the reason that is reported.
    std::string refusal;

    bool null() override {
        // An explicit null clears whatever an earlier field with the same key set, which keeps the
        // rule that the last value counts.
        if (Here(Place::Top, "rating")) result.rating.reset();
        if (Here(Place::Top, "verdict")) {
            result.verdict.reset();
            result.verdictText.clear();
        }
        if (Here(Place::Parameter, "percentage")) parameter_.percentage.reset();
        if (Here(Place::Top, "advice") || Here(Place::Advice, "remedies")) result.lift.clear();
        return true;
    }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t value) override {
        return Number({static_cast<double>(value), true, std::to_string(value)});
    }
    bool number_unsigned(number_unsigned_t value) override {
        return Number({static_cast<double>(value), true, std::to_string(value)});
    }
    bool number_float(number_float_t value, const string_t& text) override {
        return Number({value, std::isfinite(value) && value == std::trunc(value), text});
    }
    bool string(string_t& text) override {
        // A top-level string has no enclosing place and is ignored.
        if (places_.empty()) return true;
        switch (places_.back()) {
            case Place::Top:
                if (key_ == "schema") schema = text;
                if (key_ == "computer") result.computer = CellText(text);
                // Cut to 64 characters; ParseUtcText accepts only 20-character texts anyway.
                if (key_ == "startedUtc") startedText = text.substr(0, 64);
                if (key_ == "drive") result.drive = CellText(text);
                break;
            case Place::Os:
                if (key_ == "name") windowsName = CellText(text);
                if (key_ == "description") windowsDescription = CellText(text);
                break;
            case Place::Verdict:
                if (key_ == "text") result.verdictText = CellText(text);
                break;
            case Place::SystemItem:
                if (key_ == "name") itemName_ = text.substr(0, 64);
                if (key_ == "value") itemValue_ = CellText(text);
                break;
            case Place::Parameter:
                if (key_ == "name") parameter_.name = CellText(text);
                if (key_ == "value") parameter_.value = CellText(text);
                break;
            case Place::Remedy:
                // Only the first remedy of the advice becomes the lift text; remedies_ counts the
                // remedies already closed.
                if (key_ == "text" && remedies_ == 0) result.lift = CellText(text);
                break;
            default:
                break;
        }
        return true;
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        if (places_.empty()) isObject = true;
        // The outermost object is Top; nested ones are classified by the key that precedes them.
        return Enter(places_.empty() ? Place::Top : Inner(true));
    }
    bool key(string_t& name) override {
        // The latest key stays current until the next one arrives, so Here and Inner can tell
        // which field a value or container belongs to.
        key_ = name;
        return true;
    }
    bool end_object() override {
        const Place left = Leave();
        // A parameter is kept only when its object closes, after all its fields have been read;
        // the cap is checked before another one is added.
        if (left == Place::Parameter) {
            if (result.parameters.size() == kMaxResultParameters) {
                refusal = "more than " + std::to_string(kMaxResultParameters) + " parameters";
                return false;
            }
            result.parameters.push_back(std::move(parameter_));
        }
        // Only the first system item named "Total memory" supplies the memory text.
        if (left == Place::SystemItem && !memoryFound_ && itemName_ == "Total memory") {
            result.memory = itemValue_;
            memoryFound_ = true;
        }
        if (left == Place::Remedy) ++remedies_;
        return true;
    }
    // A top-level array is marked Other, so nothing inside it is kept.
    bool start_array(std::size_t) override { return Enter(places_.empty() ? Place::Other : Inner(false)); }
    bool end_array() override {
        Leave();
        return true;
    }
    // Returning false on a syntax error makes sax_parse return false, which leads to the "not
    // readable JSON" reason.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Here(Place place, const char* key) const { return !places_.empty() && places_.back() == place && key_ == key; }

    // What the object or array that starts now holds.
    Place Inner(bool object) const {
        // Called only while a place is on the stack. Named places are the os, verdict and advice
        // objects, the system and parameters arrays and their object elements, and the remedies
        // array under advice with its objects. Everything else is Other, and no handler reads what
        // Other holds.
        switch (places_.back()) {
            case Place::Top:
                if (object && key_ == "os") return Place::Os;
                if (object && key_ == "verdict") return Place::Verdict;
                if (!object && key_ == "system") return Place::System;
                if (!object && key_ == "parameters") return Place::Parameters;
                if (object && key_ == "advice") return Place::Advice;
                return Place::Other;
            case Place::Advice:
                return !object && key_ == "remedies" ? Place::Remedies : Place::Other;
            case Place::Remedies:
                return object ? Place::Remedy : Place::Other;
            case Place::System:
                return object ? Place::SystemItem : Place::Other;
            case Place::Parameters:
                return object ? Place::Parameter : Place::Other;
            default:
                return Place::Other;
        }
    }

    bool Enter(Place place) {
        // The depth is checked before pushing, so at most 32 places are ever open and a 33rd
        // nested container refuses the file.
        if (places_.size() == kMaxResultDepth) {
            refusal = "nested deeper than " + std::to_string(kMaxResultDepth) + " levels";
            return false;
        }
        // A field given twice counts with its last value, as JSON readers take it.
        if (place == Place::Parameters) result.parameters.clear();
        if (place == Place::Parameter) parameter_ = {};
        if (place == Place::System) {
            result.memory.clear();
            memoryFound_ = false;
        }
        if (place == Place::SystemItem) itemName_.clear(), itemValue_.clear();
        if (place == Place::Verdict) result.verdict.reset(), result.verdictText.clear();
        // Restarting the advice or its remedies resets the lift and the remedy count, so the first
        // remedy of the last advice is the one that counts.
        if (place == Place::Advice || place == Place::Remedies) result.lift.clear(), remedies_ = 0;
        places_.push_back(place);
        return true;
    }

    Place Leave() {
        const Place left = places_.back();
        places_.pop_back();
        return left;
    }

    bool Refuse(const std::string& why) {
        refusal = why;
        return false;
    }

    bool Number(const JsonNumber& number) {
        // The rating and the percentages must lie within 0 to 100 inclusive; a value such as -1 or
        // 100.5 refuses the whole file.
        const bool percentageRange = number.value >= 0 && number.value <= 100;
        if (Here(Place::Top, "rating")) {
            if (!percentageRange) return Refuse("the rating " + number.text + " is outside 0 to 100");
            // A rating with a fraction passes the range check but is not stored.
            if (number.whole) result.rating = static_cast<int>(number.value);
        } else if (Here(Place::Parameter, "percentage")) {
            if (!percentageRange) return Refuse("a percentage " + number.text + " is outside 0 to 100");
            parameter_.percentage = number.value;
        } else if (Here(Place::Verdict, "index") && number.whole) {
            if (number.value < 1 || number.value > std::numeric_limits<int>::max())
                return Refuse("the verdict number " + number.text + " is no verdict");
            result.verdict = static_cast<int>(number.value);
        }
        return true;
    }

    // The open containers, innermost last; the stack is empty before the first value and again
    // after the last.
    std::vector<Place> places_;
    std::string key_;
    FleetParameter parameter_;
    // The name and value of the system item being read, matched when its object closes.
    std::string itemName_, itemValue_;
    bool memoryFound_ = false;
    std::size_t remedies_ = 0;  // of the advice, read so far
};

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Assumes IsDigits has already passed; "07" gives 7.
int DigitsValue(std::string_view text) {
    int value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
}

// A calendar time that a conversion could give: every field in its range.
bool IsCalendarTime(const std::tm& time) {
    // tm_year counts from 1900, so the first test allows any year from 0 on; seconds are not
    // checked.
    return time.tm_year >= -1900 && time.tm_mon >= 0 && time.tm_mon <= 11 && time.tm_mday >= 1 && time.tm_mday <= 31 &&
           time.tm_hour >= 0 && time.tm_hour <= 23 && time.tm_min >= 0 && time.tm_min <= 59;
}

std::string DateText(std::optional<std::int64_t> moment, const LocalTimeOf& localTime) {
    if (!moment) return {};
    std::tm local = localTime(*moment);
    // When the local conversion gives fields out of range, the time is shown in UTC with a " UTC"
    // suffix instead.
    const bool inLocalTime = IsCalendarTime(local);
    if (!inLocalTime) local = ToUtcTime(*moment);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d%s", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, inLocalTime ? "" : " UTC");
    return text;
}

// A value that reads wholly as a number (with "." as the decimal point) is kept as one, so the
// sheet can sort and filter it.
FleetCell CellOf(std::string text) {
    // Trailing blanks are ignored for the test but kept in the text that is shown.
    const std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    // A comma anywhere keeps the value as text, so "1,5" is not read as a number.
    if (!IsPlainNumber(trimmed) || trimmed.find(',') != std::string::npos) return {std::move(text), std::nullopt};
    const double number = SafeStrToFloat(trimmed);
    if (!std::isfinite(number)) return {std::move(text), std::nullopt};
    return {std::move(text), number};
}

FleetCell NumberCell(std::optional<double> number) {
    // A missing percentage gives an empty cell, which RowOf leaves out.
    if (!number) return {};
    return {FloatToFixedStr(0, 2, *number), number};
}

// Results without a verdict first (nothing could be decided for them), then the lowest verdict and
// rating; ties by computer name.
bool LessFit(const FleetResult& a, const FleetResult& b) {
    // false sorts before true, so results without a verdict come first. A missing rating counts as
    // -1, below any stored rating. Verdicts 3, none and 1 sort as none, 1, 3.
    const auto key = [](const FleetResult& r) {
        return std::make_tuple(r.verdict.has_value(), r.verdict.value_or(0), r.rating.value_or(-1),
                               std::cref(r.computer));
    };
    return key(a) < key(b);
}

// The parameter names of the results in the order first met, each with the number of results
// that have it. A name repeated within one result counts once.
struct ParameterNames {
    std::vector<std::string> names;
    std::vector<std::size_t> counts;
};

ParameterNames CollectNames(const std::vector<FleetResult>& results) {
    ParameterNames found;
    std::unordered_map<std::string, std::size_t> index;
    // For each name, the index of the last result that counted it; the maximum size_t means no
    // result has counted it yet.
    std::vector<std::size_t> lastResult;
    for (std::size_t r = 0; r < results.size(); ++r)
        for (const FleetParameter& parameter : results[r].parameters) {
            const auto [it, added] = index.try_emplace(parameter.name, found.names.size());
            if (added) {
                found.names.push_back(parameter.name);
                found.counts.push_back(0);
                lastResult.push_back(std::numeric_limits<std::size_t>::max());
            }
            // Counting only when the result index changes makes a name repeated within one result
            // count once.
            if (lastResult[it->second] != r) {
                lastResult[it->second] = r;
                ++found.counts[it->second];
            }
        }
    return found;
}

// The names that get columns, in the order first met: all, or those most results share.
std::vector<std::string> NamesThatFit(ParameterNames found) {
    if (found.names.size() <= kMaxParameterNames) return std::move(found.names);
    std::vector<std::size_t> order(found.names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting the indexes stably by count keeps first-met order among equal counts, and the kept
    // indexes are then sorted back into first-met order. With room for two names and counts a:1,
    // b:3, c:3, b and c are kept.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return found.counts[a] > found.counts[b]; });
    order.resize(kMaxParameterNames);
    std::sort(order.begin(), order.end());
    std::vector<std::string> kept;
    for (std::size_t i : order) kept.push_back(std::move(found.names[i]));
    return kept;
}

// Moves the texts out of `result`. Cells are added in ascending column order: columns 0 to 4, then
// the parameter pairs, then rating, verdict and lift. At and WriteFleetCsv rely on that order.
FleetRow RowOf(FleetResult& result,
               const std::unordered_map<std::string, std::size_t>& columns,
               const std::string& date,
               std::size_t verdictColumn) {
    FleetRow row;
    row.verdict = result.verdict;
    const auto add = [&](std::size_t column, FleetCell cell) {
        // A cell with neither text nor number is not stored at all.
        if (!cell.text.empty() || cell.number) row.cells.emplace_back(column, std::move(cell));
    };
    add(0, {std::move(result.computer), {}});
    add(1, {date, {}});
    add(2, {std::move(result.windows), {}});
    add(3, {std::move(result.memory), {}});
    add(4, {std::move(result.drive), {}});
    std::vector<std::pair<std::size_t, FleetCell>> parameters;
    for (FleetParameter& parameter : result.parameters) {
        const auto found = columns.find(parameter.name);
        // Parameters whose names got no column are dropped.
        if (found == columns.end()) continue;
        parameters.emplace_back(found->second, CellOf(std::move(parameter.value)));
        // The value goes to the name's column and its percentage to the next one.
        parameters.emplace_back(found->second + 1, NumberCell(parameter.percentage));
    }
    // A name given twice in one result: the first one counts.
    std::stable_sort(parameters.begin(), parameters.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // std::unique keeps the first of each run of equal columns, and stable_sort left those runs in
    // reading order.
    parameters.erase(std::unique(parameters.begin(), parameters.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     parameters.end());
    for (auto& [column, cell] : parameters) add(column, std::move(cell));
    // The rating sits just before the verdict column and is stored as a number, so a rating of 0
    // is still shown.
    if (result.rating) add(verdictColumn - 1, {std::to_string(*result.rating), *result.rating});
    add(verdictColumn, {std::move(result.verdictText), {}});
    add(verdictColumn + 1, {std::move(result.lift), {}});
    return row;
}

std::string CsvField(const FleetCell& cell, const CsvOptions& options) {
    std::string text = SpreadsheetCellText(cell.text);
    // Only number cells get their decimal point replaced: "12.50" becomes "12,50" when ',' is the
    // decimal separator.
    if (cell.number && options.decimalSeparator != '.')
        std::replace(text.begin(), text.end(), '.', options.decimalSeparator);
    // A field that holds the separator or a quote is quoted, with its inner quotes doubled: a"b
    // becomes "a""b".
    if (text.find(options.separator) == std::string::npos && text.find('"') == std::string::npos) return text;
    return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
}

}  // namespace

const FleetCell& FleetRow::At(std::size_t column) const {
    // Binary search over cells sorted by column; an absent column yields a shared empty cell.
    static const FleetCell empty;
    const auto found = std::lower_bound(cells.begin(), cells.end(), column,
                                        [](const auto& cell, std::size_t c) { return cell.first < c; });
    return found != cells.end() && found->first == column ? found->second : empty;
}

// Returns seconds since the Unix epoch of the system clock for the strict UTC form, or nothing for
// any other text.
std::optional<std::int64_t> ParseUtcText(const std::string& text) {
    // "YYYY-MM-DDTHH:MM:SSZ"
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const std::string_view all(text);
    for (std::size_t at : {0, 5, 8, 11, 14, 17})
        if (!IsDigits(all.substr(at, at == 0 ? 4 : 2))) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year(DigitsValue(all.substr(0, 4))),
                              month(static_cast<unsigned>(DigitsValue(all.substr(5, 2)))),
                              day(static_cast<unsigned>(DigitsValue(all.substr(8, 2))))};
    const int hour = DigitsValue(all.substr(11, 2)), minute = DigitsValue(all.substr(14, 2)),
              second = DigitsValue(all.substr(17, 2));
    // date.ok rejects a month of 13 or 30 February. A second of 60 is allowed and rolls into the
    // next minute.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const sys_seconds moment = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
    return moment.time_since_epoch().count();
}

std::optional<FleetResult> ReadFleetResult(const std::string& json, std::string& reason) {
    ResultReader reader;
    bool parsed = false;
    try {
        // A syntax failure ends as false through parse_error; an exception from the library is
        // handled the same way.
        parsed = Json::sax_parse(json, &reader);
    } catch (const std::exception&) {
        parsed = false;
    }
    // A refusal also makes sax_parse return false, so it is checked first to report its specific
    // reason.
    if (!reader.refusal.empty()) {
        reason = reader.refusal;
        return std::nullopt;
    }
    if (!parsed) {
        reason = "not readable JSON";
        return std::nullopt;
    }
    const bool first = reader.schema == "rigmeter/1";
    // A result must be a JSON object whose schema is one of the two known ones.
    if (!reader.isObject || (!first && reader.schema != "rigmeter/2")) {
        reason = "not a result of rigmeter-cli (its schema is neither \"rigmeter/1\" nor \"rigmeter/2\")";
        return std::nullopt;
    }
    FleetResult result = std::move(reader.result);
    if (first) result.lift.clear();  // the first schema has no advice
    result.started = ParseUtcText(reader.startedText);
    // The Windows cell prefers the name and falls back to the description.
    result.windows = reader.windowsName.empty() ? reader.windowsDescription : reader.windowsName;
    return result;
}

std::vector<FleetResult> LatestPerComputer(std::vector<FleetResult> results) {
    std::unordered_map<std::string, std::size_t> latest;
    std::vector<bool> kept(results.size(), true);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Results without a computer name are all kept and never merged.
        if (results[i].computer.empty()) continue;
        // Names are matched without regard to case, through UpperCase.
        const auto [it, added] = latest.try_emplace(UpperCase(results[i].computer), i);
        if (added) continue;
        const FleetResult& current = results[it->second];
        // The newcomer replaces the kept result when that result has no start time, or when both
        // have one and the newcomer's is equal or later. A newcomer without a start time loses to
        // a result that has one.
        const bool later = !current.started || (results[i].started && *results[i].started >= *current.started);
        const std::size_t loser = later ? it->second : i;
        kept[loser] = false;
        if (later) it->second = i;
    }
    // The surviving results keep their input order.
    std::vector<FleetResult> out;
    for (std::size_t i = 0; i < results.size(); ++i)
        if (kept[i]) out.push_back(std::move(results[i]));
    return out;
}

FleetTable BuildFleetTable(std::vector<FleetResult> results, const LocalTimeOf& localTime) {
    FleetTable table;
    // Sorting before the cap keeps the least fit results; one sheet row is taken by the header.
    std::stable_sort(results.begin(), results.end(), LessFit);
    if (results.size() > kMaxSheetRows - 1) {
        table.leftOutRows = results.size() - (kMaxSheetRows - 1);
        results.resize(kMaxSheetRows - 1);
    }
    // Names are collected only from the rows that stay.
    ParameterNames found = CollectNames(results);
    const std::size_t allNames = found.names.size();
    const std::vector<std::string> names = NamesThatFit(std::move(found));
    table.leftOutNames = allNames - names.size();

    table.header = {"Computer", "Date", "Windows", "Memory", "Drive"};
    std::unordered_map<std::string, std::size_t> columns;
    for (const std::string& name : names) {
        // Each name maps to its value column, and the percentage column follows it.
        columns.emplace(name, table.header.size());
        table.header.push_back(name);
        table.header.push_back(CutToUtf16Units(name + " %", kMaxCellText));
    }
    table.header.push_back("Rating");
    table.header.push_back("Verdict");
    // The rating sits at verdictColumn - 1 and the lift at verdictColumn + 1, matching where RowOf
    // places them.
    table.verdictColumn = table.header.size() - 1;
    table.header.push_back("What would lift it");

    table.rows.reserve(results.size());
    for (FleetResult& result : results)
        table.rows.push_back(RowOf(result, columns, DateText(result.started, localTime), table.verdictColumn));
    return table;
}

void WriteFleetCsv(const FleetTable& table, std::ostream& out, const CsvOptions& options) {
    // The UTF-8 byte-order mark, written only when asked for.
    if (options.byteOrderMark) out << "\xEF\xBB\xBF";
    for (std::size_t c = 0; c < table.header.size(); ++c)
        out << (c ? std::string(1, options.separator) : "") << CsvField({table.header[c], {}}, options);
    out << "\r\n";
    static const FleetCell empty;
    for (const FleetRow& row : table.rows) {
        auto next = row.cells.begin();
        for (std::size_t c = 0; c < table.header.size(); ++c) {
            while (next != row.cells.end() && next->first < c) ++next;
            const FleetCell& cell = next != row.cells.end() && next->first == c ? next->second : empty;
            if (c) out << options.separator;
            if (!cell.text.empty()) out << CsvField(cell, options);
        }
        out << "\r\n";
    }
}

}  // namespace rigmeter
