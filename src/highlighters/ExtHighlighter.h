#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formatting/Highlighter.h"
#include "highlighters/ExtKeyLists.h"
#include "highlighters/HighlightInfo.h"
#include "highlighters/KeywordGroups.h"
#include "platform/FontStyles.h"
#include "platform/Sets.h"
#include "platform/TaggedValues.h"
#include "textstore/CharClass.h"
#include "textstore/Navigator.h"

namespace kesto {

class IParseHost;

// Accepts or refuses a keyword, a section start or a section stop; KIndex is the index in the
// highlighter's own list. StopKey is null for a section start.
using TKeywordEvent = std::function<void(TComponent* Sender, TKestoNavigator* StartKey, TKestoNavigator* StopKey, int KIndex,
                                         bool& Accept)>;
// The last word on whether an item may be marked where the context Scope is in force.
using TQueryHilitEvent = std::function<void(TComponent* Sender, std::int16_t Scope, bool& DoHilit)>;

// A key of this priority opens everywhere.
inline constexpr std::int32_t kTopPriority = 32767;

// The common base of the language highlighters. It owns a keyword list and a section list
// whose keys carry a scope (the context inside which they belong, 0 = plain text) and a
// priority (which lets them open over items of lower priority); sections may nest, stop at a
// delimiter or a paragraph end and be folded; keys may be bound to positions in the
// paragraph; events accept or refuse each match. What a highlighter does not take goes on to
// its sub-highlighter, whose keys are numbered after its own.
class TCustomExtHighlighter : public TKestoHighlighter {
public:
    explicit TCustomExtHighlighter(TComponent* AOwner = nullptr);
    ~TCustomExtHighlighter() override;

    TExtKeywordList& Keywords() { return fKeywords; }
    const TExtKeywordList& Keywords() const { return fKeywords; }
    TExtStartStopList& StartStopKeys() { return fStartStopKeys; }
    const TExtStartStopList& StartStopKeys() const { return fStartStopKeys; }
    // The delimiters of every test the highlighter makes.
    const TByteSet& Delimiters() const { return fDelimiters; }
    void SetDelimiters(const TByteSet& Value);
    // The delimiters from 27 on as text; setting it keeps 0..26 delimiters whatever it holds.
    std::u16string Separators() const;
    void SetSeparators(const std::u16string& Value);
    TKestoHighlighter* SubHighlighter() const { return fSubHighlighter; }
    // Raises "Circular highlighting references" when the chain from Value leads back here.
    void SetSubHighlighter(TKestoHighlighter* Value);
    // When false the highlighter adds nothing and passes everything to its sub-highlighter.
    bool Active() const { return fActive; }
    void SetActive(bool Value);

    // The attribute and rules of items a highlighter finds by code rather than through its lists.
    bool AltFont() const { return fAltFont; }
    void SetAltFont(bool Value);
    std::int16_t ContextNum() const { return fContext; }
    void SetContextNum(std::int16_t Value) { fContext = Value; }
    TColor Background() const { return fBackgnd; }
    void SetBackground(TColor Value);
    TColor Foreground() const { return fForegnd; }
    void SetForeground(TColor Value);
    TFontStyles Style() const { return fStyle; }
    void SetStyle(TFontStyles Value);
    std::int32_t Priority() const { return fPriority; }
    void SetPriority(std::int32_t Value);
    std::int32_t Scope() const { return fScope; }
    void SetScope(std::int32_t Value);

    TKeywordEvent OnKeyword, OnStart, OnStop;
    TQueryHilitEvent OnQueryHilit;

    // Every control the highlighter serves parses anew.
    void ReApplyKeys();

    // The keywords whose look differs from their group's, stored as "ModFormats": seven
    // numbers each (index, options, style, context, cursor, background, foreground). Reading
    // sets each keyword it names and marks it as set on its own (bit 7 of its style); entries
    // for keywords that do not exist are skipped, an incomplete last entry too.
    void ReadModFormats(TValueReader& Reader);
    void WriteModFormats(TValueWriter& Writer) const;
    // After the stored design was read.
    virtual void Loaded();

    void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) override;
    bool ScanStart(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) override;
    bool ScanStop(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) override;
    bool FixRange(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase, std::int32_t SSBase) override;

