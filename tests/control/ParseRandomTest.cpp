// Random edits through the edit operation on controls whose keys take every shape the parsing
// engine knows, chosen anew for each session: plain and whole-word section keys, equal start
// and stop keys, successors, paragraph stops, delimiter stops, keywords beside, inside and around
// start keys, ResetKeywords on and off, and a highlighter whose sections nest to the limit. After
// every step and a parse of all that is pending, the records of every paragraph, key lengths
// included, equal those of a fresh control loaded with the same text and parsed once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Utf16.h"
#include "support/BraceSections.h"
#include "support/PadFixture.h"
#include "support/ParseAgreement.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

// One start and stop key pair as MakePad hands it to AddStartStopKey. The inner lists of
// kSectionShapes are groups that ChooseKeys takes whole and in order.
struct TSectionShape {
    std::u16string start, stop;
    TWordOptions options;
    bool parStop;
};
struct TKeywordShape {
    std::u16string word;
    TWordOptions options;
};

// Sections that share a start key and its options come in the order that makes the later ones
// successors.
const std::vector<std::vector<TSectionShape>> kSectionShapes = {
    {{u"{", u"}", {woMatchCase}, false}},
    {{u"(*", u"*)", {woMatchCase}, false}},
    {{u"/*", u"*/", {woMatchCase}, false}},
    {{u"//", u"", {woMatchCase}, true}},
    {{u"'", u"'", {woMatchCase}, true}},
    {{u"\"", u"\"", {woMatchCase}, false}},
    {{u"**", u"**", {woMatchCase}, false}},
    {{u"begin", u"end", {woWholeWordsOnly}, false}},
    {{u"If", u"fI", {woMatchCase, woWholeWordsOnly}, true}},
    {{u"x", u"x", {woWholeWordsOnly}, false}},
    {{u"<", u" ", {woMatchCase}, false}, {u"<", u">", {woMatchCase}, false}},
    {{u"<", u" ", {woMatchCase}, false}, {u"<", u"=", {woMatchCase}, false}, {u"<", u">", {woMatchCase}, false}},
    {{u"#", u";", {woMatchCase}, false}},
    {{u"$", u" ", {woWholeWordsOnly}, true}},
    {{u"[", u"]", {woWholeWordsOnly}, false}},
    {{u".", u".", {woWholeWordsOnly}, false}},
};

// The words overlap on purpose of coverage: "end" stands here both as a whole word and without
// options, "{$" and "(*x" begin with section start keys, and "e" and "be" are the beginnings of
// longer words. Drawing is by index, so one session can hold both forms of "end".
const std::vector<TKeywordShape> kKeywordShapes = {
    {u"int", {woWholeWordsOnly}},  {u"end", {woWholeWordsOnly}}, {u"begin", {woWholeWordsOnly}},
    {u"if", {woWholeWordsOnly, woMatchCase}}, {u"x", {woWholeWordsOnly}}, {u"end", {}},
    {u"endif", {}},                {u"in", {}},                  {u"aa", {woMatchCase}},
    {u"/", {woMatchCase}},         {u"(*x", {woMatchCase}},      {u"{$", {woMatchCase}},
    {u"*", {woMatchCase}},         {u"e", {}},                   {u"be", {}},
    {u"<a", {woMatchCase}},        {u"a.b", {woWholeWordsOnly}}, {u"", {}},
};

// The keys of one session. Each contexts vector runs parallel to its shapes vector, so an entry
// added to one needs an entry in the other; Describe and MakePad index both with the same i.
struct TKeySet {
    std::vector<TSectionShape> sections;
    std::vector<std::int32_t> sectionContexts;
    std::vector<TKeywordShape> keywords;
    std::vector<std::int32_t> keywordContexts;
    bool resetKeywords = false;
    bool braces = false;  // the nesting highlighter

    // Goes into the failure message, with word options as their raw bits, so the key set can be
    // rebuilt by hand.
    std::string Describe() const {
        std::ostringstream out;
        out << "sections:";
        for (std::size_t i = 0; i < sections.size(); ++i)
            out << " " << ToUtf8(sections[i].start) << "|" << ToUtf8(sections[i].stop) << " o" << sections[i].options.Bits()
                << (sections[i].parStop ? " par" : "") << " c" << sectionContexts[i] << ";";
        out << " keywords:";
        for (std::size_t i = 0; i < keywords.size(); ++i)
            out << " " << ToUtf8(keywords[i].word) << " o" << keywords[i].options.Bits() << " c" << keywordContexts[i] << ";";
        out << (resetKeywords ? " ResetKeywords" : "") << (braces ? " braces" : "");
        return out.str();
    }
};

