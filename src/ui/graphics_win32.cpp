// GDI+ wants min and max from windows.h, which the build switches off.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <objidl.h>
#include <shlwapi.h>
#include <windows.h>

#include <gdiplus.h>

#include "support/errors.h"
#include "ui/graphics.h"

namespace rigmeter {

namespace {

// An owned COM stream.
struct StreamReleaser {
    // Used both for the unique StreamPtr and for the shared_ptr that Picture keeps.
    void operator()(IStream* stream) const { stream->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, StreamReleaser>;

StreamPtr ResourceStream(const wchar_t* name) {
    const HMODULE module = GetModuleHandleW(nullptr);
    // Resource type 10 is RT_RCDATA, written as a number here.
    const HRSRC resource = FindResourceW(module, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // A resource that cannot be found, loaded or locked raises an Exception.
    if (!data) throw Exception("Picture resource missing");
    const auto size = static_cast<UINT>(SizeofResource(module, resource));
    // SHCreateMemStream can return null; LoadFromResource checks for that.
    return StreamPtr(SHCreateMemStream(static_cast<const BYTE*>(data), size));
}

}  // namespace

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    // The token filled in here is what GdiplusShutdown needs.
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

GdiplusSession::~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }

Shape::Shape(Container* parent, const std::string& name, const Bounds& bounds, Color pen)
    : GraphicControl(parent, name), pen_(pen) {
    bounds_ = bounds;
    Invalidate();
}

void Shape::Paint(HDC dc) {
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, ToColorRef(pen_)));
    SelectInDc selectPen(dc, pen.Get());
    // The null brush leaves the inside unfilled, so the container shows through.
    SelectInDc selectBrush(dc, GetStockObject(NULL_BRUSH));
    // Rectangle stops before the right and bottom values, so the outline stays inside the bounds.
    Rectangle(dc, bounds_.left, bounds_.top, bounds_.Right(), bounds_.Bottom());
}

Bevel::Bevel(Container* parent, const std::string& name, const Bounds& bounds) : GraphicControl(parent, name) {
    bounds_ = bounds;
    Invalidate();
}

void Bevel::Paint(HDC dc) {
    RECT area{bounds_.left, bounds_.top, bounds_.Right(), bounds_.Bottom()};
    // BDR_SUNKENOUTER with BF_RECT draws the shadow and light lines on all four sides.
    DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
}

Picture::Picture(Container* parent, const std::string& name, const Bounds& bounds) : GraphicControl(parent, name) {
    // No Invalidate yet, since there is nothing to show until a picture is loaded.
    bounds_ = bounds;
}

// The bitmap goes before the stream it reads from.
Picture::~Picture() { image_.reset(); }

void Picture::LoadFromResource(const wchar_t* resourceName) {
    StreamPtr stream = ResourceStream(resourceName);
    if (!stream) throw Exception("Picture resource unreadable");
    // GDI+ reads the image from the stream, so the stream must live on as long as the bitmap.
    auto image = std::make_unique<Gdiplus::Bitmap>(stream.get());
    // Checked before image_ is replaced, so a failed load throws and keeps the previous picture.
    if (image->GetLastStatus() != Gdiplus::Ok) throw Exception("Picture resource is no image");
    // The old image is released before the old stream it read from.
    image_ = std::move(image);
    stream_ = std::shared_ptr<IStream>(stream.release(), StreamReleaser());
    Invalidate();
}

int Picture::ImageWidth() const { return image_ ? static_cast<int>(image_->GetWidth()) : 0; }

int Picture::ImageHeight() const { return image_ ? static_cast<int>(image_->GetHeight()) : 0; }

void Picture::Paint(HDC dc) {
    if (!image_) return;
    Gdiplus::Graphics graphics(dc);
    // Drawn at the image's own size from the control's top-left corner, not stretched to the
    // bounds.
    graphics.DrawImage(image_.get(), bounds_.left, bounds_.top, ImageWidth(), ImageHeight());
}

}  // namespace rigmeter
