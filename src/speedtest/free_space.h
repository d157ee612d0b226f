// The free-space check before a test: Tintarel goes to the chosen drive, its database to the drive
// that holds Windows; the needs differ for a fresh installation and an upgrade.
#pragma once

#include <functional>
#include <optional>
#include <string>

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

// The free GiB of a drive as the drive list holds it ("123.456 GB"); 0 for a drive not listed.
using FreeSpaceOfDrive = std::function<double(const std::string& drive)>;

// "OK", or the reason the drive will not do. `windowsFolder` is the Windows folder.
std::string CheckFreeSpace(const std::string& selectedDrive,
                           const std::string& windowsFolder,
                           const FreeSpaceOfDrive& freeSpace,
                           bool installed,
                           const FreeSpaceRequirements& need,
                           const LogLine& log);

// The free space that a drive list value such as "123.456 GB" stands for.
double FreeSpaceFromListValue(const std::string& value);

}  // namespace rigmeter
