// Language selection: the highlighters the window ships with, the syntax choice, and the
// choice that follows the extension of the file being edited.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include <QCheckBox>
#include <QRadioButton>

#include "app/FrmMain.h"
#include "platform/Streams.h"
#include "platform/TaggedValues.h"

namespace kesto::app {

namespace {

// Keywords that look different from their group, as the window's design stores them: index,
// options, style, context, cursor, background, foreground.
void ReadDesignModFormats(TOOPHighlighter& Highlighter) {
    TMemoryStream stream;
    TValueWriter writer(stream);
    writer.WriteListBegin();
    const auto keyword = [&](std::int32_t index, std::initializer_list<std::int32_t> look) {
        writer.WriteInteger(index);
        for (const std::int32_t v : look) writer.WriteInteger(v);
    };
    for (const std::int32_t index : {4, 17, 25}) keyword(index, {2, 1, 1, 0, clNone, RGB(0, 64, 128)});  // begin, end, function
    keyword(50, {2, 1, 1, 0, clNone, clRed});                                                           // procedure
    for (std::int32_t index = TOOPHighlighter::kFirstSymbol; index < TOOPHighlighter::kKeywordCount; ++index)
        keyword(index, {0, 128, 9, 0, -1, -1});
    writer.WriteListEnd();
    stream.SetPosition(0);
    TValueReader reader(stream);
    Highlighter.ReadModFormats(reader);
}

}  // namespace

void TFrmMain::SetupHighlighters() {
    // As the window's design is read: the groups' looks and the keywords' own, then Loaded
    // gives every other keyword the look of its group.
    fOOPHighlighter1 = std::make_unique<TOOPHighlighter>();
    TOOPHighlighter& oop = *fOOPHighlighter1;
    oop.SetComponentState({csLoading});
    oop.KeywordsOOP().SetLook({fsBold}, -1, clBlack);
    oop.KeywordsASM().SetLook({fsBold}, clYellow, clGray);
    oop.ASMHighlight().SetLook({fsStrikeOut}, -1, clPurple);
    oop.Strings().SetLook({fsItalic}, clSilver, clBlack);
    oop.CommentSingleLine().SetLook({fsItalic}, -1, clNavy);
    oop.CommentBrace().SetLook({fsItalic}, -1, clBlue);
    oop.CommentParAst().SetLook({fsItalic}, -1, clGreen);
    oop.Directives().SetLook({fsItalic}, clTeal, clWhite);
    oop.Numbers().SetLook({}, -1, clRed);
    oop.Properties().SetLook({}, -1, -1);
    oop.Symbols().SetLook({}, -1, -1);
    ReadDesignModFormats(oop);
    oop.Loaded();
}

std::string TFrmMain::LanguageFromExtension(const std::string& Ext, bool& SourceCode, bool& TxtFile) {
    SourceCode = TxtFile = false;
    if (Ext == ".PAS" || Ext == ".DPR") {
        SourceCode = true;
        return "Delphi";
    }
    if (Ext == ".CPP" || Ext == ".HPP" || Ext == ".C") {
        SourceCode = true;
        return "C++";
    }
    if (Ext == ".HTM" || Ext == ".HTML") return "Html";
    if (Ext == ".SQL") {
        SourceCode = true;
        return "Sql";
    }
    if (Ext == ".INI") return "Ini";
    if (Ext == ".TXT") {
        TxtFile = true;
        return "None";
    }
    return "";
}

void TFrmMain::SelectLanguageOf(const std::string& FileName) {
    std::string ext = std::filesystem::path(FileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    bool sourceCode = false, txtFile = false;
    const std::string language = LanguageFromExtension(ext, sourceCode, txtFile);
    if (language.empty()) return;
    // A language whose highlighter is not built yet shows as no highlighting rather than
    // keeping the last file's.
    QRadioButton* chosen = fSyntaxChoices.front();
    for (QRadioButton* choice : fSyntaxChoices)
        if (choice->text().compare(QString::fromStdString(language), Qt::CaseInsensitive) == 0 && choice->isEnabled()) chosen = choice;
    if (chosen->isChecked()) return;
    chosen->setChecked(true);
    SyntaxClick();
}

void TFrmMain::SyntaxClick() {
    TKestopad& pad = *fKestopad1;
    const auto checked = std::find_if(fSyntaxChoices.begin(), fSyntaxChoices.end(), [](QRadioButton* c) { return c->isChecked(); });
    const QString language = checked != fSyntaxChoices.end() ? (*checked)->text() : QString();
    // The control's own lists count only for "Custom"; the address highlighter is not built
    // yet, so "Internet urls" adds nothing.
    pad.SetApplyKeyWords(language == "Custom");
    pad.SetApplyStartStopKeys(language == "Custom");
    pad.SetHighlighter(language == "Delphi" ? fOOPHighlighter1.get() : nullptr);
    pad.ReApplyKeywords();
}

}  // namespace kesto::app
