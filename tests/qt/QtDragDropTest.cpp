// Drags of other programs over the control's Qt window: taken or refused as the control says,
// the caret following the pointer, the text going in at the drop with the action the control
// answers, a column block under the MIME type other editors use.
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "control/ClipboardFormats.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtWindowView.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

class QtDragDrop : public testing::Test {
protected:
    void SetUp() override {
        fPrevious = SetGraphicsBackend(&fBackend);
        pad = test::MakePad(300, 100, 8);
        pad->SetWordWrap(false);
        client = QtWidgetOf(*pad)->focusProxy();
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override {
        pad.reset();
        SetGraphicsBackend(fPrevious);
    }

    // On the boundary before position p, halfway down its line.
    QPoint PointAt(std::int32_t p) {
        TKestoNavigator nav(pad.get());
        nav.SetPos(p);
        return {nav.DisplayX(), nav.VisibleLineNumber() * pad->LineHeight() + pad->LineHeight() / 2};
    }
    // Sends a drag event to the client area; answers the action it was accepted with, or
    // IgnoreAction when it was refused.
    Qt::DropAction Send(QDropEvent&& e) {
        QCoreApplication::sendEvent(client, &e);
        return e.isAccepted() ? e.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction Enter(const QMimeData& data, std::int32_t at, Qt::KeyboardModifiers keys = Qt::NoModifier,
                         Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
        return Send(QDragEnterEvent(PointAt(at), actions, &data, Qt::LeftButton, keys));
    }
    Qt::DropAction Move(const QMimeData& data, std::int32_t at, Qt::KeyboardModifiers keys = Qt::NoModifier,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
        return Send(QDragMoveEvent(PointAt(at), actions, &data, Qt::LeftButton, keys));
    }
    Qt::DropAction Drop(const QMimeData& data, std::int32_t at, Qt::KeyboardModifiers keys = Qt::NoModifier,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
        return Send(QDropEvent(PointAt(at), actions, &data, Qt::NoButton, keys));
    }

    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
    std::unique_ptr<TKestopad> pad;
    QWidget* client = nullptr;
};

TEST_F(QtDragDrop, TextFromAnotherProgramGoesInAtTheDropWithTheActionProposed) {
    struct TCase {
        const char* name;
        Qt::KeyboardModifiers keys;
        Qt::DropActions actions;
        Qt::DropAction expected;
    } cases[] = {
        {"Qt proposes a copy from another program", Qt::NoModifier, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction},
        {"moved with Shift", Qt::ShiftModifier, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction},
        {"copied with Ctrl", Qt::ControlModifier, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction},
        {"a source that only moves", Qt::NoModifier, Qt::MoveAction, Qt::MoveAction},
        {"a link asked for is a copy", Qt::ControlModifier | Qt::ShiftModifier, Qt::CopyAction | Qt::LinkAction, Qt::CopyAction},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoadText(*pad, u"mmmm mmmm");
        pad->SetSelStart(1);
        QMimeData data;
        data.setText("AB");
        EXPECT_EQ(Enter(data, 2, c.keys, c.actions), c.expected);
        EXPECT_EQ(Move(data, 5, c.keys, c.actions), c.expected);
        EXPECT_EQ(pad->CurrentPosNav().Pos(), 5);  // the caret shows where the text goes
        EXPECT_EQ(Drop(data, 5, c.keys, c.actions), c.expected);
        EXPECT_EQ(pad->Text(), u"mmmm ABmmmm");
        EXPECT_EQ(pad->SelStartNav().Pos(), 5);
        EXPECT_EQ(pad->SelStopNav().Pos(), 7);
    }
}

TEST_F(QtDragDrop, AColumnBlockComesUnderItsMimeType) {
    test::LoadText(*pad, u"mmmm\r\nmmmm");
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoBlockSelection});
    QMimeData data;
    data.setText("ab\r\ncd\r\n");
    data.setData(MimeTypeOf(kColumnBlockFormat), QByteArray(1, static_cast<char>(kColumnBlockMark)));
    EXPECT_EQ(Enter(data, 2), Qt::CopyAction);
    EXPECT_EQ(Drop(data, 2), Qt::CopyAction);
    EXPECT_EQ(pad->Text(), u"mmabmm\r\nmmcdmm");
    EXPECT_TRUE(pad->ColumnBlockSelection());
}

TEST_F(QtDragDrop, DragsAreRefusedWhereTheTextCannotChangeOrWithoutText) {
    test::LoadText(*pad, u"one two three");
    QMimeData text;
    text.setText("AB");
    QMimeData picture;
    picture.setData("image/png", QByteArray("\x89PNG", 4));
    pad->ReadOnly = true;
    EXPECT_EQ(Enter(text, 4), Qt::IgnoreAction);
    pad->ReadOnly = false;
    pad->SetDisplayOnly(true);
    EXPECT_EQ(Enter(text, 4), Qt::IgnoreAction);
    pad->SetDisplayOnly(false);
    EXPECT_EQ(Enter(picture, 4), Qt::IgnoreAction);
    // Files dragged from a file manager come with their names as text too: they are for the
    // window around the control to open, not text to insert.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/notes.txt")});
    files.setText("file:///tmp/notes.txt");
    EXPECT_EQ(Enter(files, 4), Qt::IgnoreAction);
    EXPECT_EQ(Drop(files, 4), Qt::IgnoreAction);
    EXPECT_EQ(pad->Text(), u"one two three");
}

TEST_F(QtDragDrop, ADragThatLeavesPutsTheCaretBack) {
    test::LoadText(*pad, u"mmmm mmmm");
    pad->SetSelStart(1);
    QMimeData data;
    data.setText("AB");
    EXPECT_EQ(Enter(data, 5), Qt::CopyAction);
    EXPECT_EQ(pad->CurrentPosNav().Pos(), 5);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(client, &leave);
    EXPECT_EQ(pad->CurrentPosNav().Pos(), 1);
    EXPECT_EQ(pad->Text(), u"mmmm mmmm");
}

}  // namespace
}  // namespace kesto
