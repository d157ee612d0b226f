/*
 * Reads the FILLER_TEXT data resource of the running program and splits it into lines; any step
 * that fails yields an empty string and so an empty list.
 */
#include <windows.h>

#include "speedtest/filler_text.h"
#include "support/run_log_win32.h"

namespace rigmeter {

namespace {

std::string ResourceBytes(const wchar_t* name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    // Resource data need not end in a zero byte, so the copy takes exactly the size the resource
    // reports.
    return data ? std::string(data, SizeofResource(module, resource)) : std::string();
}

}  // namespace

std::vector<std::string> FillerTextLines() { return SplitTextLines(ResourceBytes(L"FILLER_TEXT")); }

}  // namespace rigmeter
