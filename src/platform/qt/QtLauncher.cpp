#include "platform/qt/QtLauncher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

namespace kesto {

namespace {

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// What a URL may not hold as it stands (RFC 3986): these go percent-encoded. Letters beyond
// ASCII stay, as internationalised addresses are written.
bool NeedsEncoding(const std::u16string& Text, std::size_t At) {
    const char16_t c = Text[At];
    if (c <= 0x20 || c == 0x7F) return true;
    if (std::u16string_view(u"\"<>\\^`{|}").find(c) != std::u16string_view::npos) return true;
    return c == u'%' && !(At + 2 < Text.size() && IsHexDigit(Text[At + 1]) && IsHexDigit(Text[At + 2]));
}

QString Caption() { return QGuiApplication::applicationDisplayName(); }

// A box asks in the middle of a click, perhaps before the control let go of the mouse: the
// box must have it.
void FreeTheMouse() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

}  // namespace

QUrl StrictUrl(const std::u16string& Address) {
    QString text;
    for (std::size_t i = 0; i < Address.size(); ++i) {
        if (!NeedsEncoding(Address, i)) {
            text += QChar(Address[i]);
            continue;
        }
        const QByteArray bytes = QString(QChar(Address[i])).toUtf8();
        for (const char b : bytes) text += QString::asprintf("%%%02X", static_cast<unsigned char>(b));
    }
    return QUrl(text, QUrl::StrictMode);
}

std::u16string TQtLauncher::Open(const std::u16string& Address) {
    const QUrl url = StrictUrl(Address);
    if (!url.isValid()) return u"It is not a valid address: " + url.errorString().toStdU16String();
    if (url.scheme().isEmpty()) return u"It does not say what kind of address it is (http:, mailto: ...).";
    if (!QDesktopServices::openUrl(url)) return u"The desktop has no program that opens it.";
    return {};
}

bool TQtLauncher::Ask(const std::u16string& Question) {
    FreeTheMouse();
    return QMessageBox::question(QApplication::activeWindow(), Caption(), QString::fromStdU16String(Question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TQtLauncher::Tell(const std::u16string& Message) {
    FreeTheMouse();
    QMessageBox::warning(QApplication::activeWindow(), Caption(), QString::fromStdU16String(Message));
}

}  // namespace kesto
