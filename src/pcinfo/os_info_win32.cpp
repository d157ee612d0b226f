/*
 * Gathers this Windows' version facts: the version record straight from ntdll's RtlGetVersion,
 * edition flags from system metrics, and the architecture from native system info. GetOsInfo
 * classifies them once and keeps the record in a function-local static.
 */
#include <windows.h>

#include "pcinfo/os_info.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

// RtlGetVersion tells the truth; GetVersionEx reports what the compatibility layer wants a
// program without a manifest to see (6.2 on every Windows from 8 on).
bool TrueVersion(OSVERSIONINFOEXW& info) {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    info = {};
    info.dwOSVersionInfoSize = sizeof info;
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return false;
    const auto rtlGetVersion =
        reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    return rtlGetVersion && rtlGetVersion(&info) == 0;
}

bool NativeArchitectureIsX64() {
    SYSTEM_INFO info{};
    // GetNativeSystemInfo reports the machine rather than the process, so a 32-bit build running
    // under WOW64 still sees x64.
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

}  // namespace

OsVersionFacts QueryOsVersionFacts() {
    OsVersionFacts facts;
    OSVERSIONINFOEXW info;
    // When RtlGetVersion is missing or fails, the facts keep their defaults (NT, 0.0,
    // workstation), which classify as osWinNtOld.
    if (TrueVersion(info)) {
        facts.nt = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
        facts.major = info.dwMajorVersion;
        facts.minor = info.dwMinorVersion;
        facts.build = info.dwBuildNumber;
        facts.servicePackText = Utf8(info.szCSDVersion);
        facts.servicePackMajor = info.wServicePackMajor;
        facts.workstation = info.wProductType == VER_NT_WORKSTATION;
    }
    facts.serverR2 = GetSystemMetrics(SM_SERVERR2) != 0;
    facts.tabletPc = GetSystemMetrics(SM_TABLETPC) != 0;
    facts.starter = GetSystemMetrics(SM_STARTER) != 0;
    facts.mediaCenter = GetSystemMetrics(SM_MEDIACENTER) != 0;
    facts.x64 = NativeArchitectureIsX64();
    return facts;
}

TOS GetOsInfo() {
    // The static is initialized once, even with concurrent first calls; every call returns a copy.
    static const TOS os = ClassifyOs(QueryOsVersionFacts());
    return os;
}

}  // namespace rigmeter
