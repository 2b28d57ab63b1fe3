#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/Encoding.h"
#include "platform/TickCount.h"
#include "platform/Utf16.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCodes.h"

namespace kesto {

namespace {

constexpr std::int64_t kLoadChunk = 65500;
constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

// Bytes to code units in the byte form; eight ASCII bytes, most of any text, a step.
void WidenBytes(const std::uint8_t* in, std::size_t n, char16_t* out) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + k, 8);
        if ((word & 0x8080808080808080ull) == 0) {
            for (std::size_t j = 0; j < 8; ++j) out[k + j] = in[k + j];
        } else {
            for (std::size_t j = 0; j < 8; ++j) out[k + j] = ByteFormUnit(in[k + j]);
        }
    }
    for (; k < n; ++k) out[k] = ByteFormUnit(in[k]);
}

bool TickReached(std::uint32_t deadline) { return static_cast<std::int32_t>(GetTickCount() - deadline) >= 0; }

// Reads load text chunk by chunk in one of the text forms.
class TCharReader {
public:
    TCharReader(TStream& stream, TTextForm form)
        : fStream(stream), fForm(form), fWidth(form == tfUtf16 ? 2 : 1), fStart(stream.Position()),
          fStreamLeft((stream.Size() - fStart) / fWidth) {}

    // Characters still to come; for UTF-8 a bound (never more code units than bytes).
    std::int64_t Remaining() const { return fStreamLeft + static_cast<std::int64_t>(fBytes.size() - fUsed); }
    std::int64_t ReadSoFar() const { return fRead; }
    bool Malformed() const { return !fDecoder.Valid(); }
    // A UTF-16 stream of an odd number of bytes: its last byte is no character.
    bool OddByte() const { return fForm == tfUtf16 && (fStream.Size() - fStart) % 2 != 0; }

    // Reads up to room characters into out and answers how many; 0 only when the next
    // character needs more room (a UTF-16 surrogate pair) or nothing is left.
    std::int64_t ReadInto(char16_t* out, std::int64_t room) {
        std::int64_t got = 0;
        switch (fForm) {
            case tfUtf16:
                got = std::min(room, fStreamLeft);
                if (std::endian::native == std::endian::little) {
                    fStream.ReadBuffer(out, got * 2);
                } else {
                    Fill(got * 2);
                    for (std::int64_t k = 0; k < got; ++k) out[k] = static_cast<char16_t>(fBytes[2 * k] | fBytes[2 * k + 1] << 8);
                    fUsed = fBytes.size();
                }
                fStreamLeft -= got;
                break;
            case tfBytes:
                got = std::min(room, fStreamLeft);
                Fill(got);
                WidenBytes(fBytes.data(), fBytes.size(), out);
                fUsed = fBytes.size();
                fStreamLeft -= got;
                break;
            case tfUtf8:
                for (;;) {
                    const bool final = fStreamLeft == 0;
                    const auto step = fDecoder.Decode(fBytes.data() + fUsed, fBytes.size() - fUsed, out, static_cast<std::size_t>(room), final);
                    fUsed += step.Consumed;
                    got = static_cast<std::int64_t>(step.Written);
                    if (got > 0 || final || room < 2) break;
                    Refill();  // a sequence was cut at the end of the bytes read so far
                }
                if (fUsed == fBytes.size() && fStreamLeft > 0) Refill();
                break;
        }
        fRead += got;
        return got;
    }

    // The stream position of the zero character at character index `index` (the first zero).
    std::int64_t ZeroPosition(std::int64_t index) const { return fForm == tfUtf8 ? fFirstZeroByte : fStart + index * fWidth; }

private:
    void Fill(std::int64_t bytes) {
        fBytes.resize(static_cast<std::size_t>(bytes));
        fStream.ReadBuffer(fBytes.data(), bytes);
        fUsed = 0;
    }
    // Keeps the bytes not yet decoded and reads the next piece after them.
    void Refill() {
        fBytes.erase(fBytes.begin(), fBytes.begin() + static_cast<std::ptrdiff_t>(fUsed));
        fUsed = 0;
        const std::int64_t n = std::min<std::int64_t>(fStreamLeft, 1 << 16);
        const std::size_t at = fBytes.size();
        fBytes.resize(at + static_cast<std::size_t>(n));
        const std::int64_t position = fStream.Position();
        fStream.ReadBuffer(fBytes.data() + at, n);
        fStreamLeft -= n;
        if (fFirstZeroByte < 0) {
            const auto* zero = static_cast<const std::uint8_t*>(std::memchr(fBytes.data() + at, 0, static_cast<std::size_t>(n)));
            if (zero != nullptr) fFirstZeroByte = position + (zero - (fBytes.data() + at));
        }
    }

