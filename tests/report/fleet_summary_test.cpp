/*
 * Checks the fleet summary from end to end. ReadFleetResult turns one JSON result into a
 * FleetResult or gives a reason for refusing it, and LatestPerComputer keeps one result per
 * computer. BuildFleetTable lays the results out as a header and rows of cells, converting each
 * moment to calendar time with the function it is given. WriteFleetCsv and WriteFleetWorkbook then
 * write the table. Result and AdviceJson assemble JSON of both schemas, Replaced swaps one piece
 * in to make hostile variants, and Read expects parsing to succeed. Dates are converted with
 * ToUtcTime, so the expected texts hold in any time zone.
 */
#include "report/fleet_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "support/errors.h"
#include "support/local_time.h"

namespace rigmeter {
namespace {

// A result as rigmeter-cli writes it, with the fields the summary reads: of the first schema, or
// of the second when given its advice.
std::string Result(const std::string& computer,
                   int rating,
                   int verdict,
                   const std::string& started,
                   const std::string& extraParameter = "",
                   const std::string& advice = "") {
    // Giving advice switches the schema to the second one and inserts the advice just before
    // warnings. extraParameter lands inside the parameters array after the two built-in entries,
    // so it has to start with a comma.
    return std::string(advice.empty() ? R"({"schema":"rigmeter/1",)" : R"({"schema":"rigmeter/2",)") +
           R"("tool":{"name":"rigmeter-cli","version":"1.0.0.0"},"computer":")" + computer + R"(","startedUtc":")" +
           started + R"(","finishedUtc":")" + started + R"(","os":{"description":"Windows 10","major":10,"minor":0,)" +
           R"("build":19045,"servicePack":"","x64":true,"name":"Windows 10 Pro 22H2"},)" +
           R"("system":[{"name":"Operating system","value":"Windows 10"},{"name":"Total memory","value":"16056 MB"}],)" +
           R"("performanceIndex":[],"security":{},"drive":"C",)" +
           R"("freeSpace":{"installation":"fresh","neededGB":8,"availableGB":120.5,"enough":true,"answer":"OK"},)" +
           R"("parameters":[{"name":"Total memory","key":"RAM","value":"16056","percentage":49},)" +
           R"({"name":"Calculated speed of the hard disk","key":"HARDDISKSPEED","value":"85","percentage":85.5})" +
           extraParameter + R"(],"rating":)" + std::to_string(rating) + R"(,"verdict":{"index":)" +
           std::to_string(verdict) + R"(,"text":"Verdict )" + std::to_string(verdict) + R"("},)" +
           (advice.empty() ? "" : R"("advice":)" + advice + ",") + R"("warnings":[],"errors":[]})";
}

// Advice as the second schema writes it, with the texts of its remedies.
std::string AdviceJson(const std::vector<std::string>& remedies) {
    // Remedies are joined with commas, and each one differs only in its text.
    std::string list;
    for (const std::string& text : remedies)
        list += std::string(list.empty() ? "" : ",") + R"({"key":"RAM","kind":"hardware","current":8192,)" +
                R"("needed":12288,"unit":"MB","text":")" + text + R"("})";
    return std::string(R"({"nextVerdict":{"index":4,"text":"Gut","fromRating":61},)") +
           R"("parameters":[{"key":"RAM","name":"Total memory","percentage":49,"pointsHeldBack":12}],)" +
           R"("remedies":[)" + list + "]}";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. If `from` is missing, find gives npos and
    // std::string::replace throws std::out_of_range, which fails the test.
    return text.replace(text.find(from), from.size(), to);
}

// The tests read dates in UTC, whatever this machine's zone.
std::tm UtcAsLocal(std::int64_t moment) { return ToUtcTime(moment); }

// On a refused text the reason is reported, and a default FleetResult is returned so the test can
// go on.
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
    // Seconds since 1970, in UTC.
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
         "not a result of rigmeter-cli (its schema is neither \"rigmeter/1\" nor \"rigmeter/2\")"},
        {"{\"schema\":\"rigmeter/3\"}",
         "not a result of rigmeter-cli (its schema is neither \"rigmeter/1\" nor \"rigmeter/2\")"},
        {"[1,2]", "not a result of rigmeter-cli (its schema is neither \"rigmeter/1\" nor \"rigmeter/2\")"},
    };
    // Every refusal gives no result and exactly the expected reason. A truncated or empty text is
    // unreadable, while a readable text with another schema, or a top-level array, is no result.
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(ReadFleetResult(c.text, reason).has_value()) << c.text;
        EXPECT_EQ(reason, c.reason) << c.text;
    }
    // An info result has no test: it still makes a row, without rating and verdict.
    std::string reason;
    const auto info = ReadFleetResult(
        R"({"schema":"rigmeter/1","computer":"LAB-1","startedUtc":"2026-12-12T08:00:00Z","os":{"name":""}})", reason);
    // An info result keeps its row even without rating and verdict.
    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(info->verdict.has_value());
    EXPECT_FALSE(info->rating.has_value());
}

