#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "formatting/EditedKeys.h"
#include "keyeditor/KeysEditor.h"

class QAbstractItemView;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStandardItemModel;

namespace kesto {

class TColorSwatch;
class TGreyCheckBox;

// The keyword editor: one keyword list or one start-stop list, its keys in order and each
// key's options, style, colours, mouse pointer, context number and, for the extended lists,
// scope, priority, positional dependency and section options. The options panel works on the
// selected keys at once and shows grey where they differ. The edited list changes only
// through ApplyToList, after OK. Widgets carry the object names tests find them by.
class TDlgExtKeysEditor : public QDialog {
public:
    TDlgExtKeysEditor(TKeywordList& List, bool Extended, bool Editable, TWriteFile WriteFile, QWidget* Parent = nullptr);
    TDlgExtKeysEditor(TStartStopKeyList& List, bool Extended, TWriteFile WriteFile, QWidget* Parent = nullptr);
    ~TDlgExtKeysEditor() override;

    // Whether anything was changed since the dialog opened.
    bool Modified() const { return fModified; }
    // The keys as the dialog holds them, in its order.
    TEditedKeys Keys() const;
    // Writes the keys into the edited list, when anything was changed; answers whether it did.
    bool ApplyToList();

private:
    TDlgExtKeysEditor(bool Extended, bool Editable, TWriteFile WriteFile, QWidget* Parent);
    bool StartStop() const { return fStartStopKeys != nullptr; }

    // Building the form.
    void BuildForm();
    QWidget* BuildKeyPanel();
    QWidget* BuildButtons();
    QGroupBox* BuildOptions();
    void BuildFileMenu();
    void ApplyEditable();

    // The items: texts in the view's model, records in woList at the same index.
    int Count() const;
    QString KeyText(int Row) const;
    QString StopText(int Row) const;
    void SetKeyText(int Row, const QString& Text);
    void SetStopText(int Row, const QString& Text);
    void InsertKeys(int Row, const TEditedKeys& Keys);
    void RemoveRows(int Row, int Count);
    void SwapItems(int A, int B);
    std::vector<int> SelectedRows() const;
    void SelectOnly(int Row);

    // Item editing.
    void InsertClick();
    void AddClick();
    void NewItemAt(int Row);
    void DeleteClick();
    void MoveClick(int Step);
    void CaptionEdited(int Row, const QString& Caption);
    void PromptKeys(int Row);
    std::optional<QString> AskKey(const QString& Prompt, const QString& Value);
    void OkClick();
    void HelpClick();

    // The option panel (the options file).
    void UpdateOptionsDisplay();
    void UpdateHint();
    int ShownRow() const;
    void BitBoxClick(std::size_t Box);
    void PositionClick(int Choice);
    void CursorChosen(int Index);
    void ColorClick(bool Foreground);
    void ClearColorClick(bool Foreground);
    // Takes a changed number edit into the selected records; false, and the user told, when it
    // is not a number.
    bool CommitNumber(QLineEdit& Edit);
    bool CommitNumbers();
    template <class TChange>
    void ChangeSelected(TChange&& Change);

    // The File menu (the files file).
    void LoadTextList();
    void LoadTextWithAttributes();
    void LoadBinary();
    // Reads a chosen file into a new list of the edited list's class and adds its keys.
    template <class TRead>
    void LoadWithAttributes(const QString& Title, const QString& Filter, const QString& Selected, TRead&& Read);
    void SaveTextList();
    void SaveTextWithAttributes();
    void SaveBinary();
    void AppendKeys(const TEditedKeys& Keys);
    // Lists of the edited list's class, for the files that its class reads and writes.
    std::unique_ptr<TKeywordList> NewKeywordList() const;
    std::unique_ptr<TStartStopKeyList> NewStartStopList() const;
    template <class TAction>
    void WithNewList(TAction&& Action) const;
    // Runs a command of the File menu; what it raises is told in a message box.
    template <class TAction>
    void Guarded(TAction&& Action);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    TKeywordList* fKeywords = nullptr;
    TStartStopKeyList* fStartStopKeys = nullptr;
    const bool fExtended, fEditable;
    TWriteFile fWriteFile;
    bool fModified = false;
    bool inSelect = false;  // the panel is being filled: its widgets' signals change nothing
    // The texts and the records are out of step: what the view reports meanwhile waits.
    bool fChangingItems = false;
    bool fTellingBadNumber = false;  // a number field's error is being shown
    std::vector<TKeyWorkRecord> woList;

    QStandardItemModel* fModel = nullptr;
    QAbstractItemView* lvKeys = nullptr;
    QGroupBox *gbTitle = nullptr, *gbOptions = nullptr, *rgPosInfo = nullptr;
    QLabel *lblSelCount = nullptr, *LblHint = nullptr, *LblMouse = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *btnInsert = nullptr, *btnAdd = nullptr, *BtnDelete = nullptr;
    QPushButton *btnMoveUp = nullptr, *btnMoveDown = nullptr, *btnHelp = nullptr;
    QPushButton *BtnForegnd = nullptr, *BtnBackgnd = nullptr, *btnClearForeground = nullptr, *btnClearBackground = nullptr;
    TColorSwatch *ShpForegnd = nullptr, *ShpBackgnd = nullptr;
    QLineEdit *EdContext = nullptr, *EdScope = nullptr, *EdPriority = nullptr;
    QComboBox* cbCursors = nullptr;
    QWidget* panExtended = nullptr;
    std::vector<QRadioButton*> fPositions;
    QMenu* fFileMenu = nullptr;
    std::vector<QAction*> fLoadItems;

    // The check boxes and the bit of the record each one shows.
    enum class TField { Options, Style, SectionOptions };
    struct TBitBox {
        TGreyCheckBox* Box;
        TField Field;
        int Bit;
        bool Inverted;  // checked when the bit is clear
        bool Compared;  // grey where the selected keys differ; else the shown key's value
        bool Shown(const TKeyWorkRecord& Record) const;
        void Set(TKeyWorkRecord& Record, bool Checked) const;
    };
    std::vector<TBitBox> fBitBoxes;
    TGreyCheckBox *ChkBMatchCase = nullptr, *ChkBWholeWords = nullptr, *ChkBCrossPar = nullptr;
    TGreyCheckBox *cbCollapsible = nullptr, *cbEndAtDel = nullptr;
};

}  // namespace kesto
