// Language selection: the highlighters the window ships with, the syntax choice, and the
// choice that follows the extension of the file being edited.
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include <QCheckBox>
#include <QRadioButton>

#include "app/FrmMain.h"
#include "platform/Streams.h"
#include "platform/TaggedValues.h"

namespace kesto::app {

namespace {

// Keywords that look different from their group, as the window's design stores them: for
// keywords First..Last, options, style, context, cursor, background, foreground.
struct TDesignLook {
    std::int32_t First, Last;
    std::array<std::int32_t, 6> Look;
};

void ReadDesignModFormats(TCustomExtHighlighter& Highlighter, std::initializer_list<TDesignLook> Looks) {
    TMemoryStream stream;
    TValueWriter writer(stream);
    writer.WriteListBegin();
    for (const TDesignLook& look : Looks)
        for (std::int32_t index = look.First; index <= look.Last; ++index) {
            writer.WriteInteger(index);
            for (const std::int32_t v : look.Look) writer.WriteInteger(v);
        }
    writer.WriteListEnd();
    stream.SetPosition(0);
    TValueReader reader(stream);
    Highlighter.ReadModFormats(reader);
}

constexpr std::array<std::int32_t, 6> kDarkBlueWord = {2, 1, 1, 0, clNone, RGB(0, 64, 128)};

}  // namespace

// As the window's design is read: the groups' looks and the keywords' own, then Loaded gives
// every other keyword the look of its group.
void TFrmMain::SetupHighlighters() {
    fURLHighlighter1 = std::make_unique<TURLHighlighter>();
    TURLHighlighter& urls = *fURLHighlighter1;
    urls.SetComponentState({csLoading});
    urls.SetBaseContext(1024);
    urls.SetLaunchURLs(true);
    urls.SetDblClickLaunch(false);
    urls.WebURL().SetLook({fsUnderline}, -1, clBlue);
    urls.EmailURL().SetLook({fsUnderline}, -1, clGreen);
    urls.NNTP_URL().SetLook({fsUnderline}, -1, clRed);
    urls.FileURL().SetLook({fsUnderline}, -1, clFuchsia);
    urls.OtherURL().SetLook({fsItalic}, clInfoBk, clSilver);
    urls.Loaded();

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
    ReadDesignModFormats(oop, {{4, 4, kDarkBlueWord},    // begin
                               {17, 17, kDarkBlueWord},  // end
                               {25, 25, kDarkBlueWord},  // function
                               {50, 50, {2, 1, 1, 0, clNone, clRed}},  // procedure
                               {TOOPHighlighter::kFirstSymbol, TOOPHighlighter::kKeywordCount - 1, {0, 128, 9, 0, -1, -1}}});
    oop.Loaded();

    fHtmlHighlighter1 = std::make_unique<THtmlHighlighter>();
    THtmlHighlighter& html = *fHtmlHighlighter1;
    html.SetComponentState({csLoading});
    html.Bracket().SetLook({fsBold}, -1, clBlue);
    html.DefaultText().SetLook({}, -1, clWindowText);
    html.HtmlKeyword().SetLook({fsBold}, -1, clNavy);
    html.HtmlTag().SetLook({fsItalic}, -1, clGreen);
    html.HtmlComment().SetLook({fsItalic}, -1, clOlive);
    html.HtmlAttribute().SetLook({}, -1, clGreen);
    html.HtmlAttributeValue().SetLook({}, -1, clGray);
    html.PerlScript().SetLook({}, -1, clTeal);
    html.ScriptTag().SetLook({fsBold}, -1, clPurple);
    html.ScriptContent().SetLook({}, clWindow, clWindowText);
    html.ScriptContent().SetAltFont(true);
    html.SpecialChars().SetLook({}, -1, clFuchsia);
    html.UnknownTag().SetLook({}, -1, clRed);
    html.SetXMLSyntax(false);
    html.Loaded();

    fCPPHighlighter1 = std::make_unique<TCPPHighlighter>();
    TCPPHighlighter& cpp = *fCPPHighlighter1;
    cpp.SetComponentState({csLoading});
    cpp.CPPKeywords().SetLook({fsBold}, -1, -1);
    cpp.Strings().SetLook({fsItalic}, clSilver, clBlack);
    cpp.CommentSingleLine().SetLook({fsItalic}, -1, clBlue);
    cpp.CommentMultiLine().SetLook({fsItalic}, -1, clNavy);
    cpp.Directives().SetLook({fsItalic}, clTeal, clWhite);
    cpp.Numbers().SetLook({}, -1, clRed);
    cpp.Loaded();

    fSQLHighlighter1 = std::make_unique<TSQLHighlighter>();
    TSQLHighlighter& sql = *fSQLHighlighter1;
    sql.SetComponentState({csLoading});
    sql.SQLKeywords().SetLook({fsBold}, -1, -1);
    sql.Strings().SetLook({fsItalic}, clSilver, clBlack);
    sql.Comments().SetLook({fsItalic}, -1, clBlue);
    sql.Numbers().SetLook({}, -1, clRed);
    sql.Operators().SetLook({fsBold}, -1, clRed);
    sql.SetUseSharpAsComment(false);
    // The operators' own looks. The design once began them at 211, which made YEAR an
    // operator found inside every word; YEAR stays a keyword.
    ReadDesignModFormats(sql, {{15, 15, kDarkBlueWord},  // BEGIN
                               {57, 57, kDarkBlueWord},  // END
                               {TSQLHighlighter::kFirstOperator, TSQLHighlighter::kKeywordCount - 1, {0, 1, 4, 0, -1, clRed}}});
    sql.Loaded();
}

std::string TFrmMain::LanguageFromExtension(const std::string& Ext, bool& SourceCode, bool& TxtFile) {
    SourceCode = TxtFile = false;
    if (Ext == ".PAS" || Ext == ".DPR") {
        SourceCode = true;
        return "Delphi";
    }
    if (Ext == ".CPP" || Ext == ".HPP" || Ext == ".C" || Ext == ".H") {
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
        {"C++", fCPPHighlighter1.get(), 3},
        {"SQL", fSQLHighlighter1.get(), 2},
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
