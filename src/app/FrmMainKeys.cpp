// The control's own keyword and start-stop lists, edited in the keyword editor: the lists
// the "Custom" syntax choice applies.
#include <algorithm>

#include <QRadioButton>

#include "app/FrmMain.h"
#include "keyeditor/KeysEditor.h"
#include "platform/ReplacingFile.h"

namespace kesto::app {

namespace {

// The keyword editor's files are saved as documents are: the old file is never lost.
void WriteKeyFile(const std::string& FileName, std::span<const std::uint8_t> Bytes) {
    TReplacingFile file(FileName);
    file.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    file.Commit();
}

}  // namespace

bool TFrmMain::CustomSyntaxChosen() const {
    return std::any_of(fSyntaxChoices.begin(), fSyntaxChoices.end(),
                       [](const QRadioButton* c) { return c->isChecked() && c->text() == "Custom"; });
}

void TFrmMain::CustomKeywordsClick() {
    if (EditKeywordList(fKestopad1->Keywords(), false, true, WriteKeyFile, this) && CustomSyntaxChosen())
        fKestopad1->ReApplyKeywords();
}

void TFrmMain::CustomStartStopKeysClick() {
    if (EditStartStopList(fKestopad1->StartStopKeys(), false, WriteKeyFile, this) && CustomSyntaxChosen())
        fKestopad1->ReApplyKeywords();
}

}  // namespace kesto::app
