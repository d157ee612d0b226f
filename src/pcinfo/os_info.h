// The operating-system record: which Windows the program runs on, classified from the raw
// version facts the system reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rigmeter {

// Windows versions in release order; callers compare them (from osWinVista on, for instance).
enum class TOsEnum {
    osNone,
    osWin95,
    osWin95osr2,
    osWin98,
    osWin98se,
    osWinME,
    osWin9xNew,
    osWinNtOld,
    osWinNt4,
    osWin2k,
    osWinXP,
    osWin2003,
    osWinVista,
    osWin2008,
    osWin7,
    osWin2008r2,
    osWinNtNew,
};

// The name a version carries in the description ("Windows 7", "Windows NT New", ...).
std::string OsVersionName(TOsEnum version);

// What the system reports about itself, before any classification.
struct OsVersionFacts {
    bool nt = true;  // NT family; false on the 9x family
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;              // as reported; the 9x family keeps its build in the low 16 bits
    std::string servicePackText;          // "Service Pack 1", or empty
    std::optional<int> servicePackMajor;  // absent where the system does not report it
    bool workstation = true;              // product type workstation (not server, not domain controller)
    bool serverR2 = false;
    bool tabletPc = false;
    bool starter = false;
    bool mediaCenter = false;
    bool x64 = false;  // native processor architecture
};

struct TOS {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::string spStr;
    bool win9x = false;
    TOsEnum win9xEnum = TOsEnum::osNone;
    bool winNt = false;
    TOsEnum winNtEnum = TOsEnum::osNone;
    TOsEnum Enum = TOsEnum::osNone;
    bool x64 = false;
    int spNo = 0;
    std::string description;
};

// The record for the given facts.
TOS ClassifyOs(const OsVersionFacts& facts);

#ifdef _WIN32
// The facts of this Windows: the true version and build (not what compatibility shims report
// to programs without a manifest), product type, service pack, architecture.
OsVersionFacts QueryOsVersionFacts();
// The record of this Windows, filled on the first call; later calls return a copy of it.
TOS GetOsInfo();
#endif

}  // namespace rigmeter
