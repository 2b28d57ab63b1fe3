#pragma once

// Steps a user takes in the keyword editor's list, for the tests that drive it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kesto::test {

// The editor open on an item of the keyword editor's list (a closed one is hidden until it goes).
inline QLineEdit* OpenEditor(QWidget& Dialog) {
    for (QLineEdit* editor : Dialog.findChild<QAbstractItemView*>("lvKeys")->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

// Adds a keyword with the Add button and types its caption, ended by Return or Esc. The view
// takes a caption ended by Return in its next round of events, as it would before a user's
// next click: the step waits for it.
inline void AddKey(QWidget& Dialog, const QString& Text, Qt::Key End = Qt::Key_Return) {
    QTest::mouseClick(Dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
    QLineEdit* editor = OpenEditor(Dialog);
    ASSERT_NE(editor, nullptr) << "no editor opened";
    QTest::keyClicks(editor, Text);
    QTest::keyClick(editor, End);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenEditor(Dialog) == nullptr; })) << "the editor stayed";
}

}  // namespace kesto::test
