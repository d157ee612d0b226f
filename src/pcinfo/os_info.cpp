/*
 * Turns the raw version facts into the TOS record. ClassifyOs splits on the NT flag and hands
 * major, minor and build (or the product type) to one of two classifiers. The description is built
 * from the version's name, which a table indexed by the enum gives, then the NT suffixes and the
 * service-pack text. The NT service-pack number comes from the reported figure or is parsed from
 * the text.
 */
#include "pcinfo/os_info.h"

#include <array>

#include "support/strings.h"

namespace rigmeter {

namespace {

// One name per enum value, in the enum's order; the static_assert below keeps the count matched,
// so adding an enum value without a name here stops the build.
constexpr std::array kVersionNames = {
    "None",           "Windows 95",   "Windows 95 OSR-2", "Windows 98",      "Windows 98 SE",  "Windows ME",
    "Windows 9x New", "Windows NT 3", "Windows NT 4",     "Windows 2000",    "Windows XP",     "Windows 2003",
    "Windows Vista",  "Windows 2008", "Windows 7",        "Windows 2008 R2", "Windows NT New",
};
static_assert(kVersionNames.size() == static_cast<std::size_t>(TOsEnum::osWinNtNew) + 1);

// Minor 0 is 95, and a build above 1000 makes it OSR-2. Minor 10 is 98 up to build 2000, 98 SE up
// to 2700, ME above. Minor 90 is ME. For example, 4.10 build 2222 gives osWin98se.
TOsEnum Classify9x(std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
    if (major < 4) return TOsEnum::osNone;
    if (major > 4 || minor > 90) return TOsEnum::osWin9xNew;
    if (minor < 10) return build <= 1000 ? TOsEnum::osWin95 : TOsEnum::osWin95osr2;
    if (minor > 10) return TOsEnum::osWinME;
    if (build <= 2000) return TOsEnum::osWin98;
    return build <= 2700 ? TOsEnum::osWin98se : TOsEnum::osWinME;
}

TOsEnum ClassifyNt(std::uint32_t major, std::uint32_t minor, bool workstation) {
    if (major < 4) return TOsEnum::osWinNtOld;
    if (major == 4) return TOsEnum::osWinNt4;
    if (major == 5) {
        if (minor == 0) return TOsEnum::osWin2k;
        if (minor == 1 || workstation) return TOsEnum::osWinXP;
        return TOsEnum::osWin2003;
    }
    if (major == 6 && minor == 0) return workstation ? TOsEnum::osWinVista : TOsEnum::osWin2008;
    if (major == 6 && minor == 1) return workstation ? TOsEnum::osWin7 : TOsEnum::osWin2008r2;
    return TOsEnum::osWinNtNew;
}

// Where the system gives no service-pack number, it is read from "Service Pack N": the
// characters from the 14th on.
int ServicePackNumber(const OsVersionFacts& facts) {
    if (facts.servicePackMajor) return *facts.servicePackMajor;
    const std::u32string text = Utf8ToCodePoints(facts.servicePackText);
    // "Service Pack " is 13 code points, so shorter text holds no number. "Service Pack 3" parses
    // "3" from the 14th code point on.
    if (text.size() < 14) return 0;
    return static_cast<int>(SafeStrToInt64(CodePointsToUtf8(text.substr(13))));
}

std::string NtSuffixes(const OsVersionFacts& facts, TOsEnum version) {
    std::string suffixes;
    if (facts.serverR2) suffixes += " R2";
    if (facts.tabletPc) suffixes += " Tablet PC";
    if (facts.starter) suffixes += " Starter";
    // From Vista on, Media Center is not named.
    if (facts.mediaCenter && version < TOsEnum::osWinVista) suffixes += " Media Center";
    if (facts.x64) suffixes += " x64";
    return suffixes;
}

}  // namespace

std::string OsVersionName(TOsEnum version) { return kVersionNames.at(static_cast<std::size_t>(version)); }

TOS ClassifyOs(const OsVersionFacts& facts) {
    TOS os;
    os.major = facts.major;
    os.minor = facts.minor;
    // Only the 9x build is cut to its low 16 bits; for example 0x040A08AE becomes 0x08AE, that is
    // 2222.
    os.build = facts.nt ? facts.build : (facts.build & 0xFFFFu);
    os.spStr = facts.servicePackText;
    os.x64 = facts.x64;
    if (facts.nt) {
        os.winNt = true;
        os.winNtEnum = ClassifyNt(facts.major, facts.minor, facts.workstation);
        os.Enum = os.winNtEnum;
        os.spNo = ServicePackNumber(facts);
        os.description = OsVersionName(os.Enum) + NtSuffixes(facts, os.Enum);
    } else {
        os.win9x = true;
        os.win9xEnum = Classify9x(facts.major, facts.minor, os.build);
        os.Enum = os.win9xEnum;
        os.description = OsVersionName(os.Enum);
    }
    // Appended for both families after any suffixes, giving for instance "Windows XP x64 Service
    // Pack 2".
    if (!os.spStr.empty()) os.description += " " + os.spStr;
    return os;
}

}  // namespace rigmeter
