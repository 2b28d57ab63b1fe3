/*
 * Supplies the hooks' defaults: they write no records, leave Start and Stop unmoved and, where
 * they answer, answer false.
 */
#include "formatting/Highlighter.h"

#include "formatting/ParseHost.h"

namespace kesto {

// Takes the last control afresh each time, since unlinking shrinks the list being walked.
TKestoHighlighter::~TKestoHighlighter() {
    while (!MemoList.empty()) MemoList.back()->SetHighlighter(nullptr);  // each leaves the list
}

void TKestoHighlighter::ScanKeywords(TKestoNavigator&, TKestoNavigator&, std::int32_t) {}

bool TKestoHighlighter::ScanStart(TKestoNavigator&, TKestoNavigator&, std::int32_t) { return false; }

bool TKestoHighlighter::ScanStop(TKestoNavigator&, TKestoNavigator&, std::int32_t) { return false; }

void TKestoHighlighter::Notify(TComponent*, TkpEvents) {}

bool TKestoHighlighter::FixRange(TKestoNavigator&, TKestoNavigator&, std::int32_t, std::int32_t) { return false; }

}  // namespace kesto
