#include "support/PadFixture.h"

#include "textstore/NavigatorEdits.h"

namespace kesto::test {

std::unique_ptr<TKestopad> MakePad(std::int32_t width, std::int32_t height, std::int32_t margins) {
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umImmediate);
    pad->SetLeftMargin(margins);
    pad->SetRightMargin(margins);
    pad->SetBounds(0, 0, width, height);
    pad->HandleNeeded();
    return pad;
}

void LoadText(TKestopad& pad, std::u16string_view text) {
    TPointerStream stream(text.data(), static_cast<std::int64_t>(text.size() * 2));
    pad.LoadFromStream(stream, false);
}

std::u16string SavedText(TKestopad& pad) {
    TMemoryStream stream;
    pad.SaveToStream(stream, false);
    return {reinterpret_cast<const char16_t*>(stream.Memory()), static_cast<std::size_t>(stream.Size() / 2)};
}

std::vector<LineInfo> LinesOf(TKestopad& pad, std::int32_t par) {
    TLinesList view(pad.Paragraphs().ParPtr(par));
    std::vector<LineInfo> lines;
    for (std::int32_t i = 0; i < view.Count(); ++i) lines.push_back(view.Get(i));
    return lines;
}

TReplaced ReplaceText(TKestopad& pad, std::int32_t start, std::int32_t stop, const std::u16string& t, bool trim,
                      bool checkFormat) {
    TKestoNavigator nav1(&pad);
    TKestoNavigator nav2(&pad);
    nav1.SetPos(start);
    nav2.SetPos(stop);
    const std::int32_t oldStopPar = nav2.ParNumber();
    TReplaced r;
    pad.Paragraphs().InsertBuf(t.c_str(), nav1, nav2, trim, checkFormat, r.lengthChange, r.linesChange, r.removedDyn);
    MoveNavigatorsAfterEdit(pad, nav1, nav2, stop, oldStopPar);
    return r;
}

}  // namespace kesto::test
