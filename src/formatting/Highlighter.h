#pragma once

#include <cstdint>
#include <vector>

#include "formatting/Notify.h"
#include "platform/Component.h"

namespace kesto {

class IParseHost;
class TKestoNavigator;

// Language-specific highlighting plugged into controls. The parsing engine calls these hooks
// at fixed points of its passes, so a highlighter adds its own keyword and section records
// next to the control's. The base does nothing.
class TKestoHighlighter : public TComponent, public IkpsNotify {
public:
    explicit TKestoHighlighter(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    // Unlinks every control that still has it.
    ~TKestoHighlighter() override;

    // Writes the highlighter's keyword records in Start..Stop (one paragraph), numbering its
    // keywords from KeywordBase.
    virtual void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase);
    // Looks for the start of one of its sections in Start..Stop; when found, writes the opening
    // record, moves Stop to the end of the start key and answers true.
    virtual bool ScanStart(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t SSBase);
    // Looks for the end of its item in force at Start; when found, writes the closing record,
    // moves Stop to it and answers true.
    virtual bool ScanStop(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t SSBase);
    void Notify(TComponent* Sender, TkpEvents Events) override;
    // Widens the stretch an edit re-parses where the change may affect its items.
    virtual bool FixRange(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase, std::int32_t SSBase);

    // The controls linked to it, kept by the controls.
    std::vector<IParseHost*> MemoList;
};

}  // namespace kesto
