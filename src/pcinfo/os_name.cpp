/*
 * Builds the common name of Windows from the trimmed registry product name and the version facts.
 */
#include "pcinfo/os_name.h"
#include "support/strings.h"

namespace rigmeter {

std::string WindowsName(const OsNameFacts& facts) {
    std::string name = Trim(facts.productName);
    if (name.empty()) return "";
    const bool windows11 = facts.workstation && facts.major == 10 && facts.build >= kFirstWindows11Build;
    const std::string old = "Windows 10";
    // Only the first "Windows 10" is replaced: "Windows 10 Pro" on build 22631 with "23H2" gives
    // "Windows 11 Pro 23H2".
    if (const std::size_t at = name.find(old); windows11 && at != std::string::npos)
        name.replace(at, old.size(), "Windows 11");
    const std::string version = Trim(facts.displayVersion);
    return version.empty() ? name : name + " " + version;
}

}  // namespace rigmeter
