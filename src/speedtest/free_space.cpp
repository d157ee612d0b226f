#include "speedtest/free_space.h"

#include <exception>

#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

namespace {

std::string UpperTrimmed(const std::string& text) {
    std::string out;
    for (char c : text) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    std::size_t begin = 0, end = out.size();
    while (begin < end && static_cast<unsigned char>(out[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(out[end - 1]) <= 32) --end;
    return out.substr(begin, end - begin);
}

}  // namespace

bool IsTintarelAlreadyInstalled(InstallationMarker& marker, const LogLine& log) {
    log("IsTintarelAlreadyInstalled");
    try {
        if (!marker.KeyExists()) {
            log("Key exists: Software\\Tintarel");
            return false;
        }
        log("Key exists");
        const std::optional<std::string> path = marker.InstallPath();
        if (!path) {
            log("Could not open");
            return false;
        }
        log("sValue" + *path);
        return !path->empty() && marker.DirectoryExists(*path);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        return false;
    }
}

double FreeSpaceFromListValue(const std::string& value) { return SafeStrToFloat(ExtractField(value, 1, U' ')); }

std::string CheckFreeSpace(const std::string& selectedDrive,
                           const std::string& windowsFolder,
                           const FreeSpaceOfDrive& freeSpace,
                           bool installed,
                           const FreeSpaceRequirements& need,
                           const LogLine& log) {
    try {
        const std::string selected = UpperTrimmed(selectedDrive);
        const std::string windowsDrive = UpperTrimmed(windowsFolder.substr(0, 1));
        const double selectedFree = freeSpace(selected);
        log(installed ? "   bUpgrade" : "   not Upgrade");
        if (windowsDrive == selected) {
            const long long total = installed ? static_cast<long long>(need.upgradeTintarel) + need.upgradeDB
                                              : static_cast<long long>(need.freshTintarel) + need.freshDB;
            log("   Windows drive :" + Int64ToStr(total));
            log("   Available space :" + FloatToFixedStr(15, 3, selectedFree));
            return static_cast<double>(total) < selectedFree ? "OK" : LoadLocalizedText(sNotEnoughSpaceInWindowsDir);
        }
        const double windowsFree = freeSpace(windowsDrive);
        const int tintarelNeed = installed ? need.upgradeTintarel : need.freshTintarel;
        const int databaseNeed = installed ? need.upgradeDB : need.freshDB;
        if (databaseNeed >= windowsFree) return LoadLocalizedText(sNotEnoughSpaceInWindowsDir);
        if (tintarelNeed >= selectedFree) return LoadLocalizedText(sNotEnoughSpaceForTintarel);
        return "OK";
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        return "";
    }
}

}  // namespace rigmeter
