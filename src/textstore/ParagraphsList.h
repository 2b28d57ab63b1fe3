#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Streams.h"

#include "textstore/DynArray2.h"
#include "textstore/ParRecords.h"

namespace kesto {

class TKestoNavigator;

// One shared text buffer filled by loading; paragraphs without kppOwnTextBuffer point into it.
struct TBufferRecord {
    std::unique_ptr<char16_t[]> Buf;
};

// The flat text holds at most this many characters, so positions fit 32 bits.
inline constexpr std::int32_t kMaxTextLength = 0x7FFFFFFF;

// How paragraph ends are written: CR LF, LF CR, CR or LF.
enum TkpsLineBreak { psbCRLF, psbLFCR, psbCR, psbLF };

class TParagraphsList;
// Told how a long load or save goes; answers whether to go on. A load or save told to stop
// ends where it is (as when the handler destroyed the control that owns the list).
using TListProgressEvent = std::function<bool(TParagraphsList& Sender)>;

// How a stream holds text: one byte per character (the byte form of Encoding.h), UTF-16
// little-endian code units, or UTF-8.
enum TTextForm { tfBytes, tfUtf16, tfUtf8 };

struct TLoadReport {
    bool StoppedAtNull = false;     // a zero character ended the text early
    std::int64_t NullPosition = -1;  // its position in the stream, where the stream was left
    bool Malformed = false;          // UTF-8 that was not well formed; each bad sequence became U+FFFD
    bool MixedBreaks = false;        // breaks of more than one kind, which a save writes as one
    bool OddByte = false;            // UTF-16 with a lone last byte, which was left out
};

struct TSaveReport {
    // Code units the form cannot hold: outside the byte form (written as '?'), unpaired
    // surrogates in UTF-8 (written as U+FFFD).
    std::int64_t Unwritable = 0;
};

// The whole text of a control: one record per paragraph. A position counts every paragraph
// end as two characters (CR LF), whatever the file's line break.
class TParagraphsList : public TDynArray2<ParInfo> {
public:
    static constexpr std::int16_t kParsPerBlock = 1820;

    TParagraphsList();
    ~TParagraphsList() override;

    ParInfo* ParPtr(std::int32_t i) { return ItemPtr(i); }
    const ParInfo* ParPtr(std::int32_t i) const { return ItemPtr(i); }
    void ReadPar(std::int32_t i, ParInfo& rec) const { rec = *ItemPtr(i); }
    void WritePar(std::int32_t i, const ParInfo& rec) { *ItemPtr(i) = rec; }

    // Widens the range of paragraphs touched since the last reformatting; called before any change.
    void ExtendMods(std::int32_t startpar, std::int32_t startline, std::int32_t stoppar);
    // Every paragraph must be laid out again.
    void MarkUnformatted();
    // The paragraphs waiting for layout and parsing, fUpdateStartPar..fUpdateStopPar. Empty, it
    // is always {Count, -1}, so that how far the pending layout has come reads the count.
    bool HasPending() const { return fUpdateStartPar <= fUpdateStopPar; }
    void ClearPending() {
        fUpdateStartPar = Count();
        fUpdateStopPar = -1;
    }
    // Widens the pending range to cover From..To; an empty one becomes From..To.
    void AddPending(std::int32_t From, std::int32_t To);
    // Paragraph ParNb is laid out: when it is the first pending one, the range starts after it.
    void PendingDone(std::int32_t ParNb);
    // Frees every paragraph and load buffer and leaves the list without paragraphs.
    void CleanUp();

    // Add the change to StartOffset, StartLine or both of every paragraph from FromPar on.
    void UpdateOffsets(std::int32_t FromPar, std::int32_t OffChange);
    void UpdateLines(std::int32_t FromPar, std::int32_t Change);
    void UpdateOffsetsLines(std::int32_t FromPar, std::int32_t OffChange, std::int32_t LineChange);

    // Replaces the text between Nav1 and Nav2 (Nav1 first, neither between a CR and its LF) by
    // t, which ends at its first zero and may be null; CR LF, LF CR, CR and LF each break a
    // paragraph. TrimSpaces drops the blanks that a break in t leaves at a line end; CheckFormat
    // appends format codes so the static style after the range stays. On return Nav1 stands at
    // the start and Nav2 at the end of the new text; other navigators are the caller's. Raises
    // "Text too long", changing nothing, when the text or a paragraph would not fit.
    void InsertBuf(const char16_t* t, TKestoNavigator& Nav1, TKestoNavigator& Nav2, bool TrimSpaces, bool CheckFormat,
                   std::int32_t& LengthChange, std::int32_t& LinesChange, bool& RemovedDyn);