// A text as a C++ literal, to make a fixture of a failing step.
std::string Literal(const std::u16string& text) {
    std::string out = "u\"";
    for (char16_t c : text) {
        if (c == u'\r') out += "\\r";
        else if (c == u'\n') out += "\\n";
        else if (c == u'\t') out += "\\t";
        else if (c == u'"' || c == u'\\') out += std::string("\\") + static_cast<char>(c);
        else out += ToUtf8(std::u16string(1, c));
    }
    return out + "\"";
}

// One control with its keys, its random source and the edits made on it. Members are destroyed in
// reverse order, so braces, declared before pad, outlives the control that points to it.
struct TParseSession {
    std::mt19937 rng;
    TKeySet keys;
    test::TBraceSections braces;
    std::unique_ptr<TKestopad> pad;
    std::vector<std::u16string> pieces;  // what edits type, key text first

    // The order matters: MakePad reads the keys that ChooseKeys drew, and Piece draws from the key
    // texts it collected. Up to 40 pieces make the starting text, which may be empty, and one
    // parse over all paragraphs follows.
    explicit TParseSession(std::uint32_t seed) : rng(seed) {
        ChooseKeys();
        pad = MakePad();
        std::u16string text;
        for (int i = Pick(0, 40); i > 0; --i) text += Piece();
        test::LoadText(*pad, text);
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    }
    ~TParseSession() {
        if (pad) pad->SetHighlighter(nullptr);
    }

    // Both bounds are included. The generator's sequence is fixed by the standard but the
    // distribution's is not, so a seed repeats a session only with the same standard library.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    void ChooseKeys() {
        std::vector<std::size_t> order(kSectionShapes.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        // Up to four groups are popped off the shuffled order, so none comes twice. A group's
        // sections stay together and in sequence, which the successors depend on.
        for (int n = Pick(0, 4); n > 0; --n) {
            for (const TSectionShape& s : kSectionShapes[order.back()]) {
                keys.sections.push_back(s);
                // Context 0 comes up one time in three, otherwise 1 to 3. With so few values,
                // sections and keywords often share a context.
                keys.sectionContexts.push_back(Pick(0, 2) == 0 ? 0 : Pick(1, 3));
            }
            order.pop_back();
        }
        std::vector<std::size_t> words(kKeywordShapes.size());
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = i;
        std::shuffle(words.begin(), words.end(), rng);
        for (int n = Pick(0, 5); n > 0; --n) {
            keys.keywords.push_back(kKeywordShapes[words.back()]);
            keys.keywordContexts.push_back(Pick(0, 5) == 0 ? 0 : Pick(1, 3));
            words.pop_back();
        }
        keys.resetKeywords = Pick(0, 1) == 1;
        // One session in three gets the highlighter, on top of whatever section keys were drawn.
        keys.braces = Pick(0, 2) == 0;

        // Edits type mostly from these pieces, so whole keys, halves of keys and stray key
        // characters all turn up, and an edit can complete or break a key.
        for (const TSectionShape& s : keys.sections)
            for (const std::u16string& key : {s.start, s.stop}) AddPieces(key);
        for (const TKeywordShape& k : keys.keywords) AddPieces(k.word);
        if (keys.braces) AddPieces(u"{}");
    }

    // A key as it stands, and each of its characters.
    void AddPieces(const std::u16string& key) {
        if (key.empty()) return;
        pieces.push_back(key);
        // "begin" adds six pieces, the word and its five letters. A key of one character, such as
        // "{", is added twice and so weighs double.
        for (char16_t c : key) pieces.push_back(std::u16string(1, c));
    }

    // Of 100 draws 65 give a key piece, 15 a paragraph break and 20 another character. Without any
    // keys the first share falls through to the breaks, which then make up 80. The pair of return
    // and line feed is listed twice, so it is half of all breaks.
    std::u16string Piece() {
        static const std::vector<std::u16string> others = {u" ", u"x", u"a", u";", u"\t", u"b", u"(", u"."};
        static const std::vector<std::u16string> breaks = {u"\r\n", u"\r\n", u"\n", u"\r"};
        const int kind = Pick(0, 99);
        if (kind < 65 && !pieces.empty()) return pieces[static_cast<std::size_t>(Pick(0, static_cast<int>(pieces.size()) - 1))];
        if (kind < 80) return breaks[static_cast<std::size_t>(Pick(0, static_cast<int>(breaks.size()) - 1))];
        return others[static_cast<std::size_t>(Pick(0, static_cast<int>(others.size()) - 1))];
    }