// The second schema's advice gives the first remedy; the first schema has none, and advice given
// twice counts with its last value.
TEST(ReadFleetResult, TakesTheFirstRemedyOfTheSecondSchema) {
    const struct {
        const char* name;
        std::string json;
        std::string lift;
    } cases[] = {
        {"second schema", Result("PC", 53, 3, "2026-12-12T08:15:00Z", "", AdviceJson({"more memory", "Windows 10"})),
         "more memory"},
        {"no remedy", Result("PC", 53, 3, "2026-12-12T08:15:00Z", "", AdviceJson({})), ""},
        {"advice null", Result("PC", 53, 3, "2026-12-12T08:15:00Z", "", "null"), ""},
        {"remedies null",
         Result("PC", 53, 3, "2026-12-12T08:15:00Z", "", R"({"remedies":[{"text":"x"}],"remedies":null})"), ""},
        {"advice twice", Result("PC", 53, 3, "2026-12-12T08:15:00Z", "", AdviceJson({"first"}) + R"(,"advice":null)"),
         ""},
        {"first schema", Result("PC", 53, 3, "2026-12-12T08:15:00Z"), ""},
        {"first schema with advice",
         Replaced(Result("PC", 53, 3, "2026-12-12T08:15:00Z", "", AdviceJson({"x"})), "rigmeter/2", "rigmeter/1"), ""},
        {"text of a deeper field",
         Result("PC", 53, 3, "2026-12-12T08:15:00Z", "",
                R"({"remedies":[{"key":"RAM","detail":{"text":"deep"},"text":"own\r\ntext"}]})"),
         "own  text"},
    };
    // Whatever the advice holds, rating and verdict read the same.
    for (const auto& c : cases) {
        const FleetResult result = Read(c.json);
        EXPECT_EQ(result.lift, c.lift) << c.name;
        EXPECT_EQ(result.rating, 53) << c.name;
        EXPECT_EQ(result.verdict, 3) << c.name;
    }
}

