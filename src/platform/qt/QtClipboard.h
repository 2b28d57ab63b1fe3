#pragma once

#include <memory>
#include <string>

#include <QMimeData>

#include "platform/Clipboard.h"

namespace kesto {

// The MIME type that carries a named clipboard format on this desktop: names other editors
// know map to the types those editors use here, any other name to a private type of its own.
QString MimeTypeOf(const std::string& FormatName);

// Contents as Qt's MIME data and back, for the clipboard and for drag and drop. Reading takes
// the plain text and the named formats asked for.
std::unique_ptr<QMimeData> ToMimeData(const TClipContents& Contents);
TClipContents FromMimeData(const QMimeData& Data, const std::vector<std::string>& FormatNames);

// The desktop clipboard through QClipboard (a QGuiApplication must exist).
class TQtClipboard : public IClipboard {
public:
    void SetContents(const TClipContents& Contents) override;
    bool HasText() override;
    std::optional<std::u16string> Text() override;
    bool HasFormat(const std::string& Name) override;
    std::vector<std::uint8_t> FormatData(const std::string& Name) override;
};

}  // namespace kesto