    // Builds a control from the stored keys alone and draws nothing from rng. Check and the retry
    // in RunSession therefore get the same keys as the session's control, and calling this does
    // not shift the random sequence.
    std::unique_ptr<TKestopad> MakePad() {
        auto p = test::MakePad(300, 200);
        p->SetUpdateMode(umOnNeed);
        for (std::size_t i = 0; i < keys.sections.size(); ++i) {
            const TSectionShape& s = keys.sections[i];
            p->StartStopKeys().AddStartStopKey(s.start, s.stop, s.options, 1, keys.sectionContexts[i], 0, clNone, clNone, s.parStop);
        }
        for (std::size_t i = 0; i < keys.keywords.size(); ++i)
            p->Keywords().AddKeyWord(keys.keywords[i].word, keys.keywords[i].options, 2, keys.keywordContexts[i], 0, clNone, clNone);
        p->Keywords().ResetKeywords = keys.resetKeywords;
        // All controls of the session are given the same highlighter object.
        if (keys.braces) p->SetHighlighter(&braces);
        return p;
    }

    // The upper bound is the text's size, not its last index, so edits at the very end occur too.
    std::int32_t RandomPos(const std::u16string& text) { return test::OutsideBreak(text, Pick(0, static_cast<int>(text.size()))); }

    // Expects a no greater than b. Equal positions make it an insertion, an empty t a deletion.
    void Replace(std::int32_t a, std::int32_t b, const std::u16string& t) {
        pad->SetSelStart(a);
        pad->SetSelLength(b - a);
        pad->SetSelText(t);
    }

    // One edit: typing pieces at a place one by one, replacing a range, two edits under one
    // update lock, an undo or a redo.
    struct TAction {
        enum { kType, kReplace, kLocked, kUndo, kRedo } kind;
        // Positions in the text as it stood when the action was chosen; b counts for kReplace
        // only.
        std::int32_t a = 0, b = 0;
        // For kType each entry is an edit of its own; for kReplace there is at most one, and none
        // means deletion.
        std::vector<std::u16string> texts;

        std::string Describe() const {
            std::string t;
            for (const std::u16string& piece : texts) t += (t.empty() ? "" : " ") + Literal(piece);
            switch (kind) {
                case kType: return "type " + t + " at " + std::to_string(a);
                case kReplace: return "replace " + std::to_string(a) + ".." + std::to_string(b) + " by " + (t.empty() ? "nothing" : t);
                case kLocked: return "locked edits";
                case kUndo: return "undo";
                case kRedo: return "redo";
            }
            return {};
        }
    };

    // Of 100 draws 35 type, 25 delete, 15 replace with new text, 10 make locked edits, 10 undo and
    // 5 redo. Nothing is changed here, so the same action can be applied again to another control.
    TAction Choose() {
        const std::u16string text = pad->Text();
        const auto size = static_cast<std::int32_t>(text.size());
        const int kind = Pick(0, 99);
        // Undo is the starting value and stays for draws 85 to 94, which no branch below takes.
        TAction action{TAction::kUndo};
        if (kind < 35) {
            action = {TAction::kType, RandomPos(text)};
            for (int i = Pick(1, 3); i > 0; --i) action.texts.push_back(Piece());
        } else if (kind < 75) {
            action = {TAction::kReplace, RandomPos(text)};
            // Ranges are up to 6 characters long, or up to 60 once the text exceeds 400, which
            // keeps long sessions from growing without end.
            action.b = std::min(size, action.a + Pick(0, size > 400 ? 60 : 6));
            // A range must not end between a return and its line feed. In "ab\r\ncd" an end at 3
            // moves to 4. A line feed standing alone is taken in the same way, so even an empty
            // range can grow to one character.
            if (action.b > 0 && action.b < size && text[static_cast<std::size_t>(action.b)] == u'\n') ++action.b;
            std::u16string t;
            if (kind >= 60)
                for (int i = Pick(1, 3); i > 0; --i) t += Piece();
            if (!t.empty()) action.texts.push_back(t);
        } else if (kind < 85) {
            action = {TAction::kLocked};
        } else if (kind >= 95) {
            action = {TAction::kRedo};
        }
        return action;
    }

