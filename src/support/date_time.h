// Calendar arithmetic on date-time values: days since 30 December 1899, the time of day as the
// fraction (so 0.5 is noon of that day).
#pragma once

#include <string>

namespace rigmeter {

struct CivilDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

double EncodeDateTime(const CivilDateTime& civil);
// Rounds to the millisecond, so 23:59:59.9999 becomes the next day's midnight.
CivilDateTime DecodeDateTime(double value);

// Day of the week of a date, 0 = Sunday.
int DayOfWeek(int year, int month, int day);
int DaysInMonth(int year, int month);

// "yyyyMMdd": four-digit year, two-digit month and day, nothing between them.
std::string FormatCompactDate(double value);

}  // namespace rigmeter