TEST(BuildFleetTable, PutsTheLeastFitFirstWithEveryParametersColumns) {
    // Only POOR-1 names the multi-threading parameter, so that column comes from it alone.
    std::vector<FleetResult> results = {
        Read(Result("GOOD-1", 92, 5, "2026-12-12T08:15:00Z")),
        Read(Result("POOR-1", 30, 2, "2026-12-12T09:00:00Z",
                    R"(,{"name":"Multi-threading performance",)"
                    R"("key":"MULTITHREAD","value":"50","percentage":50})",
                    AdviceJson({"memory of at least 12 GB (now 8 GB)"}))),
        Read(Result("OK-1", 60, 3, "2026-12-11T23:59:59Z")),
        Read(Result("POOR-0", 25, 2, "2026-12-12T10:00:00Z")),
    };
    std::string reason;
    // A result with only schema, computer and os still parses. It has no rating, verdict or date.
    results.push_back(*ReadFleetResult(R"({"schema":"rigmeter/1","computer":"NONE-1","os":{}})", reason));
    const FleetTable table = BuildFleetTable(results, UtcAsLocal);
    EXPECT_EQ(table.header,
              (std::vector<std::string>{"Computer", "Date", "Windows", "Memory", "Drive", "Total memory",
                                        "Total memory %", "Calculated speed of the hard disk",
                                        "Calculated speed of the hard disk %", "Multi-threading performance",
                                        "Multi-threading performance %", "Rating", "Verdict", "What would lift it"}));
    std::vector<std::string> order;
    for (const FleetRow& row : table.rows) order.push_back(row.At(0).text);
    // The result without rating or verdict comes first, then the ratings in ascending order: 25,
    // 30, 60, 92.
    EXPECT_EQ(order, (std::vector<std::string>{"NONE-1", "POOR-0", "POOR-1", "OK-1", "GOOD-1"}));
    const FleetRow& poor = table.rows[2];
    // The date column shows minutes and drops the seconds.
    EXPECT_EQ(poor.At(1).text, "2026-12-12 09:00");
    EXPECT_EQ(poor.At(3).text, "16056 MB");
    // A value column carries the number read from its text, and a percentage column shows two
    // decimals.
    EXPECT_EQ(poor.At(5).number, 16056.0);
    EXPECT_EQ(poor.At(8).text, "85.50");
    EXPECT_EQ(poor.At(9).number, 50.0);
    EXPECT_EQ(poor.At(11).number, 30.0);
    EXPECT_EQ(poor.At(12).text, "Verdict 2");
    EXPECT_EQ(poor.At(13).text, "memory of at least 12 GB (now 8 GB)");
    // The lift column holds text only, with no number.
    EXPECT_FALSE(poor.At(13).number.has_value());
    EXPECT_TRUE(table.rows[4].At(13).text.empty()) << "a result of the first schema has no advice";
    // The CSV has the same column at its end.
    std::ostringstream csv;
    // With false as the third option no byte order mark is written, so the header line starts with
    // its first column name.
    WriteFleetCsv(table, csv, {',', '.', false});
    std::istringstream lines(csv.str());
    std::string header, row;
    std::getline(lines, header);
    // Three reads end on the third row, POOR-1. The lines keep their "\r" because the writer ends
    // them with CRLF and getline strips only the "\n".
    for (int r = 0; r < 3; ++r) std::getline(lines, row);
    EXPECT_TRUE(header.ends_with(",Rating,Verdict,What would lift it\r")) << header;
    EXPECT_TRUE(row.ends_with(",30,Verdict 2,memory of at least 12 GB (now 8 GB)\r")) << row;
    EXPECT_TRUE(table.rows[1].At(9).text.empty()) << "a result without the parameter leaves its cells empty";
    std::vector<std::optional<int>> verdicts;
    for (const FleetRow& row : table.rows) verdicts.push_back(row.verdict);
    EXPECT_EQ(verdicts, (std::vector<std::optional<int>>{std::nullopt, 2, 2, 3, 5}));
    // Index 12 is the Verdict column, and no parameter name had to be left out.
    EXPECT_EQ(table.verdictColumn, 12u);
    EXPECT_EQ(table.leftOutNames, 0u);
}

// A table of one column per cell text, for the CSV tests.
FleetTable OneRowTable(const std::vector<std::string>& texts) {
    // Each cell is paired with its column index. The verdict column is set to the last column so
    // the table looks like a built one.
    FleetTable table;
    FleetRow row;
    for (std::size_t c = 0; c < texts.size(); ++c) {
        std::string name(1, 'C');  // not "C" + ...: the 32-bit compiler warns falsely about the copy
        name += std::to_string(c);
        table.header.push_back(name);
        row.cells.emplace_back(c, FleetCell{texts[c], {}});
    }
    table.rows.push_back(row);
    table.verdictColumn = texts.size() - 1;
    return table;
}

