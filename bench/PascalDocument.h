#pragma once

// The million-line Pascal document the typing benchmarks edit, opened as the editor opens it:
// a control with a window and word wrap, Pascal keywords and sections, the whole text parsed
// and laid out. The document is the lines of pascal-20mb.pas from bench/corpus.sh, repeated up
// to a million; its folder is KESTO_CORPUS (default build/corpus).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PascalKeys.h"
#include "control/Kestopad.h"

namespace kesto::bench {

inline constexpr std::int32_t kParagraphs = 1000000;

// The corpus lines, repeated and cut to kParagraphs, joined by line feeds; empty without a corpus.
inline const std::string& Document() {
    static const std::string text = [] {
        const char* dir = std::getenv("KESTO_CORPUS");
        std::ifstream in(std::string(dir != nullptr ? dir : "build/corpus") + "/pascal-20mb.pas", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
        std::string all;
        for (std::size_t i = 0; !lines.empty() && i < kParagraphs; ++i) {
            if (i > 0) all += '\n';
            all += lines[i % lines.size()];
        }
        return all;
    }();
    return text;
}

inline bool HasDocument(benchmark::State& state) {
    if (!Document().empty()) return true;
    state.SkipWithError("no corpus: run bench/corpus.sh build/corpus");
    return false;
}

inline std::unique_ptr<TKestopad> OpenedDocument() {
    auto pad = std::make_unique<TKestopad>();
    // A keystroke changes one paragraph, which both modes lay out at once; umImmediate would
    // also lay out the whole text while loading, before the full pass below.
    pad->SetUpdateMode(umOnNeed);
    pad->SetWordWrap(true);
    pad->SetBounds(0, 0, 800, 600);
    pad->HandleNeeded();
    AddPascalKeys(*pad);
    TPointerStream stream(Document().data(), static_cast<std::int64_t>(Document().size()));
    pad->LoadFromStream(stream, true);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    pad->FormatPars(0, pad->ParagraphCount() - 1, false, true);
    return pad;
}

// A paragraph and an offset in it.
struct TPlace {
    std::int32_t Paragraph = 0, Offset = 0;
};

// A place in a random paragraph of First .. First + Count - 1.
inline TPlace RandomPlace(TKestopad& pad, std::mt19937& rng, std::int32_t First, std::int32_t Count) {
    const auto p = First + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(Count));
    const auto length = static_cast<std::uint32_t>(ParGetLength(pad.IParList().ParPtr(p)));
    return {p, static_cast<std::int32_t>(rng() % (length + 1))};
}

inline std::int32_t PositionOf(TKestopad& pad, TPlace place) {
    return pad.IParList().ParPtr(place.Paragraph)->StartOffset + place.Offset;
}

// A place in a random paragraph of the middle third.
inline std::int32_t MiddlePlace(TKestopad& pad, std::mt19937& rng) {
    const std::int32_t third = pad.ParagraphCount() / 3;
    return PositionOf(pad, RandomPlace(pad, rng, third, third));
}

}  // namespace kesto::bench
