// Crash recovery: a copy of the unsaved text kept in the recovery folder while the window
// lives, and the copies that windows which did not close left behind, offered at start.
#include <algorithm>

#include <QDateTime>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "app/FrmMain.h"
#include "app/RecoveryFile.h"
#include "app/RecoverySlot.h"

namespace kesto::app {

namespace {

using namespace std::chrono_literals;

// A copy is begun once the text has been quiet for a moment, and while the user keeps typing
// at the latest this long after the first change it lacks.
constexpr auto kRecoveryQuiet = 2s;
constexpr auto kRecoveryLatest = 10s;

QString DocumentName(const std::string& FileName) {
    return FileName.empty() ? QString("Untitled") : "\"" + QString::fromStdString(FileName) + "\"";
}

}  // namespace

void TFrmMain::BuildRecovery() {
    fRecoveryDelay = new QTimer(this);
    fRecoveryDelay->setSingleShot(true);
    connect(fRecoveryDelay, &QTimer::timeout, this, [this] { BeginRecoveryCopy(); });
    // One step each time the event loop comes round: the user's input goes between them.
    fRecoverySteps = new QTimer(this);
    fRecoverySteps->setInterval(0);
    connect(fRecoverySteps, &QTimer::timeout, this, [this] { RecoveryStep(); });
}

void TFrmMain::ScheduleRecovery() {
    // A copy under way is of the text as it was; the next one waits for the text to be quiet.
    fRecoverySteps->stop();
    const auto now = std::chrono::steady_clock::now();
    if (!fRecoveryDelay->isActive()) fRecoveryDue = now + kRecoveryLatest;
    const auto wait = std::clamp<std::chrono::steady_clock::duration>(fRecoveryDue - now, 0s, kRecoveryQuiet);
    fRecoveryDelay->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
}

void TFrmMain::BeginRecoveryCopy() {
    if (!fKestopad1->Modified()) {
        DiscardRecovery();
        return;
    }
    try {
        if (!fRecoverySlot) fRecoverySlot = TRecoverySlot::Create(RecoveryFolder());
        TRecoveryHeader document;
        document.FileName = fEditFile;
        document.Identity = fEditFileIdentity;
        document.SaveChanges = fSaveChanges;
        fRecoveryWriter.Start(fRecoverySlot->FileName(), document);
    } catch (const std::exception& e) {
        ShowRecoveryProblem(e.what());
        return;
    }
    fRecoverySteps->start();
}

void TFrmMain::RecoveryStep() {
    try {
        if (fRecoveryWriter.Step()) return;
        fRecoveryProblemShown = false;
    } catch (const std::exception& e) {
        ShowRecoveryProblem(e.what());
    }
    fRecoverySteps->stop();
}

void TFrmMain::DiscardRecovery() {
    fRecoveryDelay->stop();
    fRecoverySteps->stop();
    fRecoveryWriter.Cancel();
    if (fRecoverySlot) fRecoverySlot->Remove();
    fRecoverySlot.reset();
}

void TFrmMain::ShowRecoveryProblem(const std::string& Reason) {
    // Told once, not at every change; a copy that succeeds again ends the silence.
    if (fRecoveryProblemShown) return;
    fRecoveryProblemShown = true;
    const QString line = "Unsaved changes cannot be kept for recovery after a crash: " + QString::fromStdString(Reason) + ".";
    const QString shown = fOpenWarningText->text();
    fOpenWarningText->setText(shown.isEmpty() ? line : shown + '\n' + line);
    fOpenWarningBar->show();
}

void TFrmMain::OfferRecoveredTexts() {
    std::vector<std::unique_ptr<TRecoverySlot>> left = TRecoverySlot::TakeLeft(RecoveryFolder());
    // Those not reached are let go for the next start.
    for (std::unique_ptr<TRecoverySlot>& slot : left)
        if (OfferRecoveredText(slot)) return;
}

bool TFrmMain::OfferRecoveredText(std::unique_ptr<TRecoverySlot>& Slot) {
    const QString file = QString::fromStdString(Slot->FileName());
    TRecoveredText recovered;
    try {
        recovered = ReadRecoveryFile(Slot->FileName());
    } catch (const ERecoveryFileError& e) {
        QString message = "The unsaved text in \"" + file + "\" cannot be recovered: " + QString::fromStdString(e.what()) + ".";
        try {
            message += "\nThe file is kept as \"" + QString::fromStdString(Slot->KeepAside()) + "\".";
        } catch (const std::exception& kept) {
            message += "\n" + QString::fromStdString(kept.what());
        }
        QMessageBox::critical(this, "Kesto Editor", message);
        return false;
    } catch (const std::exception& e) {
        // Perhaps readable another time: it stays for the next start.
        QMessageBox::critical(this, "Kesto Editor",
                              "The unsaved text in \"" + file + "\" cannot be read: " + QString::fromStdString(e.what()));
        return false;
    }

    const QString when = QDateTime::fromMSecsSinceEpoch(recovered.Header.WrittenAt).toString("yyyy-MM-dd HH:mm");
    QMessageBox box(QMessageBox::Question, "Kesto Editor",
                    "Recover the unsaved text of " + DocumentName(recovered.Header.FileName) + " from " + when + "?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setInformativeText("Yes opens it here, unsaved: the file itself stays as it is until you save. "
                           "No deletes it. Cancel keeps it for the next start.");
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            // The window's own text first, should it have one worth keeping.
            if (CloseQuery()) RecoverText(std::move(Slot), recovered);
            return true;
        case QMessageBox::No: Slot->Remove(); return false;
        default: return false;
    }
}

void TFrmMain::RecoverText(std::unique_ptr<TRecoverySlot> Slot, const TRecoveredText& Recovered) {
    TKestopad& pad = *fKestopad1;
    const TRecoveryHeader& header = Recovered.Header;
    DiscardRecovery();
    HideOpenWarnings();
    fLoadingContent = true;
    try {
        RestoreRecoveredText(pad, Recovered);
    } catch (const std::exception& e) {
        fLoadingContent = false;
        // The copy stays for another try; the window starts afresh.
        StartDocument("");
        QMessageBox::critical(this, "Kesto Editor",
                              "The unsaved text in \"" + QString::fromStdString(Slot->FileName()) +
                                  "\" cannot be recovered: " + QString::fromStdString(e.what()));
        return;
    }
    fLoadingContent = false;
    // The copy in the slot is this very text: the window keeps it as its own.
    fRecoveryDelay->stop();
    fRecoverySlot = std::move(Slot);
    fEditFileIdentity = header.Identity;
    fSaveChanges = header.SaveChanges;
    ShowNewDocument(header.FileName);
    SetSaveEnabled(true);
    pad.ScrollInView();
    // What opening the file would have said, and what killed saves of it left beside it.
    TOpenedFile opened;
    opened.Format = header.Format;
    opened.Changes = header.SaveChanges;
    opened.Identity = header.Identity;
    if (!header.FileName.empty()) opened.LeftBackups = TReplacingFile::RemoveStaleNewFiles(header.FileName);
    ShowOpenWarnings(opened);
}

}  // namespace kesto::app
