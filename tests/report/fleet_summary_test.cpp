#include "report/fleet_summary.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sstream>

#include "support/errors.h"

namespace rigmeter {
namespace {

// A result as rigmeter-cli writes it, with the fields the summary reads.
std::string Result(const std::string& computer,
                   int rating,
                   int verdict,
                   const std::string& started,
                   const std::string& extraParameter = "") {
    return R"({"schema":"rigmeter/1","tool":{"name":"rigmeter-cli","version":"1.0.0.0"},"computer":")" + computer +
           R"(","startedUtc":")" + started + R"(","finishedUtc":")" + started +
           R"(","os":{"description":"Windows 10","major":10,"minor":0,)" +
           R"("build":19045,"servicePack":"","x64":true,"name":"Windows 10 Pro 22H2"},)" +
           R"("system":[{"name":"Operating system","value":"Windows 10"},{"name":"Total memory","value":"16056 MB"}],)" +
           R"("performanceIndex":[],"security":{},"drive":"C",)" +
           R"("freeSpace":{"installation":"fresh","neededGB":8,"availableGB":120.5,"enough":true,"answer":"OK"},)" +
           R"("parameters":[{"name":"Total memory","key":"RAM","value":"16056","percentage":49},)" +
           R"({"name":"Calculated speed of the hard disk","key":"HARDDISKSPEED","value":"85","percentage":85.5})" +
           extraParameter + R"(],"rating":)" + std::to_string(rating) + R"(,"verdict":{"index":)" +
           std::to_string(verdict) + R"(,"text":"Verdict )" + std::to_string(verdict) +
           R"("},"warnings":[],"errors":[]})";
}

// The tests read dates in UTC, whatever this machine's zone.
std::tm UtcAsLocal(std::time_t moment) { return *std::gmtime(&moment); }

FleetResult Read(const std::string& json) {
    std::string reason;
    const auto result = ReadFleetResult(json, reason);
    EXPECT_TRUE(result.has_value()) << reason;
    return result.value_or(FleetResult{});
}

TEST(ReadFleetResult, TakesTheFieldsOfARun) {
    const FleetResult result = Read(Result("DESK-\\u00c4", 78, 4, "2026-12-12T08:15:00Z"));
    EXPECT_EQ(result.computer, "DESK-\xC3\x84") << "escaped letters come back as UTF-8";
    EXPECT_EQ(result.windows, "Windows 10 Pro 22H2");
    EXPECT_EQ(result.memory, "16056 MB");
    EXPECT_EQ(result.drive, "C");
    ASSERT_EQ(result.parameters.size(), 2u);
    EXPECT_EQ(result.parameters[1].value, "85");
    EXPECT_EQ(result.parameters[1].percentage, 85.5);
    EXPECT_EQ(result.rating, 78);
    EXPECT_EQ(result.verdict, 4);
    EXPECT_EQ(result.verdictText, "Verdict 4");
    ASSERT_TRUE(result.started.has_value());
    EXPECT_EQ(*result.started, 1797063300);  // date -u -d @1797063300
}

TEST(ReadFleetResult, NamesWhatIsNotAResult) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"{\"schema\":\"rigmeter/1\"", "not readable JSON"},
        {"", "not readable JSON"},
        {"{\"schema\":\"other/2\",\"computer\":\"X\"}",
         "not a result of rigmeter-cli (its schema is not \"rigmeter/1\")"},
        {"[1,2]", "not a result of rigmeter-cli (its schema is not \"rigmeter/1\")"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(ReadFleetResult(c.text, reason).has_value()) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
    }
    // An info result has no test: it still makes a row, without rating and verdict.
    std::string reason;
    const auto info = ReadFleetResult(
        R"({"schema":"rigmeter/1","computer":"LAB-1","startedUtc":"2026-12-12T08:00:00Z","os":{"name":""}})", reason);
    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(info->verdict.has_value());
    EXPECT_FALSE(info->rating.has_value());
}

