/*
 * Removes rows from the four parallel parameter lists, found by a case-insensitive match on the
 * display name; ClearMTAndHDFromList drops an earlier run's rows this way, and an exception, such
 * as a list shorter than names, is logged and ends the removals that remain.
 */
#include "speedtest/parameter_rows.h"

#include <exception>

#include "support/errors.h"
#include "support/localized.h"
#include "support/prj_const.h"

namespace rigmeter {

namespace {

void CheckIndex(const std::vector<std::string>& list, std::size_t index) {
    // The exception reaches ClearMTAndHDFromList, which logs it and stops there.
    if (index >= list.size()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void EraseAt(std::vector<std::string>& list, std::size_t index) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

std::optional<std::size_t> IndexOfText(const std::vector<std::string>& list, const std::string& text) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (SameText(list[i], text)) return i;
    return std::nullopt;
}

void RemoveParameterRow(ParameterTable& table, const std::string& name) {
    const std::optional<std::size_t> row = IndexOfText(table.names, name);
    // Only names is searched; the other three lists are indexed by the row found there.
    if (!row) return;
    // All four lists are checked first, so a short list never leaves the others shifted.
    for (const std::vector<std::string>* list : {&table.values, &table.pvsNames, &table.percentages})
        CheckIndex(*list, *row);
    EraseAt(table.names, *row);
    EraseAt(table.values, *row);
    EraseAt(table.pvsNames, *row);
    EraseAt(table.percentages, *row);
}

void ClearMTAndHDFromList(ParameterTable& table, bool windowsIndexEmpty, const LogLine& log) {
    log("ClearMTAndHDFromList");
    try {
        if (windowsIndexEmpty) RemoveParameterRow(table, LoadLocalizedText(sPrimaryDiskRating));
        RemoveParameterRow(table, LoadLocalizedText(sMultiThreadingPerformance));
        RemoveParameterRow(table, LoadLocalizedText(sFreeHardDiskSpace));
        RemoveParameterRow(table, LoadLocalizedText(sCalculatedDiskSpeed));
    } catch (const std::exception& e) {
        // Rows removed before the failure stay removed; nothing is put back.
        log(std::string("   ") + e.what());
    }
}

}  // namespace rigmeter
