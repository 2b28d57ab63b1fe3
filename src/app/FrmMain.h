#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "app/DocumentFile.h"
#include "accessories/KestoGutter.h"
#include "accessories/kpCollapseHandler.h"
#include "app/RecoveryWriter.h"
#include "control/Kestopad.h"
#include "highlighters/HtmlHighlighter.h"
#include "highlighters/OOPHighlighter.h"
#include "highlighters/URLHighlighter.h"
#include "platform/ErrorHandler.h"

class QAbstractButton;
class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTimer;
class QToolButton;

namespace kesto::app {

class TFindReplaceDialog;
class TRecoverySlot;
class TStatusPanels;
struct TRecoveredText;

// Kesto Editor's main window: one editor control with the menus, the three-row toolbar and
// the status bar around it, one document at a time. The Qt backend must be installed first
// (SetGraphicsBackend). Widgets and actions carry object names, so tests find them.
class TFrmMain : public QMainWindow {
public:
    TFrmMain();
    ~TFrmMain() override;

    TKestopad& Kestopad1() { return *fKestopad1; }
    TKestoGutter& KestoGutter1() { return *fKestoGutter1; }
    TkpCollapseHandler& kpCollapseHandler1() { return *fkpCollapseHandler1; }
    TStatusPanels& StatusBar1() { return *fStatusBar1; }