    void Apply(const TAction& action) {
        switch (action.kind) {
            case TAction::kType:
                pad->SetSelStart(action.a);
                // The caret is not set again between pieces, so each one goes in where the edit
                // before it left the selection.
                for (const std::u16string& t : action.texts) pad->SetSelText(t);
                break;
            case TAction::kReplace:
                Replace(action.a, action.b, action.texts.empty() ? u"" : action.texts.front());
                break;
            case TAction::kLocked:
                pad->BeginUpdate();
                for (int i = 0; i < 2; ++i) {
                    // Read anew each time round, because the first edit has already moved the
                    // positions and the size.
                    const std::u16string now = pad->Text();
                    const std::int32_t at = RandomPos(now);
                    Replace(at, std::min<std::int32_t>(at + Pick(0, 2), static_cast<std::int32_t>(now.size())), Piece());
                }
                // The lock has to end before Check runs, so that the two edits are judged
                // together.
                pad->EndUpdate();
                break;
            case TAction::kUndo: pad->Undo(); break;
            case TAction::kRedo: pad->Redo(); break;
        }
    }

    // Returns the first fault found, or an empty string when all agrees. Pending paragraphs are
    // parsed first, since the comparison is with a control parsed in full; the records are
    // compared only if the store itself shows no violation.
    std::string Check() {
        test::ParsePending(*pad);
        std::string fault = test::StoreViolation(pad->IParList(), {.DynChain = true});
        if (fault.empty()) fault = test::ParseDifference(*pad, [&] { return MakePad(); });
        return fault;
    }
};

// The number of steps run, or 0 after a failure. A failing edit is tried again on a control
// freshly loaded with the text before it, which tells whether the text alone shows the fault.
std::int64_t RunSession(std::uint32_t seed, int steps) {
    TParseSession s(seed);
    std::string fault = s.Check();
    if (!fault.empty()) ADD_FAILURE() << "seed " << seed << " after loading:\n  " << s.keys.Describe() << "\n  " << fault;
    // A fault found after loading skips the loop, and a fault in a step ends it: later steps on a
    // damaged store would tell nothing new.
    for (int i = 0; i < steps && fault.empty(); ++i) {
        // Taken before the edit, as both the retry and the failure message need the text that the
        // action's positions refer to.
        const std::u16string before = s.pad->Text();
        const TParseSession::TAction action = s.Choose();
        s.Apply(action);
        fault = s.Check();
        if (fault.empty()) continue;
        std::string again = "a fresh control with that text does not fail";
        // Only these two carry all they need. Locked edits draw their places anew in Apply, and
        // undo and redo need a history that a fresh control does not have.
        if (action.kind == TParseSession::TAction::kType || action.kind == TParseSession::TAction::kReplace) {
            s.pad = s.MakePad();
            test::LoadText(*s.pad, before);
            s.pad->DoDynParse(0, s.pad->ParagraphCount() - 1, false);
            s.Apply(action);
            // The retry's result only chooses the wording; fault still holds what the session's
            // own control showed.
            if (!s.Check().empty()) again = "a fresh control with that text fails alike";
        }
        ADD_FAILURE() << "seed " << seed << ", step " << i << ": " << action.Describe() << " (" << again << ")\n  " << s.keys.Describe()
                      << "\n  text before: " << Literal(before) << "\n  " << fault;
    }
    return fault.empty() ? steps : 0;
}

// Up to 8000 steps, 40 seeds of 200. The first failing seed ends the test, so its message is not
// buried under others.
TEST(ParseRandom, EditsLeaveWhatAFullParseLeaves) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
        if (RunSession(seed, 200) == 0) return;
}

// KESTO_LONG_RANDOM=<seeds> runs that many more seeds with longer sessions.
TEST(ParseRandom, LongRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    std::int64_t steps = 0;
    // Seeds count from 1000, clear of the 1 to 40 above. A value of 5 runs seeds 1000 to 1004 for
    // 2000 steps each, 10000 in all.
    for (std::uint32_t seed = 1000; seed < 1000 + static_cast<std::uint32_t>(std::atoi(seeds)); ++seed) {
        const std::int64_t run = RunSession(seed, 2000);
        if (run == 0) return;
        steps += run;
    }
    std::cout << steps << " steps agreed with a fresh parse\n";
}

}  // namespace
}  // namespace kesto
