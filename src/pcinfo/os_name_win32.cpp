#include <windows.h>

#include "pcinfo/os_info.h"
#include "pcinfo/os_name.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// The CurrentVersion key, open for reading while it lives.
class CurrentVersionKey {
public:
    CurrentVersionKey() {
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                          KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~CurrentVersionKey() {
        if (key_) RegCloseKey(key_);
    }
    CurrentVersionKey(const CurrentVersionKey&) = delete;
    CurrentVersionKey& operator=(const CurrentVersionKey&) = delete;

    // A string value; "" when it is absent or not a string.
    std::string Text(const wchar_t* name) const {
        wchar_t buffer[256] = {};
        DWORD type = 0;
        DWORD size = sizeof buffer - sizeof(wchar_t);  // room for a terminator the value may lack
        if (!key_ ||
            RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return "";
        return Utf8(std::wstring(buffer, size / sizeof(wchar_t)).c_str());
    }

private:
    HKEY key_ = nullptr;
};

}  // namespace

OsNameFacts QueryOsNameFacts() {
    const OsVersionFacts version = QueryOsVersionFacts();
    const CurrentVersionKey key;
    OsNameFacts facts;
    facts.productName = key.Text(L"ProductName");
    facts.displayVersion = key.Text(L"DisplayVersion");
    if (facts.displayVersion.empty()) facts.displayVersion = key.Text(L"ReleaseId");
    facts.major = version.major;
    facts.build = version.build;
    facts.workstation = version.workstation;
    return facts;
}

}  // namespace rigmeter
