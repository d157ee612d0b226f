// How long "GENERATE REPORT" and "Save trace" take to write their files: the workbook of a fully
// filled window and the trace package of a week of run logs, each written several times, median.
// Usage: bench_report_trace [rounds]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "errors/trace_package.h"
#include "report/report.h"
#include "report/save_report.h"
#include "support/folders.h"

namespace {

namespace fs = std::filesystem;
using namespace rigmeter;

ReportSource FilledWindow() {
    ReportSource s;
    s.computerName = "DESK-42";
    s.dateText = "12/12/2026";
    s.resultCaption = "This PC runs Tintarel well.";
    s.finalPercentage = 78;
    for (const char* name : {"Operating system", "Total memory", "Available memory", "Windows experience index",
                             "Processor speed for calculation", "Memory speed index", "Primary hard disk speed rating",
                             "Calculated speed of the hard disk", "Multi-threading performance"}) {
        s.parameters.push_back(name);
        s.parameterValues.push_back("85");
        s.percentages.push_back("85.00");
    }
    for (auto& pair : s.systemInformation) pair = {"Caption", "1024 MB"};
    s.freeHardDiskSpaceCaption = "Free hard disk space";
    s.fixedDrives = {{'C', 200ull << 30}, {'D', 900ull << 30}};
    s.performanceIndexLabels = {"Windows experience index - base score", "7.8", "Memory speed index", "8.1"};
    s.antiVirus = {"Guardwell"};
    s.antiSpyware = {"Guardwell"};
    s.firewall = {"Wallkeeper"};
    return s;
}

double MedianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const fs::path folder = fs::path(GetWinTempDirLE()) / "rigmeter-bench";
    fs::create_directories(folder);

    const ReportSource window = FilledWindow();
    // As "GENERATE REPORT" saves it: beside the target, then over the previous round's file.
    const double report = MedianMs(rounds, [&] { SaveReportWorkbook((folder / "report.xlsx").string(), window); });

    // Seven daily logs of about 60 KB each, as a week of runs leaves them.
    std::vector<std::string> logs;
    for (int day = 1; day <= 7; ++day) {
        const fs::path log = folder / ("RigmeterBench2026120" + std::to_string(day) + ".log");
        std::ofstream out(log, std::ios::binary);
        for (int line = 0; line < 1000; ++line)
            out << "12/0" << day << "/2026 15:07:24 CheckHardDiskSpeed   value thread:" << line << "\r\n";
        logs.push_back(log.string());
    }
    const double trace = MedianMs(rounds, [&] { BuildTracePackage((folder / "trace.qvz").string(), logs); });

    std::printf("median of %d rounds: report %.1f ms, trace package of 7 logs (%ju bytes) %.1f ms\n", rounds, report,
                static_cast<std::uintmax_t>(fs::file_size(logs[0]) * logs.size()), trace);
    fs::remove_all(folder);
    return 0;
}
