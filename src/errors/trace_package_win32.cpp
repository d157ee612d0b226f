#include "errors/trace_package.h"

#include <windows.h>

#include <memory>

#include "errors/trace_zip.h"
#include "support/folders.h"
#include "support/handles_win32.h"
#include "support/save_file.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

bool IsCollected(const WIN32_FIND_DATAW& entry) {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") return false;
    return !(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE));
}

}  // namespace

void CollectTraceFiles(std::vector<std::string>& files, const std::string& folder, const std::string& mask) {
    const std::string base = AddBackslash(folder);
    WIN32_FIND_DATAW entry;
    const FindHandle search(FindFirstFileW(Wide(base + mask).c_str(), &entry));
    if (!search) return;
    do {
        if (IsCollected(entry)) files.push_back(base + Utf8(entry.cFileName));
    } while (FindNextFileW(search.Get(), &entry));
}

// The package is written under a temporary name beside the target and replaces an old package
// only once it is complete, so a log that cannot be read, a full drive or a target held open
// elsewhere leaves the old package as it was and nothing half-made behind.
void BuildTracePackage(const std::string& target, const std::vector<std::string>& files) {
    SaveFileReplacing(target, [&](const std::string& writePath, const std::string&) {
        TraceZip zip(writePath, kTracePassword);
        for (const std::string& file : files) zip.AddFile(file);
        zip.Close();
    });
}

}  // namespace rigmeter
