#include <windows.h>

#include "pcinfo/os_info.h"
#include "pcinfo/os_name.h"
#include "support/registry_win32.h"

namespace rigmeter {

OsNameFacts QueryOsNameFacts() {
    const OsVersionFacts version = QueryOsVersionFacts();
    // The 64-bit view: a 32-bit program on 64-bit Windows reads the system's own names there.
    const RegistryKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                            KEY_QUERY_VALUE | KEY_WOW64_64KEY);
    OsNameFacts facts;
    facts.productName = RegistryText(key, "ProductName").value_or("");
    facts.displayVersion = RegistryText(key, "DisplayVersion").value_or("");
    if (facts.displayVersion.empty()) facts.displayVersion = RegistryText(key, "ReleaseId").value_or("");
    facts.major = version.major;
    facts.build = version.build;
    facts.workstation = version.workstation;
    return facts;
}

}  // namespace rigmeter
