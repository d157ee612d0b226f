// The calendar time of this machine's time zone for a moment of the system clock. Moments are
// 64-bit seconds since 1970 (UTC) everywhere, also in the 32-bit build, whose time_t ends in 2038.
#pragma once

#include <cstdint>
#include <ctime>

namespace rigmeter {

// Thread-safe local time of `secondsSince1970` (both C runtimes have their own reentrant form;
// the Windows one takes 64-bit moments up to the year 3000). All fields are -1 when the moment
// cannot be converted.
std::tm ToLocalTime(std::int64_t secondsSince1970);

// The calendar time of `secondsSince1970` in UTC, by the proleptic Gregorian calendar, for any
// year (tm_wday, tm_yday and tm_isdst stay 0).
std::tm ToUtcTime(std::int64_t secondsSince1970);

// Now, as seconds since 1970 (UTC).
std::int64_t UtcSecondsNow();

}  // namespace rigmeter
