#include "report/fleet_summary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "support/strings.h"

namespace rigmeter {

namespace {

using Json = nlohmann::json;

std::string TextAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<int> IntegerAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int>();
}

// "2026-12-12T19:52:22Z" as a moment; nothing for any other form.
std::optional<std::time_t> ParseUtc(const std::string& text) {
    int year, month, day, hour, minute, second;
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &zone) !=
            7 ||
        zone != 'Z')
        return std::nullopt;
    // Days from the civil date (proleptic Gregorian calendar) to 1 January 1970.
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long long days = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
    return static_cast<std::time_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

std::string NamedValue(const Json& list, const std::string& name) {
    if (!list.is_array()) return {};
    for (const Json& item : list)
        if (item.is_object() && TextAt(item, "name") == name) return TextAt(item, "value");
    return {};
}

std::vector<FleetParameter> Parameters(const Json& result) {
    std::vector<FleetParameter> parameters;
    const auto list = result.find("parameters");
    if (list == result.end() || !list->is_array()) return parameters;
    for (const Json& item : *list) {
        if (!item.is_object()) continue;
        FleetParameter parameter{TextAt(item, "name"), TextAt(item, "value"), std::nullopt};
        const auto percentage = item.find("percentage");
        if (percentage != item.end() && percentage->is_number()) parameter.percentage = percentage->get<double>();
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

std::string DateText(std::optional<std::time_t> moment, const LocalTimeOf& localTime) {
    if (!moment) return {};
    const std::tm local = localTime(*moment);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    return text;
}

// A value that reads wholly as a number is kept as one, so the sheet can sort and filter it.
FleetCell CellOf(const std::string& text) {
    const std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
    if (trimmed.empty() || trimmed.find_first_not_of("-0123456789.") != std::string::npos) return {text, std::nullopt};
    if (trimmed.find_first_of("0123456789") == std::string::npos) return {text, std::nullopt};
    return {text, SafeStrToFloat(trimmed)};
}

FleetCell NumberCell(std::optional<double> number) {
    if (!number) return {};
    std::string text = FloatToFixedStr(0, 2, *number);
    return {text, number};
}

// Results without a verdict first (nothing could be decided for them), then the lowest verdict and
// rating; ties by computer name.
bool LessFit(const FleetResult& a, const FleetResult& b) {
    const auto key = [](const FleetResult& r) {
        return std::make_tuple(r.verdict.has_value(), r.verdict.value_or(0), r.rating.value_or(-1), r.computer);
    };
    return key(a) < key(b);
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    quoted.append(ReplaceAll(text, "\"", "\"\"")).append("\"");
    return quoted;
}

}  // namespace

std::optional<FleetResult> ReadFleetResult(const std::string& json, std::string& reason) {
    const Json result = Json::parse(json, nullptr, false);
    if (result.is_discarded()) {
        reason = "not readable JSON";
        return std::nullopt;
    }
    if (!result.is_object() || TextAt(result, "schema") != "rigmeter/1") {
        reason = "not a result of rigmeter-cli (its schema is not \"rigmeter/1\")";
        return std::nullopt;
    }
    FleetResult row;
    row.computer = TextAt(result, "computer");
    row.started = ParseUtc(TextAt(result, "startedUtc"));
    if (const auto os = result.find("os"); os != result.end() && os->is_object()) {
        row.windows = TextAt(*os, "name");
        if (row.windows.empty()) row.windows = TextAt(*os, "description");
    }
    if (const auto system = result.find("system"); system != result.end())
        row.memory = NamedValue(*system, "Total memory");
    row.drive = TextAt(result, "drive");
    row.parameters = Parameters(result);
    row.rating = IntegerAt(result, "rating");
    if (const auto verdict = result.find("verdict"); verdict != result.end() && verdict->is_object()) {
        row.verdict = IntegerAt(*verdict, "index");
        row.verdictText = TextAt(*verdict, "text");
    }
    return row;
}

FleetTable BuildFleetTable(std::vector<FleetResult> results, const LocalTimeOf& localTime) {
    std::stable_sort(results.begin(), results.end(), LessFit);
    std::vector<std::string> parameterNames;
    for (const FleetResult& result : results)
        for (const FleetParameter& parameter : result.parameters)
            if (std::find(parameterNames.begin(), parameterNames.end(), parameter.name) == parameterNames.end())
                parameterNames.push_back(parameter.name);

    FleetTable table;
    table.header = {"Computer", "Date", "Windows", "Memory", "Drive"};
    for (const std::string& name : parameterNames) {
        table.header.push_back(name);
        table.header.push_back(name + " %");
    }
    table.header.push_back("Rating");
    table.header.push_back("Verdict");
    table.verdictColumn = table.header.size() - 1;

    for (const FleetResult& result : results) {
        std::vector<FleetCell> row = {{result.computer, {}},
                                      {DateText(result.started, localTime), {}},
                                      {result.windows, {}},
                                      {result.memory, {}},
                                      {result.drive, {}}};
        for (const std::string& name : parameterNames) {
            const auto found = std::find_if(result.parameters.begin(), result.parameters.end(),
                                            [&](const FleetParameter& p) { return p.name == name; });
            row.push_back(found != result.parameters.end() ? CellOf(found->value) : FleetCell{});
            row.push_back(found != result.parameters.end() ? NumberCell(found->percentage) : FleetCell{});
        }
        row.push_back(result.rating ? FleetCell{std::to_string(*result.rating), *result.rating} : FleetCell{});
        row.push_back({result.verdictText, {}});
        table.rows.push_back(std::move(row));
        table.verdicts.push_back(result.verdict);
    }
    return table;
}

void WriteFleetCsv(const FleetTable& table, std::ostream& out) {
    out << "\xEF\xBB\xBF";
    const auto line = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << CsvField(fields[i]);
        out << "\r\n";
    };
    line(table.header);
    for (const auto& row : table.rows) {
        std::vector<std::string> fields;
        for (const FleetCell& cell : row) fields.push_back(cell.text);
        line(fields);
    }
}

}  // namespace rigmeter
