/*
 * Holds the shared vocabulary of the control: options and non-printing characters combine in sets,
 * the other enumerations are single choices, and events are std::function values, which are empty
 * until assigned and throw std::bad_function_call if called then.
 */
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Component.h"
#include "platform/Sets.h"

namespace kesto {

// Values count up from 0, so an enumerator inserted in the middle renumbers those after it.
enum TKestopadOption {
    kpoKeepColumnPos,
    kpoPutExtraSpaces,
    kpoWrapCaret,
    kpoInsertKeyActive,
    kpoWideOverwriteCaret,
    kpoLargeWordSelect,
    kpoAutoScrollBars,
    kpoNoDragnDrop,
    kpoAutoIndent,
    kpoBackIndent,
    kpoWindowsSelColors,
    kpoFullLineSelect,
    kpoDiscardTrailingSpaces,
    kpoNoFineScroll,
    kpoNoLineSelection,
    kpoNoDefaultPopup,
    kpoBlockSelection,
    kpoAutoLineBreak,
    kpoPlainClipboard,
    kpoPersistentBlocks,
    kpoNoOverwriteBlocks,
    kpoSmartTabs,
    // Value 22, the last of 23: a new option also needs the size in TKestopadOptions raised.
    kpoKeepParBackgnd,
};
using TKestopadOptions = TSet<TKestopadOption, 23>;

enum TkpNonPrintChar { kpNPSpace, kpNPTab, kpNPReturn };
using TkpNonPrintChars = TSet<TkpNonPrintChar, 3>;

enum TkpUpdateMode { umImmediate, umOnNeed, umBackground };
enum TKestoLineBreak { pbCRLF, pbLFCR, pbCR, pbLF };
enum TMouseScrollType { msNoScroll, msUp, msDown, msLeft, msRight };
enum TBorderStyle { bsNone, bsSingle };
// ssBoth is 3, which equals ssHorizontal | ssVertical (1 | 2); reordering would break that.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TParseEvent = std::function<void(TComponent* Sender, std::int32_t StartOffset, std::int32_t StopOffset)>;
using TContextEvent =
    std::function<void(TComponent* Sender, std::int32_t Context, std::int32_t StartOffset, std::int32_t StopOffset)>;
// The handler may point Txt at another text to insert instead.
using TkpBeforeChangeEvent = std::function<void(TComponent* Sender, const char16_t*& Txt)>;

}  // namespace kesto
