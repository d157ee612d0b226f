// Graphic controls without text: a rectangle frame, a sunken bevel and a PNG picture with alpha.
#pragma once

#include <memory>

#include "ui/control.h"

namespace Gdiplus {
class Bitmap;
}
struct IStream;

namespace rigmeter {

// Starts GDI+ for its lifetime; one per program, before the first picture is loaded.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// A rectangle outline one pixel wide; the inside shows the container.
class Shape : public GraphicControl {
public:
    Shape(Container* parent, const std::string& name, const Bounds& bounds, Color pen);
    Color PenColor() const { return pen_; }
    void Paint(HDC dc) override;

private:
    Color pen_;
};

// A sunken box, one pixel of shadow and one of light.
class Bevel : public GraphicControl {
public:
    Bevel(Container* parent, const std::string& name, const Bounds& bounds);
    void Paint(HDC dc) override;
};

// A picture drawn with its alpha channel over the container.
class Picture : public GraphicControl {
public:
    Picture(Container* parent, const std::string& name, const Bounds& bounds);
    ~Picture() override;

    // Loads a PNG from the program's RCDATA resource of that name; raises when it is missing.
    void LoadFromResource(const wchar_t* resourceName);
    bool HasImage() const { return image_ != nullptr; }
    int ImageWidth() const;
    int ImageHeight() const;
    void Paint(HDC dc) override;

private:
    std::shared_ptr<IStream> stream_;  // GDI+ reads the image from it as long as it lives
    std::unique_ptr<Gdiplus::Bitmap> image_;
};

}  // namespace rigmeter
