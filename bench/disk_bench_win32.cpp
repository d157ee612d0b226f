// The disk test's own cost: its write loop with the please-wait window's progress update after
// every line, against the same 128-byte writes bare and with one message check per line, in the
// same folder; and what the test measures of its loop, the writing alone.
// Usage: bench_disk [rounds] [lines] [folder]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "speedtest/clock.h"
#include "speedtest/disk_speed.h"
#include "speedtest/disk_write_check_win32.h"
#include "speedtest/filler_text.h"
#include "speedtest/scratch_file_win32.h"
#include "support/folders.h"
#include "support/win32_text.h"
#include "ui/control.h"
#include "ui/wait_window.h"

namespace rigmeter {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using WriteLoop = std::function<void(BufferedTextWriter&, int lines, const std::function<void()>& afterLine)>;

// Writes `lines` lines to a fresh file through the 128-byte writer; `afterLine` runs after each.
// `loop` is the loop that writes them, a plain one unless given.
double TimedWrite(const std::string& path,
                  const std::string& line,
                  int lines,
                  const std::function<void(int)>& afterLine,
                  const WriteLoop& loop = nullptr) {
    std::unique_ptr<ScratchFile> file = CreateScratchFile(path);
    BufferedTextWriter writer(*file);
    int done = 0;
    const std::function<void()> afterEach = [&] { afterLine(done++); };
    const Clock::time_point start = Clock::now();
    if (loop) {
        loop(writer, lines, afterEach);
    } else {
        for (int i = 0; i < lines; ++i) {
            writer.Write(line);
            afterEach();
        }
    }
    const double seconds = SecondsSince(start);
    writer.Flush();
    file->Close();
    file.reset();
    DeleteFileW(Wide(path).c_str());
    return seconds;
}

// What one repaint of the please-wait window's gauge costs: the part of the progress update that
// no throttling of messages can remove.
double GaugePaintMs() {
    ShowWaitMessage("", "Checking the PC speed, please wait..", true);
    const HWND gauge = WaitWindow()->Gauge1->Handle();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 50; ++i) {
        InvalidateRect(gauge, nullptr, TRUE);
        UpdateWindow(gauge);
    }
    const double ms = SecondsSince(start) * 1000 / 50;
    CloseWaitMessage();
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One round's three loops over the same lines and file: the bare writes; the bare writes with one
// message check per line, the work that keeping the window alive requires; and the test's own
// loop with the please-wait window's progress after every line.
struct RoundTimes {
    double bare = 0, withMessageCheck = 0, testLoop = 0, testMeasure = 0;
};

RoundTimes TimeRound(int round, const std::string& path, const std::string& line, int lines) {
    RoundTimes times;
    ShowWaitMessage("", "Checking the PC speed, please wait..", true);
    const auto bareLoop = [&] { times.bare = TimedWrite(path, line, lines, [](int) {}); };
    const auto checkLoop = [&] {
        times.withMessageCheck = TimedWrite(path, line, lines, [](int) { ProcessPendingMessages(); });
    };
    const auto testLoop = [&] {
        int position = 3;
        MeasuredTime measured;
        times.testLoop = TimedWrite(
            path, line, lines, [&](int) { SetWaitProgress(1, 40005, ++position); },
            [&](BufferedTextWriter& writer, int count, const std::function<void()>& afterLine) {
                measured = TimeDiskWrites(writer, line, count, afterLine, SystemClock());
            });
        times.testMeasure = measured.Seconds();
    };
    // Rotate the order so that no loop always meets a warmer or fuller disk cache.
    const std::function<void()> loops[] = {bareLoop, checkLoop, testLoop};
    for (int i = 0; i < 3; ++i) loops[(i + round) % 3]();
    CloseWaitMessage();
    return times;
}

int Run(int rounds, int lines, std::string folder) {
    if (folder.empty()) folder = GetWinTempDirLE();
    const std::string path = AddBackslash(folder) + "SpeedBench.txt";
    const std::string line = DiskTestLineBytes(FillerTextLines());
    std::printf("%d rounds of %d lines (%zu bytes each) in %s\n", rounds, lines, line.size(), path.c_str());
    std::vector<double> bare, checked, loop, measured, ratios;
    for (int round = 1; round <= rounds; ++round) {
        const RoundTimes times = TimeRound(round, path, line, lines);
        bare.push_back(times.bare);
        checked.push_back(times.withMessageCheck);
        loop.push_back(times.testLoop);
        measured.push_back(times.testMeasure);
        ratios.push_back(times.testLoop / times.withMessageCheck);
        std::printf(
            "round %d: bare writes %.3f s, with a message check per line %.3f s, test loop %.3f s "
            "(it measures %.1f s), loop / checked %.3f\n",
            round, times.bare, times.withMessageCheck, times.testLoop, times.testMeasure, ratios.back());
        std::fflush(stdout);
    }
    std::printf(
        "median: bare writes %.3f s, with a message check per line %.3f s, test loop %.3f s, which measures %.1f s\n",
        Median(bare), Median(checked), Median(loop), Median(measured));
    std::printf("median ratio of the test loop to the checked writes %.3f\n", Median(ratios));
    std::printf("one repaint of the gauge: %.2f ms\n", GaugePaintMs());
    return 0;
}

}  // namespace
}  // namespace rigmeter

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int lines = argc > 2 ? std::atoi(argv[2]) : rigmeter::kDiskTestLines;
    return rigmeter::Run(rounds > 0 ? rounds : 5, lines > 0 ? lines : rigmeter::kDiskTestLines,
                         argc > 3 ? argv[3] : "");
}
