// The JSON result: its fields, its escaping, and every kind of result checked against the
// published schema by a validator outside the program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/check_result.h"

namespace rigmeter {
namespace {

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
    result.security = {{"antiVirus", {{"Shield", true, false}}}, {"antiSpyware", {}}, {"firewall", {{"Wall", {}, {}}}}};
    return result;
}

CheckResult FullRunResult() {
    CheckResult result = InfoResult();
    TestResult test;
    test.drive = "D";
    test.freeSpace = FreeSpaceResult{false, 1, 120.5, {{"D", 1, 120.5, false}, {"C", 7, 30.25, true}}, true, "OK"};
    test.parameters = {{"Total memory", "RAM", "16384", 66.67},
                       {"Calculated speed of the hard disk", "HARDDISKSPEED", "85", 85}};
    test.diskSeconds = 5.3;  // the processor test failed: no time
    test.rating = 81;
    test.verdict = VerdictResult{4, "Läuft gut"};
    result.test = test;
    result.warnings = {"Error in getting result using formula. Calculating without formula"};
    return result;
}

// A run that ended without a verdict: the evaluation failed after the measurements.
CheckResult UndeterminedResult() {
    CheckResult result = FullRunResult();
    result.test->rating.reset();
    result.test->verdict.reset();
    result.errors = {"Windows performance index: timed out after 20 s", "The test reached no verdict"};
    return result;
}

std::filesystem::path OutFolder() {
    const std::filesystem::path folder = std::filesystem::path(RIGMETER_TEST_OUT) / "cli-json";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = OutFolder() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// The schema's verdict on the files, from the validator script (exit 0 when all are valid).
int Validate(const std::vector<std::string>& files) {
    std::string command = std::string("/usr/bin/python3 ") + RIGMETER_VALIDATOR + " " + RIGMETER_SCHEMA;
    for (const std::string& file : files) command += " '" + file + "'";
    command += " 2>&1";
    return std::system(command.c_str());
}

TEST(ResultJsonTest, EveryKindOfResultMatchesTheSchema) {
    const std::vector<std::string> files = {
        WriteFile("run.json", ResultJson(FullRunResult(), false)),
        WriteFile("info.json", ResultJson(InfoResult(), false)),
        WriteFile("undetermined.json", ResultJson(UndeterminedResult(), false)),
        WriteFile("compact.json", ResultJson(FullRunResult(), true)),
    };
    EXPECT_EQ(Validate(files), 0);
}

// The check itself must be able to fail: an object without its verdict field, a verdict index of
// 0 and text outside ASCII are each refused.
TEST(ResultJsonTest, TheSchemaRefusesBrokenResults) {
    nlohmann::json missing = nlohmann::json::parse(ResultJson(FullRunResult(), true));
    missing.erase("verdict");
    nlohmann::json badIndex = nlohmann::json::parse(ResultJson(FullRunResult(), true));
    badIndex["verdict"]["index"] = 0;
    const std::string unescaped = nlohmann::json::parse(ResultJson(FullRunResult(), true)).dump();
    EXPECT_NE(Validate({WriteFile("missing.json", missing.dump())}), 0);
    EXPECT_NE(Validate({WriteFile("bad-index.json", badIndex.dump())}), 0);
    EXPECT_NE(Validate({WriteFile("unescaped.json", unescaped)}), 0);
}

TEST(ResultJsonTest, FieldsOfARun) {
    const nlohmann::json json = nlohmann::json::parse(ResultJson(FullRunResult(), false));
    EXPECT_EQ(json["schema"], "rigmeter/1");
    EXPECT_EQ(json["os"]["name"], "Windows 11 Pro 23H2");
    EXPECT_EQ(json["verdict"]["index"], 4);
    EXPECT_EQ(json["verdict"]["text"], "Läuft gut");
    EXPECT_EQ(json["rating"], 81);
    ASSERT_EQ(json["parameters"].size(), 2u);
    EXPECT_EQ(json["parameters"][0]["key"], "RAM");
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

TEST(ResultJsonTest, InfoLeavesOutTheTest) {
    const nlohmann::json json = nlohmann::json::parse(ResultJson(InfoResult(), true));
    for (const char* field : {"drive", "freeSpace", "parameters", "rating", "verdict"})
        EXPECT_FALSE(json.contains(field)) << field;
}

TEST(ResultJsonTest, CompactIsOneAsciiLine) {
    CheckResult result = FullRunResult();
    result.computer = "BÜRO-\xF0\x9F\x96\xA5";   // a character beyond the basic plane
    result.warnings.push_back("bad \xC3 byte");  // a broken UTF-8 sequence
    const std::string text = ResultJson(result, true);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    for (const char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << text;
    EXPECT_NE(text.find(R"("computer":"B\u00dcRO-\ud83d\udda5")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(bad \ufffd byte)"), std::string::npos) << text;
}

TEST(ResultJsonTest, IsoUtcText) {
    EXPECT_EQ(IsoUtcText(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(IsoUtcText(1797103445), "2026-12-12T19:24:05Z");
    EXPECT_EQ(IsoUtcText(951782400), "2000-02-29T00:00:00Z");
}

}  // namespace
}  // namespace rigmeter
