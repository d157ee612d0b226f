// Dates across the end of a 32-bit time_t (2038) and beyond, in every build: the result's dates,
// their reading in the fleet summary, and the conversion to this machine's time zone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "cli/check_result.h"
#include "report/fleet_summary.h"
#include "support/local_time.h"

namespace rigmeter {
namespace {

struct Moment {
    std::int64_t seconds;  // since 1970, UTC: date -u -d @SECONDS
    const char* iso;
};

const Moment kMoments[] = {
    {0, "1970-01-01T00:00:00Z"},           {951782400, "2000-02-29T00:00:00Z"},  {1797103445, "2026-12-12T19:24:05Z"},
    {2147483647, "2038-01-19T03:14:07Z"},  {2147483648, "2038-01-19T03:14:08Z"}, {2214131400, "2040-02-29T12:30:00Z"},
    {4102444799, "2099-12-31T23:59:59Z"},  {4107542400, "2100-03-01T00:00:00Z"}, {4294967296, "2106-02-07T06:28:16Z"},
    {32503680000, "3000-01-01T00:00:00Z"},
};

// Days since 1970 of a calendar date (proleptic Gregorian), to compare local and UTC times.
std::int64_t SecondsOf(const std::tm& time) {
    const std::int64_t y = time.tm_year + 1900 - (time.tm_mon < 2);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t month = time.tm_mon + 1;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + time.tm_mday - 1;
    const std::int64_t days = era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
    return days * 86400 + time.tm_hour * 3600 + time.tm_min * 60 + time.tm_sec;
}

TEST(UtcTime, ResultDatesAreWrittenAndReadAcross2038And2100) {
    for (const Moment& m : kMoments) {
        EXPECT_EQ(IsoUtcText(m.seconds), m.iso) << m.seconds;
        EXPECT_EQ(ParseUtcText(m.iso), m.seconds) << m.iso;
        EXPECT_EQ(SecondsOf(ToUtcTime(m.seconds)), m.seconds) << m.iso;
    }
}

// The zone of the machine that runs the test is not known; a zone is at most 14 hours from UTC.
TEST(UtcTime, LocalTimeIsAtMostAZoneAwayFromUtcAcross2038And2100) {
    for (const Moment& m : kMoments) {
        if (m.seconds >= 32503680000) continue;  // the Windows runtime converts up to the year 3000
        const std::tm local = ToLocalTime(m.seconds);
        ASSERT_GE(local.tm_year, 69) << m.iso << ": the conversion failed";
        EXPECT_LE(std::llabs(SecondsOf(local) - m.seconds), 14 * 3600) << m.iso;
    }
}

TEST(UtcTime, NowIsAfter2026) { EXPECT_GT(UtcSecondsNow(), 1767225600); }

}  // namespace
}  // namespace rigmeter
