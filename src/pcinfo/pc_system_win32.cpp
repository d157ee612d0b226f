#include <windows.h>

#include "pcinfo/pc_system.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// An open registry key, closed on destruction.
class RegistryKey {
public:
    RegistryKey(HKEY parent, const std::wstring& path) {
        if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() {
        if (key_) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool IsOpen() const { return key_ != nullptr; }
    HKEY Get() const { return key_; }

    // The names of the subkeys, in the registry's order.
    std::vector<std::wstring> SubkeyNames() const {
        std::vector<std::wstring> names;
        for (DWORD index = 0;; ++index) {
            wchar_t name[256];
            DWORD length = 256;
            if (RegEnumKeyExW(key_, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.emplace_back(name, length);
        }
        return names;
    }

    // A text value; "" when it is missing or no text.
    std::string Text(const wchar_t* valueName) const {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key_, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return "";
        if (type != REG_SZ && type != REG_EXPAND_SZ) return "";
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key_, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS)
            return "";
        text.resize(wcsnlen(text.c_str(), text.size()));
        return Utf8(text);
    }

private:
    HKEY key_ = nullptr;
};

// The screen's device context, released on destruction.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;

    int Caps(int index) const { return dc_ ? GetDeviceCaps(dc_, index) : 0; }

private:
    HDC dc_;
};

std::string LocaleText(LCID locale, LCTYPE type) {
    wchar_t buffer[128];
    const int length = GetLocaleInfoW(locale, type, buffer, 128);
    return length > 0 ? Utf8(std::wstring_view(buffer, static_cast<std::size_t>(length - 1))) : "";
}

class WindowsPcSystem final : public PcSystem {
public:
    OsVersionFacts OsVersion() override { return QueryOsVersionFacts(); }

    std::string SystemLanguageName() override { return LocaleText(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE); }

    std::vector<ProcessorKey> ProcessorKeys() override {
        const std::wstring listPath = L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor";
        RegistryKey list(HKEY_LOCAL_MACHINE, listPath);
        std::vector<ProcessorKey> keys;
        if (!list.IsOpen()) return keys;
        for (const std::wstring& name : list.SubkeyNames()) {
            RegistryKey processor(list.Get(), name);
            keys.push_back({Utf8(name), processor.IsOpen() ? processor.Text(L"ProcessorNameString") : ""});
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
        while (address < end && VirtualQuery(address, &region, sizeof region) == sizeof region) {
            if (region.State == MEM_COMMIT && region.Type != MEM_IMAGE) total += region.RegionSize;
            address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        }
        return total;
    }

    std::string UserDecimalSeparator() override { return LocaleText(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL); }

    ScreenMode Screen() override {
        const ScreenDc dc;
        return {dc.Caps(HORZRES), dc.Caps(VERTRES), dc.Caps(BITSPIXEL), dc.Caps(PLANES)};
    }

    bool IsAdministrator() override {
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof sid;
        if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size)) return false;
        BOOL member = FALSE;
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
        if (!GetDiskFreeSpaceExW(Wide(root).c_str(), &freeForUser, &total, nullptr)) return {};
        return {freeForUser.QuadPart, total.QuadPart};
    }
};

}  // namespace

std::unique_ptr<PcSystem> MakeWindowsPcSystem() { return std::make_unique<WindowsPcSystem>(); }

}  // namespace rigmeter
