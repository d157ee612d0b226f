// The calendar time of this machine's time zone for a moment of the system clock.
#pragma once

#include <ctime>

namespace rigmeter {

// Thread-safe local time of `moment` (both C runtimes have their own reentrant form).
std::tm ToLocalTime(std::time_t moment);

}  // namespace rigmeter
