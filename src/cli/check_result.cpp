/*
 * Turns a run's outcome into the TestResult record and writes a whole CheckResult as one JSON
 * object. CollectTestResult copies the drive, the free-space figures, the parameter rows, the
 * timings, the rating and the verdict out of a CheckOutcome. ResultJson then builds the object
 * section by section through the helpers below. Because ordered_json keeps keys in the order they
 * are inserted, the order of the assignments in ResultJson is the order of the fields in the text.
 * IsoUtcText formats the start and finish times.
 */
#include "cli/check_result.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "speedtest/check_run.h"
#include "support/local_time.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

using Json = nlohmann::ordered_json;

// Each row becomes {"name", "value"}; an empty list still gives [] rather than null.
Json NamedValues(const std::vector<NamedValue>& rows) {
    Json array = Json::array();
    for (const NamedValue& row : rows) array.push_back({{"name", row.name}, {"value", row.value}});
    return array;
}

template <typename T>
Json Optional(const std::optional<T>& value) {
    // An absent value is written as null, so the key is present in the JSON whether or not the
    // value is known.
    return value ? Json(*value) : Json(nullptr);
}

// One key per group name, each holding an array of its products; a later group with the same name
// replaces the earlier one through operator[].
Json Security(const std::vector<SecurityProductGroup>& groups) {
    Json object = Json::object();
    for (const SecurityProductGroup& group : groups) {
        Json products = Json::array();
        for (const SecurityProductStatus& product : group.products)
            products.push_back({{"name", product.name},
                                {"enabled", Optional(product.enabled)},
                                {"definitionsUpToDate", Optional(product.definitionsUpToDate)}});
        object[group.group] = products;
    }
    return object;
}

Json Os(const CheckResult& result) {
    const TOS& os = result.os;
    return {{"description", os.description}, {"major", os.major}, {"minor", os.minor},    {"build", os.build},
            {"servicePack", os.spStr},       {"x64", os.x64},     {"name", result.osName}};
}

// The system's remedy names its systems, the others give their figures in their unit.
Json RemedyJson(const Remedy& remedy) {
    // An empty unit marks the system's remedy: "current" and "needed" then carry the names and
    // "unit" is null, while any other remedy writes its numbers and its unit.
    const bool system = remedy.unit.empty();
    return {{"key", remedy.key},
            {"kind", std::string(RemedyKindName(remedy.kind))},
            {"current", system ? Json(remedy.currentName) : Json(remedy.current)},
            {"needed", system ? Json(remedy.neededName) : Json(remedy.needed)},
            {"unit", system ? Json(nullptr) : Json(remedy.unit)},
            {"text", remedy.text}};
}

Json AdviceJson(const Advice& advice) {
    const std::optional<NextVerdict>& next = advice.nextVerdict;
    Json parameters = Json::array();
    for (const ParameterAdvice& parameter : advice.parameters)
        parameters.push_back({{"key", parameter.key},
                              {"name", parameter.name},
                              {"percentage", parameter.percentage},
                              {"pointsHeldBack", Optional(parameter.pointsHeldBack)}});
    Json remedies = Json::array();
    for (const Remedy& remedy : advice.remedies) remedies.push_back(RemedyJson(remedy));
    // Without a next verdict the key holds null, so readers always find it.
    return {{"nextVerdict", next ? Json{{"index", next->index}, {"text", next->text}, {"fromRating", next->fromRating}}
                                 : Json(nullptr)},
            {"parameters", parameters},
            {"remedies", remedies}};
}

void AddTest(Json& json, const TestResult& test) {
    json["drive"] = test.drive;
    if (test.freeSpace) {
        const FreeSpaceResult& space = *test.freeSpace;
        Json requirements = Json::array();
        for (const FreeSpaceRequirementResult& need : space.requirements)
            requirements.push_back({{"drive", need.drive},
                                    {"neededGB", need.neededGB},
                                    {"availableGB", need.availableGB},
                                    {"database", need.database}});
        // The upgrade flag becomes the text "upgrade" or "fresh".
        json["freeSpace"] = {{"installation", space.upgrade ? "upgrade" : "fresh"},
                             {"neededGB", space.neededGB},
                             {"availableGB", space.availableGB},
                             {"requirements", requirements},
                             {"enough", space.enough},
                             {"answer", space.answer}};
    } else {
        json["freeSpace"] = nullptr;
    }
    Json parameters = Json::array();
    for (const ParameterResult& row : test.parameters)
        parameters.push_back(
            {{"name", row.name}, {"key", row.key}, {"value", row.value}, {"percentage", row.percentage}});
    json["parameters"] = parameters;
    json["measurements"] = {{"diskSeconds", Optional(test.diskSeconds)},
                            {"processorSeconds", Optional(test.processorSeconds)}};
    json["advice"] = test.advice ? AdviceJson(*test.advice) : Json(nullptr);
}