    TStream& fStream;
    const TTextForm fForm;
    const int fWidth;
    const std::int64_t fStart;
    std::int64_t fStreamLeft;  // characters (bytes for UTF-8) not read from the stream yet
    std::int64_t fRead = 0;
    std::vector<std::uint8_t> fBytes;  // bytes read and not yet turned into characters, from fUsed on
    std::size_t fUsed = 0;
    TUtf8Decoder fDecoder;
    std::int64_t fFirstZeroByte = -1;
};

// Collects written bytes and hands them to the stream in large pieces.
class TByteWriter {
public:
    TByteWriter(TStream& stream, TTextForm form) : fStream(stream), fForm(form) { fBytes.reserve(kFlushAt + 4 * 16384); }

    void Write(const char16_t* text, std::size_t n, std::int64_t& unwritable) {
        while (n > 0) {
            std::size_t piece = std::min<std::size_t>(n, 16384);
            if (piece < n && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) ++piece;  // keep a pair together
            const std::size_t at = fBytes.size();
            switch (fForm) {
                case tfBytes:
                    fBytes.resize(at + piece);
                    for (std::size_t k = 0; k < piece; ++k) {
                        const char16_t c = text[k];
                        const int b = c < 0x80 ? c : ByteFormByte(c);
                        if (b < 0) ++unwritable;
                        fBytes[at + k] = b < 0 ? std::uint8_t{'?'} : static_cast<std::uint8_t>(b);
                    }
                    break;
                case tfUtf16:
                    fBytes.resize(at + 2 * piece);
                    for (std::size_t k = 0; k < piece; ++k) {
                        fBytes[at + 2 * k] = static_cast<std::uint8_t>(text[k]);
                        fBytes[at + 2 * k + 1] = static_cast<std::uint8_t>(text[k] >> 8);
                    }
                    break;
                case tfUtf8: {
                    fBytes.resize(at + 3 * piece);
                    char* start = reinterpret_cast<char*>(fBytes.data() + at);
                    const char* end = PutUtf8(std::u16string_view(text, piece), start, unwritable);
                    fBytes.resize(at + static_cast<std::size_t>(end - start));
                    break;
                }
            }
            text += piece;
            n -= piece;
            if (fBytes.size() >= kFlushAt) Flush();
        }
    }
    void Flush() {
        fStream.WriteBuffer(fBytes.data(), static_cast<std::int64_t>(fBytes.size()));
        fBytes.clear();
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;
    TStream& fStream;
    const TTextForm fForm;
    std::vector<std::uint8_t> fBytes;
};

}  // namespace

