// The document commands: New, Open, Save, Save As, Exit and the close query.
#include <filesystem>
#include <optional>

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include "app/FrmMain.h"

namespace kesto::app {

namespace {

struct TSaveChoice {
    std::string FileName;
    TEncodingKind Encoding;
};

// The save dialog with its encoding choice; nothing when the user cancels.
std::optional<TSaveChoice> AskSaveName(QWidget* Parent, TEncodingKind Encoding) {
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
    for (TEncodingKind kind : {enANSI, enASCII, enUnicode, enBigEndianUnicode, enUTF8, enUTF7})
        encodings->addItem(TEncoding(kind).Name(), static_cast<int>(kind));
    encodings->setCurrentIndex(encodings->findData(static_cast<int>(Encoding)));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel("&Encoding:", &dialog);
        label->setBuddy(encodings);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(encodings, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return TSaveChoice{dialog.selectedFiles().front().toStdString(), static_cast<TEncodingKind>(encodings->currentData().toInt())};
}

QString FileNameOnly(const std::string& FileName) {
    return QString::fromStdString(std::filesystem::path(FileName).filename().string());
}

bool AskYesNo(QWidget* Parent, const QString& Question) {
    return QMessageBox::question(Parent, "Kesto Editor", Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

}  // namespace

void TFrmMain::NewClick() {
    if (!CloseQuery()) return;
    TKestopad& pad = *fKestopad1;
    pad.Clear();
    pad.ClearUndo();
    fCutAtZeroFile.clear();
    SetEditFile("");
    pad.SetModified(false);
    SetSaveEnabled(false);
    fUndoBtn->setEnabled(false);
    fRedoBtn->setEnabled(false);
}

void TFrmMain::OpenClick() {
    if (!CloseQuery()) return;
    const QString name = QFileDialog::getOpenFileName(
        this, "Open", QString(),
        "Text files (*.txt);;Delphi files (*.pas *.dpr);;C++ files (*.cpp *.hpp);;Html files (*.htm *.html);;"
        "SQL files (*.sql);;Ini files (*.ini);;All files (*)");
    if (!name.isEmpty()) OpenFile(name.toStdString());
}

void TFrmMain::OpenFile(const std::string& FileName) {
    try {
        LoadFile(FileName);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, "Kesto Editor", QString::fromStdString(e.what()));
    }
}

void TFrmMain::SaveClick() { Save(); }

void TFrmMain::SaveAsClick() { SaveAs(); }

void TFrmMain::ExitClick() { close(); }

bool TFrmMain::Save() {
    if (fEditFile.empty()) return SaveAs();
    return SaveTo(fEditFile, FileFormat());
}

bool TFrmMain::SaveAs() {
    const TFileFormat current = FileFormat();
    const std::optional<TSaveChoice> choice = AskSaveName(this, fEditFile.empty() ? enUnicode : current.Encoding);
    if (!choice) return false;
    const std::string name = WithDefaultExtension(choice->FileName);
    if (std::filesystem::exists(name) &&
        !AskYesNo(this, "\"" + QString::fromStdString(name) + "\" already exists.\nDo you want to replace it?"))
        return false;
    TFileFormat format = current;
    format.Encoding = choice->Encoding;
    // UTF-16 is read back by its mark; the other forms keep the mark of the file the text came from.
    format.WriteBOM = choice->Encoding == enUnicode || choice->Encoding == enBigEndianUnicode ||
                      (!fEditFile.empty() && choice->Encoding == current.Encoding && current.WriteBOM);
    if (!SaveTo(name, format)) return false;
    SetEditFile(name);
    return true;
}

bool TFrmMain::SaveTo(const std::string& FileName, const TFileFormat& Format) {
    TKestopad& pad = *fKestopad1;
    const std::int64_t lost = UnencodableCount(pad, Format.Encoding);
    if (lost > 0 && !AskYesNo(this, QString("%1 characters of the text cannot be written in %2 and would be lost.\nSave anyway?")
                                        .arg(lost)
                                        .arg(TEncoding(Format.Encoding).Name())))
        return false;
    if (FileName == fCutAtZeroFile &&
        !AskYesNo(this, "\"" + FileNameOnly(FileName) +
                            "\" was read only up to a zero character: saving it keeps only the part that was read.\n"
                            "Save anyway?"))
        return false;
    fSavingContent = true;
    try {
        SaveDocument(pad, FileName, Format);
    } catch (const std::exception& e) {
        fSavingContent = false;
        ShowPosition();
        QMessageBox::critical(this, "Kesto Editor", QString::fromStdString(e.what()));
        return false;
    }
    fSavingContent = false;
    if (FileName == fCutAtZeroFile) fCutAtZeroFile.clear();
    pad.SetModified(false);
    SetSaveEnabled(false);
    ShowPosition();
    return true;
}

bool TFrmMain::CloseQuery() {
    if (!fKestopad1->Modified()) return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, "Kesto Editor", "Save changes to \"" + FileNameOnly(fEditFile) + "\"?",
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) return Save();
    return answer == QMessageBox::No;
}

void TFrmMain::SetSaveEnabled(bool Enabled) { fSaveBtn->setEnabled(Enabled); }

}  // namespace kesto::app
