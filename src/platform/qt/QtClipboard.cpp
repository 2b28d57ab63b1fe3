/*
 * Carries text and named byte formats between the program and Qt's MIME data. Both directions, and
 * the lookups on the live clipboard, get their type from MimeTypeOf, so a format written under a
 * name is found again under that name. No state is kept here: each query asks the clipboard
 * afresh, and missing data reads as no text or no bytes.
 */
#include "platform/qt/QtClipboard.h"

#include <array>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>

namespace kesto {

namespace {

// Column blocks: Scintilla-based editors use the first name on Windows and the type on Linux.
constexpr std::array<std::pair<const char*, const char*>, 1> kKnownFormats{{
    {"MSDEVColumnSelect", "text/x-qscintilla-rectangular"},
}};

const QMimeData* ClipboardData() { return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard); }

}  // namespace

QString MimeTypeOf(const std::string& FormatName) {
    for (const auto& [name, mime] : kKnownFormats)
        if (FormatName == name) return QString::fromLatin1(mime);
    QString mime = QStringLiteral("application/x-kesto-");
    // Bytes outside ASCII letters, digits, '.' and '-' turn into '-': "My Format" gives
    // application/x-kesto-My-Format. "My_Format" gives the same type, so names must differ in more
    // than such characters.
    for (char c : FormatName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        mime += plain ? QChar::fromLatin1(c) : QChar(u'-');
    }
    return mime;
}

std::unique_ptr<QMimeData> ToMimeData(const TClipContents& Contents) {
    auto data = std::make_unique<QMimeData>();
    if (Contents.Text) data->setText(QString::fromStdU16String(*Contents.Text));
    for (const auto& [name, bytes] : Contents.Formats)
        data->setData(MimeTypeOf(name), QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    return data;
}

TClipContents FromMimeData(const QMimeData& Data, const std::vector<std::string>& FormatNames) {
    TClipContents contents;
    if (Data.hasText()) contents.Text = Data.text().toStdU16String();
    for (const std::string& name : FormatNames) {
        const QString mime = MimeTypeOf(name);
        // A format that is absent gets no entry, while one that is present but empty gets an empty
        // one.
        if (!Data.hasFormat(mime)) continue;
        const QByteArray bytes = Data.data(mime);
        contents.Formats[name].assign(bytes.begin(), bytes.end());
    }
    return contents;
}

void TQtClipboard::SetContents(const TClipContents& Contents) {
    // The clipboard takes ownership of the MIME data, hence release().
    QGuiApplication::clipboard()->setMimeData(ToMimeData(Contents).release(), QClipboard::Clipboard);
}

bool TQtClipboard::HasText() {
    const QMimeData* data = ClipboardData();
    return data != nullptr && data->hasText();
}

std::optional<std::u16string> TQtClipboard::Text() {
    const QMimeData* data = ClipboardData();
    if (data == nullptr || !data->hasText()) return std::nullopt;
    return data->text().toStdU16String();
}

bool TQtClipboard::HasFormat(const std::string& Name) {
    const QMimeData* data = ClipboardData();
    return data != nullptr && data->hasFormat(MimeTypeOf(Name));
}

std::vector<std::uint8_t> TQtClipboard::FormatData(const std::string& Name) {
    const QMimeData* data = ClipboardData();
    if (data == nullptr) return {};
    const QByteArray bytes = data->data(MimeTypeOf(Name));
    // An empty result means either a missing or an empty format; HasFormat tells them apart.
    return {bytes.begin(), bytes.end()};
}

}  // namespace kesto
