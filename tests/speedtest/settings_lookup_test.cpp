/*
 * Tests the look-ups that turn settings into numbers: the free-space needs, the score of a
 * measured time in a numbered band list, and the helpers that find numbered entries. Each test
 * parses a small document with SettingsDocument, names matched in any case, and calls one function
 * with a logging callback whose lines are collected and compared. The band tests pin down how disk
 * and processor times meet whole and one-decimal bounds, and RisingTimeScores is checked against
 * the one-shot ScoreOf over the same bands.
 */
#include "speedtest/settings_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "settings_fixture.h"
#include "support/qvxml.h"

namespace rigmeter {
namespace {

using testing::SettingsDocument;

struct NeedCase {
    const char* name;
    std::string body;
    FreeSpaceRequirements expected;
};

// Builds a full HardDiskSpace element with the four texts placed as given, so a case can vary one
// need while the other three stay valid.
std::string Space(const std::string& freshTintarel,
                  const std::string& freshDB,
                  const std::string& upgradeTintarel,
                  const std::string& upgradeDB) {
    return "<HardDiskSpace><Fresh><Tintarel>" + freshTintarel + "</Tintarel><DB>" + freshDB +
           "</DB></Fresh><Upgrade><Tintarel>" + upgradeTintarel + "</Tintarel><DB>" + upgradeDB +
           "</DB></Upgrade></HardDiskSpace>";
}

class HardDiskSpaceTable : public ::testing::TestWithParam<NeedCase> {};

TEST_P(HardDiskSpaceTable, ReadsEachNeedAndFallsBackOnZero) {
    const auto settings = SettingsDocument(GetParam().body);
    FreeSpaceRequirements need;
    std::vector<std::string> log;
    // Every logged line is collected; reading values, even bad ones, must log nothing.
    ReadHardDiskSpaceRequirements(*settings, need, [&](const std::string& line) { log.push_back(line); });
    const FreeSpaceRequirements& e = GetParam().expected;
    EXPECT_EQ(need.freshTintarel, e.freshTintarel);
    EXPECT_EQ(need.freshDB, e.freshDB);
    EXPECT_EQ(need.upgradeTintarel, e.upgradeTintarel);
    EXPECT_EQ(need.upgradeDB, e.upgradeDB);
    EXPECT_TRUE(log.empty());
}

// Defaults are 1, 7, 1, 2. A zero, a fraction or a non-number falls back to its default; a
// negative value stays. Large numbers keep their low 32 bits: 4294967299 gives 3, 4294967295 gives
// -1, and 4294967296 gives 0 and so the default 1. A $ prefix reads as hexadecimal, $10 being 16.
INSTANTIATE_TEST_SUITE_P(
    Needs,
    HardDiskSpaceTable,
    ::testing::Values(
        NeedCase{"NoElement", "<Other/>", {1, 7, 1, 2}},
        NeedCase{"AllGiven", Space("3", "9", "4", "5"), {3, 9, 4, 5}},
        NeedCase{"UpgradeDbMissing",
                 "<HardDiskSpace><Fresh><Tintarel>3</Tintarel><DB>9</DB></Fresh><Upgrade><Tintarel>4</Tintarel>"
                 "</Upgrade></HardDiskSpace>",
                 {3, 9, 4, 2}},
        NeedCase{"ZeroIsTheDefault", Space("0", "0", "0", "0"), {1, 7, 1, 2}},
        NeedCase{"FractionReadsAsZero", Space("3", "9", "4", "2.5"), {3, 9, 4, 2}},
        NeedCase{"NotANumber", Space("many", "9", "4", "5"), {1, 9, 4, 5}},
        NeedCase{"NegativeStays", Space("3", "9", "4", "-1"), {3, 9, 4, -1}},
        NeedCase{"Low32Bits", Space("4294967299", "4294967295", "4294967296", "5"), {3, -1, 1, 5}},
        NeedCase{"Hexadecimal", Space("$10", "9", "4", "5"), {16, 9, 4, 5}},
        NeedCase{"AnyCase",
                 "<harddiskspace><FRESH><tintarel>6</tintarel><db>8</db></FRESH><upgrade><TINTAREL>3</TINTAREL>"
                 "<Db>4</Db></upgrade></harddiskspace>",
                 {6, 8, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadHardDiskSpaceRequirements, ElementOutsideTheRootIsNotRead) {
    const auto settings = SettingsDocument(Space("3", "9", "4", "5"), "OTHER_SETTINGS");
    FreeSpaceRequirements need;
    ReadHardDiskSpaceRequirements(*settings, need, [](const std::string&) {});
    // Under another root nothing is read, so every need keeps its default.
    EXPECT_EQ(need.freshTintarel, 1);
    EXPECT_EQ(need.freshDB, 7);
    EXPECT_EQ(need.upgradeTintarel, 1);
    EXPECT_EQ(need.upgradeDB, 2);
}

// A time of whole seconds.
MeasuredTime Whole(std::int32_t seconds) { return {seconds * 10, seconds}; }

struct BandCase {
    const char* name;
    std::string bands;
    // Whole seconds, turned into a time by Whole.
    std::int32_t value;
    std::int32_t score;
};

// Band 1 holds times up to 15 s and scores 100, band 2 up to 30 s scoring 60, band 3 up to 100000
// s scoring 20.
const std::string kThreeBands =
    "<HardDiskSpeedValues><Value1 Value=\"100\">15</Value1><Value2 Value=\"60\">30</Value2>"
    "<Value3 Value=\"20\">100000</Value3></HardDiskSpeedValues>";

class BandTable : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandTable, ScoresTheFirstBandThatHoldsTheValue) {
    const auto settings = SettingsDocument(GetParam().bands);
    std::vector<std::string> log;
    const std::int32_t score = GetResultValueFromPVS(*settings, "HardDiskSpeedValues", Whole(GetParam().value),
                                                     [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(score, GetParam().score);
    // Each call logs its own name once, and nothing more when no error occurs.
    EXPECT_EQ(log, std::vector<std::string>{"GetResultValueFromPVS"});
}

// A time gets the score of the first band, by number, whose bound it does not exceed, and above
// every band the score of the last band read. So 31 gives 20, UnorderedBands gives 20 because
// Value1 already holds 10, and GapEndsTheList gives 60 to 50 s because Value4 is never read. Bound
// 4294967311 keeps its low 32 bits, 15.
INSTANTIATE_TEST_SUITE_P(
    Bands,
    BandTable,
    ::testing::Values(
        BandCase{"FirstBand", kThreeBands, 15, 100},
        BandCase{"BoundIsInclusive", kThreeBands, 30, 60},
        BandCase{"JustAbove", kThreeBands, 31, 20},
        BandCase{"AboveEveryBand", kThreeBands, 200000, 20},
        BandCase{"Negative", kThreeBands, -5, 100},
        BandCase{"MissingList", "<Other/>", 10, 0},
        BandCase{"NoValue1", "<HardDiskSpeedValues><Value2 Value=\"60\">30</Value2></HardDiskSpeedValues>", 10, 0},
        BandCase{"GapEndsTheList",
                 "<HardDiskSpeedValues><Value1 Value=\"100\">15</Value1><Value2 Value=\"60\">30</Value2>"
                 "<Value4 Value=\"5\">100000</Value4></HardDiskSpeedValues>",
                 50, 60},
        BandCase{"MatchingBandScoringZero",
                 "<HardDiskSpeedValues><Value1 Value=\"0\">15</Value1><Value2 Value=\"60\">30</Value2>"
                 "</HardDiskSpeedValues>",
                 10, 0},
        BandCase{"FirstOfTwoSameNames",
                 "<HardDiskSpeedValues><Value1 Value=\"90\">15</Value1><Value1 Value=\"10\">100</Value1>"
                 "</HardDiskSpeedValues>",
                 50, 90},
        BandCase{"BoundLow32Bits",
                 "<HardDiskSpeedValues><Value1 Value=\"100\">4294967311</Value1><Value2 Value=\"60\">30</Value2>"
                 "</HardDiskSpeedValues>",
                 20, 60},
        BandCase{"ScoreLow32Bits",
                 "<HardDiskSpeedValues><Value1 Value=\"4294967396\">15</Value1></HardDiskSpeedValues>", 10, 100},
        BandCase{"UnorderedBands",
                 "<HardDiskSpeedValues><Value1 Value=\"20\">100000</Value1><Value2 Value=\"100\">15</Value2>"
                 "</HardDiskSpeedValues>",
                 10, 20},
        BandCase{"AnyCase", "<harddiskspeedvalues><value1 VALUE=\"77\">15</value1></harddiskspeedvalues>", 3, 77},
        BandCase{"MissingScoreReadsZero",
                 "<HardDiskSpeedValues><Value1>15</Value1><Value2 Value=\"60\">30</Value2></HardDiskSpeedValues>", 10,
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of whole bounds scores exactly as when the tests were timed in whole seconds: the disk's
// time cut to the second, the processor's rounded up, around every bound of the bands below.
TEST(GetResultValueFromPVS, WholeBoundsSeeTheTimeInWholeSecondsAsTheyAlwaysDid) {
    const auto settings = SettingsDocument(
        "<HardDiskSpeedValues><Value1 Value=\"100\">1</Value1><Value2 Value=\"85\">2</Value2>"
        "<Value3 Value=\"70\">3</Value3><Value4 Value=\"50\">5</Value4><Value5 Value=\"30\">8</Value5>"
        "<Value6 Value=\"15\">13</Value6><Value7 Value=\"5\">100000</Value7></HardDiskSpeedValues>");
    const auto score = [&](const MeasuredTime& time) {
        return GetResultValueFromPVS(*settings, "HardDiskSpeedValues", time, [](const std::string&) {});
    };
    // The score of each whole second as the bands above give it.
    const std::int32_t byWholeSecond[] = {100, 100, 85, 70, 50, 50, 30, 30, 30, 15, 15, 15, 15, 15, 5};
    // Every whole second from 14 up falls in the last band, so the index is capped at the table's
    // last entry.
    const auto expected = [&](std::int32_t whole) { return byWholeSecond[std::min<std::int32_t>(whole, 14)]; };
    for (std::int64_t ms = 0; ms <= 15000; ms += 1) {
        const MeasuredTime processor = ProcessorTime(ms);
        // The processor time is rounded up to whole seconds: 1001 ms counts as 2 s and scores 85.
        ASSERT_EQ(score(processor), expected((ms + 999) / 1000)) << ms << " ms";
        // DiskTime takes a time a thousand times finer than ms, as the failure message shows.
        // Adding 999 puts it at the very end of the millisecond, and the disk's time is cut down,
        // so 2999.999 ms still counts as 2 s.
        const MeasuredTime disk = DiskTime(ms * 1000 + 999);
        ASSERT_EQ(score(disk), expected(ms / 1000)) << ms << ".999 ms";
    }
}

// The advice scores rising times in one walk over the bands; each score is the one the time gets
// alone, whatever the order and the precision of the bounds.
TEST(RisingTimeScores, ScoresEachTimeAsScoreOfDoes) {
    const std::string lists[] = {
        kThreeBands,
        "<HardDiskSpeedValues><Value1 Value=\"20\">100000</Value1><Value2 Value=\"100\">15</Value2>"
        "</HardDiskSpeedValues>",
        "<HardDiskSpeedValues><Value1 Value=\"90\">2.5</Value1><Value2 Value=\"70\">2</Value2>"
        "<Value3 Value=\"50\">7.3</Value3><Value4 Value=\"60\">5</Value4><Value5 Value=\"40\">9.0</Value5>"
        "<Value6 Value=\"30\">12</Value6></HardDiskSpeedValues>",
        "<HardDiskSpeedValues><Value1 Value=\"80\">3</Value1></HardDiskSpeedValues>",
        "<Other/>",
    };
    for (const std::string& list : lists) {
        const auto settings = SettingsDocument(list);
        const std::vector<Band> bands = ReadBands(*settings, "HardDiskSpeedValues");
        // Separate objects for disk and processor, since each is fed its own rising sequence of
        // times.
        RisingTimeScores disk(bands), processor(bands);
        // Times only rise, in 10 ms steps up to 40 s, beyond every bound in these lists except the
        // 100000 s ones.
        for (std::int64_t ms = 0; ms <= 40000; ms += 10) {
            ASSERT_EQ(disk.ScoreOf(DiskTime(ms * 1000)), ScoreOf(bands, DiskTime(ms * 1000))) << list << ", " << ms;
            ASSERT_EQ(processor.ScoreOf(ProcessorTime(ms)), ScoreOf(bands, ProcessorTime(ms))) << list << ", " << ms;
        }
    }
}

struct PrecisionCase {
    const char* bound;  // the first band's bound; the second band holds every other time
    // A time the first band must still hold.
    MeasuredTime within;
    // The earliest time past that bound, scored by the second band.
    MeasuredTime beyond;
};

// A bound with one decimal is read in tenths; one with more is no number the program reads, and
// like any such text it reads as 0.
TEST(GetResultValueFromPVS, ABoundWithOneDecimalSeesTheTenths) {
    // Bound 2.5 holds processor times up to 2500 ms and disk times up to 2.599999 s. On the
    // processor, 3.0 and 3 behave alike, but on the disk 3.0 holds up to 3.099999 s and 3 up to
    // 3.999999 s. The texts 2.55, 2., .5 and 2,5 read as 0, which holds a disk time under 1 s but
    // no processor time above 0.
    const PrecisionCase cases[] = {
        {"2.5", ProcessorTime(2500), ProcessorTime(2501)}, {"2.5", DiskTime(2599999), DiskTime(2600000)},
        {" 0.1", ProcessorTime(100), ProcessorTime(101)},  {"3.0", DiskTime(3099999), DiskTime(3100000)},
        {"3.0", ProcessorTime(3000), ProcessorTime(3001)}, {"3", ProcessorTime(3000), ProcessorTime(3001)},
        {"3", DiskTime(3999999), DiskTime(4000000)},       {"2.55", DiskTime(999999), ProcessorTime(1)},
        {"2.", DiskTime(999999), ProcessorTime(1)},        {".5", DiskTime(999999), ProcessorTime(1)},
        {"2,5", DiskTime(999999), ProcessorTime(1)},
    };
    for (const PrecisionCase& c : cases) {
        const auto settings = SettingsDocument(std::string("<MultiThreadValues><Value1 Value=\"90\">") + c.bound +
                                               "</Value1><Value2 Value=\"40\">100000</Value2></MultiThreadValues>");
        const auto score = [&](const MeasuredTime& time) {
            return GetResultValueFromPVS(*settings, "MultiThreadValues", time, [](const std::string&) {});
        };
        EXPECT_EQ(score(c.within), 90) << c.bound << " at " << c.within.tenths << " tenths";
        EXPECT_EQ(score(c.beyond), 40) << c.bound << " at " << c.beyond.tenths << " tenths";
    }
}

// The bands of a list with `count` entries: Value n ends at n seconds and scores n % 100.
std::string CountedBands(int count) {
    std::string bands = "<HardDiskSpeedValues>";
    for (int n = 1; n <= count; ++n)
        bands += "<Value" + std::to_string(n) + " Value=\"" + std::to_string(n % 100) + "\">" + std::to_string(n) +
                 "</Value" + std::to_string(n) + ">";
    return bands + "</HardDiskSpeedValues>";
}

TEST(GetResultValueFromPVS, ReadsTwentyThousandBandsInOnePass) {
    const auto settings = SettingsDocument(CountedBands(20000));
    const auto score = [&](std::int32_t value) {
        return GetResultValueFromPVS(*settings, "HardDiskSpeedValues", Whole(value), [](const std::string&) {});
    };
    EXPECT_EQ(score(19999), 99);
    EXPECT_EQ(score(20000), 0) << "a matching band that scores 0 gives the last score read, its own";
    EXPECT_EQ(score(1234567), 0) << "above every band: the last band's score";
    EXPECT_EQ(score(1), 1);
}

TEST(GetResultValueFromPVS, AListLongerThanTheProgramTakesIsAnErrorThatScoresZero) {
    const auto settings = SettingsDocument(CountedBands(kMaxNumberedEntries + 1));
    std::vector<std::string> log;
    EXPECT_EQ(GetResultValueFromPVS(*settings, "HardDiskSpeedValues", Whole(5),
                                    [&](const std::string& line) { log.push_back(line); }),
              0);
    // After its name the function logs the reason, indented by three spaces. The whole list scores
    // 0 rather than being cut to its first 100000 entries, where 5 s would have scored 5.
    EXPECT_EQ(log, (std::vector<std::string>{"GetResultValueFromPVS",
                                             "   HardDiskSpeedValues holds more than 100000 Value entries"}));
}

TEST(NumberedEntries, ReadsAsTheProgramAsksForEachNumber) {
    const auto settings = SettingsDocument(
        "<List><Value2>b</Value2><VALUE1>a</VALUE1><Value01>zero</Value01><Value1>second</Value1>"
        "<Value4294967297>wrapped</Value4294967297><Value-3>minus</Value-3><Value3/><Value5>gap</Value5>"
        "<Valuex>x</Valuex></List>");
    TQvXMLNode* list = settings->XMLGetNode(nullptr, "PRIVATE_SETTINGS/List", 0);
    const std::vector<TQvXMLNode*> entries = NumberedEntries(*settings, list, "Value");
    std::vector<std::string> names;
    for (TQvXMLNode* entry : entries) names.push_back(entry->NodeName() + "=" + entry->Text());
    // VALUE1 wins over the later Value1 as the first match in any case. The list stops at the
    // missing Value4, so Value5 is left out, and Value01, Value-3, Valuex and Value4294967297 are
    // names never asked for.
    EXPECT_EQ(names, (std::vector<std::string>{"VALUE1=a", "Value2=b", "Value3="}));
    // The same answers as the look-up by name, one element at a time.
    for (std::size_t n = 1; n <= entries.size(); ++n)
        EXPECT_EQ(entries[n - 1], settings->XMLGetNode(list, "Value" + std::to_string(n), 0)) << n;
}

TEST(EntryNumber, TakesOnlyTheTextTheProgramAsksFor) {
    const auto settings = SettingsDocument("");
    const struct {
        const char* name;
        std::optional<int> number;
    } cases[] = {{"Value1", 1},
                 {"value100001", 100001},
                 {"Value100002", std::nullopt},
                 {"Value0", std::nullopt},
                 {"Value07", std::nullopt},
                 {"Value4294967297", std::nullopt},
                 {"Value+1", std::nullopt},
                 {"Value", std::nullopt},
                 {"Values1", std::nullopt},
                 {"Val1", std::nullopt}};
    // Only the prefix, in any case, followed by decimal digits without a sign or a leading zero
    // gives a number; numbers from 1 up to 100001 are taken, while 0 and 100002 are not.
    for (const auto& c : cases) EXPECT_EQ(EntryNumber(*settings, c.name, "Value"), c.number) << c.name;
}

// The message a self-referring xsl:value-of produces once its nesting reaches the limit.
const char kCircleError[] = "Text: xsl:value-of references nested deeper than 32 levels";

TEST(GetResultValueFromPVS, AnErrorIsLoggedAndScoresZero) {
    // A text that refers to itself cannot be read.
    const auto settings = SettingsDocument(
        "<HardDiskSpeedValues><Value1 Value=\"100\">"
        "<xsl:value-of select=\"PRIVATE_SETTINGS/HardDiskSpeedValues/Value1\"/></Value1></HardDiskSpeedValues>");
    std::vector<std::string> log;
    EXPECT_EQ(GetResultValueFromPVS(*settings, "HardDiskSpeedValues", Whole(10),
                                    [&](const std::string& line) { log.push_back(line); }),
              0);
    // The error is logged after the function's name with a three-space indent, and the score falls
    // back to 0.
    EXPECT_EQ(log, (std::vector<std::string>{"GetResultValueFromPVS", std::string("   ") + kCircleError}));
}

TEST(ReadHardDiskSpaceRequirements, AnErrorKeepsWhatWasReadAndStillRestoresZeroNeeds) {
    const auto settings = SettingsDocument(
        "<HardDiskSpace><Fresh><Tintarel>5</Tintarel>"
        "<DB><xsl:value-of select=\"PRIVATE_SETTINGS/HardDiskSpace/Fresh/DB\"/></DB></Fresh>"
        "<Upgrade><Tintarel>8</Tintarel><DB>9</DB></Upgrade></HardDiskSpace>");
    // The starting values matter: zeros are restored to defaults after the error, while non-zero
    // needs left unread stay as they are.
    FreeSpaceRequirements need{1, 0, 3, 0};
    std::vector<std::string> log;
    ReadHardDiskSpaceRequirements(*settings, need, [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(need.freshTintarel, 5);
    // freshDB failed to read, stayed 0 and was restored to its default 7.
    EXPECT_EQ(need.freshDB, 7);
    EXPECT_EQ(need.upgradeTintarel, 3) << "not read after the error";
    // upgradeDB was never read either, but its 0 is still replaced by the default 2.
    EXPECT_EQ(need.upgradeDB, 2);
    EXPECT_EQ(log, std::vector<std::string>{std::string("   Error :") + kCircleError});
}

}  // namespace
}  // namespace rigmeter
