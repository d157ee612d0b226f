// A page control: a strip of square tabs over a stack of pages, one page shown at a time.
// A page's tab can be hidden and shown again; the page keeps its controls meanwhile.
#pragma once

#include <functional>
#include <vector>

#include "ui/panel.h"

namespace rigmeter {

class PageControl;

class TabSheet : public Container {
public:
    TabSheet(Container* parent, const std::string& name, const std::string& caption, Color color);
    const std::string& Caption() const { return caption_; }
    bool TabVisible() const { return tabVisible_; }

private:
    friend class PageControl;
    std::string caption_;
    bool tabVisible_ = true;
};

class PageControl : public Container {
public:
    PageControl(Container* parent, const std::string& name, const Bounds& bounds, int tabHeight);

    TabSheet& AddPage(const std::string& name, const std::string& caption, Color color);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet& Page(int index) const { return *pages_.at(static_cast<std::size_t>(index)); }
    TabSheet* ActivePage() const { return active_; }
    void SetActivePage(TabSheet& page);
    void SetTabVisible(TabSheet& page, bool visible);
    // The tab's rectangle in the control's client coordinates; empty for a hidden tab.
    RECT TabRect(const TabSheet& page) const;

    std::function<void()> onChange;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    RECT AlignArea() const override;
    void PaintBackground(HDC dc, const RECT& client) override;

private:
    int TabWidth(const TabSheet& page) const;
    void SelectTabAt(POINT at);

    int tabHeight_;
    std::vector<TabSheet*> pages_;
    TabSheet* active_ = nullptr;
};

}  // namespace rigmeter