TEST(BuildFleetTable, PutsTheLeastFitFirstWithEveryParametersColumns) {
    std::vector<FleetResult> results = {
        Read(Result("GOOD-1", 92, 5, "2026-12-12T08:15:00Z")),
        Read(Result("POOR-1", 30, 2, "2026-12-12T09:00:00Z",
                    R"(,{"name":"Multi-threading performance",)"
                    R"("key":"MULTITHREAD","value":"50","percentage":50})")),
        Read(Result("OK-1", 60, 3, "2026-12-11T23:59:59Z")),
        Read(Result("POOR-0", 25, 2, "2026-12-12T10:00:00Z")),
    };
    std::string reason;
    results.push_back(*ReadFleetResult(R"({"schema":"rigmeter/1","computer":"NONE-1","os":{}})", reason));
    const FleetTable table = BuildFleetTable(results, UtcAsLocal);
    EXPECT_EQ(table.header, (std::vector<std::string>{
                                "Computer", "Date", "Windows", "Memory", "Drive", "Total memory", "Total memory %",
                                "Calculated speed of the hard disk", "Calculated speed of the hard disk %",
                                "Multi-threading performance", "Multi-threading performance %", "Rating", "Verdict"}));
    std::vector<std::string> order;
    for (const auto& row : table.rows) order.push_back(row[0].text);
    EXPECT_EQ(order, (std::vector<std::string>{"NONE-1", "POOR-0", "POOR-1", "OK-1", "GOOD-1"}));
    const std::vector<FleetCell>& poor = table.rows[2];
    EXPECT_EQ(poor[1].text, "2026-12-12 09:00");
    EXPECT_EQ(poor[3].text, "16056 MB");
    EXPECT_EQ(poor[5].number, 16056.0);
    EXPECT_EQ(poor[8].text, "85.50");
    EXPECT_EQ(poor[9].number, 50.0);
    EXPECT_EQ(poor[11].number, 30.0);
    EXPECT_EQ(poor[12].text, "Verdict 2");
    EXPECT_TRUE(table.rows[1][9].text.empty()) << "a result without the parameter leaves its cells empty";
    EXPECT_EQ(table.verdicts, (std::vector<std::optional<int>>{std::nullopt, 2, 2, 3, 5}));
    EXPECT_EQ(table.verdictColumn, 12u);
}

TEST(WriteFleetCsv, QuotesWhatNeedsItAndStartsWithAByteOrderMark) {
    FleetTable table;
    table.header = {"Computer", "Verdict"};
    table.rows = {{{"PC, \"front\"", {}}, {"Line\r\nbreak", {}}}, {{"PLAIN", {}}, {"", {}}}};
    table.verdicts = {3, std::nullopt};
    std::ostringstream out;
    WriteFleetCsv(table, out);
    EXPECT_EQ(out.str(),
              "\xEF\xBB\xBF"
              "Computer,Verdict\r\n\"PC, \"\"front\"\"\",\"Line\r\nbreak\"\r\nPLAIN,\r\n");
}

// Written here, read back by the openpyxl check that CTest runs after this test.
TEST(WriteFleetWorkbook, WritesTheSheetForTheCheck) {
    const std::filesystem::path folder = std::filesystem::current_path() / "fleet-out";
    std::filesystem::create_directories(folder);
    std::vector<FleetResult> results = {Read(Result("GOOD-1", 92, 5, "2026-12-12T08:15:00Z")),
                                        Read(Result("POOR-1", 30, 2, "2026-12-12T09:00:00Z"))};
    WriteFleetWorkbook(BuildFleetTable(results, UtcAsLocal), (folder / "fleet.xlsx").string(), folder.string());
    EXPECT_TRUE(std::filesystem::exists(folder / "fleet.xlsx"));
    EXPECT_THROW(WriteFleetWorkbook(BuildFleetTable(results, UtcAsLocal), (folder / "missing" / "x.xlsx").string(),
                                    folder.string()),
                 Exception);
}

}  // namespace
}  // namespace rigmeter
