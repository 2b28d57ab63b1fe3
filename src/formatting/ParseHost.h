#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formatting/KeywordList.h"
#include "formatting/StartStopKeyList.h"
#include "textstore/NavigatorHost.h"
#include "textstore/ParRecords.h"

namespace kesto {

class TKestoHighlighter;
class TKestoNavigator;

// The working navigators of one control's parsing passes. A pass takes them for its duration;
// a pass started while another runs on the same control is a fault, reported, never tolerated.
// A keyword found by the keyword pass, waiting to be written.
struct TMatch {
    int Keyword;
    std::int32_t Offset;
    std::int32_t Length;
};

// The section pass moves Cur, End and Seg; the keyword pass writes with Work1 and Work2. The
// buffers are kept from pass to pass so a pass allocates nothing in the common case.
struct TParseWork {
    TKestoNavigator* Cur = nullptr;
    TKestoNavigator* End = nullptr;
    TKestoNavigator* Seg = nullptr;
    TKestoNavigator* Work1 = nullptr;
    TKestoNavigator* Work2 = nullptr;
    bool Busy = false;
    std::u16string Plain, Upper;
    std::vector<std::pair<int, std::int32_t>> Places;
    std::vector<char> Masked;
    std::vector<TMatch> Pending;
};

// What the parsing engine needs of the control it parses; the control implements it.
class IParseHost : public INavigatorHost {
public:
    virtual TKeywordList& Keywords() = 0;
    virtual TStartStopKeyList& StartStopKeys() = 0;
    virtual bool ApplyKeyWords() const = 0;
    virtual bool ApplyStartStopKeys() const = 0;
    virtual TKestoHighlighter* Highlighter() const = 0;
    virtual void SetHighlighter(TKestoHighlighter* Value) = 0;
    // Len characters of paragraph ParNb from Start, upper-cased with the control's
    // UpperCaseType, in a buffer of the control valid until the next call or text change.
    virtual const char16_t* GetUpText(ParInfo* Par, std::int32_t ParNb, std::int32_t Start, std::int32_t Len) = 0;
    virtual TParseWork& ParseWork() = 0;
    // Throws away all dynamic formatting and parses everything anew (a highlighter whose
    // settings changed asks the controls it serves).
    virtual void ReApplyKeywords() = 0;

protected:
    ~IParseHost() = default;
};

}  // namespace kesto