    // Loads a file into the control, keeping how it was written for saving it back; raises
    // what the loader raises when it cannot (the control then shows what was read).
    void LoadFile(const std::string& FileName);
    // The full name of the open file; empty for an untitled text. Setting it sets the caption.
    const std::string& EditFile() const { return fEditFile; }
    void SetEditFile(const std::string& FileName);
    // How the text is written when saved: as it was read, with the line break chosen since.
    TFileFormat FileFormat() { return CurrentFormat(*fKestopad1); }
    // Opens a file, telling the user in a message box when it cannot. A file that does not
    // exist yet opens as an empty text with its name, which Save creates.
    void OpenFile(const std::string& FileName);
    // Offers, one after the other, the unsaved texts of windows that ended without closing
    // (killed, crashed) and that no running window holds; the program calls it once the window
    // shows. The first one taken opens here; those left for later are offered at the next start.
    void OfferRecoveredTexts();
    // The syntax choice for a file's extension (upper case, with its dot): "Delphi", "C++",
    // "Html", "Sql", "Ini", "None", or empty for no choice; and whether the file is source
    // code or plain text.
    static std::string LanguageFromExtension(const std::string& Ext, bool& SourceCode, bool& TxtFile);
    TOOPHighlighter& OOPHighlighter1() { return *fOOPHighlighter1; }
    THtmlHighlighter& HtmlHighlighter1() { return *fHtmlHighlighter1; }
    TURLHighlighter& URLHighlighter1() { return *fURLHighlighter1; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    // Building the window (the menus, toolbar and status bar files).
    void SetupKestopad();
    // The gutter and the collapse handler (the gutter file).
    void SetupGutter();
    // The gutter and the text side by side.
    QWidget* BuildEditorRow(QWidget& Pad);
    void GutterClick();
    void CollapseAllClick();
    void ExpandAllClick();
    // The fold buttons are enabled when the syntax in force makes something to fold.
    void ShowFoldButtons();
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void BuildOpenWarningBar();
    QAction* AddItem(QMenu& Menu, const char* Name, const QString& Caption, void (TFrmMain::*Command)());
    QToolButton* AddButton(QBoxLayout& Row, const char* Name, const QString& Caption, const QString& Hint,
                           void (TFrmMain::*Command)());

    // Documents (the files file).
    void NewClick();
    void OpenClick();
    void SaveClick();
    void SaveAsClick();
    void ExitClick();
    // Answers whether the text was saved; false when the user cancelled or the save failed.
    bool Save();
    bool SaveAs();
    bool SaveTo(const std::string& FileName, const TFileFormat& Format);
    // The close query: whether the text may be dropped (saving it first when asked to).
    bool CloseQuery();
    void SetSaveEnabled(bool Enabled);
    // An empty text as new files are written, named FileName (empty: untitled).
    void StartDocument(const std::string& FileName);
    // The buttons, panels and caption for a text just opened or started.
    void ShowNewDocument(const std::string& FileName);
    // The bar above the text that says what a save would change in the file just opened.
    void ShowOpenWarnings(const TOpenedFile& Opened);
    void HideOpenWarnings();

    // Crash recovery (the recovery file): while the text has unsaved changes, a copy of it is
    // kept in the recovery folder, written in steps a little while after the last change.
    void BuildRecovery();
    void ScheduleRecovery();
    void BeginRecoveryCopy();
    void RecoveryStep();
    // The text is saved or dropped: its copy goes.
    void DiscardRecovery();
    void ShowRecoveryProblem(const std::string& Reason);
    // Asks about one text left by a crash; answers whether it was taken into the window.
    bool OfferRecoveredText(std::unique_ptr<TRecoverySlot>& Slot);
    void RecoverText(std::unique_ptr<TRecoverySlot> Slot, const TRecoveredText& Recovered);

    // Edit and setup commands (the commands file).
    void EditMenuShow();
    void UndoClick();
    void RedoClick();
    void CutClick();
    void CopyClick();
    void PasteClick();
    void SelectAllClick();
    void InsertClick();
    void OverwriteClick();
    void FontClick();
    void AltFontClick();
    void BackgroundColorClick();
    void HighlightTextColorClick();
    void HighlightBackgroundColorClick();
    void ToolbarClick();
    void StatusBarClick();
    void CaretWidthClick();
    void TextFormattingClick();
    void AutoIndentClick();
    void BackIndentClick();
    void SmartTabsClick();
    void AboutClick();
    void BoldClick();
    void ItalicClick();
    void UnderlineClick();
    void HighlightClick();
    void AltFontStyleClick();
    void AlignClick();
    void WordWrapClick();
    void JustifyClick();
    void NonPrintCharsClick();
    void LineBreakClick();
    void SmoothScrollClick();
    void BackgroundChoiceClick();
    void CustomPictureClick();
    // Loads the custom picture from a file the user picks; false when none was loaded.
    bool ChooseCustomPicture();
    bool LoadCustomPicture(const std::string& FileName);
    void ApplyJustification();
    // The buttons as the style at the caret says, or as a given style.
    void ShowStyleButtons();
    void ShowStyleButtons(TFontStyles style);
    TFontStyles SelectionStyle();
    void ShowLineBreak();
    void ShowInsertMode();

    // Find and replace (the find file).
    void FindReplaceClick();
    void FindReplaceNextClick();
    void Find();
    void Replace(bool All);
    // Searches with the dialog's settings; false, and the user told, when nothing was found.
    bool Search();
    void SearchDone(const QString& NextCaption);

    // Language selection (the syntax file).
    void SetupHighlighters();
    // Links what the syntax choice and "Internet urls" say and formats the text anew.
    void SyntaxClick();
    // The syntax choice follows the extension of the file being edited.
    void SelectLanguageOf(const std::string& FileName);

    // The control's own lists, which "Custom" applies (the keys file).
    void CustomKeywordsClick();
    void CustomStartStopKeysClick();
    bool CustomSyntaxChosen() const;

    // The status bar (the status file).
    void ShowPosition();
    void ShowProgress();
    void StatusPanelClick(int Panel);
    void TextChanged();

    std::unique_ptr<TKestopad> fKestopad1;  // goes before the window deletes its widgets
    // Both go before the control, unlinking themselves.
    std::unique_ptr<TkpCollapseHandler> fkpCollapseHandler1;
    std::unique_ptr<TKestoGutter> fKestoGutter1;
    // An error no command took is shown in a message box while the window stands.
    TScopedErrorHandler fErrorMessages;
    std::unique_ptr<TURLHighlighter> fURLHighlighter1;    // "Internet urls"
    std::unique_ptr<TOOPHighlighter> fOOPHighlighter1;    // the "Delphi" choice
    std::unique_ptr<THtmlHighlighter> fHtmlHighlighter1;  // the "Html" choice
    TRecoveryWriter fRecoveryWriter{*fKestopad1};  // goes before the control
    std::unique_ptr<TRecoverySlot> fRecoverySlot;  // the window's recovery file, once it has one
    QTimer* fRecoveryDelay = nullptr;              // runs from a change to the next copy
    QTimer* fRecoverySteps = nullptr;              // paces the copy's steps
    std::chrono::steady_clock::time_point fRecoveryDue;  // the latest start of the next copy
    bool fRecoveryProblemShown = false;
    std::string fEditFile;
    TFileIdentity fEditFileIdentity;     // EditFile as it was read or last saved
    std::vector<std::string> fSaveChanges;  // what saving EditFile unedited would change; asked once
    TPicture fSavedVantorBmp;
    TPicture fCustomBmp;
    std::string CustomBmpFile;
    bool fLoadingContent = false, fSavingContent = false;
    TFindReplaceDialog* fReplaceDialog = nullptr;

    QWidget* fToolbarPanel = nullptr;
    QWidget* fOpenWarningBar = nullptr;
    QLabel* fOpenWarningText = nullptr;
    TStatusPanels* fStatusBar1 = nullptr;
    QAction *fUndoItem = nullptr, *fRedoItem = nullptr, *fInsertItem = nullptr, *fOverwriteItem = nullptr;
    QAction *fFindNextItem = nullptr, *fToolbarItem = nullptr, *fStatusBarItem = nullptr, *fGutterItem = nullptr;
    QAction *fTextFormattingItem = nullptr, *fAutoIndentItem = nullptr, *fBackIndentItem = nullptr, *fSmartTabsItem = nullptr;
    QToolButton *fSaveBtn = nullptr, *fUndoBtn = nullptr, *fRedoBtn = nullptr;
    QToolButton *fLeftBtn = nullptr, *fCenterBtn = nullptr, *fRightBtn = nullptr;
    QToolButton *fWordWrapBtn = nullptr, *fJustifyBtn = nullptr, *fNonPrintBtn = nullptr;
    QToolButton *fBoldBtn = nullptr, *fItalicBtn = nullptr, *fUnderlineBtn = nullptr, *fHighlightBtn = nullptr,
                *fAltFontBtn = nullptr;
    QToolButton* fSmoothScrollBtn = nullptr;
    QToolButton *fCollapseAllBtn = nullptr, *fExpandAllBtn = nullptr;
    QLabel* fLineBreakLabel = nullptr;
    QRadioButton *fEmptyPicture = nullptr, *fVantorPicture = nullptr, *fCustomPicture = nullptr;
    QAbstractButton* fLastPictureChoice = nullptr;  // the choice in force, restored when "Custom" finds no picture
    std::vector<QRadioButton*> fSyntaxChoices;
    QCheckBox* fInternetUrls = nullptr;
};

}  // namespace kesto::app
