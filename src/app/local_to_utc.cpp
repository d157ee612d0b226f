#include "app/local_to_utc.h"

#include <optional>

#include "app/date_time.h"

namespace rigmeter {

namespace {

constexpr double kMinute = 1.0 / 1440.0;
// Guards comparisons against the rounding of date-time doubles (well below a millisecond).
constexpr double kEpsilon = 1e-9;

// The local wall-clock instant of a clock change in `year`; none when the rule has no date
// in that year.
std::optional<double> ChangeInYear(const ClockChangeRule& rule, int year) {
    if (rule.month < 1 || rule.month > 12) return std::nullopt;
    int day = rule.day;
    if (rule.year != 0) {
        if (rule.year != year) return std::nullopt;
    } else {
        const int first = DayOfWeek(year, rule.month, 1);
        day = 1 + (rule.dayOfWeek - first + 7) % 7 + 7 * (rule.day - 1);
        while (day > DaysInMonth(year, rule.month)) day -= 7;  // "5" is the last one in the month
    }
    return EncodeDateTime({year, rule.month, day, rule.hour, rule.minute, rule.second, 0});
}

// Whether a local time reads as daylight time under the zone's rules of its year.
bool IsDaylight(double local, const TimeZoneRules& zone, bool preferDaylight) {
    const int year = DecodeDateTime(local).year;
    const std::optional<double> daylightStart = ChangeInYear(zone.daylightDate, year);
    const std::optional<double> standardStart = ChangeInYear(zone.standardDate, year);
    if (!daylightStart || !standardStart) return false;
    // The clock goes back by this much when standard time starts; that span occurs twice.
    const double repeated = (zone.standardBias - zone.daylightBias) * kMinute;
    const double daylightEnd = preferDaylight ? *standardStart : *standardStart - repeated;
    if (*daylightStart < *standardStart) return local + kEpsilon >= *daylightStart && local + kEpsilon < daylightEnd;
    // Southern zones: daylight time runs across the turn of the year.
    return local + kEpsilon >= *daylightStart || local + kEpsilon < daylightEnd;
}

}  // namespace

double LocalToUtc(double local, const TimeZoneRules& zone, bool preferDaylight) {
    if (zone.standardDate.month == 0) return local + zone.bias * kMinute;
    const int extra = IsDaylight(local, zone, preferDaylight) ? zone.daylightBias : zone.standardBias;
    return local + (zone.bias + extra) * kMinute;
}

}  // namespace rigmeter
