#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "control/Kestopad.h"

namespace kesto::test {

// A control of the given size with a window on the current graphics backend (whose scroll bar
// may take room from the client area; the headless window's takes none), laying
// out at once (immediate update mode), without margins unless given.
std::unique_ptr<TKestopad> MakePad(std::int32_t width, std::int32_t height = 200, std::int32_t margins = 0);

// Loads text (paragraphs split at CR LF, LF CR, CR or LF) through the control's own load.
void LoadText(TKestopad& pad, std::u16string_view text);

// p, moved back onto the CR where it stands between the CR and the LF of a break of text.
std::int32_t OutsideBreak(std::u16string_view text, std::int32_t p);

// The control's whole text saved through its own save, as UTF-16.
std::u16string SavedText(TKestopad& pad);

// The display lines of one paragraph.
std::vector<LineInfo> LinesOf(TKestopad& pad, std::int32_t par);

struct TReplaced {
    std::int32_t lengthChange = 0, linesChange = 0;
    bool removedDyn = false;
};

// Replaces [start, stop) of the control's text by t through the store and moves the other
// navigators, as an edit does; the caller lays out (UpdateAfterChange) when it wants to.
TReplaced ReplaceText(TKestopad& pad, std::int32_t start, std::int32_t stop, const std::u16string& t, bool trim = false,
                      bool checkFormat = false);

// A few Pascal keywords (bold, whole words) and the comment and string sections of Pascal.
void UsePascalHighlighting(TKestopad& pad);

// A paragraph's dynamic attributes: its start attribute (without the share count) and records.
struct TDynamicAttributes {
    DynInfoRec start;
    std::vector<DynInfoRec> records;
    friend bool operator==(const TDynamicAttributes&, const TDynamicAttributes&) = default;
};
std::ostream& operator<<(std::ostream& os, const TDynamicAttributes& a);
TDynamicAttributes DynamicAttributes(TKestopad& pad, std::int32_t par);

std::u16string ParagraphText(TKestopad& pad, std::int32_t par);

// The look of the character at each position of a range: what painting takes from the attribute.
struct TLook {
    bool Active;
    std::uint8_t Style;
    TColor Back, Fore;
    std::int32_t Context;
    std::int16_t Cursor;
    friend bool operator==(const TLook&, const TLook&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TLook& l) {
        if (!l.Active) return os << "-";
        return os << "s" << int{l.Style} << " b" << l.Back << " f" << l.Fore << " c" << l.Context << " u" << l.Cursor;
    }
};
std::vector<TLook> Looks(TKestopad& pad, std::int32_t start, std::int32_t stop);

}  // namespace kesto::test
