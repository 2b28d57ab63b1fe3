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

void SetLook(THighlightInfo& Group, TFontStyles Style, TColor Background, TColor Foreground) {
    Group.SetStyle(Style);
    Group.SetBackground(Background);
    Group.SetForeground(Foreground);
}

// An address's look: with the hand pointer over it.
void SetAddressLook(THighlightInfo& Group, TFontStyles Style, TColor Background, TColor Foreground) {
    SetLook(Group, Style, Background, Foreground);
    Group.Cursor = crHandPoint;
}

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
    fURLHighlighter1 = std::make_unique<TURLHighlighter>();
    TURLHighlighter& urls = *fURLHighlighter1;
    urls.SetComponentState({csLoading});
    urls.SetBaseContext(1024);
    urls.SetLaunchURLs(true);
    urls.SetDblClickLaunch(false);
    SetAddressLook(urls.WebURL(), {fsUnderline}, -1, clBlue);
    SetAddressLook(urls.EmailURL(), {fsUnderline}, -1, clGreen);
    SetAddressLook(urls.NNTP_URL(), {fsUnderline}, -1, clRed);
    SetAddressLook(urls.FileURL(), {fsUnderline}, -1, clFuchsia);
    SetAddressLook(urls.OtherURL(), {fsItalic}, clInfoBk, clSilver);
    urls.Loaded();

    fOOPHighlighter1 = std::make_unique<TOOPHighlighter>();
    TOOPHighlighter& oop = *fOOPHighlighter1;
    oop.SetComponentState({csLoading});
    SetLook(oop.KeywordsOOP(), {fsBold}, -1, clBlack);
    SetLook(oop.KeywordsASM(), {fsBold}, clYellow, clGray);
    SetLook(oop.ASMHighlight(), {fsStrikeOut}, -1, clPurple);
    SetLook(oop.Strings(), {fsItalic}, clSilver, clBlack);
    SetLook(oop.CommentSingleLine(), {fsItalic}, -1, clNavy);
    SetLook(oop.CommentBrace(), {fsItalic}, -1, clBlue);
    SetLook(oop.CommentParAst(), {fsItalic}, -1, clGreen);
    SetLook(oop.Directives(), {fsItalic}, clTeal, clWhite);
    SetLook(oop.Numbers(), {}, -1, clRed);
    SetLook(oop.Properties(), {}, -1, -1);
    SetLook(oop.Symbols(), {}, -1, -1);
    ReadDesignModFormats(oop);
    oop.Loaded();

    fHtmlHighlighter1 = std::make_unique<THtmlHighlighter>();
    THtmlHighlighter& html = *fHtmlHighlighter1;
    html.SetComponentState({csLoading});
    SetLook(html.Bracket(), {fsBold}, -1, clBlue);
    SetLook(html.DefaultText(), {}, -1, clWindowText);
    SetLook(html.HtmlKeyword(), {fsBold}, -1, clNavy);
    SetLook(html.HtmlTag(), {fsItalic}, -1, clGreen);
    SetLook(html.HtmlComment(), {fsItalic}, -1, clOlive);
    SetLook(html.HtmlAttribute(), {}, -1, clGreen);
    SetLook(html.HtmlAttributeValue(), {}, -1, clGray);
    SetLook(html.PerlScript(), {}, -1, clTeal);
    SetLook(html.ScriptTag(), {fsBold}, -1, clPurple);
    SetLook(html.ScriptContent(), {}, clWindow, clWindowText);
    html.ScriptContent().SetAltFont(true);
    SetLook(html.SpecialChars(), {}, -1, clFuchsia);
    SetLook(html.UnknownTag(), {}, -1, clRed);
    html.SetXMLSyntax(false);
    html.Loaded();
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
    const bool urls = fInternetUrls->isChecked();
    // The language highlighters, with the context inside them (their comments) where
    // addresses are found.
    struct TLanguage {
        const char* Caption;
        TCustomExtHighlighter* Highlighter;
        std::int32_t UrlScope;
    };
    const TLanguage languages[] = {
        {"Delphi", fOOPHighlighter1.get(), 3},
        {"Html", fHtmlHighlighter1.get(), THtmlHighlighter::hsComment},
    };
    TKestoHighlighter* highlighter = nullptr;
    for (const TLanguage& l : languages) {
        const bool chosen = language == l.Caption;
        if (chosen) fURLHighlighter1->SetScope(l.UrlScope);
        l.Highlighter->SetSubHighlighter(chosen && urls ? fURLHighlighter1.get() : nullptr);
        if (chosen) highlighter = l.Highlighter;
    }
    // Without a language, addresses are found in the plain text.
    if (language == "None" || language == "Custom") {
        fURLHighlighter1->SetScope(0);
        if (urls) highlighter = fURLHighlighter1.get();
    }
    // The control's own lists count only for "Custom".
    pad.SetApplyKeyWords(language == "Custom");
    pad.SetApplyStartStopKeys(language == "Custom");
    pad.SetHighlighter(highlighter);
    pad.ReApplyKeywords();
    ShowFoldButtons();
}

}  // namespace kesto::app
