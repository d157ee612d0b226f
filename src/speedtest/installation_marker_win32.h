// Tintarel's installation marker in this PC's registry.
#pragma once

#include "speedtest/free_space.h"

namespace rigmeter {

// HKEY_LOCAL_MACHINE\Software\Tintarel, read in the 32-bit registry view; `keyPath` may name
// another key below HKEY_LOCAL_MACHINE (tests use one of their own).
class RegistryInstallationMarker final : public InstallationMarker {
public:
    explicit RegistryInstallationMarker(std::string keyPath = "Software\\Tintarel") : keyPath_(std::move(keyPath)) {}
    bool KeyExists() override;
    std::optional<std::string> InstallPath() override;
    bool DirectoryExists(const std::string& path) override;

private:
    std::string keyPath_;
};

}  // namespace rigmeter
