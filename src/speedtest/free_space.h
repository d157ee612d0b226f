// The free-space check before a test: Tintarel goes to the chosen drive, its database to the drive
// that holds Windows; the needs differ for a fresh installation and an upgrade.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rigmeter {

using LogLine = std::function<void(const std::string&)>;

// Whole GiB, as the settings file gives them; these are the defaults.
struct FreeSpaceRequirements {
    int freshTintarel = 1;
    int freshDB = 7;
    int upgradeTintarel = 1;
    int upgradeDB = 2;
};

// Where an installed Tintarel records itself ("Software\Tintarel", value "InstallPath", in the
// registry view of 32-bit programs).
class InstallationMarker {
public:
    virtual ~InstallationMarker() = default;
    virtual bool KeyExists() = 0;
    // The recorded path ("" when the value is absent); nullopt when the key cannot be opened.
    virtual std::optional<std::string> InstallPath() = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
};

// True when Tintarel's installation folder is recorded and exists; false on any error.
bool IsTintarelAlreadyInstalled(InstallationMarker& marker, const LogLine& log);

// The free GiB of a drive; 0 for a drive that is not a fixed drive.
using FreeSpaceOfDrive = std::function<double(const std::string& drive)>;

// One requirement of the check on the drive it falls on: what has to fit there and what is free.
struct FreeSpaceNeed {
    std::string drive;  // the letter
    int neededGB = 0;   // whole GiB
    double availableGB = 0;
    bool databaseIncluded = false;  // the need holds the database's, on the Windows drive
};

// The check's answer and the figures it compared.
struct FreeSpaceCheck {
    bool upgrade = false;
    // The chosen drive's requirement first; on a drive other than the Windows drive the
    // database's requirement on the Windows drive follows.
    std::vector<FreeSpaceNeed> needs;
    std::string answer;  // "OK", the reason the drive will not do, or "" when the check failed

    bool Enough() const;
};

// Whether the chosen drive holds Tintarel and the Windows drive its database. `windowsFolder` is
// the Windows folder. A check that fails answers "" and logs why.
FreeSpaceCheck CheckFreeSpace(const std::string& selectedDrive,
                              const std::string& windowsFolder,
                              const FreeSpaceOfDrive& freeSpace,
                              bool installed,
                              const FreeSpaceRequirements& need,
                              const LogLine& log);

}  // namespace rigmeter
