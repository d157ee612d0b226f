/*
 * Tests the result-row helpers on a real window tree shaped like the result display: a form, a
 * white panel holding a frame shape, and an inner panel with its own label. AddResultRows appends
 * a name cell and a value cell for each row, numbered from a given start. AddResultLabel adds one
 * cell. RemoveResultLabels deletes the added cells but leaves the shape, the inner panel and the
 * label inside it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/graphics.h"
#include "ui/result_rows.h"
#include "win32_test_support.h"

namespace rigmeter {
namespace {

class ResultRows : public ::testing::Test {
protected:
    // The tree is built in the constructor, and SetUp asserts that the native windows exist, so no
    // test runs against a window that failed to be created.
    ResultRows() : form(FormArgs{"rows", {0, 0, 671, 500}}) {
        form.SetFont({"Arial", -11, false, kColorWindowText});
        panel = &form.Add<Panel>("pnlDisplayInfo", PanelArgs::Plain({0, 0, 671, 500}, kColorWhite));
        frame = &panel->Add<Shape>("shpSpeedTest", Bounds{11, 9, 646, 417}, 9879384);
        inner = &panel->Add<Panel>("pnlResult", PanelArgs::Plain({19, 379, 529, 41}, 16185076));
        innerLabel = &inner->Add<Label>("lblResult", LabelArgs{{0, 0, 480, 18}, "verdict"});
    }
    void SetUp() override {
        ASSERT_TRUE(testing::WindowsExist(
            {{"rows", form.Handle()}, {"pnlDisplayInfo", panel->Handle()}, {"pnlResult", inner->Handle()}}));
    }

    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (const auto& child : panel->Children()) names.push_back(child->Name());
        return names;
    }
    // Indexes follow the panel's children in creation order: 0 and 1 are the fixed shape and inner
    // panel, so the first added cell is 2. at() throws on a missing cell rather than reading past
    // the end.
    Label& Cell(std::size_t index) const { return dynamic_cast<Label&>(*panel->Children().at(index)); }

    Form form;
    Panel* panel;
    Shape* frame;
    Panel* inner;
    Label* innerLabel;
};

TEST_F(ResultRows, CreatesNameAndValueCellsRowByRow) {
    AddResultRows(*panel, {"Operating system", "Total memory"}, {"Windows 10", "16384"}, 50, 50);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"shpSpeedTest", "pnlResult", "Label50", "LabelValue50", "Label51",
                                                      "LabelValue51"}));
    const Label& name = Cell(2);
    const Label& value = Cell(3);
    EXPECT_EQ(name.Caption(), "Operating system");
    EXPECT_EQ(value.Caption(), "Windows 10");
    EXPECT_EQ(name.GetBounds().left, 17);
    EXPECT_EQ(name.GetBounds().top, 50);
    // Rows start at the given top of 50, and the second row sits 29 pixels lower, at 79.
    EXPECT_EQ(Cell(4).GetBounds().top, 79);
    EXPECT_EQ(Cell(5).GetBounds().top, 79);
    EXPECT_TRUE(name.Visible() && value.Visible());
    EXPECT_EQ(name.GetFont(), (FontDesc{"Arial", -11, false, kColorButtonText}));
    EXPECT_EQ(value.GetFont(), (FontDesc{"Arial", -13, true, kColorButtonText}));
    EXPECT_EQ(value.Alignment(), TextAlign::Right);
    EXPECT_EQ(name.Alignment(), TextAlign::Left);
}

// Children are now the shape, the inner panel, this cell and then the rows, so indexes 4 and 6 are
// the two value cells. Being right-aligned, the longer value starts further left but ends at the
// same edge as this cell.
TEST_F(ResultRows, ValueCellsEndOneBlankRightOfTheirColumn) {
    Label& empty = AddResultLabel(*panel, 490, 11, 14, "", true, 1);
    EXPECT_FALSE(empty.Visible()) << "the caller shows a cell";
    const int right = empty.GetBounds().Right();
    EXPECT_GT(right, 490);
    EXPECT_LT(right, 490 + 8) << "one blank wide";
    AddResultRows(*panel, {"a", "b"}, {"1", "a much longer value than the column"}, 50, 50);
    EXPECT_EQ(Cell(4).GetBounds().Right(), right);
    EXPECT_EQ(Cell(6).GetBounds().Right(), right);
    EXPECT_LT(Cell(6).GetBounds().left, Cell(4).GetBounds().left);
    EXPECT_EQ(Cell(4).GetBounds().height, Cell(6).GetBounds().height) << "sized to the text, not the 14 passed";
}

// Each cell is given its own font, so changing the panel's font afterwards does not reach it.
TEST_F(ResultRows, CellsKeepTheirFontWhenThePanelsChanges) {
    Label& cell = AddResultLabel(*panel, 17, 11, 14, "name", false, 1);
    panel->SetFont({"Courier New", -20, true, kColorWindowText});
    EXPECT_EQ(cell.GetFont(), (FontDesc{"Arial", -11, false, kColorButtonText}));
}

TEST_F(ResultRows, EmptyListsCreateNoCells) {
    AddResultRows(*panel, {}, {}, 50, 50);
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"shpSpeedTest", "pnlResult"}));
}

// The callback receives a line for each log entry; none is expected when only the added cells are
// removed.
TEST_F(ResultRows, RemoveLeavesOnlyTheFixedDecorations) {
    AddResultRows(*panel, {"a", "b", "c"}, {"1", "2", "3"}, 11, 1);
    std::vector<std::string> log;
    RemoveResultLabels(*panel, [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(ChildNames(), (std::vector<std::string>{"shpSpeedTest", "pnlResult"}));
    EXPECT_EQ(inner->Children().size(), 1u) << "labels inside other panels stay";
    EXPECT_EQ(innerLabel->Caption(), "verdict");
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace rigmeter
