// The name people use for the running Windows ("Windows 11 Pro 23H2"), which the registry's
// ProductName alone does not give: Windows 11 still calls itself Windows 10 there.
#pragma once

#include <cstdint>
#include <string>

namespace rigmeter {

// The registry's CurrentVersion values and the version facts the name depends on.
struct OsNameFacts {
    std::string productName;     // "Windows 10 Pro"
    std::string displayVersion;  // "23H2"; older systems give only a ReleaseId ("2009") or nothing
    std::uint32_t major = 0;
    std::uint32_t build = 0;
    bool workstation = true;
};

// First Windows 11 build.
inline constexpr std::uint32_t kFirstWindows11Build = 22000;

// The product name, "Windows 10" turned into "Windows 11" on a workstation from build 22000 on,
// followed by the display version when there is one. "" when the product name is empty.
std::string WindowsName(const OsNameFacts& facts);

#ifdef _WIN32
// The facts of this Windows (the registry in its 64-bit view where there is one).
OsNameFacts QueryOsNameFacts();
#endif

}  // namespace rigmeter
