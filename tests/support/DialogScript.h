#pragma once

// Answers the modal dialogs a command shows, as a user would, from inside their own event
// loops (for the tests on Qt's offscreen platform).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace kesto::test {

// Answers the modal dialogs of a command in turn, as they show, from inside their event
// loops, and writes down the text of every message box.
class TDialogScript {
public:
    using TAnswer = std::function<void(QWidget&)>;
    explicit TDialogScript(std::vector<TAnswer> Answers) : fAnswers(std::move(Answers)) {
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Poll(); });
        fTimer.start(10);
    }
    ~TDialogScript() { EXPECT_EQ(fNext, fAnswers.size()) << "dialogs that never showed"; }

    std::vector<std::string> Messages;

private:
    void Poll() {
        // Only from inside the dialog's own event loop: an answer while it is still being shown
        // would come before the loop that waits for it.
        if (QThread::currentThread()->loopLevel() <= fLevel) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (modal == fLast) {
            // An answer that did not take (a file dialog still reading its folder) is given again.
            if (fLastAnswer != nullptr && ++fUnanswered % 20 == 0) (*fLastAnswer)(*modal);
            return;
        }
        fLast = modal;
        fLastAnswer = nullptr;
        fUnanswered = 0;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) Messages.push_back(box->text().toStdString());
        if (fNext >= fAnswers.size()) {
            ADD_FAILURE() << "an unexpected dialog: " << modal->windowTitle().toStdString();
            modal->close();
            return;
        }
        fLastAnswer = &fAnswers[fNext++];
        (*fLastAnswer)(*modal);
    }

    std::vector<TAnswer> fAnswers;
    std::size_t fNext = 0;
    const TAnswer* fLastAnswer = nullptr;  // the one given to fLast
    int fUnanswered = 0;                   // polls that found fLast still showing
    const int fLevel = QThread::currentThread()->loopLevel();
    QPointer<QWidget> fLast;  // cleared when it goes, so a new dialog at its address is told apart
    QTimer fTimer;
};

inline TDialogScript::TAnswer Press(QMessageBox::StandardButton Button) {
    return [Button](QWidget& Dialog) {
        auto* box = qobject_cast<QMessageBox*>(&Dialog);
        ASSERT_NE(box, nullptr) << "a message box";
        box->button(Button)->click();
    };
}

inline TDialogScript::TAnswer Cancel() {
    return [](QWidget& Dialog) { qobject_cast<QDialog*>(&Dialog)->reject(); };
}

// Types a text into an input dialog and accepts it; Prompt, when given, is what it must ask.
inline TDialogScript::TAnswer EnterText(const QString& Text, const QString& Prompt = {}) {
    return [Text, Prompt](QWidget& Dialog) {
        auto* ask = qobject_cast<QInputDialog*>(&Dialog);
        ASSERT_NE(ask, nullptr) << "an input dialog";
        if (!Prompt.isEmpty()) {
            EXPECT_EQ(ask->labelText(), Prompt);
        }
        ask->setTextValue(Text);
        ask->accept();
    };
}

// Types a file's name into a file dialog (open or save) and accepts it.
inline void ChooseFile(QFileDialog& Files, const std::string& FileName) {
    // In the file's folder first: the dialog may still stand in a folder an earlier test removed.
    const std::filesystem::path file(FileName);
    Files.setDirectory(QString::fromStdString(file.parent_path().string()));
    // Typed as the user types it: a name given by selectFile is now and then cleared again
    // while the dialog reads the folder.
    auto* name = Files.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr) << "the dialog's name field";
    name->setText(QString::fromStdString(file.filename().string()));
    static_cast<QDialog&>(Files).accept();  // the dialog's own accept takes the typed name
}

inline TDialogScript::TAnswer ChooseFile(const std::string& FileName) {
    return [FileName](QWidget& Dialog) {
        auto* files = qobject_cast<QFileDialog*>(&Dialog);
        ASSERT_NE(files, nullptr) << "a file dialog";
        ChooseFile(*files, FileName);
    };
}

}  // namespace kesto::test