TLoadReport TParagraphsList::LoadFromStream(TStream& Stream, TTextForm Form, char16_t NullReplacement,
                                            bool DiscardTrailingSpaces, TkpsLineBreak& LineBreak,
                                            const TListProgressEvent& OnProgress, std::int32_t Interval) {
    TLoadReport report;
    TCharReader reader(Stream, Form);

    char16_t* buf = nullptr;
    std::int64_t cap = 0;     // characters the current buffer holds, not counting the terminator slot
    std::int64_t filled = 0;  // characters read into it
    std::int64_t ps = 0;      // where the unfinished paragraph starts
    std::int64_t i = 0;       // next character to look at
    std::int32_t firstInBuffer = Count();
    char16_t pending = 0;  // the first half of a break just seen, which a different second half completes
    unsigned breakKinds = 0;  // the kinds of the breaks before the last one, one bit each
    int lastKind = -1;        // the last break's kind, which its second half may still change
    TFontStyles style;     // running static style
    TFontStyles parStyle;  // style at the start of the unfinished paragraph
    bool breakCounted = false;  // the last paragraph added was counted with its break
    bool finished = false;      // the last paragraph is being or has been added
    bool stopped = false;       // OnProgress said stop
    std::uint32_t deadline = GetTickCount() + static_cast<std::uint32_t>(Interval);

    const auto newBuffer = [&](std::int64_t capacity) {
        fBufferList.push_back({std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(capacity) + 1)});
        return fBufferList.back().Buf.get();
    };

    const auto finishPar = [&](std::int64_t end, bool last) {
        std::int64_t length = end - ps;
        if (DiscardTrailingSpaces)
            while (length > 0 && IsBlank(buf[ps + length - 1])) --length;
        if (std::int64_t{fTextLen} + length + (last ? 0 : 2) > kMaxTextLength) RaiseTextTooLong();
        buf[ps + length] = 0;
        ParInfo rec{};
        rec.ParText = buf + ps;
        const auto n = static_cast<std::int32_t>(length);
        ParSetLength(&rec, n);
        LineInfo line = CompactFirstLine(n, 0);
        line.StartAttrib = parStyle;
        ParSetFirstLine(&rec, line);
        rec.StartOffset = fTextLen;
        rec.StartLine = Count();
        Add(rec);
        fTextLen += n + (last ? 0 : 2);
        breakCounted = !last;
        parStyle = style;
        ps = end + 1;
        if (OnProgress && !stopped && Count() % 16 == 0 && TickReached(deadline)) {
            fLoadPosition = Stream.Position();
            deadline = GetTickCount() + static_cast<std::uint32_t>(Interval);
            stopped = !OnProgress(*this);
        }
    };

    // A full buffer: the unfinished paragraph moves on to a new one. A buffer left well under
    // full is trimmed to size; one that held only part of a long paragraph is dropped.
    const auto changeBuffer = [&]() {
        const std::int64_t unfinished = filled - ps;
        const std::int64_t more = std::min(kLoadChunk, reader.Remaining());
        // A paragraph longer than a buffer grows geometrically, not by a chunk at a time.
        const std::int64_t grow = ps == 0 ? std::max(more, std::min(unfinished, reader.Remaining())) : more;
        char16_t* next = newBuffer(unfinished + grow);
        std::copy(buf + ps, buf + filled, next);
        const std::size_t oldIndex = fBufferList.size() - 2;
        if (ps == 0) {
            fBufferList.erase(fBufferList.begin() + static_cast<std::ptrdiff_t>(oldIndex));
        } else if (ps < cap - cap / 8) {
            auto trimmed = std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(ps) + 1);
            std::copy(buf, buf + ps, trimmed.get());
            trimmed[static_cast<std::size_t>(ps)] = 0;
            for (std::int32_t p = firstInBuffer; p < Count(); ++p) {
                ParInfo* par = ParPtr(p);
                par->ParText = trimmed.get() + (par->ParText - buf);
            }
            fBufferList[oldIndex].Buf = std::move(trimmed);
        }
        buf = next;
        cap = unfinished + grow;
        filled = unfinished;
        i = unfinished;
        ps = 0;
        firstInBuffer = Count();
    };

    const auto afterLoad = [&]() {
        if (Count() == 0) {
            ParInfo empty{};
            empty.ParState = {kppOwnTextBuffer};
            Add(empty);
        }
        fModified = false;
        fModStartPar = 0;
        fModStartLine = 0;
        fModStopPar = Count() - 1;
        fModLinesOffset = 0;
        fLastStartStopParsed = -1;
        fUpdateStartPar = 0;
        fUpdateStopPar = Count() - 1;
        fTrueLineCount = fVisibleLineCount = Count();
    };

    try {
        cap = std::min(kLoadChunk, reader.Remaining());
        buf = newBuffer(cap);
        bool stalled = false;  // the next character did not fit the buffer's last place
        for (;;) {
            if (i == filled) {
                if (reader.Remaining() == 0) break;
                if (filled == cap || stalled) changeBuffer();
                const std::int64_t got = reader.ReadInto(buf + filled, std::min(cap - filled, reader.Remaining()));
                stalled = got == 0;
                filled += got;
                if (stalled && reader.Remaining() == 0) break;
                continue;
            }
            // Most characters are plain text.
            while (i < filled && buf[i] > 25) ++i;
            if (i == filled) continue;
            const char16_t c = buf[i];
            if (c == kCR || c == kLF) {
                if (pending != 0 && c != pending && i == ps) {
                    buf[i] = 0;  // the second half of a two-character break
                    ps = ++i;
                    LineBreak = c == kLF ? psbCRLF : psbLFCR;
                    lastKind = LineBreak;
                    pending = 0;
                    continue;
                }
                LineBreak = c == kLF ? psbLF : psbCR;
                if (lastKind >= 0) breakKinds |= 1u << lastKind;
                lastKind = LineBreak;
                pending = c;
                finishPar(i++, false);
                if (stopped) break;
                continue;
            }
            pending = 0;
            if (c == 0) {
                if (NullReplacement == 0) {
                    report.StoppedAtNull = true;
                    report.NullPosition = reader.ZeroPosition(reader.ReadSoFar() - (filled - i));
                    break;
                }
                buf[i] = NullReplacement;
            } else if (fStaticFormat) {
                ToggleStyleCode(style, c);
            }
            ++i;
        }
        finished = true;
        finishPar(i, true);
        report.Malformed = reader.Malformed();
        report.OddByte = reader.OddByte();
        if (lastKind >= 0) breakKinds |= 1u << lastKind;
        report.MixedBreaks = std::popcount(breakKinds) > 1;
        if (report.StoppedAtNull) Stream.SetPosition(report.NullPosition);
    } catch (...) {
        // Keep what was read: the unfinished paragraph ends the text if it still fits.
        if (buf != nullptr && !finished) {
            finished = true;
            try {
                finishPar(std::min(i, filled), true);
            } catch (...) {
            }
        }
        if (breakCounted) fTextLen -= 2;  // the text ends without a break after its last paragraph
        afterLoad();
        throw;
    }
    afterLoad();
    return report;
}

