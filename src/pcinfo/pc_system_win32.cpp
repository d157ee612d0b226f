/*
 * The Windows implementation of PcSystem: a class without state whose queries call the system
 * directly and fall back to zero, empty or unknown values instead of raising. MakeWindowsPcSystem
 * hands out a fresh instance, and both locale queries go through one helper.
 */
#include <windows.h>

#include "pcinfo/pc_system.h"
#include "support/registry_win32.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

std::string LocaleText(LCID locale, LCTYPE type) {
    wchar_t buffer[128];
    // The returned length counts the terminating null, hence length - 1. Zero means the call
    // failed or the value did not fit in 128 characters, and gives "".
    const int length = GetLocaleInfoW(locale, type, buffer, 128);
    return length > 0 ? Utf8(std::wstring_view(buffer, static_cast<std::size_t>(length - 1))) : "";
}

class WindowsPcSystem final : public PcSystem {
public:
    OsVersionFacts OsVersion() override { return QueryOsVersionFacts(); }

    std::string SystemLanguageName() override { return LocaleText(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE); }

    std::vector<ProcessorKey> ProcessorKeys() override {
        const std::string listPath = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor";
        const RegistryKey list = OpenRegistryKey(HKEY_LOCAL_MACHINE, listPath, KEY_READ);
        std::vector<ProcessorKey> keys;
        // Each subkey is opened under the list's own handle; a processor key without
        // ProcessorNameString gets "".
        for (const std::string& name : RegistrySubkeyNames(list)) {
            const RegistryKey processor = OpenRegistryKey(list.Get(), name, KEY_READ);
            keys.push_back({name, RegistryText(processor, "ProcessorNameString").value_or("")});
        }
        return keys;
    }

    PhysicalMemory Memory() override {
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof status;
        if (!GlobalMemoryStatusEx(&status)) return {};
        return {status.ullTotalPhys, status.ullAvailPhys};
    }

    // Walks the address space; image sections (the program and its DLLs) do not count.
    std::uint64_t AllocatedBytes() override {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        std::uint64_t total = 0;
        auto* address = static_cast<const char*>(system.lpMinimumApplicationAddress);
        const auto* end = static_cast<const char*>(system.lpMaximumApplicationAddress);
        MEMORY_BASIC_INFORMATION region{};
        // Steps from region to region by base plus size, stopping at the top of user space or at
        // the first failed query. Free, reserved and image-mapped regions add nothing; a committed
        // 64 KB private block adds 65536.
        while (address < end && VirtualQuery(address, &region, sizeof region) == sizeof region) {
            if (region.State == MEM_COMMIT && region.Type != MEM_IMAGE) total += region.RegionSize;
            address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        }
        return total;
    }

    std::string UserDecimalSeparator() override { return LocaleText(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL); }

    ScreenMode Screen() override {
        const ScreenDc dc(GetDC(nullptr));
        // A failed GetDC gives zeros for all four figures, and GetDeviceCaps is never called on a
        // null handle.
        const auto caps = [&dc](int index) { return dc ? GetDeviceCaps(dc.Get(), index) : 0; };
        return {caps(HORZRES), caps(VERTRES), caps(BITSPIXEL), caps(PLANES)};
    }

    bool IsAdministrator() override {
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof sid;
        if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size)) return false;
        BOOL member = FALSE;
        // A null token makes the check use the caller's effective token, so an unelevated process
        // whose Administrators entry is deny-only counts as no member. A failed check also answers
        // false.
        return CheckTokenMembership(nullptr, sid, &member) && member;
    }

    std::uint32_t LogicalDriveMask() override { return GetLogicalDrives(); }

    DriveKind KindOfDrive(const std::string& root) override {
        switch (GetDriveTypeW(Wide(root).c_str())) {
            case DRIVE_NO_ROOT_DIR:
                return DriveKind::noRootDir;
            case DRIVE_REMOVABLE:
                return DriveKind::removable;
            case DRIVE_FIXED:
                return DriveKind::fixed;
            case DRIVE_REMOTE:
                return DriveKind::remote;
            case DRIVE_CDROM:
                return DriveKind::cdrom;
            case DRIVE_RAMDISK:
                return DriveKind::ramDisk;
            default:
                return DriveKind::unknown;
        }
    }

    DiskSpace SpaceOfDrive(const std::string& root) override {
        ULARGE_INTEGER freeForUser{}, total{};
        // The third figure, total free bytes, is not asked for. A failure gives zeros.
        if (!GetDiskFreeSpaceExW(Wide(root).c_str(), &freeForUser, &total, nullptr)) return {};
        return {freeForUser.QuadPart, total.QuadPart};
    }
};

}  // namespace

std::unique_ptr<PcSystem> MakeWindowsPcSystem() { return std::make_unique<WindowsPcSystem>(); }

}  // namespace rigmeter
