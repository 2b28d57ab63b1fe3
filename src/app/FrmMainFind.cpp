// Find and replace through the dialog, and F3 to do it again.
#include <cstdlib>

#include <QAction>
#include <QMessageBox>

#include "app/FindReplaceDialog.h"
#include "app/FrmMain.h"

namespace kesto::app {

namespace {

// Longer selections are not taken as the text to find.
constexpr std::int32_t kMaxFindSelection = 64;

}  // namespace

void TFrmMain::FindReplaceClick() {
    if (fReplaceDialog == nullptr) {
        fReplaceDialog = new TFindReplaceDialog(this);
        fReplaceDialog->OnFind = [this] { Find(); };
        fReplaceDialog->OnReplace = [this] { Replace(false); };
        fReplaceDialog->OnReplaceAll = [this] { Replace(true); };
    }
    TKestopad& pad = *fKestopad1;
    // The length is negative when the caret stands at the selection's end.
    const std::int32_t selected = std::abs(pad.SelLength());
    if (selected == 0)
        fReplaceDialog->SetFindText(QString::fromStdU16String(pad.CurrentWord()));
    else if (selected < kMaxFindSelection)
        fReplaceDialog->SetFindText(QString::fromStdU16String(pad.SelText()));
    fReplaceDialog->show();
    fReplaceDialog->raise();
    fReplaceDialog->activateWindow();
}

void TFrmMain::FindReplaceNextClick() {
    if (fReplaceDialog == nullptr) return;
    if (fFindNextItem->text().startsWith('F'))
        Find();
    else
        Replace(false);
}

bool TFrmMain::Search() {
    const TFindReplaceDialog& dialog = *fReplaceDialog;
    if (fKestopad1->FindTxt(dialog.FindText().toStdU16String(), dialog.GoForward(), dialog.MatchCase(), dialog.WholeWordsOnly(),
                            false))
        return true;
    QMessageBox::information(this, "Kesto Editor", "Search string not found");
    return false;
}

void TFrmMain::Find() {
    if (Search()) fKestopad1->ScrollInView();
    SearchDone("Find &Next");
}

void TFrmMain::Replace(bool All) {
    TKestopad& pad = *fKestopad1;
    const TFindReplaceDialog& dialog = *fReplaceDialog;
    if (Search()) {
        const std::u16string find = dialog.FindText().toStdU16String();
        const std::u16string replacement = dialog.ReplaceText().toStdU16String();
        const bool forward = dialog.GoForward();
        // One undo step for all the replacements.
        pad.BeginUpdate();
        do {
            const std::int32_t start = pad.SelStartNav().Pos();
            pad.SetSelText(replacement);
            // Going up, the search goes on before the new text, which may hold the found one.
            if (!forward) pad.SetSelStart(start);
        } while (All && pad.FindTxt(find, forward, dialog.MatchCase(), dialog.WholeWordsOnly(), false));
        pad.EndUpdate();
        pad.ScrollInView();
    }
    SearchDone("Replace &Next");
}

void TFrmMain::SearchDone(const QString& NextCaption) {
    fFindNextItem->setEnabled(true);
    fFindNextItem->setText(NextCaption);
    fReplaceDialog->close();
}

}  // namespace kesto::app
