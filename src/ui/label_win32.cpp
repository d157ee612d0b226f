/*
 * Implements a label that has no window and is painted by its container into the shared memory
 * bitmap. Every setter stores its value, recomputes the bounds when automatic sizing is on, and
 * asks for a repaint of the old and new areas. AdjustBounds and Paint use the same DrawTextW
 * format from DrawFormat, so the measured size matches what is drawn.
 */
#include "ui/label.h"

#include <algorithm>

#include "support/win32_text.h"

namespace rigmeter {

// Needs a parent, whose font it copies.
Label::Label(Container* parent, const std::string& name, const LabelArgs& args)
    : GraphicControl(parent, name),
      caption_(args.caption),
      font_(parent->GetFont()),
      fontObject_(std::make_unique<Font>(font_)),
      autoSize_(args.autoSize),
      wordWrap_(args.wordWrap),
      alignment_(args.alignment),
      minWidth_(args.minWidth) {
    // Visibility and bounds are stored before AdjustBounds, which reads the bounds.
    visible_ = args.visible;
    bounds_ = args.bounds;
    AdjustBounds();
    Invalidate();
}

void Label::SetCaption(const std::string& caption) {
    caption_ = caption;
    AdjustBounds();
    Invalidate();
}

void Label::SetFont(const FontDesc& font) {
    font_ = font;
    fontObject_ = std::make_unique<Font>(font_);
    AdjustBounds();
    Invalidate();
}

void Label::SetAlignment(TextAlign alignment) {
    alignment_ = alignment;
    AdjustBounds();
    Invalidate();
}

// No Invalidate here: when the size changes, SetBounds repaints the old and new areas.
void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustBounds();
}

void Label::SetWordWrap(bool wordWrap) {
    wordWrap_ = wordWrap;
    AdjustBounds();
    Invalidate();
}

// An empty caption would measure zero high, so a single blank stands in.
std::wstring Label::MeasuredText() const { return caption_.empty() ? std::wstring(L" ") : Wide(caption_); }

UINT Label::DrawFormat() const {
    // Without word wrap a text still breaks where it holds a line break (one line per drive,
    // for instance), and only there.
    UINT format = DT_NOPREFIX | DT_EXPANDTABS;
    if (wordWrap_) format |= DT_WORDBREAK;
    if (alignment_ == TextAlign::Center) format |= DT_CENTER;
    if (alignment_ == TextAlign::Right) format |= DT_RIGHT;
    return format;
}

void Label::AdjustBounds() {
    if (!autoSize_) return;
    const HDC dc = CreateCompatibleDC(nullptr);
    // The current width limits the measuring; it counts only with word wrap, where lines break at
    // it.
    RECT area{0, 0, bounds_.width, 0};
    {
        SelectInDc selectFont(dc, fontObject_->Handle());
        const std::wstring text = MeasuredText();
        // DT_CALCRECT only measures, in a memory DC with the label's font, and draws nothing.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DrawFormat() | DT_CALCRECT);
    }
    DeleteDC(dc);
    Bounds next = bounds_;
    next.height = area.bottom - area.top;
    if (!wordWrap_) {
        next.width = std::max(static_cast<int>(area.right - area.left), minWidth_);
        // A right-aligned label keeps its right edge: at left 100, width 50, text of 80 gives left
        // 70, width 80, right still 150.
        if (alignment_ == TextAlign::Right) next.left = bounds_.Right() - next.width;
    }
    // SetBounds repaints only when the bounds really changed.
    SetBounds(next);
}

void Label::Paint(HDC dc) {
    SelectInDc selectFont(dc, fontObject_->Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(font_.color));
    RECT area{bounds_.left, bounds_.top, bounds_.Right(), bounds_.Bottom()};
    const std::wstring text = Wide(caption_);
    // Text beyond the label's height is cut off.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DrawFormat());
    RestoreDC(dc, saved);
}

}  // namespace rigmeter
