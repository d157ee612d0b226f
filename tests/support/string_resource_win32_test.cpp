#include <windows.h>

#include <gtest/gtest.h>

#include "support/localized.h"
#include "support/win32_text.h"

namespace rigmeter {
namespace {

// The resource script and the built-in table come from one list; this shows the linked
// STRINGTABLE really carries every entry with its number.
TEST(StringResource, HoldsEveryEntryOfTheProgramsTable) {
    for (const StringTableEntry& entry : ProgramStringTable()) {
        wchar_t buffer[1024];
        const int length = LoadStringW(GetModuleHandleW(nullptr), entry.id, buffer, 1024);
        EXPECT_EQ(Utf8(std::wstring_view(buffer, static_cast<std::size_t>(length))), entry.text) << entry.id;
    }
}

}  // namespace
}  // namespace rigmeter
