/*
 * Finds texts by id with a linear search of the compiled string table and cuts them to 1023 code
 * points, and turns date-time differences counted in days into minutes and seconds.
 */
#include "support/localized.h"

#include <cmath>

#include "support/strings.h"

namespace rigmeter {

std::string LoadLocalizedText(std::uint16_t id) {
    constexpr std::size_t kMaxLength = 1023;  // the resource loader's buffer, without the null
    for (const StringTableEntry& entry : ProgramStringTable()) {
        if (entry.id != id) continue;
        std::u32string text = Utf8ToCodePoints(entry.text);
        // Counted in code points, so a multibyte character is never cut in half.
        if (text.size() > kMaxLength) text.resize(kMaxLength);
        return CodePointsToUtf8(text);
    }
    return "";
}

// Days times 1440: values 0.5 days apart give 720 minutes.
double SpanInMinutes(double a, double b) { return std::fabs(a - b) * 1440.0; }

double SpanInSeconds(double a, double b) { return std::fabs(a - b) * 86400.0; }

}  // namespace rigmeter
