/*
 * Runs two checks before an installation. IsTintarelAlreadyInstalled asks an InstallationMarker
 * whether the key exists, reads the install path and checks that its folder exists. CheckFreeSpace
 * picks the upgrade or fresh requirements by that answer and compares them with the free space on
 * the selected drive and on the Windows drive. Both catch any exception, log it and return a
 * negative answer.
 */
#include "speedtest/free_space.h"

#include <exception>

#include "support/localized.h"
#include "support/prj_const.h"
#include "support/strings.h"

namespace rigmeter {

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
        // An empty path counts as not installed without checking any folder.
        return !path->empty() && marker.DirectoryExists(*path);
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        return false;
    }
}

bool FreeSpaceCheck::Enough() const { return SameText(Trim(answer), "OK"); }

FreeSpaceCheck CheckFreeSpace(const std::string& selectedDrive,
                              const std::string& windowsFolder,
                              const FreeSpaceOfDrive& freeSpace,
                              bool installed,
                              const FreeSpaceRequirements& need,
                              const LogLine& log) {
    FreeSpaceCheck check;
    check.upgrade = installed;
    try {
        const std::string selected = UpperCase(Trim(selectedDrive));
        // The Windows drive is the first character of the Windows folder, trimmed and upper-cased.
        const std::string windowsDrive = UpperCase(Trim(windowsFolder.substr(0, 1)));
        const double selectedFree = freeSpace(selected);
        log(installed ? "   bUpgrade" : "   not Upgrade");
        const int tintarelNeed = installed ? need.upgradeTintarel : need.freshTintarel;
        const int databaseNeed = installed ? need.upgradeDB : need.freshDB;
        // On a single drive both needs are added and must be strictly below the free space: 300 +
        // 200 needed with 500 free is not enough.
        if (windowsDrive == selected) {
            // The sum is taken in long long so that two large int needs cannot overflow before the
            // comparison.
            const long long total = static_cast<long long>(tintarelNeed) + databaseNeed;
            log("   Windows drive :" + Int64ToStr(total));
            log("   Available space :" + FloatToFixedStr(15, 3, selectedFree));
            check.needs.push_back({selected, static_cast<int>(total), selectedFree, true});
            check.answer =
                static_cast<double>(total) < selectedFree ? "OK" : LoadLocalizedText(sNotEnoughSpaceInWindowsDir);
            return check;
        }
        // The Windows drive is asked for its free space only when it differs from the selected
        // drive.
        const double windowsFree = freeSpace(windowsDrive);
        check.needs.push_back({selected, tintarelNeed, selectedFree, false});
        check.needs.push_back({windowsDrive, databaseNeed, windowsFree, true});
        // The Windows drive is checked first, so when both drives lack space the answer names the
        // Windows folder; equal free space counts as not enough.
        if (databaseNeed >= windowsFree)
            check.answer = LoadLocalizedText(sNotEnoughSpaceInWindowsDir);
        else if (tintarelNeed >= selectedFree)
            check.answer = LoadLocalizedText(sNotEnoughSpaceForTintarel);
        else
            check.answer = "OK";
    } catch (const std::exception& e) {
        log(std::string("   ") + e.what());
        // With the needs and answer cleared, Enough() reports false after a failure.
        check.needs.clear();
        check.answer.clear();
    }
    return check;
}

}  // namespace rigmeter