// The fields a cut line must still show: the verdict, the rating, the fit and the exit code, then
// the settings that rated it.
void AddHead(Json& json, const CheckResult& result) {
    // An info result (no run, no test) gets no verdict, rating or fit keys at all; a run that
    // ended before its test gets them as null.
    if (result.run || result.test) {
        const TestResult* test = result.test ? &*result.test : nullptr;
        json["verdict"] = test && test->verdict ? Json{{"index", test->verdict->index}, {"text", test->verdict->text}}
                                                : Json(nullptr);
        json["rating"] = test ? Optional(test->rating) : Json(nullptr);
        json["fit"] = Optional(result.fit);
    }
    json["exitCode"] = result.exitCode;
    json["settingsSha256"] = Optional(result.settingsSha256);
}

// The free-space figures as the check compared them: the chosen drive's own need first.
FreeSpaceResult FreeSpaceFigures(const FreeSpaceCheck& check) {
    // With no needs, neededGB and availableGB stay 0 while the requirement list is empty.
    FreeSpaceResult space;
    space.upgrade = check.upgrade;
    if (!check.needs.empty()) {
        space.neededGB = check.needs.front().neededGB;
        space.availableGB = check.needs.front().availableGB;
    }
    for (const FreeSpaceNeed& need : check.needs)
        space.requirements.push_back(
            {need.drive, static_cast<double>(need.neededGB), need.availableGB, need.databaseIncluded});
    space.enough = check.Enough();
    // An empty answer from the check is replaced by a fixed text, so the JSON never shows an empty
    // reason.
    space.answer = check.answer.empty() ? "The free space could not be checked" : check.answer;
    return space;
}

}  // namespace

// Reads only the outcome; a free-space check, disk or processor timing that is absent stays absent
// in the result.
TestResult CollectTestResult(const CheckOutcome& outcome) {
    TestResult test;
    test.drive = outcome.drive;
    if (outcome.freeSpace) test.freeSpace = FreeSpaceFigures(*outcome.freeSpace);
    for (const ParameterRow& row : outcome.rows)
        test.parameters.push_back({row.name, row.settingsKey, row.value, SafeStrToFloat(Trim(row.percentage))});
    if (outcome.disk) test.diskSeconds = outcome.disk->seconds;
    if (outcome.processor) test.processorSeconds = outcome.processor->seconds;
    test.rating = outcome.StandingRating();
    // The advice is copied only when a verdict stands, which keeps advice from appearing without
    // one.
    if (const std::optional<Verdict> verdict = outcome.StandingVerdict()) {
        test.verdict = VerdictResult{verdict->index, verdict->text};
        test.advice = outcome.advice;
    }
    return test;
}

std::string ResultJson(const CheckResult& result, bool compact) {
    Json json;
    // The head goes in first so that, with insertion order kept, the verdict and exit code open
    // the text; "schema" and everything after it follow.
    AddHead(json, result);
    json["schema"] = "rigmeter/2";
    json["tool"] = {{"name", result.toolName}, {"version", result.toolVersion}};
    json["computer"] = result.computer;
    json["startedUtc"] = result.startedUtc;
    json["finishedUtc"] = result.finishedUtc;
    json["os"] = Os(result);
    json["system"] = NamedValues(result.system);
    json["performanceIndex"] = NamedValues(result.performanceIndex);
    json["security"] = Security(result.security);
    if (result.test) AddTest(json, *result.test);
    json["warnings"] = result.warnings;
    json["errors"] = result.errors;
    // PowerShell decodes a native program's output in the OEM code page: only ASCII survives.
    return json.dump(compact ? -1 : 2, ' ', true, Json::error_handler_t::replace);
}

// tm_year counts from 1900 and tm_mon from 0: tm_year 126, tm_mon 11 and tm_mday 12 print as
// "2026-12-12".
std::string IsoUtcText(std::int64_t secondsSince1970) {
    const std::tm utc = ToUtcTime(secondsSince1970);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

}  // namespace rigmeter
