/*
 * Presents a control's text as string lists, by paragraph or by display line, and moves it to and
 * from streams, files and stored properties. The text itself stays in Memo; changes to single
 * items go through its selection and so move the caret. Loading settles the encoding first, then
 * hands Memo the stream directly or decodes it in memory, and saving runs the same choice
 * backwards. What loading finds is kept in Memo.Encoding and WriteBOM, which a later save without
 * an explicit encoding follows.
 */
#include "control/KestopadStrings.h"

#include <vector>

#include "control/Kestopad.h"

namespace kesto {

namespace {

// Reads from the current position, not from the start, and leaves the stream at its end. A
// position past the end gives no bytes.
std::vector<std::uint8_t> ReadRest(TStream& Stream) {
    const std::int64_t left = Stream.Size() - Stream.Position();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(left, 0)));
    if (!bytes.empty()) Stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

}  // namespace

// ---- Common behaviour.

void TKestopadStrings::Assign(const TStrings& Source) {
    TMemoryStream stream;
    if (const auto* view = dynamic_cast<const TKestopadStrings*>(&Source)) {
        // Two views of one control share the same text, so there is nothing to copy.
        if (&view->Memo == &Memo) return;
        if (!view->Memo.SaveText(stream, tfUtf16, true)) return;
    } else {
        for (int i = 0; i < Source.Count(); ++i) {
            const std::u16string line = Source.Get(i) + u"\r\n";
            stream.WriteBuffer(line.data(), static_cast<std::int64_t>(line.size() * 2));
        }
    }
    // Writing left the position at the end, where the load would find nothing.
    stream.SetPosition(0);
    Memo.LoadText(stream, tfUtf16, true);
}

std::u16string TKestopadStrings::GetText() const { return Memo.GetTextPart(0, Memo.CharCount()); }

void TKestopadStrings::SetText(const std::u16string& Value) { Memo.SetTextBuf(Value.c_str()); }

void TKestopadStrings::Clear() { Memo.Clear(); }

void TKestopadStrings::SetUpdateState(bool Updating) {
    if (Updating)
        Memo.BeginUpdate();
    else
        Memo.EndUpdate();
}

// A byte order mark in the data wins over the encoding the caller names, and that wins over a
// choice made from the content. The stream must allow seeking, since its first bytes are read and
// then read again.
void TKestopadStrings::LoadFromStream(TStream& Stream, std::optional<TEncoding> Encoding) {
    const std::int64_t start = Stream.Position();
    std::uint8_t head[16];
    const std::int64_t got = Stream.Read(head, sizeof head);
    Stream.SetPosition(start);
    std::optional<TDetectedEncoding> found = DetectPreamble(std::span<const std::uint8_t>(head, static_cast<std::size_t>(got)));
    std::vector<std::uint8_t> whole;  // read only when the bytes must be looked at first
    if (!found && Encoding) found = TDetectedEncoding{*Encoding, 0};
    if (!found) {
        whole = ReadRest(Stream);
        found = ChooseEncoding(whole);
    }
    Memo.Encoding = found->Encoding;
    // A later save writes a mark if the loaded text had one.
    WriteBOM = found->PreambleLength > 0;

    TPointerStream held(whole.data(), static_cast<std::int64_t>(whole.size()));
    // Bytes already taken out for the choice are read from memory, where they begin at 0;
    // otherwise the stream itself is used from its old position. With a 3-byte mark and a start of
    // 100, loading begins at 103. The vector must outlive held, which reads from its memory.
    TStream& source = whole.empty() ? Stream : held;
    source.SetPosition((whole.empty() ? start : 0) + static_cast<std::int64_t>(found->PreambleLength));
    switch (found->Encoding.Kind()) {
        case enUnicode: Memo.LoadText(source, tfUtf16, false); return;
        case enUTF8: Memo.LoadText(source, tfUtf8, false); return;
        case enANSI:
        case enASCII: Memo.LoadText(source, tfBytes, false); return;
        default: {
            // Other forms are decoded in memory first.
            bool valid = true;
            const std::vector<std::uint8_t> bytes = ReadRest(source);
            const std::u16string text = found->Encoding.Decode(bytes, &valid);
            TPointerStream units(text.data(), static_cast<std::int64_t>(text.size() * 2));
            // After a failed load Memo is not touched again; the faults found while decoding are
            // noted after a successful one.
            if (!Memo.LoadText(units, tfUtf16, false)) return;
            // The only fault of UTF-16 is a lone last byte.
            if (found->Encoding.Kind() == enBigEndianUnicode)
                Memo.fLastLoad.OddByte = bytes.size() % 2 != 0;
            else
                Memo.fLastLoad.Malformed = !valid;
        }
    }
}