// Default options, which write the byte order mark.
std::string CsvOf(const FleetTable& table, const CsvOptions& options = {}) {
    std::ostringstream out;
    WriteFleetCsv(table, out, options);
    return out.str();
}

TEST(WriteFleetCsv, QuotesWhatNeedsItAndStartsWithAByteOrderMark) {
    FleetTable table = OneRowTable({"PC, \"front\"", "Line\r\nbreak"});
    FleetRow plain;
    plain.cells.emplace_back(0, FleetCell{"PLAIN", {}});
    table.rows.push_back(plain);
    // A cell holding a comma or a quote is quoted, with the quotes doubled. CRLF inside a cell
    // becomes two blanks and needs no quotes. The second row lacks column 1, which is written
    // empty.
    EXPECT_EQ(CsvOf(table),
              "\xEF\xBB\xBF"
              "C0,C1\r\n\"PC, \"\"front\"\"\",Line  break\r\nPLAIN,\r\n");
}

struct CellCase {
    const char* name;
    std::string text;
    std::string field;  // as the CSV writes it
};

// Lets gtest name each case in messages instead of dumping its bytes.
void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

class CsvCells : public ::testing::TestWithParam<CellCase> {};

// What a result file puts into a name reaches a spreadsheet as text, on its own row.
TEST_P(CsvCells, NoCellReadsAsAFormulaOrBreaksItsRow) {
    // No byte order mark, so the expected text starts with the header.
    const std::string csv = CsvOf(OneRowTable({GetParam().text, "end"}), {',', '.', false});
    EXPECT_EQ(csv, "C0,C1\r\n" + GetParam().field + ",end\r\n");
}

