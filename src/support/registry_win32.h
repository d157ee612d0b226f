// Reading the registry: one way to read a text value, of any length. Windows only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "support/handles_win32.h"

namespace rigmeter {

// The key below `root`, opened for reading with `access` (KEY_READ and any view flags); an
// invalid key when it cannot be opened.
RegistryKey OpenRegistryKey(HKEY root, const std::string& path, REGSAM access);

// The names of the key's subkeys, in the registry's order; none when the key is not open.
std::vector<std::string> RegistrySubkeyNames(const RegistryKey& key);

// A REG_SZ or REG_EXPAND_SZ value as it is stored (not expanded), up to its first terminator;
// none when the key is not open, the value is missing, or it is not text.
std::optional<std::string> RegistryText(const RegistryKey& key, const std::string& valueName);

}  // namespace rigmeter
