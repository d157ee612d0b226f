/*
 * Creates and removes the labels of the result rows. AddResultLabel makes each cell from the
 * panel's current font, and AddResultRows and AddUnitCells place the cells at fixed columns, one
 * row every 29 pixels. RemoveResultLabels takes away the panel's direct Label children from the
 * last to the first.
 */
#include "ui/result_rows.h"

#include <exception>

namespace rigmeter {

namespace {

constexpr int kNameLeft = 17;
constexpr int kValueLeft = 490;
constexpr int kUnitLeft = 500;
constexpr int kUnitDrop = 2;  // the unit's smaller font then stands on its value's baseline
constexpr int kHeight = 14;
// 14 pixels of cell and 15 of gap: 29 pixels from one row's top to the next.
constexpr int kRowStep = kHeight + 15;

}  // namespace

Label&
AddResultLabel(Container& panel, int left, int top, int height, const std::string& text, bool isValue, int rowNumber) {
    // The cell is created without a name or caption; both are set below, once the kind of cell is
    // known.
    Label& cell = panel.Add<Label>("", LabelArgs{{left, top, 0, height}, "", true, false, TextAlign::Left, 0, false});
    FontDesc font = panel.GetFont();
    // Name and unit cells are never bold and always have the button-text colour, whatever the
    // panel's font has.
    font.bold = false;
    font.color = kColorButtonText;
    cell.SetFont(font);
    if (isValue) {
        cell.SetName("LabelValue" + std::to_string(rowNumber));
        font.bold = true;
        // Only value cells change the size; name and unit cells keep the panel's size.
        font.height = PointsToHeight(10);
        cell.SetFont(font);
        cell.SetAlignment(TextAlign::Right);
    } else {
        cell.SetName("Label" + std::to_string(rowNumber));
    }
    cell.SetCaption(text);
    return cell;
}

void RemoveResultLabels(Container& panel, const std::function<void(std::string_view)>& writeLog) {
    try {
        const auto& children = panel.Children();
        // Walking from the last child to the first means a removal does not shift the indices
        // still to be visited.
        for (std::size_t i = children.size(); i-- > 0;) {
            // If a removal takes away more than one child, an index past the end is skipped
            // instead of read.
            if (i >= children.size()) continue;
            if (auto* label = dynamic_cast<Label*>(children[i].get())) panel.Remove(*label);
        }
    } catch (const std::exception& e) {
        // The first std::exception ends the walk, and labels not yet removed stay on the panel.
        if (writeLog) writeLog(std::string("   Error in removing controls : ") + e.what());
    }
}

void AddResultRows(Container& panel,
                   const std::vector<std::string>& names,
                   const std::vector<std::string>& values,
                   int firstTop,
                   int firstRow) {
    int top = firstTop;
    int row = firstRow;
    // Rows stop at the shorter of the two lists; the surplus entries get no cells.
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        Label& name = AddResultLabel(panel, kNameLeft, top, kHeight, names[i], false, row);
        Label& value = AddResultLabel(panel, kValueLeft, top, kHeight, values[i], true, row);
        name.Show();
        value.Show();
        ++row;
        top += kRowStep;
    }
}

void AddUnitCells(Container& panel, const std::vector<std::string>& units, int firstTop, int firstRow) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].empty()) continue;
        // Index 2 with firstTop 40 gives 40 + 2 × 29 + 2 = 100.
        const int top = firstTop + static_cast<int>(i) * kRowStep + kUnitDrop;
        Label& unit = AddResultLabel(panel, kUnitLeft, top, kHeight, units[i], false, firstRow + static_cast<int>(i));
        // AddResultLabel named the cell "Label" plus the row number; the unit's own name replaces
        // it here.
        unit.SetName("LabelUnit" + std::to_string(firstRow + static_cast<int>(i)));
        unit.Show();
    }
}

}  // namespace rigmeter
