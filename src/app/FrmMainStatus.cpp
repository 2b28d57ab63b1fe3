// The status bar: position, progress, insert, update and selection modes.
#include <cmath>

#include <QAction>
#include <QStatusBar>
#include <QToolButton>

#include "app/FrmMain.h"
#include "app/StatusPanels.h"

namespace kesto::app {

namespace {

// Positions in the order of the AddPanel calls in BuildStatusBar, counted from 0. Panels 4, 6 and
// 9 carry no text and have no name here. A panel added or moved there shifts these numbers, for
// SetText and for the clicks alike.
enum { kPosPanel = 0, kParPanel = 1, kLinePanel = 2, kColPanel = 3, kInsertPanel = 5, kUpdatePanel = 7, kSelectionPanel = 8 };

// Total must not be 0; ShowProgress calls this only while Done is below Total. The result is
// rounded, so 999 of 1000 already shows as "100%".
QString Percent(std::int64_t Done, std::int64_t Total) {
    return QString::number(std::lround(static_cast<double>(Done) / static_cast<double>(Total) * 100)) + "%";
}

}  // namespace

void TFrmMain::BuildStatusBar() {
    fStatusBar1 = new TStatusPanels;
    fStatusBar1->setObjectName("StatusBar1");
    fStatusBar1->setToolTip("Click on this status bar to change the corresponding setting");
    // The classic status-bar size, in which the longest mode texts fit their panels.
    QFont font("Arial");
    font.setPixelSize(11);
    fStatusBar1->setFont(font);
    for (int width : {80, 80, 80, 55}) fStatusBar1->AddPanel(width);
    fStatusBar1->AddPanel(15, Qt::AlignLeft, TStatusPanels::pbRaised);
    fStatusBar1->AddPanel(80, Qt::AlignHCenter);
    fStatusBar1->AddPanel(4, Qt::AlignLeft, TStatusPanels::pbRaised);
    fStatusBar1->AddPanel(150, Qt::AlignHCenter);
    fStatusBar1->AddPanel(135, Qt::AlignHCenter);
    fStatusBar1->AddPanel(50);
    // The control's defaults.
    fStatusBar1->SetText(kInsertPanel, "INSERT");
    fStatusBar1->SetText(kUpdatePanel, "Update mode: Background");
    fStatusBar1->SetText(kSelectionPanel, "Selection: invert, short");
    fStatusBar1->OnPanelClick = [this](int Panel) { StatusPanelClick(Panel); };
    // addWidget makes the status bar the owner of the panels, and the stretch of 1 lets them take
    // the free width.
    statusBar()->addWidget(fStatusBar1, 1);
}

void TFrmMain::ShowPosition() {
    TKestopad& pad = *fKestopad1;
    fStatusBar1->SetText(kPosPanel, " Pos: " + QString::number(pad.SelStart()));
    fStatusBar1->SetText(kParPanel, " parg: " + QString::number(pad.SelPar() + 1));
    fStatusBar1->SetText(kLinePanel, " line: " + QString::number(pad.SelLine() + 1));
    fStatusBar1->SetText(kColPanel, "col: " + QString::number(pad.SelCol() + 1));
}

// FormatCompleted is measured against the stream size while loading and against the paragraph
// count otherwise: 500 of a 2000 stream gives " loading 25%". Progress borrows the position panel,
// and once there is none to tell, ShowPosition writes the position back.
void TFrmMain::ShowProgress() {
    TKestopad& pad = *fKestopad1;
    const std::int64_t done = pad.FormatCompleted();
    const std::int64_t pars = pad.ParagraphCount();
    QString text;
    if (fLoadingContent) {
        // Without a stream size there is no percentage to give, and the position stays on show;
        // loading never falls through to the formatting text.
        if (pad.LoadStreamSize() > 0 && done < pad.LoadStreamSize()) text = " loading " + Percent(done, pad.LoadStreamSize());
    } else if (fSavingContent) {
        if (done < pars) text = " saving " + Percent(done, pars);
    } else if (done < pars) {
        text = " formatting " + Percent(done, pars);
    }
    if (text.isEmpty()) {
        ShowPosition();
    } else {
        fStatusBar1->SetText(kPosPanel, text);
    }
    // repaint draws at once, where update would wait for the event loop, which may not come round
    // during a long load or save.
    fStatusBar1->repaint();
}

void TFrmMain::StatusPanelClick(int Panel) {
    TKestopad& pad = *fKestopad1;
    switch (Panel) {
        case kInsertPanel:
            pad.SetOverwrite(!pad.Overwrite());
            // Reads the mode back from the control, so the panel and both menu marks change
            // together.
            ShowInsertMode();
            break;
        case kUpdatePanel: {
            // Indexed by the mode's value, so the order must follow TkpUpdateMode. Clicks go from
            // immediate to on need to background and round again.
            static const char* const names[] = {"Update mode: immediate", "Update mode: on need", "Update mode: background"};
            const TkpUpdateMode next = pad.UpdateMode() == umImmediate ? umOnNeed
                                       : pad.UpdateMode() == umOnNeed  ? umBackground
                                                                       : umImmediate;
            pad.SetUpdateMode(next);
            fStatusBar1->SetText(kUpdatePanel, names[next]);
            break;
        }
        case kSelectionPanel: {
            // Two options step through four states: from invert, short to win colors, short, then
            // invert, long, then win colors, long, and back. The changes are made on a copy and
            // take effect with SetOptions.
            TKestopadOptions options = pad.Options();
            if (!options.Contains(kpoWindowsSelColors)) {
                options.Include(kpoWindowsSelColors);
            } else {
                options.Exclude(kpoWindowsSelColors);
                options.Toggle(kpoFullLineSelect);
            }
            pad.SetOptions(options);
            fStatusBar1->SetText(kSelectionPanel,
                                 QString("Selection: ") + (options.Contains(kpoWindowsSelColors) ? "win colors, " : "invert, ") +
                                     (options.Contains(kpoFullLineSelect) ? "long" : "short"));
            break;
        }
        default:
            break;
    }
}

void TFrmMain::ShowInsertMode() {
    const bool overwrite = fKestopad1->Overwrite();
    fStatusBar1->SetText(kInsertPanel, overwrite ? "OVERWRITE" : "INSERT");
    fInsertItem->setChecked(!overwrite);
    fOverwriteItem->setChecked(overwrite);
}

// Runs the same way for every change, also one that undoes the last. Whether the text still
// differs is asked later, by BeginRecoveryCopy, which drops the recovery copy if it doesn't.
void TFrmMain::TextChanged() {
    fUndoBtn->setEnabled(fKestopad1->CanUndo());
    fRedoBtn->setEnabled(fKestopad1->CanRedo());
    SetSaveEnabled(true);
    ScheduleRecovery();
}

}  // namespace kesto::app
