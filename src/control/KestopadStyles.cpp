// The static style commands: a pair of format codes around the selection.
#include <algorithm>

#include "control/Kestopad.h"
#include "control/ScopeGuards.h"

namespace kesto {

void TKestopad::ToggleStaticStyle(char16_t Code) {
    if (!StaticFormat()) return;
    const auto alive = fAlive;
    const std::u16string code(1, Code);
    // The pair goes in as it is: not balanced against the codes around it, and an empty pair
    // is not stripped as stray.
    const auto wrap = [&](bool Empty) {
        const TRestored<bool> noCheck(fNoCheckFormat, true, fAlive);
        const TRestored<bool> noStrip(fInStripCodes, Empty || fInStripCodes, fAlive);
        SetSelText(code + SelText() + code);
    };

    if (fBlockSelection) {
        const std::int32_t startCol = fBlockStartCol, stopCol = fBlockStopCol;
        const std::int32_t left = std::min(startCol, stopCol), right = std::max(startCol, stopCol);
        const std::int32_t first = fSelStart->ParNumber(), last = fSelStop->ParNumber();
        const bool caretAtTop = fcp == fSelStart && fSelLen > 0;
        fExtraCols.clear();  // the block's caret may stand past a line's end
        const bool done = EditLocked(
            [&] {
                for (std::int32_t p = first; p <= last && *alive; ++p) {
                    const std::int32_t a = ColumnToOffset(p, left), b = ColumnToOffset(p, right);
                    if (b <= a) continue;
                    SelectInParagraph(p, a, b);
                    wrap(false);
                }
            },
            true);
        // Codes take no columns: the block is where it was.
        if (done)
            caretAtTop ? SelectBlock(stopCol, last, startCol, first) : SelectBlock(startCol, first, stopCol, last);
        return;
    }

    const std::int32_t length = fSelLen;
    TKestoNavigator start(this);  // left at the start of the new text by the edit
    start.Assign(*fSelStart);
    if (!EditLocked([&] { wrap(length == 0); })) return;
    const std::int32_t end = fSelStop->Pos();
    if (length == 0) {
        // Between the codes, after any virtual blanks the edit put in.
        SetSelStart(end - 1);
    } else if (length > 0) {
        SetSelStart(start.Pos());
        SetSelLength(end - start.Pos());
    } else {
        SetSelStart(end);
        SetSelLength(start.Pos() - end);
    }
}

}  // namespace kesto
