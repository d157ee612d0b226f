/*
 * Checks the date-time serial, which counts whole days from 30 December 1899 and stores the time
 * of day as the fraction. It also checks that a value decodes back to the same fields down to the
 * millisecond, that weekdays are numbered from Sunday as 0, that month lengths follow the
 * leap-year rules, and that the compact format is yyyymmdd.
 */
#include "support/date_time.h"

#include <gtest/gtest.h>

namespace rigmeter {
namespace {

TEST(DateTime, ZeroIsTheThirtiethOfDecember1899) {
    EXPECT_DOUBLE_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
    // 2024-01-15 lies 45306 days after day zero, and noon adds half a day, giving 45306.5.
    EXPECT_DOUBLE_EQ(EncodeDateTime({2024, 1, 15, 12, 0, 0, 0}), 45306.5);
}

TEST(DateTime, DecodesWhatItEncodes) {
    const CivilDateTime c = DecodeDateTime(EncodeDateTime({2024, 2, 29, 23, 59, 58, 250}));
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.hour, 23);
    EXPECT_EQ(c.minute, 59);
    EXPECT_EQ(c.second, 58);
    EXPECT_EQ(c.millisecond, 250);
}

TEST(DateTime, DayOfWeekAndMonthLengths) {
    EXPECT_EQ(DayOfWeek(2024, 1, 15), 1);  // a Monday
    EXPECT_EQ(DayOfWeek(2023, 12, 31), 0);
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    // 2100 is divisible by 100 but not by 400, so it is not a leap year; 2000 is divisible by 400,
    // so it is.
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);
}

TEST(DateTime, CompactDateHasNoSeparators) {
    EXPECT_EQ(FormatCompactDate(EncodeDateTime({2024, 1, 5, 23, 59, 59, 0})), "20240105");
}

}  // namespace
}  // namespace rigmeter
