// The gutter beside the text and the collapse handler that draws and operates its folds: the
// "Gutter" item, the double click that switches to paragraph numbers, and the buttons that fold
// and unfold everything.
#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

#include "app/FrmMain.h"
#include "platform/qt/QtWindowView.h"

namespace kesto::app {

void TFrmMain::SetupGutter() {
    fkpCollapseHandler1 = std::make_unique<TkpCollapseHandler>();
    fKestopad1->SetCollapseHandler(fkpCollapseHandler1.get());

    fKestoGutter1 = std::make_unique<TKestoGutter>();
    TKestoGutter& gutter = *fKestoGutter1;
    gutter.SetColor(RGB(150, 208, 252));
    gutter.Font().SetColor(RGB(89, 77, 138));
    gutter.SetIgnoreLastLineIfEmpty(false);
    gutter.SetRightBorder(false);
    gutter.SetKestopad(fKestopad1.get());
    gutter.OnDblClick = [this](TComponent*) { fKestoGutter1->SetParagraphNumbers(!fKestoGutter1->ParagraphNumbers()); };
}

QWidget* TFrmMain::BuildEditorRow(QWidget& Pad) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* gutter = QtWidgetOf(*fKestoGutter1);
    gutter->setObjectName("KestoGutter1");
    gutter->setFixedWidth(38);
    // The keys stay with the text, also after a click on the gutter.
    for (QWidget* part : gutter->findChildren<QWidget*>()) part->setFocusPolicy(Qt::NoFocus);
    gutter->setFocusPolicy(Qt::NoFocus);
    fKestoGutter1->View()->SetFrame(false, false, false);
    layout->addWidget(gutter);
    layout->addWidget(&Pad, 1);
    return row;
}

void TFrmMain::GutterClick() { QtWidgetOf(*fKestoGutter1)->setVisible(fGutterItem->isChecked()); }

void TFrmMain::CollapseAllClick() { fKestopad1->CollapseAll(true, true, true); }

void TFrmMain::ExpandAllClick() { fKestopad1->ExpandAll(true, true, true); }

void TFrmMain::ShowFoldButtons() {
    // Folding everything needs something to fold: sections that the keys in force mark
    // collapsible.
    const TKestopad& pad = *fKestopad1;
    const auto& keys = fKestopad1->StartStopKeys().Keys();
    const bool folds = pad.ApplyStartStopKeys() && std::any_of(keys.begin(), keys.end(), [](const StartStopInfo& Key) {
                           return Key.ssOptions.Contains(ssoCollapsible);
                       });
    fCollapseAllBtn->setEnabled(folds);
    fExpandAllBtn->setEnabled(folds);
}

}  // namespace kesto::app
