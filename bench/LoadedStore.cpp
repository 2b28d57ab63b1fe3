/*
 * Builds a loaded text directly from lines in memory, without a stream: characters are packed into
 * shared buffers owned by the list, and each paragraph record points into them.
 */
#include "LoadedStore.h"

#include <algorithm>
#include <memory>

namespace kesto::bench {

void FillLikeLoading(TParagraphsList& list, const std::vector<std::u16string>& lines) {
    list.CleanUp();
    char16_t* buffer = nullptr;
    // Starting as full makes the first line allocate a buffer.
    std::size_t used = kLoadBufferChars;
    std::int32_t offset = 0;
    std::int32_t line = 0;
    for (const std::u16string& text : lines) {
        if (used + text.size() + 1 > kLoadBufferChars) {
            list.fBufferList.push_back({std::make_unique_for_overwrite<char16_t[]>(kLoadBufferChars)});
            buffer = list.fBufferList.back().Buf.get();
            used = 0;
        }
        ParInfo rec{};
        rec.ParText = buffer + used;
        std::copy(text.begin(), text.end(), rec.ParText);
        rec.ParText[text.size()] = 0;
        used += text.size() + 1;
        ParSetLength(&rec, static_cast<std::int32_t>(text.size()));
        rec.StartOffset = offset;
        rec.StartLine = line++;
        list.Add(rec);
        // Each break counts as two characters: "ab" and "c" start at 0 and 4, and the length is 5,
        // without a final break.
        offset += static_cast<std::int32_t>(text.size()) + 2;
    }
    list.fTextLen = offset - 2;
    list.fTrueLineCount = list.fVisibleLineCount = line;
}

}  // namespace kesto::bench
