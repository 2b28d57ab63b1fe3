/*
 * Builds the editor window around one text control and takes documents in and out of it. The
 * constructor prepares the control, builds the bars around it, lays them out and connects the
 * control's events last. Loading a file and starting an empty text both end in ShowNewDocument,
 * which resets the buttons and the caption, while a failed load leaves the window untitled. The
 * file's name, its identity on disk and the list of changes a save would make are replaced
 * together, because SaveTo judges the next save by them. Closing the window or dropping a file on
 * it goes through CloseQuery first.
 */
#include "app/FrmMain.h"

#include <filesystem>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/FindReplaceDialog.h"
#include "app/RecoverySlot.h"
#include "app/StatusPanels.h"
#include "app/VantorPicture.h"
#include "app/WelcomeText.h"
#include "platform/qt/QtWindowView.h"

namespace kesto::app {

TFrmMain::TFrmMain()
    : fKestopad1(std::make_unique<TKestopad>()),
      fErrorMessages([this](const std::exception& e) {
          QMessageBox::critical(this, "Kesto Editor", QString::fromStdString(e.what()));
      }) {
    setObjectName("FrmMain");
    SetupKestopad();
    SetupGutter();
    SetupHighlighters();
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    BuildRecovery();

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fToolbarPanel);
    BuildOpenWarningBar();
    layout->addWidget(fOpenWarningBar);
    QWidget* pad = QtWidgetOf(*fKestopad1);
    pad->setObjectName("Kestopad1");
    fKestopad1->View()->SetFrame(true, true, false);  // both scroll bars, no border
    // The stretch of 1 gives the editor row the spare height; the toolbar and the warning bar keep
    // their own.
    layout->addWidget(BuildEditorRow(*pad), 1);
    setCentralWidget(client);
    pad->setFocus();
    // Without this Qt sends the window no drag events.
    setAcceptDrops(true);
    resize(900, 680);

    // Kept so that BackgroundChoiceClick can bring this picture back after another choice.
    fSavedVantorBmp.Assign(fKestopad1->BackgroundBmp());
    // These calls write through button and label pointers that start as null, so they come after
    // the builders.
    SetEditFile("");
    SetSaveEnabled(false);
    ShowPosition();
    ShowLineBreak();

    // Wired once the window stands, so its creation reports nothing.
    TKestopad& events = *fKestopad1;
    events.OnChange = [this](TComponent*) { TextChanged(); };
    events.OnSelMove = [this](TComponent*) { ShowPosition(); };
    events.OnStyleChange = [this](TComponent*) {
        ShowStyleButtons();
        ShowInsertMode();
    };
    events.OnProgress = [this](TComponent*) { ShowProgress(); };
}

// Defaulted here because the header only declares TRecoverySlot, and deleting it through its
// unique_ptr needs the full type.
TFrmMain::~TFrmMain() = default;

void TFrmMain::SetupKestopad() {
    TKestopad& pad = *fKestopad1;
    pad.SetBorderStyle(bsNone);
    pad.SetScrollBars(ssBoth);
    pad.SetHideSelection(false);
    pad.SetAlignment(taLeftJustify);
    pad.SetJustified(true);
    pad.SetStaticFormat(true);
    pad.Font().SetName(u"Arial");
    pad.Font().SetHeight(-13);
    pad.AltFont().SetName(u"Times New Roman");
    pad.AltFont().SetHeight(-13);
    pad.SetHighlightColor(clBlue);
    pad.SetHighlightBackgnd(RGB(3, 239, 252));
    pad.SetSelBackColor(clHighlight);
    pad.SetSelTextColor(clHighlightText);
    pad.SetLeftMargin(10);
    pad.SetRightMargin(5);
    pad.SetCaretWidth(1);
    pad.SetLineHeight(0);
    pad.SetColumnWrap(0);
    pad.ScrollTime = 0;
    pad.ProgressInterval = 200;
    // A desktop holds a large deletion easily; the newest step stays undoable whatever its size.
    pad.SetUndoMaxSpace(64 * 1024 * 1024);
    // Files keep their own line break: the one read is the one written back.
    pad.SetOptions({kpoPutExtraSpaces, kpoWrapCaret, kpoInsertKeyActive, kpoWideOverwriteCaret, kpoLargeWordSelect,
                    kpoAutoScrollBars, kpoAutoLineBreak});
    pad.SetSeparators("\t\n\r '(),./:;<=>[]{}");
    pad.EndOfTextMark().SetColor(clRed);
    pad.RightLinePen().SetColor(clGray);
    pad.RightLinePen().SetStyle(psDot);
    pad.SpecUnderline().SetColor(clRed);
    pad.BackgroundBmp().SetBitmap(MakeVantorPicture());
    pad.LineBreak = pbLF;  // the welcome text is saved as new texts are
    pad.SetText(WelcomeText());
    // After SetText, so that the welcome text counts as the starting state: there is nothing to
    // undo, and CloseQuery asks nothing until it is edited.
    pad.ClearUndo();
    pad.SetModified(false);
}

// The caption shows the encoding the control holds at the time of the call, so a text must be
// loaded before its name is set. An empty name returns early and leaves the syntax choice as it
// is.
void TFrmMain::SetEditFile(const std::string& FileName) {
    fEditFile = FileName;
    if (FileName.empty()) {
        setWindowTitle("Kesto Editor - Untitled");
        return;
    }
    const std::string name = std::filesystem::path(FileName).filename().string();
    // Both values go in with one arg call, so a file name that itself contains "%2" is shown
    // unchanged.
    setWindowTitle(QString("Kesto Editor - %1 <%2>").arg(QString::fromStdString(name), TEncoding(FileFormat().Encoding).Name()));
    SelectLanguageOf(FileName);
}

