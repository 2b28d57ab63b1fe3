#pragma once

#include "formatting/Highlighter.h"

namespace kesto::test {

// A highlighter whose sections run from "{" to "}", nest (inside no other section), and can be
// folded, writing its records the way the language highlighters do: each opening record one
// collapse level deeper than the text around it and marked collapsible, context 1.
class TBraceSections : public TKestoHighlighter {
public:
    bool ScanStart(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t SSBase) override;
    bool ScanStop(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t SSBase) override;
};

}  // namespace kesto::test
