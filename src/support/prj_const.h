// Entry numbers of the program's string table. Use them with LoadLocalizedText.
#pragma once

#include <cstdint>

namespace rigmeter {

enum TextId : std::uint16_t {
#define RIGMETER_TEXT(id, name, text) name = id,
#include "support/prj_const.inc"
#undef RIGMETER_TEXT
};

}  // namespace rigmeter