// Replaces the text without asking about unsaved changes; OpenClick and dropEvent call CloseQuery
// before they get here.
void TFrmMain::LoadFile(const std::string& FileName) {
    TKestopad& pad = *fKestopad1;
    TOpenedFile opened;
    fLoadingContent = true;
    HideOpenWarnings();
    try {
        opened = OpenDocument(pad, FileName);
    } catch (...) {
        fLoadingContent = false;
        // What was read stays in the control, untitled, so nothing overwrites the file unasked.
        pad.SetModified(false);
        SetSaveEnabled(false);
        SetEditFile("");
        fEditFileIdentity = {};
        fSaveChanges.clear();
        ShowPosition();
        // The loader's own exception goes on to the caller, and OpenFile turns it into a message
        // box.
        throw;
    }
    fLoadingContent = false;
    // SaveTo compares this with the file on disk to notice that another program wrote it
    // meanwhile.
    fEditFileIdentity = opened.Identity;
    fSaveChanges = opened.Changes;
    pad.SetModified(false);
    ShowNewDocument(FileName);
    ShowOpenWarnings(opened);
}

void TFrmMain::StartDocument(const std::string& FileName) {
    StartNewText(*fKestopad1);
    HideOpenWarnings();
    // No file was read, so nothing of the previous document may carry over into the next save.
    fEditFileIdentity = {};
    fSaveChanges.clear();
    ShowNewDocument(FileName);
}

void TFrmMain::ShowNewDocument(const std::string& FileName) {
    SetSaveEnabled(false);
    fUndoBtn->setEnabled(false);
    fRedoBtn->setEnabled(false);
    ShowPosition();
    ShowStyleButtons();
    ShowLineBreak();
    SetEditFile(FileName);
}

void TFrmMain::BuildOpenWarningBar() {
    auto* frame = new QFrame(this);
    fOpenWarningBar = frame;
    frame->setObjectName("OpenWarningBar");
    frame->setFrameShape(QFrame::StyledPanel);
    // The selector limits the colour to the frame itself; a bare rule would also reach the label
    // and the button inside.
    frame->setStyleSheet("#OpenWarningBar { background: #fff3c4; }");
    auto* row = new QHBoxLayout(fOpenWarningBar);
    row->setContentsMargins(8, 3, 3, 3);
    fOpenWarningText = new QLabel(fOpenWarningBar);
    fOpenWarningText->setObjectName("OpenWarningText");
    fOpenWarningText->setWordWrap(true);
    // File names may contain "<" or "&", which the label could otherwise take for markup.
    fOpenWarningText->setTextFormat(Qt::PlainText);
    row->addWidget(fOpenWarningText, 1);
    auto* close = new QToolButton(fOpenWarningBar);
    close->setObjectName("OpenWarningClose");
    close->setText("\u00D7");
    close->setToolTip("Hide this message");
    close->setAutoRaise(true);
    // This hides only the message. The list in fSaveChanges stays, so SaveTo still asks before it
    // changes the file.
    connect(close, &QToolButton::clicked, this, [this] { HideOpenWarnings(); });
    row->addWidget(close, 0, Qt::AlignTop);
    fOpenWarningBar->hide();
}

// The changes share one line and each backup gets its own: changes "a" and "b" with one backup
// give "Saving will change this file: a; b." and a second line. With nothing to tell, the bar
// stays hidden, as LoadFile left it.
void TFrmMain::ShowOpenWarnings(const TOpenedFile& Opened) {
    QStringList lines;
    if (!Opened.Changes.empty()) {
        QString changes = "Saving will change this file: ";
        for (std::size_t i = 0; i < Opened.Changes.size(); ++i)
            changes += (i > 0 ? "; " : "") + QString::fromStdString(Opened.Changes[i]);
        lines << changes + ".";
    }
    for (const std::string& backup : Opened.LeftBackups)
        lines << "A save of this file was interrupted: the text it had before that save is kept in \"" +
                     QString::fromStdString(backup) + "\".";
    if (lines.isEmpty()) return;
    fOpenWarningText->setText(lines.join('\n'));
    fOpenWarningBar->show();
}

void TFrmMain::HideOpenWarnings() {
    fOpenWarningBar->hide();
    fOpenWarningText->clear();
}

void TFrmMain::closeEvent(QCloseEvent* Event) {
    if (!CloseQuery()) {
        Event->ignore();
        return;
    }
    // The find dialog is not modal, so it can still be open at this point.
    if (fReplaceDialog != nullptr) fReplaceDialog->close();
    Event->accept();
}

void TFrmMain::dragEnterEvent(QDragEnterEvent* Event) {
    // Only the first URL is tested, because dropEvent opens only that one.
    if (Event->mimeData()->hasUrls() && Event->mimeData()->urls().front().isLocalFile()) Event->acceptProposedAction();
}

void TFrmMain::dropEvent(QDropEvent* Event) {
    const QList<QUrl> urls = Event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    Event->acceptProposedAction();
    // When the user cancels, the drop changes nothing and the current text stays.
    if (CloseQuery()) OpenFile(urls.front().toLocalFile().toStdString());
}

}  // namespace kesto::app
