#include "pcinfo/os_name.h"

namespace rigmeter {

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace

std::string WindowsName(const OsNameFacts& facts) {
    std::string name = Trimmed(facts.productName);
    if (name.empty()) return "";
    const bool windows11 = facts.workstation && facts.major == 10 && facts.build >= kFirstWindows11Build;
    const std::string old = "Windows 10";
    if (const std::size_t at = name.find(old); windows11 && at != std::string::npos)
        name.replace(at, old.size(), "Windows 11");
    const std::string version = Trimmed(facts.displayVersion);
    return version.empty() ? name : name + " " + version;
}

}  // namespace rigmeter