    // Reads paragraphs from the stream's position to its end into an emptied list (CleanUp
    // first): in the given form (Ascii: the byte form, else UTF-16), paragraph ends
    // CR LF, LF CR, CR or LF, with LineBreak set to the kind of the last one. A zero character
    // becomes NullReplacement, or ends the text when that is 0 (the report says where).
    // Whatever happens (an error, OnProgress saying stop), the list is left consistent with at
    // least one paragraph.
    TLoadReport LoadFromStream(TStream& Stream, TTextForm Form, char16_t NullReplacement, bool DiscardTrailingSpaces,
                               TkpsLineBreak& LineBreak, const TListProgressEvent& OnProgress, std::int32_t Interval);
    TLoadReport LoadFromStream(TStream& Stream, bool Ascii, char16_t NullReplacement, bool DiscardTrailingSpaces,
                               TkpsLineBreak& LineBreak, const TListProgressEvent& OnProgress, std::int32_t Interval) {
        return LoadFromStream(Stream, Ascii ? tfBytes : tfUtf16, NullReplacement, DiscardTrailingSpaces, LineBreak, OnProgress,
                              Interval);
    }
    // Writes all paragraphs at the stream's position, separated by LineBreak. StripCodes (with
    // static formatting on) leaves stray code pairs out of what is written.
    TSaveReport SaveToStream(TStream& Stream, TTextForm Form, bool StripCodes, bool DiscardTrailingSpaces,
                             TkpsLineBreak LineBreak, const TListProgressEvent& OnProgress, std::int32_t Interval);
    TSaveReport SaveToStream(TStream& Stream, bool Ascii, bool StripCodes, bool DiscardTrailingSpaces,
                             TkpsLineBreak LineBreak, const TListProgressEvent& OnProgress, std::int32_t Interval) {
        return SaveToStream(Stream, Ascii ? tfBytes : tfUtf16, StripCodes, DiscardTrailingSpaces, LineBreak, OnProgress,
                            Interval);
    }

    // Edits that go through many paragraphs in order (column blocks) would shift all records
    // after each one: inside a batch the shift of the records from a moving index on is kept
    // pending, applied as the edits move forward and at the end, so the batch costs one pass.
    // Records past the last edit are exact only after SettleOffsets or EndOffsetBatch; the
    // navigators read them through StartOffsetOf and StartLineOf, which are always right.
    // Batches nest; the outermost end settles.
    void BeginOffsetBatch();
    void EndOffsetBatch();
    // Makes the records up to paragraph p exact.
    void SettleOffsets(std::int32_t p);
    // A paragraph's StartOffset and StartLine as they are, also inside a batch.
    std::int32_t StartOffsetOf(std::int32_t p) const {
        return ParPtr(p)->StartOffset + (fBatching && p >= fBatchFrom ? fBatchOffset : 0);
    }
    std::int32_t StartLineOf(std::int32_t p) const {
        return ParPtr(p)->StartLine + (fBatching && p >= fBatchFrom ? fBatchLines : 0);
    }

    // Folds (Collapse) or unfolds the level-Level block that starts at paragraph StartingParNb:
    // its other paragraphs are hidden or shown again (those inside a nested block that stays
    // folded stay hidden) and the start paragraph shows only its first line while folded.
    // Answers whether any paragraph was hidden or shown; false when no such block starts there.
    bool CollapseExpandBlock(std::int32_t StartingParNb, int Level, bool Collapse);
    // The same for each level from StartLevel to EndLevel of the blocks that contain ParNb.
    bool CollapseExpandPar(std::int32_t ParNb, int StartLevel, int EndLevel, bool Collapse);
    // Makes StartPar..StopPar a block one level deeper than StartPar's, unfolded; the range
    // takes StartPar's block state and ends at the last paragraph at the latest. Nothing for
    // fewer than two paragraphs or inside 31 blocks.
    void MakeCollapsibleBlock(std::int32_t StartPar, std::int32_t StopPar);
    // Removes the innermost block that contains ParNumber, with the blocks nested in it, each
    // unfolded first.
    void RemoveCollapsibleBlock(std::int32_t ParNumber);
    // Whether a folded dynamic section spans paragraph ParNb (opens before it and goes on into it).
    bool InFoldedSection(std::int32_t ParNb) const;
    // Moves the visible lines from FromPar on by Change, in the totals too.
    void ShiftVisibleLines(std::int32_t FromPar, std::int32_t Change);

