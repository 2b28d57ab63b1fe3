/*
 * Holds a picture's bitmap; loading and copying both end in SetBitmap, which stores it and calls
 * OnChange.
 */
#include "platform/Graphics.h"

namespace kesto {

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& FileName) {
    SetBitmap(GraphicsBackend().LoadImage(FileName, kMaxPixels));
}

void TPicture::SetBitmap(std::unique_ptr<TBitmap> Bitmap) {
    // A picture without size is no picture.
    if (Bitmap != nullptr && Bitmap->Empty()) Bitmap.reset();
    fBitmap = std::move(Bitmap);
    if (OnChange) OnChange();
}

void TPicture::Assign(const TPicture& Source) {
    // Assigning a picture to itself does not call OnChange.
    if (&Source == this) return;
    if (Source.fBitmap == nullptr) {
        SetBitmap(nullptr);
        return;
    }
    // Drawn into a new bitmap, so each picture owns its own.
    auto copy = GraphicsBackend().CreateBitmap(Source.Width(), Source.Height());
    copy->Canvas().Draw(0, 0, *Source.fBitmap, {0, 0, Source.Width(), Source.Height()});
    SetBitmap(std::move(copy));
}

}  // namespace kesto
