#pragma once

#include <filesystem>
#include <string>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include "support/SettledShot.h"

namespace kesto::test {

// Watches for a message box on the X server. When one shows (inside its own event loop), it
// writes down the box's caption and text, keeps a screenshot of it in the test's screenshot
// folder as ShotName.png, and answers it with a real key (xdotool's name for it).
class TMessageBoxWatch {
public:
    TMessageBoxWatch(const char* Xdotool, std::string ShotName, QString Key = "Return")
        : fXdotoolProgram(Xdotool), fShotName(std::move(ShotName)), fKey(std::move(Key)) {
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Poll(); });
        fTimer.start(50);
    }
    ~TMessageBoxWatch() { fXdotool.waitForFinished(); }

    QString Caption, Text;
    QImage Shot;

private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !Caption.isEmpty() || !box->windowHandle()->isExposed()) return;
        Caption = box->windowTitle();
        Text = box->text();
        Shot = SettledShot(*box);
        std::filesystem::create_directories(KESTO_SCREENSHOTS);
        Shot.save(QString::fromStdString(std::string(KESTO_SCREENSHOTS) + "/" + fShotName + ".png"));
        fXdotool.start(fXdotoolProgram, {"windowfocus", "--sync", QString::number(box->winId()), "key", fKey});
    }

    QString fXdotoolProgram;
    std::string fShotName;
    QString fKey;
    QTimer fTimer;
    QProcess fXdotool;
};

}  // namespace kesto::test
