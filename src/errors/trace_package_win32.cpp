#include "errors/trace_package.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <optional>

#include "errors/trace_zip.h"
#include "support/fileops.h"
#include "support/folders.h"
#include "support/handles_win32.h"
#include "support/win32_text.h"

namespace rigmeter {

namespace {

bool IsCollected(const WIN32_FIND_DATAW& entry) {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") return false;
    return !(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE));
}

void RenameQuietly(const std::string& from, const std::string& to) {
    try {
        ForceRenameFileLE(from, to, true);
    } catch (const std::exception&) {
        // The archive stays under its temporary name; the user still has it.
    }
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

void BuildTracePackage(const std::string& target, const std::vector<std::string>& files) {
    const std::string temporary = target + ".zip";
    DeleteFileLE(temporary);
    DeleteFileLE(target);
    try {
        TraceZip zip(temporary, kTracePassword);
        for (const std::string& file : files) zip.AddFile(file);
        zip.Close();
    } catch (...) {
        // A package that misses logs or its directory is no use to support: none is left.
        DeleteFileW(Wide(temporary).c_str());
        throw;
    }
    RenameQuietly(temporary, target);
}

}  // namespace rigmeter
