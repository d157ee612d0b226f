/*
 * Turns 64-bit seconds since 1970 into std::tm: local time through the C runtime's reentrant
 * conversion, UTC through chrono calendar arithmetic, which has no time_t limit. Now is read from
 * the system clock in the same unit.
 */
#include "support/local_time.h"

#include <chrono>

namespace rigmeter {

std::tm ToLocalTime(std::int64_t secondsSince1970) {
    std::tm local{};
    bool converted = false;
#ifdef _WIN32
    const __time64_t moment = secondsSince1970;
    converted = _localtime64_s(&local, &moment) == 0;
#else
    // Elsewhere the moment goes through time_t, so a narrower type would cut it.
    static_assert(sizeof(std::time_t) >= 8, "a 64-bit time_t");
    const std::time_t moment = static_cast<std::time_t>(secondsSince1970);
    converted = localtime_r(&moment, &local) != nullptr;
#endif
    if (!converted) {
        local = std::tm{};
        // tm_mday is never -1 in a converted time, so these values tell a failed conversion apart.
        local.tm_sec = local.tm_min = local.tm_hour = local.tm_mday = local.tm_mon = local.tm_year = -1;
        local.tm_wday = local.tm_yday = local.tm_isdst = -1;
    }
    return local;
}

std::tm ToUtcTime(std::int64_t secondsSince1970) {
    using namespace std::chrono;
    const sys_seconds time{seconds(secondsSince1970)};
    // floor, not truncation, so a negative moment falls on the day before: -1 gives 31 December
    // 1969, 23:59:59.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    // The time since midnight is always in [0, 86400) seconds, so hours stay within 0 to 23.
    const hh_mm_ss clock(time - day);
    std::tm utc{};
    utc.tm_year = static_cast<int>(date.year()) - 1900;
    utc.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    utc.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    utc.tm_hour = static_cast<int>(clock.hours().count());
    utc.tm_min = static_cast<int>(clock.minutes().count());
    utc.tm_sec = static_cast<int>(clock.seconds().count());
    return utc;
}

std::int64_t UtcSecondsNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace rigmeter
