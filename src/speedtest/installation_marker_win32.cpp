/*
 * Reads Tintarel's installation marker under HKEY_LOCAL_MACHINE in the 32-bit registry view and
 * tests whether a path names a directory; KeyExists and InstallPath each open the key on their
 * own, with different access rights.
 */
#include "speedtest/installation_marker_win32.h"

#include <windows.h>

#include "support/registry_win32.h"
#include "support/win32_text.h"

namespace rigmeter {

// A key that exists but may not be read still exists.
bool RegistryInstallationMarker::KeyExists() {
    RegistryKey key;
    const LSTATUS status =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(keyPath_).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.Receive());
    return status != ERROR_FILE_NOT_FOUND && status != ERROR_PATH_NOT_FOUND;
}

std::optional<std::string> RegistryInstallationMarker::InstallPath() {
    const RegistryKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, keyPath_, KEY_READ | KEY_WOW64_32KEY);
    if (!key) return std::nullopt;
    // An opened key without a readable InstallPath value answers "" rather than nullopt, so a
    // missing value stays distinct from an unopenable key.
    return RegistryText(key, "InstallPath").value_or("");
}

bool RegistryInstallationMarker::DirectoryExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    // A path that names a file, or whose attributes cannot be read, answers false.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace rigmeter
