#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formatting/Highlighter.h"
#include "formatting/KeywordList.h"
#include "formatting/ParseHost.h"
#include "formatting/StartStopKeyList.h"
#include "platform/Component.h"
#include "textstore/Navigator.h"
#include "textstore/ParagraphsList.h"

namespace kesto {

// The editor control. So far it owns the text store, its navigators and the keyword and
// section definitions with the parsing around them; the window, layout, editing and drawing
// are not built yet.
class TKestopad : public TComponent, public IParseHost {
public:
    explicit TKestopad(TComponent* AOwner = nullptr);
    ~TKestopad() override;

    TParagraphsList& Paragraphs() override { return *fParagraphs; }
    std::vector<TKestoNavigator*>& Navigators() override { return fNavigators; }
    bool WordWrap() const override { return fWordWrap; }
    void SetWordWrap(bool v) { fWordWrap = v; }
    TAlignment Alignment() const override { return fAlignment; }
    void SetAlignment(TAlignment v) { fAlignment = v; }

    std::int32_t CharCount() const { return fParagraphs->fTextLen; }
    std::int32_t ParagraphCount() const { return fParagraphs->Count(); }

    // Dynamic formatting.
    TKeywordList& Keywords() override { return fKeywords; }
    TStartStopKeyList& StartStopKeys() override { return fStartStopKeys; }
    const TByteSet& Delimiters() const override { return fDelimiters; }
    // The line-break bytes 10 and 13 are always delimiters.
    void SetDelimiters(const TByteSet& v);
    // Delimiters as bytes in ascending order.
    std::string Separators() const;
    void SetSeparators(const std::string& v);
    TkpUpperCase UpperCaseType() const { return fUpperCaseType; }
    void SetUpperCaseType(TkpUpperCase v);
    bool ApplyKeyWords() const override { return fApplyKeyWords; }
    void SetApplyKeyWords(bool v) { fApplyKeyWords = v; }
    bool ApplyStartStopKeys() const override { return fApplyStartStopKeys; }
    void SetApplyStartStopKeys(bool v) { fApplyStartStopKeys = v; }
    TKestoHighlighter* Highlighter() const override { return fHighlighter; }
    void SetHighlighter(TKestoHighlighter* Value) override;
    const char16_t* GetUpText(ParInfo* Par, std::int32_t ParNb, std::int32_t Start, std::int32_t Len) override;
    TParseWork& ParseWork() override { return fParseWork; }

    // Parses sections up to StopPar and, unless SectionsOnly, the keywords of the paragraphs
    // from StartPar to StopPar that still need it.
    void DoDynParse(std::int32_t StartPar, std::int32_t StopPar, bool SectionsOnly);

    // The attribute in force at the old end of the stretch an edit re-parses.
    DynInfoRec fOldFinalDyn;

private:
    void ParseStartStopUpTo(std::int32_t ParNb);

    std::unique_ptr<TParagraphsList> fParagraphs;
    std::vector<TKestoNavigator*> fNavigators;
    bool fWordWrap = true;
    TAlignment fAlignment = taLeftJustify;
    TByteSet fDelimiters;
    TKeywordList fKeywords;
    TStartStopKeyList fStartStopKeys;
    TkpUpperCase fUpperCaseType = kpuAscii;
    bool fApplyKeyWords = true;
    bool fApplyStartStopKeys = true;
    TKestoHighlighter* fHighlighter = nullptr;
    std::u16string fUpText;
    TParseWork fParseWork;
};

}  // namespace kesto
