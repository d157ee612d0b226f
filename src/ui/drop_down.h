// A drop-down list whose items pair a shown text with a stored value. Only items can be
// chosen; the closed list shows the chosen item's text, the open list both columns.
#pragma once

#include <functional>
#include <vector>

#include "ui/control.h"

namespace rigmeter {

struct DropDownItem {
    std::string text;
    std::string value;
};

class DropDownList : public WindowedControl {
public:
    DropDownList(Container* parent, const std::string& name, const Bounds& bounds, int visibleRows);

    void SetItems(std::vector<DropDownItem> items);
    const std::vector<DropDownItem>& Items() const { return items_; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The shown text of the chosen item; "" when none is chosen.
    std::string SelectedText() const;
    std::string SelectedValue() const;
    void SetFont(const FontDesc& font);

    void OpenList();
    bool IsListOpen() const;
    void CloseList();

    // The list has closed, whether or not the choice changed.
    std::function<void()> onCloseUp;
    // A key went down; the list's own handling of the key follows.
    std::function<void(WPARAM key)> onKeyDown;
    // The choice changed while the list was closed (keys such as Home or PgDn, the mouse wheel).
    std::function<void()> onClosedSelectionChange;

    void OnCommand(int code) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

protected:
    LRESULT HandleSubclassed(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void MovePage(int direction);
    int FirstColumnWidth(HDC dc) const;
    void FitListWidth();

    std::vector<DropDownItem> items_;
    std::unique_ptr<Font> font_;
    int visibleRows_;
    bool inWheel_ = false;
};

}  // namespace rigmeter
