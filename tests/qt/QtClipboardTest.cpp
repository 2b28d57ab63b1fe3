// The desktop clipboard as other programs see it: text and named formats under their MIME
// types, all formats of one copy together.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/QtClipboard.h"

namespace kesto {
namespace {

TEST(QtClipboard, OneCopyCarriesTextAndNamedFormatsUnderTheirMimeTypes) {
    TQtClipboard clipboard;
    TClipContents contents;
    contents.Text = u"é\r\nb\U0001F600";
    contents.Formats["MSDEVColumnSelect"] = {2};
    contents.Formats["Kesto private"] = {1, 0, 255};
    clipboard.SetContents(contents);

    const QMimeData* seen = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->text().toStdU16String(), *contents.Text);
    EXPECT_EQ(seen->data("text/x-qscintilla-rectangular"), QByteArray(1, '\2'));
    EXPECT_EQ(seen->data("application/x-kesto-Kesto-private"), QByteArray("\1\0\xff", 3));

    EXPECT_TRUE(clipboard.HasText());
    EXPECT_EQ(clipboard.Text(), contents.Text);
    EXPECT_TRUE(clipboard.HasFormat("Kesto private"));
    EXPECT_EQ(clipboard.FormatData("Kesto private"), contents.Formats["Kesto private"]);
    EXPECT_EQ(FromMimeData(*seen, {"MSDEVColumnSelect", "absent"}).Formats,
              (std::map<std::string, std::vector<std::uint8_t>>{{"MSDEVColumnSelect", {2}}}));

    // Another program's copy replaces all of it.
    QGuiApplication::clipboard()->setText("plain");
    EXPECT_EQ(clipboard.Text(), u"plain");
    EXPECT_FALSE(clipboard.HasFormat("MSDEVColumnSelect"));
    EXPECT_TRUE(clipboard.FormatData("MSDEVColumnSelect").empty());
}

}  // namespace
}  // namespace kesto
