// Picture files: a picture that decodes fits the size it was decoded under and copies exactly;
// anything else is refused with a message that names the file.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QGuiApplication>

#include "FuzzSupport.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtGraphics.h"

namespace kesto::fuzz {
namespace {

// Small, so that each input decodes quickly and a decoder that allocates beyond what the size
// needs shows (scripts/fuzz.sh caps single allocations).
constexpr std::int64_t kMaxPixels = 1 << 16;

std::string gFile;

}  // namespace
}  // namespace kesto::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    static kesto::TQtBackend backend;
    kesto::SetGraphicsBackend(&backend);
    const char* dir = std::getenv("TMPDIR");
    kesto::fuzz::gFile = std::string(dir != nullptr ? dir : "/tmp") + "/kesto-fuzz-picture-" + std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kesto;
    using namespace kesto::fuzz;
    std::ofstream(gFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    std::unique_ptr<TBitmap> decoded;
    try {
        decoded = GraphicsBackend().LoadImage(gFile, kMaxPixels);
    } catch (const EInvalidGraphic& e) {
        const std::string named = "Cannot read the picture " + gFile + ": ";
        Require(std::string(e.what()).starts_with(named) && std::string(e.what()).size() > named.size(), "refusal-names-file-and-reason",
                [&] { return std::string(e.what()); });
        return 0;
    }
    Require(decoded != nullptr && std::int64_t{decoded->Width()} * decoded->Height() <= kMaxPixels, "decoded-picture-fits-the-limit",
            [&] { return decoded ? std::to_string(decoded->Width()) + " x " + std::to_string(decoded->Height()) : "no picture"; });

    // A picture without size is no picture; one with size is copied pixel for pixel.
    TPicture picture;
    const bool empty = decoded->Empty();
    picture.SetBitmap(std::move(decoded));
    Require((picture.Bitmap() == nullptr) == empty, "empty-picture-is-none", [] { return "a picture without size was kept"; });
    if (empty) return 0;
    TPicture copy;
    copy.Assign(picture);
    const TBitmap& a = *picture.Bitmap();
    const TBitmap& b = *copy.Bitmap();
    Require(a.Width() == b.Width() && a.Height() == b.Height(), "copy-has-the-same-pixels", [] { return "the sizes differ"; });
    for (std::int32_t y = 0; y < a.Height(); y += 1 + a.Height() / 32)
        for (std::int32_t x = 0; x < a.Width(); x += 1 + a.Width() / 32)
            Require(a.Pixel(x, y) == b.Pixel(x, y), "copy-has-the-same-pixels", [&] {
                return "at " + std::to_string(x) + ", " + std::to_string(y) + " of " + std::to_string(a.Width()) + " x " +
                       std::to_string(a.Height());
            });
    return 0;
}