void TKestopadStrings::LoadFromFile(const std::string& FileName, std::optional<TEncoding> Encoding) {
    TFileStream file(FileName, fmOpenRead);
    LoadFromStream(file, Encoding);
}

// Writes at the stream's current position, the mark first if WriteBOM is set and the encoding has
// one.
void TKestopadStrings::SaveToStream(TStream& Stream, TEncoding Encoding) {
    if (WriteBOM) {
        const std::vector<std::uint8_t> mark = Encoding.Preamble();
        if (!mark.empty()) Stream.WriteBuffer(mark.data(), static_cast<std::int64_t>(mark.size()));
    }
    bool survived = true;  // a handler may destroy the control, and this view with it
    switch (Encoding.Kind()) {
        case enUnicode: survived = Memo.SaveText(Stream, tfUtf16, false); break;
        case enUTF8: survived = Memo.SaveText(Stream, tfUtf8, false); break;
        case enANSI:
        case enASCII: survived = Memo.SaveText(Stream, tfBytes, false); break;
        default: {
            // Memo writes UTF-16 into memory, and that is then encoded as a whole. The view
            // borrows the memory of units, so units must stay alive until Encode is done.
            TMemoryStream units;
            if (!Memo.SaveText(units, tfUtf16, false)) return;
            const std::u16string_view text(reinterpret_cast<const char16_t*>(units.Memory()),
                                           static_cast<std::size_t>(units.Size() / 2));
            const std::vector<std::uint8_t> bytes = Encoding.Encode(text);
            if (!bytes.empty()) Stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        }
    }
    // The encoding becomes the control's own after the text has been written. If the control is
    // gone, neither Memo nor this view may be touched.
    if (survived) Memo.Encoding = Encoding;
}

void TKestopadStrings::SaveToStream(TStream& Stream) { SaveToStream(Stream, Memo.Encoding); }

void TKestopadStrings::SaveToFile(const std::string& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(file);
}

bool TKestopadStrings::HasStoredText() const { return Memo.CharCount() > 0; }

// Writes one string per paragraph, an empty last one included, unlike TKestoParaStrings::Count, so
// ReadStrings can restore the same number of paragraphs.
void TKestopadStrings::WriteStrings(TValueWriter& Writer) const {
    Writer.WriteListBegin();
    for (std::int32_t p = 0; p < Memo.ParagraphCount(); ++p) Writer.WriteString(Memo.GetParText(p));
    Writer.WriteListEnd();
}

