/*
 * Checks LocalToUtc against a table of local times under five sets of zone rules, each paired with
 * the UTC time it should give. Both times are encoded with EncodeDateTime and compared within a
 * small tolerance. The expectations follow UTC = local + first field in minutes, with the third
 * field added inside daylight time: 12:00 with -60 gives 11:00, and in summer -120 gives 10:00.
 * The cases sit on both sides of each switch, in the repeated autumn hour, across midnight and
 * across the year's end.
 */
#include "app/local_to_utc.h"

#include <gtest/gtest.h>

#include <string>

#include "app/date_time.h"

namespace rigmeter {
namespace {

// Central Europe: standard time from the last Sunday of October 03:00, daylight time from the
// last Sunday of March 02:00.
const TimeZoneRules kBerlin{-60, 0, -60, {0, 10, 0, 5, 3, 0, 0}, {0, 3, 0, 5, 2, 0, 0}};
// US Eastern: daylight from the second Sunday of March 02:00 to the first Sunday of November 02:00.
const TimeZoneRules kNewYork{300, 0, -60, {0, 11, 0, 1, 2, 0, 0}, {0, 3, 0, 2, 2, 0, 0}};
// Sydney: daylight from the first Sunday of October 02:00 to the first Sunday of April 03:00.
const TimeZoneRules kSydney{-600, 0, -60, {0, 4, 0, 1, 3, 0, 0}, {0, 10, 0, 1, 2, 0, 0}};
// India: no daylight time.
const TimeZoneRules kIndia{-330, 0, 0, {}, {}};
// A zone whose rules name fixed dates of 2024 only.
const TimeZoneRules kFixed2024{-60, 0, -60, {2024, 10, 0, 20, 3, 0, 0}, {2024, 4, 0, 7, 2, 0, 0}};

// One row of the table. preferDaylight only decides the repeated autumn hour: at 1:59 Berlin is
// still in daylight time even when the flag is false.
struct Case {
    const char* name;
    // Points at file-scope rules, which outlive every test.
    const TimeZoneRules* zone;
    CivilDateTime local;
    bool preferDaylight;
    CivilDateTime utc;
};

// Encodes a civil time the same way for the input and for the expectation.
double At(const CivilDateTime& c) { return EncodeDateTime(c); }

class LocalToUtcTable : public ::testing::TestWithParam<Case> {};

TEST_P(LocalToUtcTable, FollowsTheZoneRules) {
    const Case& c = GetParam();
    // In Sydney's repeated 2:30, true gives 15:30 of the previous day (+11 hours) and false gives
    // 16:30 (+10 hours).
    const double utc = LocalToUtc(At(c.local), *c.zone, c.preferDaylight);
    // The tolerance absorbs rounding in the encoded values; an hour's difference lies far outside
    // it.
    EXPECT_NEAR(utc, At(c.utc), 1e-8) << c.name;
}

// Each case's name becomes its test's name, so names must stay unique and made only of letters,
// digits and underscores. The last pair shows that rules naming fixed dates of one year apply only
// in that year: the following year's summer noon gets plain standard time, 11:00.
INSTANTIATE_TEST_SUITE_P(
    Zones,
    LocalToUtcTable,
    ::testing::Values(
        Case{"BerlinWinter", &kBerlin, {2024, 1, 15, 12, 0, 0, 0}, true, {2024, 1, 15, 11, 0, 0, 0}},
        Case{"BerlinSummer", &kBerlin, {2024, 7, 1, 12, 0, 0, 0}, true, {2024, 7, 1, 10, 0, 0, 0}},
        Case{"BerlinNewYearCrossesDate", &kBerlin, {2024, 1, 1, 0, 30, 0, 0}, true, {2023, 12, 31, 23, 30, 0, 0}},
        Case{"BerlinJustBeforeSpring", &kBerlin, {2024, 3, 31, 1, 59, 0, 0}, true, {2024, 3, 31, 0, 59, 0, 0}},
        Case{"BerlinAfterSpring", &kBerlin, {2024, 3, 31, 3, 0, 0, 0}, true, {2024, 3, 31, 1, 0, 0, 0}},
        Case{"BerlinRepeatedHourDaylight", &kBerlin, {2024, 10, 27, 2, 30, 0, 0}, true, {2024, 10, 27, 0, 30, 0, 0}},
        Case{"BerlinRepeatedHourStandard", &kBerlin, {2024, 10, 27, 2, 30, 0, 0}, false, {2024, 10, 27, 1, 30, 0, 0}},
        Case{"BerlinBeforeRepeatedHour", &kBerlin, {2024, 10, 27, 1, 59, 0, 0}, false, {2024, 10, 26, 23, 59, 0, 0}},
        Case{"BerlinAfterRepeatedHour", &kBerlin, {2024, 10, 27, 3, 0, 0, 0}, true, {2024, 10, 27, 2, 0, 0, 0}},
        Case{"NewYorkSummerEvening", &kNewYork, {2024, 7, 4, 21, 0, 0, 0}, true, {2024, 7, 5, 1, 0, 0, 0}},
        Case{"NewYorkWinter", &kNewYork, {2024, 12, 1, 8, 0, 0, 0}, true, {2024, 12, 1, 13, 0, 0, 0}},
        Case{"NewYorkRepeatedDaylight", &kNewYork, {2024, 11, 3, 1, 30, 0, 0}, true, {2024, 11, 3, 5, 30, 0, 0}},
        Case{"NewYorkRepeatedStandard", &kNewYork, {2024, 11, 3, 1, 30, 0, 0}, false, {2024, 11, 3, 6, 30, 0, 0}},
        Case{"NewYorkAfterSpring", &kNewYork, {2024, 3, 10, 3, 0, 0, 0}, true, {2024, 3, 10, 7, 0, 0, 0}},
        Case{"SydneyWinter", &kSydney, {2024, 7, 1, 10, 0, 0, 0}, true, {2024, 7, 1, 0, 0, 0, 0}},
        Case{"SydneySummer", &kSydney, {2024, 1, 15, 10, 0, 0, 0}, true, {2024, 1, 14, 23, 0, 0, 0}},
        Case{"SydneyRepeatedDaylight", &kSydney, {2024, 4, 7, 2, 30, 0, 0}, true, {2024, 4, 6, 15, 30, 0, 0}},
        Case{"SydneyRepeatedStandard", &kSydney, {2024, 4, 7, 2, 30, 0, 0}, false, {2024, 4, 6, 16, 30, 0, 0}},
        Case{"IndiaHasNoDaylight", &kIndia, {2024, 6, 1, 3, 0, 0, 0}, true, {2024, 5, 31, 21, 30, 0, 0}},
        Case{"FixedDatesInTheirYear", &kFixed2024, {2024, 6, 1, 12, 0, 0, 0}, true, {2024, 6, 1, 10, 0, 0, 0}},
        Case{"FixedDatesOtherYear", &kFixed2024, {2025, 6, 1, 12, 0, 0, 0}, true, {2025, 6, 1, 11, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rigmeter