TSaveReport TParagraphsList::SaveToStream(TStream& Stream, TTextForm Form, bool StripCodes, bool DiscardTrailingSpaces,
                                          TkpsLineBreak LineBreak, const TListProgressEvent& OnProgress,
                                          std::int32_t Interval) {
    TSaveReport report;
    std::uint32_t lastReport = GetTickCount();
    static constexpr char16_t kBreaks[4][2] = {{kCR, kLF}, {kLF, kCR}, {kCR, 0}, {kLF, 0}};
    const char16_t* lineBreak = kBreaks[LineBreak];
    const std::size_t breakLength = LineBreak == psbCRLF || LineBreak == psbLFCR ? 2 : 1;

    TByteWriter writer(Stream, Form);
    std::u16string copy;
    const std::int32_t count = Count();
    for (std::int32_t p = 0; p < count; ++p) {
        const ParInfo* par = ParPtr(p);
        const char16_t* text = par->ParText;
        std::size_t length = static_cast<std::size_t>(ParGetLength(par));
        if (StripCodes && fStaticFormat && length > 0) {
            copy.assign(text, length);
            RemoveStrayPairs(copy);
            text = copy.data();
            length = copy.size();
        }
        if (DiscardTrailingSpaces)
            while (length > 0 && IsBlank(text[length - 1])) --length;
        writer.Write(text, length, report.Unwritable);
        if (p + 1 < count) writer.Write(lineBreak, breakLength, report.Unwritable);
        if (OnProgress && GetTickCount() - lastReport > static_cast<std::uint32_t>(Interval)) {
            writer.Flush();
            fSavePosition = p;
            if (!OnProgress(*this)) return report;
            lastReport = GetTickCount();
        }
    }
    writer.Flush();
    fSavePosition = count;
    if (OnProgress) OnProgress(*this);
    return report;
}

}  // namespace kesto
