// The JSON result: its fields, its escaping, and every kind of result checked against the
// published schema by a validator outside the program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/check_result.h"
#include "speedtest/check_run.h"
#include "support/sha256.h"
#include "support/strings.h"

namespace rigmeter {
namespace {

// Builds the result of a run that only gathers information: system, performance index and security
// are filled in, but neither `test` nor `run` is set. `InfoLeavesOutTheTest` expects none of the
// test's fields in its JSON and a null `settingsSha256`.
CheckResult InfoResult() {
    CheckResult result;
    result.toolVersion = "1.0.0.0";
    result.computer = "DESK-42";
    result.startedUtc = "2026-12-12T08:00:00Z";
    result.finishedUtc = "2026-12-12T08:00:41Z";
    result.os.description = "Windows NT New";
    result.os.major = 10;
    result.os.build = 22631;
    result.os.x64 = true;
    result.osName = "Windows 11 Pro 23H2";
    result.system = {{"Operating system", "Windows NT New build 22631"}, {"Total memory", "16384 MB"}};
    result.performanceIndex = {{"Windows experience index - base score", "7.9"}};
    // Each product is a name followed by two flags. Empty braces leave a flag unset, which
    // `FieldsOfARun` expects to come out as null (`firewall[0].enabled`), while `false` is written
    // as false (`antiVirus[0].definitionsUpToDate`). `antiSpyware` is kept as an empty list.
    result.security = {{"antiVirus", {{"Shield", true, false}}}, {"antiSpyware", {}}, {"firewall", {{"Wall", {}, {}}}}};
    return result;
}

// Advice below the top: memory and Windows each reach the next verdict alone, the disk test holds
// nothing back, and the processor's points are not claimed.
Advice SampleAdvice() {
    Advice advice;
    advice.rating = 53;
    // Index, text and the rating from which that verdict starts. `TheAdviceOfARun` expects them as
    // `index`, `text` and `fromRating`.
    advice.nextVerdict = NextVerdict{4, "Gut", 61};
    // Each parameter is key, name, percentage, points held back and reach. `Reach::unclaimed` with
    // no points gives a null `pointsHeldBack`, while the disk's explicit 0 stays 0.
    advice.parameters = {{"RAM", "Total memory", 50, 12, Reach::alone, {}},
                         {"HARDDISKSPEED", "Calculated speed of the hard disk", 100, 0, Reach::notAlone, {}},
                         {"MULTITHREAD", "Multi-threading performance", 40, {}, Reach::unclaimed, {}},
                         {"OperatingSys", "Operating system", 60, 9, Reach::alone, {}}};
    // A hardware remedy carries its figures as numbers in its unit (8192 and 12288 MB) and leaves
    // both system names empty.
    Remedy memory{"RAM", RemedyKind::hardware, "MB", 8192, 12288, "", "", "memory of at least 12 GB (now 8 GB)"};
    // A Windows remedy has no unit and zero figures. It carries the current and needed systems
    // instead, which the JSON writes as `current` and `needed` with a null unit.
    Remedy windows{
        "OperatingSys", RemedyKind::windows, "", 0, 0, "Windows 7", "Windows 10", "Windows 10 instead of Windows 7"};
    advice.remedies = {memory, windows};
    return advice;
}

// Advice at the best verdict: nothing to reach.
Advice TopAdvice() {
    Advice advice;
    advice.rating = 90;
    advice.parameters = {{"RAM", "Total memory", 100, 0, Reach::unclaimed, {}}};
    return advice;
}

// The full run extends `InfoResult` with a test at verdict 4 and rating 81, `run` and `fit` set, a
// settings digest and one warning. Its exit code keeps its default, which `TheHeadComesFirst`
// expects to be written as 0.
CheckResult FullRunResult() {
    CheckResult result = InfoResult();
    TestResult test;
    test.drive = "D";
    // The second requirement, on drive C with the database flag set, is the one `FieldsOfARun`
    // checks at index 1.
    test.freeSpace = FreeSpaceResult{false, 1, 120.5, {{"D", 1, 120.5, false}, {"C", 7, 30.25, true}}, true, "OK"};
    test.parameters = {{"Total memory", "RAM", "16384", 66.67},
                       {"Calculated speed of the hard disk", "HARDDISKSPEED", "85", 85}};
    // No processor time is set, so `measurements.processorSeconds` is expected to be null while
    // `diskSeconds` is 5.3.
    test.diskSeconds = 5.3;  // the processor test failed: no time
    test.rating = 81;
    test.verdict = VerdictResult{4, "Läuft gut"};
    test.advice = SampleAdvice();
    result.test = test;
    result.run = true;
    result.fit = true;
    // `TheHeadComesFirst` recomputes this same digest and compares it with `settingsSha256`.
    result.settingsSha256 = Sha256Hex("<PRIVATE_SETTINGS/>");
    result.warnings = {"Error in getting result using formula. Calculating without formula"};
    return result;
}

// A run that ended without a verdict: the evaluation failed after the measurements.
CheckResult UndeterminedResult() {
    CheckResult result = FullRunResult();
    // Clearing rating, verdict, advice and fit must still write those keys, as nulls, so the head
    // keeps the same order as a full run.
    result.test->rating.reset();
    result.test->verdict.reset();
    result.test->advice.reset();
    result.fit.reset();
    result.exitCode = 4;
    result.errors = {"Windows performance index: timed out after 20 s", "The test reached no verdict"};
    return result;
}

// A run that ended before its test: the settings file could not be read.
CheckResult RunWithoutSettings() {
    CheckResult result = InfoResult();
    result.run = true;
    result.exitCode = 3;
    // The quotes and backslashes in the path make the writer escape them. The file is also
    // validated against the schema.
    result.errors = {"Cannot open file \"C:\\rigmeter.pvs\". The system cannot find the file specified."};
    return result;
}

std::filesystem::path OutFolder() {
    // `RIGMETER_TEST_OUT` comes from the build. `create_directories` does nothing when the folder
    // already exists, so each call returns the same folder.
    const std::filesystem::path folder = std::filesystem::path(RIGMETER_TEST_OUT) / "cli-json";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = OutFolder() / name;
    // Binary mode keeps the text byte for byte. The temporary stream is flushed and closed at the
    // end of this statement, before the path is handed to the validator.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// The schema's verdict on the files, from the validator script (exit 0 when all are valid).
int Validate(const std::vector<std::string>& files) {
    // The schema is the validator's first argument and each file follows in single quotes. Merging
    // stderr into stdout puts the validator's messages into the test log. `std::system` returns
    // zero only when the script exits with 0.
    std::string command = std::string("/usr/bin/python3 ") + RIGMETER_VALIDATOR + " " + RIGMETER_SCHEMA;
    for (const std::string& file : files) command += " '" + file + "'";
    command += " 2>&1";
    return std::system(command.c_str());
}

// A run at the best verdict.
CheckResult TopRunResult() {
    CheckResult result = FullRunResult();
    // Only verdict and advice change. Rating, fit and exit code stay those of `FullRunResult`.
    result.test->verdict = VerdictResult{5, "Sehr gut"};
    result.test->advice = TopAdvice();
    return result;
}

TEST(ResultJsonTest, EveryKindOfResultMatchesTheSchema) {
    // Every kind of result goes into one validator call, in both layouts for the full run, so a
    // single exit code covers them all.
    const std::vector<std::string> files = {
        WriteFile("run.json", ResultJson(FullRunResult(), false)),
        WriteFile("top.json", ResultJson(TopRunResult(), false)),
        WriteFile("info.json", ResultJson(InfoResult(), false)),
        WriteFile("undetermined.json", ResultJson(UndeterminedResult(), false)),
        WriteFile("compact.json", ResultJson(FullRunResult(), true)),
        WriteFile("no-settings.json", ResultJson(RunWithoutSettings(), false)),
    };
    EXPECT_EQ(Validate(files), 0);
}

// The check itself must be able to fail: an object without its verdict, fit or exit code, a
// verdict index of 0, an exit code no result has, a digest that is not 64 lower-case hexadecimal
// digits and text outside ASCII are each refused.
TEST(ResultJsonTest, TheSchemaRefusesBrokenResults) {
    // Starts from a valid compact run, so each case below breaks exactly one thing.
    const nlohmann::json run = nlohmann::json::parse(ResultJson(FullRunResult(), true));
    const struct {
        const char* name;
        const char* field;
        nlohmann::json value;  // null: the field is left out
    } cases[] = {
        {"no-verdict", "verdict", nullptr},
        {"no-fit", "fit", nullptr},
        {"no-exit-code", "exitCode", nullptr},
        {"no-digest", "settingsSha256", nullptr},
        {"bad-index", "verdict", {{"index", 0}, {"text", "x"}}},
        {"exit-code-2", "exitCode", 2},
        {"fit-as-text", "fit", "yes"},
        {"short-digest", "settingsSha256", "abc"},
        {"upper-case-digest", "settingsSha256", UpperCase(Sha256Hex("x"))},
        {"no-advice", "advice", nullptr},
    };
    for (const auto& c : cases) {
        // Each case works on its own copy. A null value means removing the key, and any other
        // value overwrites it.
        nlohmann::json broken = run;
        if (c.value.is_null())
            broken.erase(c.field);
        else
            broken[c.field] = c.value;
        EXPECT_NE(Validate({WriteFile(std::string(c.name) + ".json", broken.dump())}), 0) << c.name;
    }
    // A remedy's figures are numbers in its unit, or the systems' names without one.
    const struct {
        const char* name;
        const char* field;
        nlohmann::json value;
    } remedies[] = {
        {"memory-as-text", "needed", "12 GB"},
        {"unknown-unit", "unit", "GB"},
        {"unknown-kind", "kind", "later"},
        {"no-text", "text", nullptr},
    };
    for (const auto& c : remedies) {
        nlohmann::json broken = run;
        // The first remedy is the memory one, whose figures are numbers in MB.
        nlohmann::json& remedy = broken["advice"]["remedies"][0];
        if (c.value.is_null())
            remedy.erase(c.field);
        else
            remedy[c.field] = c.value;
        EXPECT_NE(Validate({WriteFile(std::string(c.name) + ".json", broken.dump())}), 0) << c.name;
    }
    nlohmann::json systemAsNumber = run;
    // The second remedy is the Windows one. Its `needed` must be a system name, so a number is
    // refused.
    systemAsNumber["advice"]["remedies"][1]["needed"] = 10;
    EXPECT_NE(Validate({WriteFile("system-as-number.json", systemAsNumber.dump())}), 0);
    // `dump()` without `ensure_ascii` writes the ü of the verdict text "Läuft gut" as raw UTF-8,
    // so this file holds text outside ASCII.
    const std::string unescaped = run.dump();
    EXPECT_NE(Validate({WriteFile("unescaped.json", unescaped)}), 0);
}

// People who read a line cut short see the verdict, the rating, the fit and the exit code first,
// then the settings that rated the PC; the rest keeps its order.
TEST(ResultJsonTest, TheHeadComesFirst) {
    // Each case lists the first keys expected in the object. The info case starts at `exitCode`
    // because it writes no verdict, rating or fit at all.
    const struct {
        const char* name;
        CheckResult result;
        std::vector<std::string> head;
    } cases[] = {
        {"run", FullRunResult(), {"verdict", "rating", "fit", "exitCode", "settingsSha256", "schema", "tool"}},
        {"undetermined", UndeterminedResult(), {"verdict", "rating", "fit", "exitCode", "settingsSha256", "schema"}},
        {"no settings", RunWithoutSettings(), {"verdict", "rating", "fit", "exitCode", "settingsSha256", "schema"}},
        {"info", InfoResult(), {"exitCode", "settingsSha256", "schema", "tool", "computer"}},
    };
    for (const auto& c : cases) {
        for (const bool compact : {true, false}) {
            // `ordered_json` keeps keys in the order of the text. Plain `nlohmann::json` sorts
            // them and would hide the order being checked.
            const nlohmann::ordered_json json = nlohmann::ordered_json::parse(ResultJson(c.result, compact));
            std::vector<std::string> keys;
            // Only as many keys as the expected head are collected. For example, four keys are
            // compared for the info case, and the rest may follow in any order.
            for (auto it = json.begin(); it != json.end() && keys.size() < c.head.size(); ++it)
                keys.push_back(it.key());
            EXPECT_EQ(keys, c.head) << c.name;
            // Checks the raw text as well: compact output opens with `{"` and no space, while the
            // indented form opens with a newline and a two-space indent before the first key.
            EXPECT_TRUE(ResultJson(c.result, compact)
                            .starts_with(compact ? "{\"" + c.head[0] + "\":" : "{\n  \"" + c.head[0] + "\":"))
                << c.name;
        }
    }
    const nlohmann::json run = nlohmann::json::parse(ResultJson(FullRunResult(), true));
    EXPECT_EQ(run["fit"], true);
    EXPECT_EQ(run["exitCode"], 0);
    EXPECT_EQ(run["settingsSha256"], Sha256Hex("<PRIVATE_SETTINGS/>"));
    EXPECT_EQ(run["verdict"]["index"], 4);
    const nlohmann::json undetermined = nlohmann::json::parse(ResultJson(UndeterminedResult(), true));
    EXPECT_TRUE(undetermined["fit"].is_null());
    EXPECT_TRUE(undetermined["verdict"].is_null());
    EXPECT_EQ(undetermined["exitCode"], 4);
    const nlohmann::json noSettings = nlohmann::json::parse(ResultJson(RunWithoutSettings(), true));
    // Without settings the test never ran, yet `rating` and the digest are still present, as
    // nulls. The test's own fields, such as `drive`, are left out.
    EXPECT_TRUE(noSettings["rating"].is_null());
    EXPECT_TRUE(noSettings["settingsSha256"].is_null());
    EXPECT_FALSE(noSettings.contains("drive"));
}

TEST(ResultJsonTest, FieldsOfARun) {
    const nlohmann::json json = nlohmann::json::parse(ResultJson(FullRunResult(), false));
    EXPECT_EQ(json["schema"], "rigmeter/2");
    EXPECT_EQ(json["os"]["name"], "Windows 11 Pro 23H2");
    EXPECT_EQ(json["verdict"]["index"], 4);
    EXPECT_EQ(json["verdict"]["text"], "Läuft gut");
    EXPECT_EQ(json["rating"], 81);
    ASSERT_EQ(json["parameters"].size(), 2u);
    EXPECT_EQ(json["parameters"][0]["key"], "RAM");
    // `EXPECT_DOUBLE_EQ` lets 66.67 survive the round trip through text within a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(json["parameters"][0]["percentage"].get<double>(), 66.67);
    EXPECT_DOUBLE_EQ(json["measurements"]["diskSeconds"].get<double>(), 5.3);
    EXPECT_TRUE(json["measurements"]["processorSeconds"].is_null());
    EXPECT_EQ(json["freeSpace"]["installation"], "fresh");
    // The database's need on the Windows drive is part of the figures for another drive.
    ASSERT_EQ(json["freeSpace"]["requirements"].size(), 2u);
    EXPECT_EQ(json["freeSpace"]["requirements"][1]["drive"], "C");
    EXPECT_EQ(json["freeSpace"]["requirements"][1]["neededGB"], 7);
    EXPECT_EQ(json["freeSpace"]["requirements"][1]["database"], true);
    EXPECT_EQ(json["security"]["antiVirus"][0]["definitionsUpToDate"], false);
    EXPECT_TRUE(json["security"]["firewall"][0]["enabled"].is_null());
}

// A run's outcome as the core returns it, with a standing verdict and its advice.
CheckOutcome AdvisedOutcome() {
    // The outcome carries verdict 3 with rating 53, together with the sample advice whose next
    // verdict, 4, starts at 61.
    CheckOutcome outcome;
    outcome.drive = "C";
    outcome.freeSpace = FreeSpaceCheck{false, {{"C", 8, 120.5, true}}, "OK"};
    outcome.disk = Measurement{5.3, 90, ""};
    outcome.processor = Measurement{2.1, 100, ""};
    outcome.rows = {{"Total memory", "8192", "RAM", " 50.00"}, {"Operating system", "Windows 7", "OperatingSys", ""}};
    outcome.evaluation.rating = 53;
    outcome.evaluation.verdict = Verdict{3, "Geht"};
    outcome.advice = SampleAdvice();
    return outcome;
}

TEST(ResultJsonTest, TheAdviceOfARun) {
    // `CollectTestResult` turns the core's outcome into the test part of the result. The checks
    // below read the rating, verdict and processor time from it.
    TestResult test = CollectTestResult(AdvisedOutcome());
    CheckResult result = InfoResult();
    result.run = true;
    result.test = test;
    const nlohmann::json json = nlohmann::json::parse(ResultJson(result, true));
    EXPECT_EQ(json["rating"], 53);
    EXPECT_EQ(json["verdict"]["index"], 3);
    EXPECT_DOUBLE_EQ(json["measurements"]["processorSeconds"].get<double>(), 2.1);
    const nlohmann::json& advice = json["advice"];
    EXPECT_EQ(advice["nextVerdict"], (nlohmann::json{{"index", 4}, {"text", "Gut"}, {"fromRating", 61}}));
    ASSERT_EQ(advice["parameters"].size(), 4u);
    EXPECT_EQ(advice["parameters"][0],
              (nlohmann::json{{"key", "RAM"}, {"name", "Total memory"}, {"percentage", 50}, {"pointsHeldBack", 12}}));
    EXPECT_EQ(advice["parameters"][1]["pointsHeldBack"], 0);
    // `MULTITHREAD` has `Reach::unclaimed` and no points, which must give null, not 0.
    EXPECT_TRUE(advice["parameters"][2]["pointsHeldBack"].is_null()) << "nothing claimed";
    ASSERT_EQ(advice["remedies"].size(), 2u);
    EXPECT_EQ(advice["remedies"][0], (nlohmann::json{{"key", "RAM"},
                                                     {"kind", "hardware"},
                                                     {"current", 8192},
                                                     {"needed", 12288},
                                                     {"unit", "MB"},
                                                     {"text", "memory of at least 12 GB (now 8 GB)"}}));
    EXPECT_EQ(advice["remedies"][1], (nlohmann::json{{"key", "OperatingSys"},
                                                     {"kind", "windows"},
                                                     {"current", "Windows 7"},
                                                     {"needed", "Windows 10"},
                                                     {"unit", nullptr},
                                                     {"text", "Windows 10 instead of Windows 7"}}));
    // The advised result must also pass the schema, in the indented layout.
    EXPECT_EQ(Validate({WriteFile("advised.json", ResultJson(result, false))}), 0);

    // At the best verdict there is nothing to reach.
    CheckOutcome top = AdvisedOutcome();
    top.advice = TopAdvice();
    result.test = CollectTestResult(top);
    // With `TopAdvice` there is no next verdict. The remedies still appear, as an empty array
    // rather than null, and the one parameter is kept.
    const nlohmann::json best = nlohmann::json::parse(ResultJson(result, true))["advice"];
    EXPECT_TRUE(best["nextVerdict"].is_null());
    EXPECT_EQ(best["remedies"], nlohmann::json::array());
    EXPECT_EQ(best["parameters"].size(), 1u);
}

// Without a standing verdict there is no advice, whatever the outcome carries.
TEST(ResultJsonTest, NoAdviceWithoutAVerdict) {
    // The failed outcome still carries `SampleAdvice`, yet only its error is expected to suppress
    // verdict and advice.
    CheckOutcome failed = AdvisedOutcome();
    failed.errors = {"The test reached no verdict"};
    CheckOutcome noSpace = AdvisedOutcome();
    // A free-space answer other than "OK", with the advice cleared, stands for a run stopped by
    // missing disk space.
    noSpace.freeSpace->answer = "There is not enough hard disk space";
    noSpace.advice.reset();
    for (const CheckOutcome& outcome : {failed, noSpace}) {
        CheckResult result = InfoResult();
        result.run = true;
        result.test = CollectTestResult(outcome);
        const nlohmann::json json = nlohmann::json::parse(ResultJson(result, true));
        EXPECT_TRUE(json["verdict"].is_null()) << json["errors"];
        // The key stays present, as null, which differs from info mode, where `advice` is left out
        // entirely.
        EXPECT_TRUE(json.contains("advice"));
        EXPECT_TRUE(json["advice"].is_null());
    }
}

TEST(ResultJsonTest, InfoLeavesOutTheTest) {
    const nlohmann::json json = nlohmann::json::parse(ResultJson(InfoResult(), true));
    for (const char* field : {"drive", "freeSpace", "parameters", "measurements", "advice", "rating", "verdict", "fit"})
        EXPECT_FALSE(json.contains(field)) << field;
    // `settingsSha256` is written even without a test, but as null.
    EXPECT_TRUE(json["settingsSha256"].is_null());
}

TEST(ResultJsonTest, CompactIsOneAsciiLine) {
    CheckResult result = FullRunResult();
    result.computer = "BÜRO-\xF0\x9F\x96\xA5";   // a character beyond the basic plane
    // `\xC3` opens a two-byte sequence but is followed by a space. The writer is expected to put
    // U+FFFD in its place instead of failing.
    result.warnings.push_back("bad \xC3 byte");  // a broken UTF-8 sequence
    const std::string text = ResultJson(result, true);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // `ASSERT_LT` stops at the first byte of 0x80 or above and prints the whole text once.
    for (const char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << text;
    EXPECT_NE(text.find(R"("computer":"B\u00dcRO-\ud83d\udda5")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(bad \ufffd byte)"), std::string::npos) << text;
}

TEST(ResultJsonTest, IsoUtcText) {
    // Seconds since the Unix epoch are turned into UTC text with a trailing Z, so 0 is the epoch
    // itself.
    EXPECT_EQ(IsoUtcText(0), "1970-01-01T00:00:00Z");
    // A time of day other than midnight checks that hours, minutes and seconds are each derived
    // and padded to two digits.
    EXPECT_EQ(IsoUtcText(1797103445), "2026-12-12T19:24:05Z");
    // 29 February 2000 checks the leap-year rule for a century year that is divisible by 400.
    EXPECT_EQ(IsoUtcText(951782400), "2000-02-29T00:00:00Z");
}

}  // namespace
}  // namespace rigmeter
