// Gathers what start-up shows on the three information tabs, prints it with the log lines and
// says how long the gathering took. Run it under Wine to see this machine's figures:
//   scripts/with-display scripts/wine-exec "$PWD/build/win32" build/win32/bin/pcinfo_startup_probe.exe [--cold]
#include <windows.h>

#include <cstdio>
#include <string>

#include "pcinfo/perf_index.h"
#include "pcinfo/system_info.h"
#include "security/security_centre.h"

namespace {

using namespace rigmeter;

void Print(const CaptionValue& row) { std::printf("%-22s %s\n", row.caption.c_str(), row.value.c_str()); }

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    // The main window exists before start-up gathers its data, so the display driver is loaded
    // by then; "--cold" leaves its loading inside the measured time.
    if (argc < 2 || std::string(argv[1]) != "--cold") ReleaseDC(nullptr, GetDC(nullptr));
    std::vector<std::string> log;
    const LogSink sink = [&](const std::string& line) { log.push_back(line); };
    LARGE_INTEGER start, afterSystem, afterIndex, end;
    QueryPerformanceCounter(&start);
    const auto system = MakeWindowsPcSystem();
    const SystemInformation info = GetPCInfo(*system, sink);
    QueryPerformanceCounter(&afterSystem);
    const auto store = MakeWindowsAssessmentStore();
    const PerformanceIndex index = GetKeyValuesFromWindowsExperienceIndex(GetOsInfo(), *store, sink);
    QueryPerformanceCounter(&afterIndex);
    const auto centre = MakeWindowsSecurityCentre();
    const SecurityProductsTab security = GetAntiVirusInstallationInfo(*centre, sink);
    QueryPerformanceCounter(&end);

    for (const CaptionValue* row :
         {&info.operatingSystem, &info.osLanguage, &info.processor, &info.numberOfCores, &info.totalMemory,
          &info.availableMemory, &info.allocatedMemory, &info.displayMode, &info.userRights, &info.freeHardDiskSpace})
        Print(*row);
    for (const DriveListItem& item : info.drives.items)
        std::printf("drive item %s\t%s\n", item.shown.c_str(), item.stored.c_str());
    std::printf("drive list %s\n", info.drives.listEnabled ? "enabled" : "disabled");
    for (const ParameterRow& row : info.parameterRows)
        std::printf("parameter %s|%s|%s|%s\n", row.name.c_str(), row.value.c_str(), row.settingsKey.c_str(),
                    row.percentage.c_str());
    for (const ParameterRow& row : index.parameterRows)
        std::printf("parameter %s|%s|%s|%s\n", row.name.c_str(), row.value.c_str(), row.settingsKey.c_str(),
                    row.percentage.c_str());
    std::printf("performance index tab %s\n", index.tabVisible ? "shown" : "hidden");
    std::printf("security tab %s, %zu rows\n", security.tabVisible ? "shown" : "hidden", security.rows.size());
    for (const std::string& line : log) std::printf("log: %s\n", line.c_str());
    std::printf("gathering took %.1f ms (system information %.1f, performance index %.1f, security products %.1f)\n",
                Milliseconds(start, end), Milliseconds(start, afterSystem), Milliseconds(afterSystem, afterIndex),
                Milliseconds(afterIndex, end));
    return 0;
}