    // Where the sub-highlighter's keywords and sections are numbered from, given where this
    // highlighter's are: after its own.
    virtual std::int32_t SubKeywordBase(std::int32_t KeywordBase) const { return KeywordBase + fKeywords.Count(); }
    virtual std::int32_t SubSectionBase(std::int32_t SSBase) const { return SSBase + fStartStopKeys.Count(); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    bool Loading() const { return ComponentState().Contains(csLoading); }
    // A setting changed: the controls show it at once only in a designer.
    void DesignChanged();

    // The item in force at a place, as the rules of scope and priority see it.
    struct TItemInForce {
        int Level = -1;           // its section level; -1 for no keyed item
        std::int32_t Context = 0;  // 0 for no active record
        std::int32_t Priority = 0;
        bool Active = false;
    };
    // SSBase numbers this highlighter's sections; a negative one when it has none in the chain.
    TItemInForce ItemInForce(const DynInfoRec& Rec, std::int32_t SSBase) const;
    // Whether a key of this scope and priority may open over the item in force: a start key of
    // scope 0 opens only in plain text or over an item of lower priority.
    static bool MayOpen(std::int32_t KeyScope, std::int32_t KeyPriority, const TItemInForce& Item, bool StartKey) {
        if (KeyPriority == kTopPriority) return true;
        if (KeyScope == 0 && Item.Priority < KeyPriority) return true;
        if (StartKey && KeyScope == 0 && Item.Active) return false;
        return KeyScope == Item.Context;
    }
    // The positional options of a key matched at Offset of the paragraph.
    bool PositionAllows(TWordOptions Options, const ParInfo* Par, std::int32_t Offset) const;
    bool IsDelimiter(char16_t c) const { return fDelimiters.Contains(CharToAnsi(c)); }

    // The group whose look keyword Index takes; none for a keyword of no group.
    virtual const THighlightInfo* KeywordGroup(int /*Index*/) const { return nullptr; }
    // Keywords First..Last follow a change of their group's look from Previous: style bits
    // the group gained or lost, and each colour that changed; Previous becomes the new look.
    // In a designer the change is confirmed first; declined, the group gets its old look back
    // and the answer is false.
    bool ApplyGroupChange(THighlightInfo& Group, THighlightInfo& Previous, int First, int Last);

    // The stop of this highlighter's section j, in force at From; OOP-style highlighters that
    // end some section by code redefine it.
    virtual bool StopSection(TKestoNavigator& From, TKestoNavigator& To, int j, std::int32_t SSBase);
    // Ends the section in force at From with the record that was in force outside it, at
    // offset At of From's paragraph (records from At to AtEnd go first); To moves there.
    void CloseSectionAt(TKestoNavigator& From, TKestoNavigator& To, std::int32_t At, std::int32_t AtEnd);

    // The working navigators, attached to the control of the pass only while a hook needs them.
    class TAttached {
    public:
        TAttached(TCustomExtHighlighter& Owner, INavigatorHost* Host);
        ~TAttached();
        TAttached(const TAttached&) = delete;
        TAttached& operator=(const TAttached&) = delete;

    private:
        TCustomExtHighlighter& fOwner;
    };
    TKestoNavigator fNav1{nullptr}, fNav2{nullptr}, fNav3{nullptr};

    bool fAltFont = false;
    std::int16_t fContext = 0;
    TColor fBackgnd = clNone, fForegnd = clNone;
    TFontStyles fStyle;
    std::int32_t fPriority = 0, fScope = 0;

private:
    void FindKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase);
    bool FindStart(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase);
    // The first of the highlighter's start keys that may open from From's offset up to To
    // (none: Key -1), the start event asked or not.
    struct TStartMatch {
        int Key = -1;
        std::int32_t At = -1;
    };
    TStartMatch FirstStart(TKestoNavigator& From, std::int32_t To, std::int32_t SSBase, bool AskOnStart);
    // Whether any start key of the highlighter may open over the item InForce.
    bool AnyStartMayOpenIn(const DynInfoRec& InForce, std::int32_t SSBase) const;

    // A keyword found by the keyword hook, waiting to be written.
    struct TCandidate {
        int Keyword;
        std::int32_t Offset, Length;
    };

    TExtKeywordList fKeywords;
    TExtStartStopList fStartStopKeys;
    TByteSet fDelimiters;
    TKestoHighlighter* fSubHighlighter = nullptr;
    bool fActive = true;
    // Kept from call to call so that the keyword hook allocates nothing in the common case.
    std::vector<std::pair<int, std::int32_t>> fPlaces;
    std::vector<TCandidate> fCandidates;
};

// Where a highlighter's keywords and sections are numbered from in the chain of Host's
// highlighter, as the hooks are handed them; both -1 when it is not in the chain (a
// highlighter that another one owns and calls itself).
struct TKeyBases {
    std::int32_t Keyword = -1, Section = -1;
};
TKeyBases KeyBasesIn(IParseHost& Host, const TKestoHighlighter& Highlighter);

}  // namespace kesto
