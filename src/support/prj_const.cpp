/*
 * Builds the string table from the same RIGMETER_TEXT list that prj_const.h turns into TextId
 * values, so ids and texts stay paired.
 */
#include "support/prj_const.h"

#include "support/localized.h"

namespace rigmeter {

std::span<const StringTableEntry> ProgramStringTable() {
    static constexpr StringTableEntry kEntries[] = {
#define RIGMETER_TEXT(id, name, text) {id, text},
#include "support/prj_const.inc"
#undef RIGMETER_TEXT
    };
    return kEntries;
}

}  // namespace rigmeter
