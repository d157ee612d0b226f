#include "speedtest/clock.h"

#include "support/local_time.h"
#include "support/localized.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace rigmeter {

namespace {

class LocalClock final : public TestClock {
public:
    double Now() override {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t seconds = system_clock::to_time_t(now);
        const std::tm local = ToLocalTime(seconds);
        const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        // Days from 30 December 1899 to 1 January 1970 is 25569.
        const auto localDays =
            sys_days(year_month_day(year(local.tm_year + 1900), month(local.tm_mon + 1), day(local.tm_mday)))
                .time_since_epoch()
                .count();
        const double secondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + millis / 1000.0;
        return 25569.0 + static_cast<double>(localDays) + secondsOfDay / 86400.0;
    }
    void Sleep(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

}  // namespace

long long ElapsedMilliseconds(double start, double end) { return std::llround(SpanInSeconds(start, end) * 1000.0); }

long long WholeSeconds(double start, double end) { return ElapsedMilliseconds(start, end) / 1000; }

long long WholeMinutes(double start, double end) { return ElapsedMilliseconds(start, end) / 60000; }

TestClock& SystemClock() {
    static LocalClock clock;
    return clock;
}

}  // namespace rigmeter
