// A text label painted by its container: transparent on the container's colour, with its own
// font, alignment, automatic sizing and word wrap.
#pragma once

#include "ui/control.h"
#include "ui/panel.h"

namespace rigmeter {

struct LabelArgs {
    Bounds bounds;
    std::string caption;
    bool autoSize = true;
    bool wordWrap = false;
    TextAlign alignment = TextAlign::Left;
    int minWidth = 0;
    bool visible = true;
};

class Label : public GraphicControl {
public:
    // The label starts with its container's font; SetFont gives it a font of its own.
    Label(Container* parent, const std::string& name, const LabelArgs& args);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    const FontDesc& GetFont() const { return font_; }
    void SetFont(const FontDesc& font);
    TextAlign Alignment() const { return alignment_; }
    void SetAlignment(TextAlign alignment);
    void SetAutoSize(bool autoSize);
    void SetWordWrap(bool wordWrap);

    void Paint(HDC dc) override;

private:
    // With automatic sizing the label takes its text's size, keeping its left edge (its right
    // edge when right-aligned); with word wrap only the height follows.
    void AdjustBounds();
    UINT DrawFormat() const;
    // An empty label measures as one blank, so it never shrinks to nothing.
    std::wstring MeasuredText() const;

    std::string caption_;
    FontDesc font_;
    std::unique_ptr<Font> fontObject_;
    bool autoSize_;
    bool wordWrap_;
    TextAlign alignment_;
    int minWidth_;
};

}  // namespace rigmeter
