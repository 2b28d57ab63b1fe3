// The document commands: New, Open, Save, Save As, Exit and the close query.
#include <cerrno>
#include <filesystem>
#include <optional>

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include <sys/stat.h>

#include "app/FrmMain.h"

namespace kesto::app {

namespace {

// What the user settled in the save dialog. The name is already resolved against the folder, but
// SaveAs still has to add the default extension.
struct TSaveChoice {
    std::string FileName;
    TEncodingKind Encoding;
};

// The save dialog with its encoding choice, on the document's folder with its name; nothing
// when the user cancels.
std::optional<TSaveChoice> AskSaveName(QWidget* Parent, TEncodingKind Encoding, const std::string& Folder,
                                       const std::string& Name) {
    QFileDialog dialog(Parent, "Kesto Editor - Save");
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog, which can hold the encoding choice; replacing a file is asked about
    // once the name has its extension.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({"Text files (*.TXT)", "All files (*)"});
    auto* encodings = new QComboBox(&dialog);
    encodings->setObjectName("EncodingChoice");
    // Each item carries its encoding as data, so reading the choice back depends neither on the
    // order of the items nor on their names.
    for (TEncodingKind kind : {enANSI, enASCII, enUnicode, enBigEndianUnicode, enUTF8, enUTF7})
        encodings->addItem(TEncoding(kind).Name(), static_cast<int>(kind));
    encodings->setCurrentIndex(encodings->findData(static_cast<int>(Encoding)));
    // The extra row relies on the dialog laying itself out in a grid; rowCount gives the first
    // free row below its own.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel("&Encoding:", &dialog);
        label->setBuddy(encodings);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(encodings, row, 1);
    }
    // Once the dialog is what it will be: a change of its options starts it afresh.
    dialog.setDirectory(QString::fromStdString(Folder));
    dialog.selectFile(QString::fromStdString(Name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return TSaveChoice{ResolvedSaveName(dialog.selectedFiles().front().toStdString(), Folder),
                       static_cast<TEncodingKind>(encodings->currentData().toInt())};
}

QString FileNameOnly(const std::string& FileName) {
    return QString::fromStdString(std::filesystem::path(FileName).filename().string());
}

bool AskYesNo(QWidget* Parent, const QString& Question) {
    // No is the default button, so pressing Enter without reading declines the risky step.
    return QMessageBox::question(Parent, "Kesto Editor", Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace

void TFrmMain::NewClick() {
    if (CloseQuery()) StartDocument("");
}

void TFrmMain::OpenClick() {
    // Asked before the file dialog, so nobody picks a file only to find that the current text has
    // to stay.
    if (!CloseQuery()) return;
    const QString name = QFileDialog::getOpenFileName(
        this, "Open", QString(),
        "Text files (*.txt);;Delphi files (*.pas *.dpr);;C++ files (*.cpp *.hpp);;Html files (*.htm *.html);;"
        "SQL files (*.sql);;Ini files (*.ini);;All files (*)");
    if (!name.isEmpty()) OpenFile(name.toStdString());
}

void TFrmMain::OpenFile(const std::string& FileName) {
    struct stat st;
    // lstat looks at a link itself, so a link whose target is gone counts as existing and goes to
    // LoadFile. Other errors, such as a folder that may not be searched, go there too; only a
    // missing name starts an empty text.
    if (::lstat(FileName.c_str(), &st) != 0 && errno == ENOENT) {
        // Made absolute, so a later save reaches the same place even if the current folder
        // changes, and SaveAs can take the folder from the name.
        StartDocument(std::filesystem::absolute(FileName).string());
        return;
    }
    try {
        LoadFile(FileName);
    } catch (const std::exception& e) {
        // By now LoadFile has already made the window untitled, so only the message is left to do.
        QMessageBox::critical(this, "Kesto Editor", QString::fromStdString(e.what()));
    }
}

void TFrmMain::SaveClick() { Save(); }

void TFrmMain::SaveAsClick() { SaveAs(); }

void TFrmMain::ExitClick() { close(); }

bool TFrmMain::Save() {
    // An untitled text has no place to go, so Save becomes Save As, and its result tells whether
    // the text was written.
    if (fEditFile.empty()) return SaveAs();
    return SaveTo(fEditFile, FileFormat());
}

bool TFrmMain::SaveAs() {
    const TFileFormat current = FileFormat();
    const std::filesystem::path document(fEditFile);
    const std::string folder = fEditFile.empty() ? std::filesystem::current_path().string() : document.parent_path().string();
    const std::optional<TSaveChoice> choice = AskSaveName(this, current.Encoding, folder, document.filename().string());
    if (!choice) return false;
    const std::string name = WithDefaultExtension(choice->FileName);
    if (std::filesystem::exists(name) &&
        !AskYesNo(this, "\"" + QString::fromStdString(name) + "\" already exists.\nDo you want to replace it?"))
        return false;
    // Starts from the current format, so the line break and whatever else it holds carry over. A
    // UTF-8 file read with a mark keeps it when saved as UTF-8 again, but loses it when saved as
    // ANSI.
    TFileFormat format = current;
    format.Encoding = choice->Encoding;
    // UTF-16 is read back by its mark; the other forms keep the mark of the file the text came from.
    format.WriteBOM = choice->Encoding == enUnicode || choice->Encoding == enBigEndianUnicode ||
                      (!fEditFile.empty() && choice->Encoding == current.Encoding && current.WriteBOM);
    if (!SaveTo(name, format)) return false;
    // The new name is taken only after the write succeeded; a refused or failed save leaves the
    // window on its old file. Until then SaveTo can also tell from fEditFile whether the target is
    // the open file.
    SetEditFile(name);
    return true;
}

// Writes the text after up to three questions: characters the encoding cannot hold, differences
// from the file as it was read, and a change on disk. A No to one of them returns false before
// anything is written.
bool TFrmMain::SaveTo(const std::string& FileName, const TFileFormat& Format) {
    TKestopad& pad = *fKestopad1;
    const std::int64_t lost = UnencodableCount(pad, Format.Encoding);
    if (lost > 0 && !AskYesNo(this, QString("%1 characters of the text cannot be written in %2 and would be lost.\nSave anyway?")
                                        .arg(lost)
                                        .arg(TEncoding(Format.Encoding).Name())))
        return false;
    // The last two questions concern the file that was opened, so saving under another name skips
    // them. Picking the same name in Save As still asks them.
    const bool sameFile = FileName == fEditFile;
    if (sameFile && !fSaveChanges.empty()) {
        QString question = "\"" + FileNameOnly(FileName) + "\" will not be saved as it was read:";
        for (const std::string& change : fSaveChanges) question += "\n- " + QString::fromStdString(change);
        if (!AskYesNo(this, question + "\nSave anyway?")) return false;
    }
    // No keeps both: the other program's file on disk, this text in the window.
    if (sameFile && ChangedOnDisk(FileName, fEditFileIdentity) &&
        !AskYesNo(this, "\"" + FileNameOnly(FileName) + "\" changed on disk since it was opened: overwrite?"))
        return false;
    fSavingContent = true;
    TFileIdentity written;
    try {
        written = SaveDocument(pad, FileName, Format);
    } catch (const std::exception& e) {
        // The text stays modified and its recovery copy is kept, because the save did not succeed.
        fSavingContent = false;
        ShowPosition();
        QMessageBox::critical(this, "Kesto Editor", QString::fromStdString(e.what()));
        return false;
    }
    fSavingContent = false;
    // Only after the write, so the recovery copy exists for as long as the text is not in its
    // file.
    DiscardRecovery();
    // Without the new identity, the next save would take this window's own write for a change by
    // another program.
    fEditFileIdentity = written;
    // The user has agreed to these changes and they are now in the file, so they are not asked
    // about again.
    fSaveChanges.clear();
    HideOpenWarnings();
    pad.SetModified(false);
    SetSaveEnabled(false);
    ShowPosition();
    return true;
}

// True means the caller may replace or drop the text. An unmodified text passes without a
// question.
bool TFrmMain::CloseQuery() {
    if (!fKestopad1->Modified()) return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, "Kesto Editor", "Save changes to \"" + FileNameOnly(fEditFile) + "\"?",
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Passes on the result of Save, so a cancelled save dialog or a failed write keeps the window
    // and its text.
    if (answer == QMessageBox::Yes) return Save();
    // Any answer other than No counts as cancel here, so the text is dropped only on an explicit
    // No.
    if (answer != QMessageBox::No) return false;
    DiscardRecovery();  // the text is dropped
    return true;
}

void TFrmMain::SetSaveEnabled(bool Enabled) { fSaveBtn->setEnabled(Enabled); }

}  // namespace kesto::app