void TKestopadStrings::ReadStrings(TValueReader& Reader) {
    BeginUpdate();
    try {
        Memo.Clear();
        Reader.ReadListBegin();
        // The first string fills the paragraph that an emptied text still has; for the others the
        // index equals the count, which makes SetParText add one paragraph. Three strings go to 0,
        // 1 and 2.
        for (bool first = true; !Reader.EndOfList(); first = false)
            Memo.SetParText(first ? 0 : Memo.ParagraphCount(), Reader.ReadString());
        Reader.ReadListEnd();
    } catch (...) {
        // The update must be closed on failure too, or the control would stay locked.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- Paragraphs.

int TKestoParaStrings::Count() const {
    const std::int32_t count = Memo.ParagraphCount();
    // An empty last paragraph is just the end of the final break: "a\r\nb\r\n" has three
    // paragraphs but counts as 2 items, and an empty text as 0.
    return ParGetLength(Memo.IParList().ParPtr(count - 1)) > 0 ? count : count - 1;
}

std::u16string TKestoParaStrings::Get(int Index) const { return Memo.GetParText(Index); }

// Each change through a view ends with the caret in view, as every edit does.

void TKestoParaStrings::Put(int Index, const std::u16string& S) {
    // An index past the end is allowed and lengthens the text, while a negative one is an error.
    Memo.SetParText(Index, S);
    Memo.ScrollInView();
}

// Returns the index of the new item. For "a" without a break the string becomes paragraph 1; for
// "a\r\n" it goes into the empty paragraph 1, so both return 1.
int TKestoParaStrings::Add(const std::u16string& S) {
    const std::int32_t last = Memo.ParagraphCount() - 1;
    const bool filled = ParGetLength(Memo.IParList().ParPtr(last)) > 0;
    // Into the empty last paragraph, a new empty one after it keeps the text ending in a break.
    if (filled)
        Memo.SetParText(last + 1, S);
    else
        Memo.SetParText(last, S + u"\r\n");
    Memo.ScrollInView();
    return filled ? last + 1 : last;
}

void TKestoParaStrings::Delete(int Index) {
    if (Index < 0 || Index >= Memo.ParagraphCount()) RaiseListIndexError();
    Memo.SetSelStart(Memo.SelStart());
    Memo.SetSelPar(Index);
    const std::int32_t length = ParGetLength(Memo.IParList().ParPtr(Index));
    // A break counts as 2 characters and goes with its paragraph. The last paragraph has none
    // after it, so it is emptied but remains.
    Memo.SetSelLength(Index < Memo.ParagraphCount() - 1 ? length + 2 : length);
    Memo.ClearSelection();
    Memo.ScrollInView();
}

// Inside the text the string and a break go in front of the paragraph. Any index past the end
// appends, with the break first so that the string starts a paragraph of its own.
void TKestoParaStrings::Insert(int Index, const std::u16string& S) {
    if (Index < 0) RaiseListIndexError();
    Memo.SetSelStart(Memo.SelStart());
    if (Index < Memo.ParagraphCount()) {
        Memo.SetSelPar(Index);
        Memo.SetSelText(S + u"\r\n");
    } else {
        Memo.SetSelStart(Memo.CharCount());
        Memo.SetSelText(u"\r\n" + S);
    }
    Memo.ScrollInView();
}

// ---- Display lines.

int TKestoLinesStrings::Count() const {
    const TParagraphsList& list = Memo.IParList();
    const ParInfo* last = list.ParPtr(list.Count() - 1);
    TLinesList view(const_cast<ParInfo*>(last));
    const LineInfo line = view.Get(view.Count() - 1);
    // An empty last line is not counted, as with paragraphs, though Put and Insert still accept
    // its index.
    return line.Start == line.Stop ? Memo.LineCount() - 1 : Memo.LineCount();
}

std::u16string TKestoLinesStrings::Get(int Index) const { return Memo.GetLineText(Index); }

// An index outside the text is ignored. The characters of the line are replaced, while the break
// that may follow it stays.
void TKestoLinesStrings::Put(int Index, const std::u16string& S) {
    if (Index < 0 || Index >= Memo.LineCount()) return;
    const std::int32_t length = static_cast<std::int32_t>(Memo.GetLineText(Index).size());
    Memo.SetSelStart(Memo.SelStart());
    Memo.SetSelLine(Index);
    Memo.SetSelLength(length);
    Memo.SetSelText(S);
    Memo.ScrollInView();
}

int TKestoLinesStrings::Add(const std::u16string& S) {
    Memo.SetSelStart(Memo.SelStart());
    const int paragraph = Memo.Paragraphs().Add(S);
    Memo.SetSelStart(Memo.CharCount());
    Memo.ScrollInView();
    TKestoNavigator first(&Memo);
    first.SetParNumber(paragraph);
    // One string may wrap into several display lines; the result is the number of the first,
    // counted with folded lines included.
    return Memo.TrueLineOf(first);
}

void TKestoLinesStrings::Delete(int Index) {
    // Tested against Count, not LineCount, so an empty last line cannot be deleted.
    if (Index < 0 || Index >= Count()) return;
    const std::int32_t length = static_cast<std::int32_t>(Memo.GetLineText(Index).size());
    Memo.SetSelStart(Memo.SelStart());
    Memo.SetSelLine(Index);
    Memo.SetSelLength(length);
    // The line that ends its paragraph takes the break with it.
    const std::int32_t end = Memo.SelStart() + length;
    const ParInfo* par = Memo.IParList().ParPtr(Memo.SelPar());
    // In a paragraph at 10 with 7 characters, a line from 14 to 17 reaches the end, so its length
    // 3 becomes 5. A wrapped line before it loses just its own characters. In the last paragraph
    // SetSelLength clamps the extra 2 away.
    if (end == par->StartOffset + ParGetLength(par)) Memo.SetSelLength(length + 2);
    Memo.ClearSelection();
    Memo.ScrollInView();
}

// The index just after the last line appends a new paragraph. In front of a wrapped line, the
// added break splits the paragraph at that point.
void TKestoLinesStrings::Insert(int Index, const std::u16string& S) {
    if (Index < 0 || Index > Memo.LineCount()) return;
    Memo.SetSelStart(Memo.SelStart());
    if (Index < Memo.LineCount()) {
        Memo.SetSelLine(Index);
        Memo.SetSelText(S + u"\r\n");
    } else {
        Memo.SetSelStart(Memo.CharCount());
        Memo.SetSelText(u"\r\n" + S);
    }
    Memo.ScrollInView();
}

}  // namespace kesto
