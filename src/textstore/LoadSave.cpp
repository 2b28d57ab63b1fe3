#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/TickCount.h"
#include "textstore/CharClass.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCodes.h"

namespace kesto {

namespace {

constexpr std::int64_t kLoadChunk = 65500;
constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

bool IsBlank(char16_t c) {
    const std::uint8_t a = CharToAnsi(c);
    return a == 9 || a == 32;
}

bool TickReached(std::uint32_t deadline) { return static_cast<std::int32_t>(GetTickCount() - deadline) >= 0; }

// Reads load text chunk by chunk, one byte or one little-endian UTF-16 unit per character.
class TCharReader {
public:
    TCharReader(TStream& stream, bool ascii)
        : fStream(stream), fWidth(ascii ? 1 : 2), fStart(stream.Position()), fAvailable((stream.Size() - fStart) / fWidth) {}

    std::int64_t Available() const { return fAvailable; }
    std::int64_t Remaining() const { return fAvailable - fRead; }
    std::int64_t Read() const { return fRead; }
    std::int64_t StreamPosition(std::int64_t charIndex) const { return fStart + charIndex * fWidth; }

    // Reads n characters into out.
    void ReadInto(char16_t* out, std::int64_t n) {
        if (fWidth == 2 && std::endian::native == std::endian::little) {
            fStream.ReadBuffer(out, n * 2);
        } else {
            fBytes.resize(static_cast<std::size_t>(n * fWidth));
            fStream.ReadBuffer(fBytes.data(), n * fWidth);
            if (fWidth == 1)
                std::copy(fBytes.begin(), fBytes.end(), out);
            else
                for (std::int64_t k = 0; k < n; ++k) out[k] = static_cast<char16_t>(fBytes[2 * k] | fBytes[2 * k + 1] << 8);
        }
        fRead += n;
    }

private:
    TStream& fStream;
    const int fWidth;
    const std::int64_t fStart;
    const std::int64_t fAvailable;
    std::int64_t fRead = 0;
    std::vector<std::uint8_t> fBytes;
};

// Collects written bytes and hands them to the stream in large pieces.
class TByteWriter {
public:
    TByteWriter(TStream& stream, bool ascii) : fStream(stream), fAscii(ascii) { fBytes.reserve(kFlushAt + 1024); }

    void Write(const char16_t* text, std::size_t n, std::int64_t& unwritable) {
        while (n > 0) {
            const std::size_t piece = std::min<std::size_t>(n, 16384);
            const std::size_t at = fBytes.size();
            if (fAscii) {
                fBytes.resize(at + piece);
                for (std::size_t k = 0; k < piece; ++k) {
                    const char16_t c = text[k];
                    if (c > 0xFF) ++unwritable;
                    fBytes[at + k] = c > 0xFF ? std::uint8_t{'?'} : static_cast<std::uint8_t>(c);
                }
            } else {
                fBytes.resize(at + 2 * piece);
                for (std::size_t k = 0; k < piece; ++k) {
                    fBytes[at + 2 * k] = static_cast<std::uint8_t>(text[k]);
                    fBytes[at + 2 * k + 1] = static_cast<std::uint8_t>(text[k] >> 8);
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
    const bool fAscii;
    std::vector<std::uint8_t> fBytes;
};

}  // namespace

TLoadReport TParagraphsList::LoadFromStream(TStream& Stream, bool Ascii, char16_t NullReplacement,
                                            bool DiscardTrailingSpaces, TkpsLineBreak& LineBreak,
                                            const TListProgressEvent& OnProgress, std::int32_t Interval) {
    TLoadReport report;
    TCharReader reader(Stream, Ascii);

    char16_t* buf = nullptr;
    std::int64_t cap = 0;     // characters the current buffer holds, not counting the terminator slot
    std::int64_t filled = 0;  // characters read into it
    std::int64_t ps = 0;      // where the unfinished paragraph starts
    std::int64_t i = 0;       // next character to look at
    std::int32_t firstInBuffer = Count();
    char16_t pending = 0;  // the first half of a break just seen, which a different second half completes
    TFontStyles style;     // running static style
    TFontStyles parStyle;  // style at the start of the unfinished paragraph
    bool breakCounted = false;  // the last paragraph added was counted with its break
    bool finished = false;      // the last paragraph is being or has been added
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
        if (OnProgress && Count() % 16 == 0 && TickReached(deadline)) {
            fLoadPosition = Stream.Position();
            deadline = GetTickCount() + static_cast<std::uint32_t>(Interval);
            OnProgress(*this);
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
        cap = std::min(kLoadChunk, reader.Available());
        buf = newBuffer(cap);
        for (;;) {
            if (i == filled) {
                if (reader.Remaining() == 0) break;
                if (filled == cap) changeBuffer();
                const std::int64_t n = std::min(cap - filled, reader.Remaining());
                reader.ReadInto(buf + filled, n);
                filled += n;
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
                    pending = 0;
                    continue;
                }
                LineBreak = c == kLF ? psbLF : psbCR;
                pending = c;
                finishPar(i++, false);
                continue;
            }
            pending = 0;
            if (c == 0) {
                if (NullReplacement == 0) {
                    report.StoppedAtNull = true;
                    report.NullPosition = reader.StreamPosition(reader.Read() - (filled - i));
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

TSaveReport TParagraphsList::SaveToStream(TStream& Stream, bool Ascii, bool StripCodes, bool DiscardTrailingSpaces,
                                          TkpsLineBreak LineBreak, const TListProgressEvent& OnProgress,
                                          std::int32_t Interval) {
    TSaveReport report;
    std::uint32_t lastReport = GetTickCount();
    static constexpr char16_t kBreaks[4][2] = {{kCR, kLF}, {kLF, kCR}, {kCR, 0}, {kLF, 0}};
    const char16_t* lineBreak = kBreaks[LineBreak];
    const std::size_t breakLength = LineBreak == psbCRLF || LineBreak == psbLFCR ? 2 : 1;

    TByteWriter writer(Stream, Ascii);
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
            OnProgress(*this);
            lastReport = GetTickCount();
        }
    }
    writer.Flush();
    fSavePosition = count;
    if (OnProgress) OnProgress(*this);
    return report;
}

}  // namespace kesto
