// Decoding the pictures the user chooses: the size is read from the header and checked before
// anything is decoded, and the decoder may not allocate more than such a picture needs.
#include <algorithm>
#include <limits>
#include <string>

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include "platform/Exceptions.h"
#include "platform/qt/QtGraphics.h"

namespace kesto {

namespace {

[[noreturn]] void Refuse(const std::string& FileName, const std::string& Reason) {
    throw EInvalidGraphic("Cannot read the picture " + FileName + ": " + Reason);
}

std::string ReaderProblem(const QImageReader& reader) {
    switch (reader.error()) {
        case QImageReader::FileNotFoundError: return "the file does not exist";
        case QImageReader::DeviceError: return "the file cannot be opened (" + reader.errorString().toStdString() + ")";
        case QImageReader::UnsupportedFormatError: return "it is not a picture in a format this program can read";
        case QImageReader::InvalidDataError: return "its data is damaged (" + reader.errorString().toStdString() + ")";
        case QImageReader::UnknownError: break;
    }
    return reader.errorString().toStdString();
}

// The most a decoder may allocate for a picture of MaxPixels pixels, in MiB: eight bytes a
// pixel leaves room for formats with 16 bits a channel.
int AllocationLimitMiB(std::int64_t MaxPixels) {
    const std::int64_t mib = MaxPixels / (1 << 17) + 1;
    return static_cast<int>(std::min<std::int64_t>(mib, std::numeric_limits<int>::max()));
}

}  // namespace

std::unique_ptr<TBitmap> TQtBackend::LoadImage(const std::string& FileName, std::int64_t MaxPixels) {
    const QString name = QString::fromStdString(FileName);
    const QFileInfo file(name);
    if (!file.exists()) Refuse(FileName, "the file does not exist");
    if (file.isDir()) Refuse(FileName, "it is a folder, not a file");
    if (!file.isReadable()) Refuse(FileName, "this program may not read the file");
    QImageReader reader(name);
    reader.setDecideFormatFromContent(true);  // the name's extension proves nothing
    const QSize size = reader.size();
    if (!size.isValid()) Refuse(FileName, reader.error() == QImageReader::UnknownError ? "its size cannot be read" : ReaderProblem(reader));
    const auto tooLarge = [&](const QSize& s) {
        return std::int64_t{s.width()} * s.height() > MaxPixels;
    };
    const auto describe = [&](const QSize& s) {
        return "it is " + std::to_string(s.width()) + " x " + std::to_string(s.height()) + " pixels, more than the " +
               std::to_string(MaxPixels) + " this program accepts";
    };
    if (tooLarge(size)) Refuse(FileName, describe(size));
    reader.setAllocationLimit(AllocationLimitMiB(MaxPixels));
    QImage image;
    if (!reader.read(&image)) Refuse(FileName, ReaderProblem(reader));
    if (tooLarge(image.size())) Refuse(FileName, describe(image.size()));  // a header that understated it
    return std::make_unique<TQtBitmap>(image);
}

}  // namespace kesto
