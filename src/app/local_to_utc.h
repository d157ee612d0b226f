// Local time to UTC from a time zone's rules, as Windows describes a zone.
#pragma once

namespace rigmeter {

// When a change of clock happens, in the form Windows uses: with `year` 0 a yearly rule ("the
// `day`-th `dayOfWeek` of `month`", day 5 meaning the last one), otherwise one fixed date.
// The time is the wall-clock time just before the change. `month` 0 means: no such change.
struct ClockChangeRule {
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;  // 0 = Sunday
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Biases in minutes: UTC = local time + bias + the standard or daylight bias.
struct TimeZoneRules {
    int bias = 0;
    int standardBias = 0;
    int daylightBias = 0;
    ClockChangeRule standardDate;  // when standard time starts
    ClockChangeRule daylightDate;  // when daylight time starts
};

// Converts a local date-time value to UTC. In the hour that occurs twice when standard time
// starts, `preferDaylight` picks the daylight reading of the clock.
double LocalToUtc(double local, const TimeZoneRules& zone, bool preferDaylight);

}  // namespace rigmeter