    // What the records of one block of the array (kParsPerBlock paragraphs) add up to, so that
    // walks over the whole text can step a block at a time. Every change of a paragraph's lines
    // or fold state, and every move of records, keeps the totals exact.
    struct TBlockTotals {
        std::int32_t HiddenLines = 0;  // ParHiddenLines of the block's paragraphs
    };
    TBlockTotals BlockTotals(std::int32_t Block) const;
    // Paragraph ParNb gained Change hidden lines (lost them when negative).
    void AddHiddenLines(std::int32_t ParNb, std::int32_t Change);
    // Moves the records from From to the last one by Change places, the array growing or
    // shrinking with them; the caller fills the places between.
    void MoveRecords(std::int32_t From, std::int32_t Change);
    // True line numbers count the lines that folds hide: the first true line of paragraph ParNb,
    // and the paragraph that holds true line Line (0 .. fTrueLineCount - 1) with its first line.
    // Each costs a walk over the block totals and through one block.
    std::int32_t TrueStartLine(std::int32_t ParNb) const;
    std::int32_t ParOfTrueLine(std::int32_t Line, std::int32_t& FirstLine) const;

    // Raises "Text too long" unless the text can grow by lengthChange and stay below 2^31.
    void CheckLengthChange(std::int64_t lengthChange) const;

    std::vector<TBufferRecord> fBufferList;
    bool fStaticFormat = false;
    bool fModified = false;
    std::int32_t fTextLen = 0;
    std::int32_t fTrueLineCount = 0;
    std::int32_t fVisibleLineCount = 0;
    std::int32_t fModStartLine = 0;
    std::int32_t fModStartPar = 0;
    std::int32_t fModStopPar = 0;
    std::int32_t fModLinesOffset = 0;
    std::int32_t fLastStartStopParsed = -1;
    std::int32_t fUpdateStartPar = 0;
    std::int32_t fUpdateStopPar = -1;
    // Set by an edit inside one laid-out paragraph: its line table was patched, and the line
    // ends from fKeptBreaksFrom on are the old breaks moved with the text, so a re-layout may
    // stop once its breaks meet one of them.
    bool fNoCompleteFormat = false;
    std::int32_t fKeptBreaksFrom = 0;
    std::int64_t fLoadPosition = 0;  // stream position reached by loading
    std::int32_t fSavePosition = 0;  // paragraph reached by saving

private:
    struct TInsertion;  // an InsertBuf measured, ready to change the store
    // InsertBuf's two ways of changing the store: the text of one paragraph changed where it
    // stands, or the paragraphs of the range replaced by new ones.
    void InsertInPlace(TInsertion& Edit);
    void SpliceInsertion(TInsertion& Edit);
    // The last paragraph of the level-Level block that starts at StartPar.
    std::int32_t BlockEnd(std::int32_t StartPar, int Level) const;
    // A hidden paragraph that a block folded around it or a folded section hides.
    bool StaysHidden(std::int32_t ParNb) const;
    void ShiftRange(std::int32_t From, std::int32_t To, std::int32_t OffChange, std::int32_t LineChange);
    // The records after AfterPar moved by Change places (paragraphs added or removed).
    void ParagraphsMoved(std::int32_t AfterPar, std::int32_t Change);
    // The records from From to the end, still in their old places, are about to move by Change:
    // the hidden lines of those that change blocks go with them.
    void MoveHiddenLines(std::int32_t From, std::int32_t Change);

    std::vector<TBlockTotals> fBlockTotals;  // blocks past its end add up to nothing

    int fBatchDepth = 0;
    bool fBatching = false;
    std::int32_t fBatchFrom = 0;  // records from here on lack the pending shift
    std::int32_t fBatchOffset = 0, fBatchLines = 0;
};

}  // namespace kesto
