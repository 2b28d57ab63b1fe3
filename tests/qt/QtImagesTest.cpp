// Pictures the user chooses: decoded when they are images of an acceptable size, refused with
// a message naming the file and the reason otherwise, the picture left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QImage>
#include <QPainter>

#include "platform/Exceptions.h"
#include "platform/qt/QtGraphics.h"

namespace kesto {
namespace {

class QtImages : public testing::Test {
protected:
    void SetUp() override {
        fPrevious = SetGraphicsBackend(&fBackend);
        fDir = std::filesystem::temp_directory_path() / ("kesto-images-" + std::to_string(::getpid()));
        std::filesystem::create_directories(fDir);
    }
    void TearDown() override {
        SetGraphicsBackend(fPrevious);
        std::filesystem::remove_all(fDir);
    }

    std::string Path(const std::string& name) const { return (fDir / name).string(); }
    std::string WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // A picture: red on the left, half-transparent blue on the right.
    std::string WritePng(const std::string& name, int width, int height) const {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(0, 0, width / 2, height, Qt::red);
        painter.fillRect(width / 2, 0, width - width / 2, height, QColor(0, 0, 255, 128));
        painter.end();
        EXPECT_TRUE(image.save(QString::fromStdString(Path(name)), "PNG"));
        return Path(name);
    }
    std::string ReadBytes(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
    std::filesystem::path fDir;
};

TEST_F(QtImages, APictureIsDecodedWithTransparencyOnWhite) {
    TPicture picture;
    picture.LoadFromFile(WritePng("picture.png", 40, 10));
    ASSERT_NE(picture.Bitmap(), nullptr);
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.Height(), 10);
    EXPECT_EQ(picture.Bitmap()->Pixel(3, 3), clRed);
    const TColor blended = picture.Bitmap()->Pixel(30, 3);
    EXPECT_NEAR(blended & 0xFF, 127, 2);           // red: half of the white below
    EXPECT_NEAR((blended >> 16) & 0xFF, 255, 1);  // blue
}

// Every refusal names the file and says why, and the picture keeps what it had.
TEST_F(QtImages, RefusalsSayWhyAndKeepThePicture) {
    const std::string png = WritePng("large.png", 100, 80);
    const std::string whole = ReadBytes(WritePng("cut.png", 300, 300));
    struct TCase {
        std::string file;
        std::int64_t maxPixels;
        std::string reason;
    } cases[] = {
        {png, 5000, "100 x 80 pixels, more than the 5000"},
        // A header that announces 900 million pixels is refused before any decoding.
        {WriteBytes("huge.ppm", "P6\n30000 30000\n255\n"), TPicture::kMaxPixels, "30000 x 30000 pixels"},
        {WriteBytes("notes.png", "These are notes, not a picture.\n"), TPicture::kMaxPixels, "not a picture"},
        {WriteBytes("empty.bmp", ""), TPicture::kMaxPixels, "not a picture"},
        {WriteBytes("cut.png", whole.substr(0, whole.size() / 2)), TPicture::kMaxPixels, "damaged"},
        {Path("missing.png"), TPicture::kMaxPixels, "does not exist"},
        {Path(""), TPicture::kMaxPixels, "a folder"},
    };
    TQtBackend backend;
    for (const TCase& c : cases) {
        try {
            backend.LoadImage(c.file, c.maxPixels);
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const EInvalidGraphic& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.file), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }

    TPicture picture;
    picture.LoadFromFile(png);
    EXPECT_THROW(picture.LoadFromFile(Path("notes.png")), EInvalidGraphic);
    ASSERT_NE(picture.Bitmap(), nullptr);
    EXPECT_EQ(picture.Width(), 100);
}

}  // namespace
}  // namespace kesto