INSTANTIATE_TEST_SUITE_P(Injection,
                         CsvCells,
                         ::testing::Values(CellCase{"Equals", "=HYPERLINK(\"http://x\",\"y\")",
                                                    "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
                                           CellCase{"MinusCommand", "-2+3+cmd|' /C calc'!A0",
                                                    "'-2+3+cmd|' /C calc'!A0"},
                                           CellCase{"Plus", "+1", "+1"},
                                           CellCase{"PlusFormula", "+A1", "'+A1"},
                                           CellCase{"At", "@SUM(1+1)", "'@SUM(1+1)"},
                                           CellCase{"LeadingTab", "\t=1", "' =1"},
                                           CellCase{"LeadingCarriageReturn", "\rDESK", "' DESK"},
                                           CellCase{"BlanksBeforeEquals", "  =1+1", "'  =1+1"},
                                           CellCase{"ControlCharacterBeforeEquals", "\x07=1+1", "'=1+1"},
                                           CellCase{"NegativeNumber", "-12.5", "-12.5"},
                                           CellCase{"MinusAlone", "-", "'-"},
                                           CellCase{"EscapeBellNul",
                                                    std::string("A\x1B[31mB\x07"
                                                                "C\0D",
                                                                11),
                                                    "A[31mBCD"},
                                           CellCase{"C1Control",
                                                    "A\xC2\x9B"
                                                    "B",
                                                    "AB"},
                                           CellCase{"LineBreaksInside", "DESK\r\nEVIL,1", "\"DESK  EVIL,1\""},
                                           CellCase{"Letters", "B\xC3\xBCro-PC", "B\xC3\xBCro-PC"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFleetCsv, SemicolonSeparatorWritesNumbersWithADecimalComma) {
    FleetTable table = OneRowTable({"A;B", "x"});
    // The second of the pair is the cell: its text and its number.
    table.rows[0].cells[1].second = {"85.50", 85.5};
    // The separator inside "A;B" forces quotes, and the number cell is written from its number
    // with the decimal comma, so 85.5 becomes 85,50.
    EXPECT_EQ(CsvOf(table, {';', ',', true}),
              "\xEF\xBB\xBF"
              "C0;C1\r\n\"A;B\";85,50\r\n");
}

struct RefusedCase {
    const char* name;
    std::string json;
    std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedResults : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedResults, GiveNothingAndTheReason) {
    std::string reason;
    EXPECT_FALSE(ReadFleetResult(GetParam().json, reason).has_value());
    EXPECT_EQ(reason, GetParam().reason);
}

std::string ManyParameters(std::size_t count) {
    // Each entry starts with a comma so it can follow the two built-in parameters: 999 plus 2 is
    // 1001, one over the limit.
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        list += ",{\"name\":\"P" + std::to_string(i) + "\",\"value\":\"1\",\"percentage\":1}";
    return list;
}

// A valid result that the hostile cases are derived from, one piece at a time.
const std::string kGood = Result("PC", 61, 3, "2026-12-12T08:15:00Z");

INSTANTIATE_TEST_SUITE_P(
    Hostile,
    RefusedResults,
    ::testing::Values(
        RefusedCase{"RatingBeyond32Bits", Replaced(kGood, "\"rating\":61", "\"rating\":4294967296"),
                    "the rating 4294967296 is outside 0 to 100"},
        RefusedCase{"NegativeRating", Replaced(kGood, "\"rating\":61", "\"rating\":-1"),
                    "the rating -1 is outside 0 to 100"},
        RefusedCase{"RatingAsHugeReal", Replaced(kGood, "\"rating\":61", "\"rating\":1e400"), "not readable JSON"},
        RefusedCase{"PercentageAbove100", Replaced(kGood, "\"percentage\":49", "\"percentage\":100.5"),
                    "a percentage 100.5 is outside 0 to 100"},
        RefusedCase{"VerdictZero", Replaced(kGood, "\"index\":3", "\"index\":0"), "the verdict number 0 is no verdict"},
        RefusedCase{"VerdictBeyondInt", Replaced(kGood, "\"index\":3", "\"index\":18446744073709551615"),
                    "the verdict number 18446744073709551615 is no verdict"},
        RefusedCase{"TooManyParameters", Result("PC", 61, 3, "2026-12-12T08:15:00Z", ManyParameters(999)),
                    "more than 1000 parameters"},
        RefusedCase{"NestedTooDeep",
                    "{\"schema\":\"rigmeter/1\",\"x\":" + std::string(40, '[') + std::string(40, ']') + "}",
                    "nested deeper than 32 levels"},
        RefusedCase{"InvalidUtf8", "{\"schema\":\"rigmeter/1\",\"computer\":\"\xFF\"}", "not readable JSON"},
        RefusedCase{"TrailingText", kGood + "x", "not readable JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFleetResult, TakesOnlyKnownFieldsAndCutsTextsToACell) {
    const std::string longText(40000, 'v');
    // 40000 characters, longer than one cell may hold.
    std::string json = Replaced(kGood, "\"text\":\"Verdict 3\"", "\"text\":\"" + longText + "\"");
    // The unknown field hides a rating of 500 inside itself, and it must not count.
    json = Replaced(json, "\"computer\":\"PC\"",
                    "\"unknown\":{\"deep\":[1,2,{\"rating\":500}]},\"computer\":\"P\\u0007C\\r\\nX\"");
    // A character beyond U+FFFF counts two units of a cell: the cut never splits it.
    json = Replaced(json, "\"value\":\"85\"", "\"value\":\"" + std::string(32766, 'a') + "\\ud83d\\ude00\"");
    // The pair makes 32768 units, more than a cell holds.
    const FleetResult result = Read(json);
    EXPECT_EQ(result.computer, "PC  X") << "control characters go, line breaks become blanks";
    EXPECT_EQ(result.rating, 61) << "a rating inside another field is not the result's";
    EXPECT_EQ(result.verdictText, std::string(kMaxCellText, 'v'));
    // The cut drops the whole pair, not half of it.
    EXPECT_EQ(result.parameters.at(1).value, std::string(32766, 'a'));
}

TEST(ReadFleetResult, AFieldGivenTwiceCountsWithItsLastValue) {
    // The later null overrides 70, so no rating is left.
    const FleetResult result = Read(Replaced(kGood, "\"rating\":61", "\"rating\":70,\"rating\":null"));
    EXPECT_FALSE(result.rating.has_value());
}

struct DateCase {
    const char* text;
    std::optional<std::int64_t> moment;
    std::string shown;  // in the table, with the time zone UTC
};

// Seconds since 1970 for the dates across the end of a 32-bit time_t and beyond: date -u -d ... +%s.
TEST(FleetDates, ReadAndShowDatesAcross2038And2100) {
    // The valid moments include 2^31-1, 2^31 and 2^32 seconds. The invalid texts are a Feb 29 in a
    // non-leap year, month 13, hour 24, a space instead of T, a one-digit month and a signed year,
    // and each one leaves the date cell empty.
    const DateCase cases[] = {
        {"1970-01-01T00:00:00Z", 0, "1970-01-01 00:00"},
        {"2038-01-19T03:14:07Z", 2147483647, "2038-01-19 03:14"},
        {"2038-01-19T03:14:08Z", 2147483648, "2038-01-19 03:14"},
        {"2040-02-29T12:30:00Z", 2214131400, "2040-02-29 12:30"},
        {"2100-03-01T00:00:00Z", 4107542400, "2100-03-01 00:00"},
        {"2106-02-07T06:28:16Z", 4294967296, "2106-02-07 06:28"},
        {"2100-02-29T00:00:00Z", std::nullopt, ""},  // 2100 is no leap year
        {"2026-13-01T00:00:00Z", std::nullopt, ""},
        {"2026-12-12T24:00:00Z", std::nullopt, ""},
        {"2026-12-12 08:15:00Z", std::nullopt, ""},
        {"2026-1-12T08:15:00Z", std::nullopt, ""},
        {"+026-12-12T08:15:00Z", std::nullopt, ""},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(ParseUtcText(c.text), c.moment) << c.text;
        const FleetTable table = BuildFleetTable({Read(Result("PC", 61, 3, c.text))}, UtcAsLocal);
        EXPECT_EQ(table.rows.at(0).At(1).text, c.shown) << c.text;
    }
}

TEST(FleetDates, ATimeTheZoneCannotConvertShowsAsUtc) {
    // Every calendar field set to -1 stands for a conversion that failed.
    const auto failing = [](std::int64_t) {
        std::tm tm{};
        tm.tm_year = tm.tm_mon = tm.tm_mday = tm.tm_hour = tm.tm_min = -1;
        return tm;
    };
    const FleetTable table = BuildFleetTable({Read(Result("PC", 61, 3, "3001-01-01T10:00:00Z"))}, failing);
    // When the converter fails, the cell shows the moment in UTC and marks it so.
    EXPECT_EQ(table.rows.at(0).At(1).text, "3001-01-01 10:00 UTC");
}

TEST(LatestPerComputer, KeepsTheLatestRunOfEachComputer) {
    // Names are compared without regard to case, and a later start wins. A dated run beats an
    // undated one, equal dates go to the one later in the list, and every nameless result stays.
    std::vector<FleetResult> results = {
        Read(Result("DESK-1", 40, 2, "2026-12-01T08:00:00Z")),
        Read(Result("desk-1", 80, 4, "2026-12-03T08:00:00Z")),  // the same computer, later
        Read(Result("DESK-1", 50, 3, "2026-12-02T08:00:00Z")),
        Read(Result("LAB-2", 30, 2, "2026-12-02T08:00:00Z")),
        Read(Result("LAB-2", 35, 2, "no date")),  // a date beats none
        Read(Result("HALL-3", 10, 1, "2026-12-02T08:00:00Z")),
        Read(Result("HALL-3", 12, 1, "2026-12-02T08:00:00Z")),  // alike: the later in the list
        Read(Result("", 20, 1, "2026-12-02T08:00:00Z")),
        Read(Result("", 21, 1, "2026-12-02T08:00:00Z")),  // without a name, each stays
    };
    std::vector<int> ratings;
    for (const FleetResult& result : LatestPerComputer(results)) ratings.push_back(result.rating.value_or(-1));
    // Computers keep the order they were first met: DESK-1's group shows its latest rating, 80, in
    // the first place.
    EXPECT_EQ(ratings, (std::vector<int>{80, 30, 12, 20, 21}));
}

// One result with `count` parameters named from `first` on.
FleetResult WithNames(const std::string& computer, std::size_t first, std::size_t count) {
    // Parameters are named N<first> onward, each with its index as the value and 50 as the
    // percentage.
    FleetResult result = Read(Result(computer, 50, 3, "2026-12-12T08:15:00Z"));
    result.parameters.clear();
    for (std::size_t i = first; i < first + count; ++i) {
        std::string name(1, 'N');
        name += std::to_string(i);
        result.parameters.push_back({name, std::to_string(i), 50.0});
    }
    return result;
}

TEST(BuildFleetTable, KeepsTheSharedNamesWhenTheyNeedMoreColumnsThanASheetHas) {
    // 100,000 distinct names over 100 results, and one name that every result shares.
    std::vector<FleetResult> results;
    for (std::size_t r = 0; r < 100; ++r) {
        results.push_back(WithNames("PC-" + std::to_string(r), r * 1000, 1000));
        results.back().parameters.push_back({"Shared", "7", 70.0});
    }
    const FleetTable table = BuildFleetTable(std::move(results), UtcAsLocal);
    // 16384 columns leave room for 8188 names. Shared is kept even though every result names it
    // last, and all other names beyond the limit are counted as left out.
    EXPECT_EQ(table.header.size(), kMaxSheetColumns) << "5 + 2 x 8188 + 3 columns";
    EXPECT_EQ(table.leftOutNames, 100001u - 8188u);
    const auto shared = std::find(table.header.begin(), table.header.end(), "Shared");
    ASSERT_NE(shared, table.header.end());
    const auto column = static_cast<std::size_t>(shared - table.header.begin());
    // Every row holds 7 in Shared's column.
    for (const FleetRow& row : table.rows) EXPECT_EQ(row.At(column).number, 7.0);
    EXPECT_EQ(table.header[5], "N0") << "the kept names stay in the order first met";
}

TEST(BuildFleetTable, ANameGivenTwiceInOneResultTakesItsFirstValue) {
    FleetResult result = WithNames("PC", 0, 1);
    result.parameters.push_back({"N0", "second", 1.0});
    const FleetTable table = BuildFleetTable({result}, UtcAsLocal);
    // The name appears once in the header, so 5 plus 2 plus 3 columns make 10.
    EXPECT_EQ(table.header.size(), 10u);
    EXPECT_EQ(table.rows[0].At(5).text, "0");
    EXPECT_EQ(table.rows[0].At(6).number, 50.0);
}

// Written here, read back by the openpyxl check that CTest runs after this test.
TEST(WriteFleetWorkbook, WritesTheSheetForTheCheck) {
    // Written beside the working folder, where the later check finds it.
    const std::filesystem::path folder = std::filesystem::current_path() / "fleet-out";
    std::filesystem::create_directories(folder);
    std::vector<FleetResult> results = {
        Read(Result("GOOD-1", 92, 5, "2026-12-12T08:15:00Z")),
        Read(Result("POOR-1", 30, 2, "2026-12-12T09:00:00Z", "", AdviceJson({"memory of at least 12 GB (now 8 GB)"})))};
    WriteFleetWorkbook(BuildFleetTable(results, UtcAsLocal), (folder / "fleet.xlsx").string(), folder.string());
    EXPECT_TRUE(std::filesystem::exists(folder / "fleet.xlsx"));
    // A file path in a folder that does not exist makes the writer throw Exception.
    EXPECT_THROW(WriteFleetWorkbook(BuildFleetTable(results, UtcAsLocal), (folder / "missing" / "x.xlsx").string(),
                                    folder.string()),
                 Exception);
}

}  // namespace
}  // namespace rigmeter
