// The keyword editor's File menu: lists loaded from files are added to the keys shown, and
// every key is saved; a file that cannot be read or written is reported and the keys stay.
#include <filesystem>

#include <QFileDialog>

#include "formatting/KeyListFiles.h"
#include "keyeditor/DlgExtKeysEditor.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

namespace kesto {

namespace {

const QString kTextFilter = "Ini files (*.ini);;Text files (*.txt);;All files (*)";
const QString kBinaryFilter = "Binary files (*.kbn);;All files (*)";

// An empty answer means the user cancelled or chose nothing, and the callers then leave without
// touching the keys.
std::string AskOpenName(QWidget* Parent, const QString& Title, const QString& Filter, const QString& Chosen) {
    QFileDialog dialog(Parent, Title, QString(), Filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectNameFilter(Chosen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

// The dialog asks before it overwrites a file, and a name without an extension gets Suffix.
std::string AskSaveName(QWidget* Parent, const QString& Title, const QString& Filter, const QString& Chosen,
                        const QString& Suffix) {
    QFileDialog dialog(Parent, Title, QString(), Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix belongs to the dialog itself, so its question about overwriting concerns the
    // completed name: "keys" with the suffix "txt" is checked as "keys.txt".
    dialog.setDefaultSuffix(Suffix);
    dialog.selectNameFilter(Chosen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

// Copies the whole content out, because the stream and its memory end with this function.
TFileBytes ReadBytes(const std::string& FileName) {
    TMemoryStream file;
    file.LoadFromFile(FileName);
    return TFileBytes(file.Memory(), file.Memory() + file.Size());
}

}  // namespace

// Action is instantiated for both list classes, so callers pass a lambda taking auto&. The list is
// a temporary that is gone once Action returns: nothing may keep a reference to it.
template <class TAction>
void TDlgExtKeysEditor::WithNewList(TAction&& Action) const {
    if (StartStop())
        Action(*NewStartStopList());
    else
        Action(*NewKeywordList());
}

void TDlgExtKeysEditor::AppendKeys(const TEditedKeys& Keys) {
    // Checked before anything is inserted, so a load that goes over the limit leaves the keys as
    // they were. A total of exactly kMaxKeyCount is accepted.
    if (static_cast<std::size_t>(Count()) + Keys.size() > static_cast<std::size_t>(kMaxKeyCount))
        throw EKestopadError("Too many keys: " + std::to_string(Count()) + " and " + std::to_string(Keys.size()) +
                             " more would be over " + std::to_string(kMaxKeyCount));
    // A file without keys is no change and must not set fModified.
    if (Keys.empty()) return;
    InsertKeys(Count(), Keys);
    fModified = true;
    UpdateOptionsDisplay();
}

void TDlgExtKeysEditor::LoadTextList() {
    const std::string name = AskOpenName(this, "Load list (text)", kTextFilter, "Text files (*.txt)");
    if (!name.empty()) AppendKeys(ReadKeyTextList(ReadBytes(name), StartStop()));
}

// The bytes are parsed into a separate new list first. If Read raises, AppendKeys is never
// reached, so no half-read file gets among the keys shown.
template <class TRead>
void TDlgExtKeysEditor::LoadWithAttributes(const QString& Title, const QString& Filter, const QString& Selected, TRead&& Read) {
    const std::string name = AskOpenName(this, Title, Filter, Selected);
    if (name.empty()) return;
    const TFileBytes bytes = ReadBytes(name);
    WithNewList([&](auto& List) {
        Read(bytes, List);
        AppendKeys(EditedKeysOf(List));
    });
}

void TDlgExtKeysEditor::LoadTextWithAttributes() {
    LoadWithAttributes("Load list and attributes (text)", kTextFilter, "Ini files (*.ini)",
                       [](const TFileBytes& Bytes, auto& List) { ReadIniKeyList(Bytes, List); });
}

void TDlgExtKeysEditor::LoadBinary() {
    LoadWithAttributes("Load list and attributes (binary)", kBinaryFilter, "Binary files (*.kbn)",
                       [](const TFileBytes& Bytes, auto& List) { ReadBinaryKeyList(Bytes, List); });
}

void TDlgExtKeysEditor::SaveTextList() {
    const std::string name = AskSaveName(this, "Save list (text)", kTextFilter, "Text files (*.txt)", "txt");
    // This form is written from the dialog's keys directly, with no list between, and it replaces
    // the whole content.
    if (!name.empty()) fWriteFile(name, KeyTextListBytes(Keys(), StartStop()));
}

void TDlgExtKeysEditor::SaveTextWithAttributes() {
    const std::string name = AskSaveName(this, "Save list and attributes (text)", kTextFilter, "Ini files (*.ini)", "ini");
    if (name.empty()) return;
    // Only the list's section changes: the rest of an existing file is kept as it was.
    const TFileBytes old = std::filesystem::exists(name) ? ReadBytes(name) : TFileBytes();
    // The old bytes were read before this point, since writing replaces the file they come from. A
    // new list is filled from the dialog's keys because the edited list may still hold the earlier
    // ones: it changes only in ApplyToList.
    WithNewList([&](auto& List) {
        FillKeyList(List, Keys());
        fWriteFile(name, IniKeyListBytes(old, List));
    });
}

void TDlgExtKeysEditor::SaveBinary() {
    const std::string name = AskSaveName(this, "Save list and attributes (binary)", kBinaryFilter, "Binary files (*.kbn)", "kbn");
    if (name.empty()) return;
    // As with the ini form, the writer needs a list of the right class, so the dialog's current
    // keys pass through a new one.
    WithNewList([&](auto& List) {
        FillKeyList(List, Keys());
        fWriteFile(name, BinaryKeyListBytes(List));
    });
}

}  // namespace kesto
