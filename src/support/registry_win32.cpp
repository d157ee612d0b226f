#include "support/registry_win32.h"

#include "support/win32_text.h"

namespace rigmeter {

RegistryKey OpenRegistryKey(HKEY root, const std::string& path, REGSAM access) {
    RegistryKey key;
    if (RegOpenKeyExW(root, Wide(path).c_str(), 0, access, key.Receive()) != ERROR_SUCCESS) key.Reset();
    return key;
}

// A key name has at most 255 characters.
std::vector<std::string> RegistrySubkeyNames(const RegistryKey& key) {
    std::vector<std::string> names;
    if (!key) return names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.push_back(Utf8(std::wstring_view(name, length)));
    }
    return names;
}

// The size is asked first and the value read into a buffer of that size; a value that grows in
// between is asked again.
std::optional<std::string> RegistryText(const RegistryKey& key, const std::string& valueName) {
    if (!key) return std::nullopt;
    const std::wstring name = Wide(valueName);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD bytes = 0;
        if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
        // One character more than asked: the stored text may lack its terminator.
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status =
            RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return std::nullopt;
        text.resize(wcsnlen(text.c_str(), text.size()));
        return Utf8(text);
    }
    return std::nullopt;
}

}  // namespace rigmeter
