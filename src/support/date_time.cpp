/*
 * Converts calendar dates to and from date-time values through a day count from 1 January 1970.
 * EncodeDateTime and DecodeDateTime shift that count by kEpochOffset and carry the time of day as
 * milliseconds, and DayOfWeek reuses the same count. The helpers accept any proleptic Gregorian
 * year and check neither month nor day.
 */
#include "support/date_time.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace rigmeter {

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date (Howard Hinnant's civil algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls last. For 1 January 1970: y=1969, dayOfYear=306, dayOfEra=135080, and
    // 584388+135080−719468 gives 0.
    y -= m <= 2;
    // Subtracting 399 first turns truncating division into floor division for negative years, so
    // year −1 lies in era −1.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    // The same floor-division adjustment as in DaysFromCivil, here for day counts before 1 March
    // of year 0.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// 30 December 1899, the zero of date-time values, in days from 1970.
constexpr std::int64_t kEpochOffset = -25569;
constexpr std::int64_t kMsPerDay = 86'400'000;

}  // namespace

double EncodeDateTime(const CivilDateTime& c) {
    const std::int64_t days = DaysFromCivil(c.year, c.month, c.day) - kEpochOffset;
    const double ms = ((c.hour * 60.0 + c.minute) * 60.0 + c.second) * 1000.0 + c.millisecond;
    // For example, 1 January 1970 at 12:00 gives 25569 + 43,200,000/86,400,000 = 25569.5.
    return static_cast<double>(days) + ms / kMsPerDay;
}

CivilDateTime DecodeDateTime(double value) {
    // Rounding to whole milliseconds before splitting keeps a value such as x.9999999 from leaving
    // 86,400,000 ms in the time part.
    const auto totalMs = static_cast<std::int64_t>(std::llround(value * kMsPerDay));
    std::int64_t days = totalMs / kMsPerDay;
    std::int64_t ms = totalMs % kMsPerDay;
    // Day and time are split with floor semantics. For example, −0.25 gives −21,600,000 ms, which
    // becomes day −1 plus 64,800,000 ms: 29 December 1899 at 18:00.
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
    CivilDateTime c;
    CivilFromDays(days + kEpochOffset, c.year, c.month, c.day);
    c.millisecond = static_cast<int>(ms % 1000);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.minute = static_cast<int>(ms / 60'000 % 60);
    // No modulo is needed, since ms is below one day and the hour stays within 0–23.
    c.hour = static_cast<int>(ms / 3'600'000);
    return c;
}

int DayOfWeek(int year, int month, int day) {
    const std::int64_t days = DaysFromCivil(year, month, day);  // 1 January 1970 was a Thursday
    // In C++, days % 7 lies in −6..6 for dates before 1970. Adding 11 keeps it positive and maps
    // day 0, a Thursday, to 4; day −1 gives 3, Wednesday.
    return static_cast<int>(((days % 7) + 11) % 7);
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The Gregorian rule: 1900 is not a leap year, 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

std::string FormatCompactDate(double value) {
    const CivilDateTime c = DecodeDateTime(value);
    char buffer[16];
    // Years 0–9999 give exactly eight characters; for example, 25569.0 gives "19700101".
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", c.year, c.month, c.day);
    return buffer;
}

}  // namespace rigmeter
