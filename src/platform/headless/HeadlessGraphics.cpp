#include "platform/headless/HeadlessGraphics.h"

#include <algorithm>

namespace kesto {

namespace {

bool Contains(const std::u16string& s, std::u16string_view part) { return s.find(part) != std::u16string::npos; }

std::int32_t BaseAdvance(char16_t c) {
    if (c < 32) return 0;
    if (c == u' ') return 4;
    if (c >= 0x2E80) return 14;  // CJK and the like: wide
    if (std::u16string_view(u"iljt.,:;'!|").find(c) != std::u16string_view::npos) return 3;
    if (c >= u'0' && c <= u'9') return 6;
    if (c == u'm' || c == u'w' || c == u'M' || c == u'W') return 10;
    if (c >= u'A' && c <= u'Z') return 8;
    return 7;
}

std::int32_t Kerning(char16_t a, char16_t b) {
    if ((a == u'A' && b == u'V') || (a == u'V' && b == u'A') || (a == u'T' && b == u'o')) return -1;
    return 0;
}

std::int32_t FontAdvance(char16_t c, const TFont& f) {
    std::int32_t base = BaseAdvance(c);
    if (base == 0) return 0;
    if (Contains(f.Name(), u"Courier") || Contains(f.Name(), u"Mono")) base = c >= 0x2E80 ? 14 : 7;
    if (Contains(f.Name(), u"Times") && base > 3) base -= 1;
    std::int32_t w = std::max<std::int32_t>(1, base * std::max(1, f.Size()) / 10);
    if (f.Style().Contains(fsBold)) w += 1;
    return w;
}

}  // namespace

THeadlessCanvas::THeadlessCanvas() {
    Font().OnChange = [this] { fPrepared = false; };
}

void THeadlessCanvas::Prepare() {
    for (std::size_t c = 0; c < fLatin.size(); ++c) fLatin[c] = FontAdvance(static_cast<char16_t>(c), Font());
    fOther = FontAdvance(0x100, Font());
    fWide = FontAdvance(0x4E00, Font());
    fPrepared = true;
}

TSize THeadlessCanvas::TextExtent(std::u16string_view Text) {
    if (!fPrepared) Prepare();
    std::int32_t w = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        w += Advance(Text[i]);
        if (i > 0) w += Kerning(Text[i - 1], Text[i]);
    }
    return {w, TextMetrics().Height};
}

TTextMetric THeadlessCanvas::TextMetrics() {
    const std::int32_t size = std::max(1, Font().Size());
    TTextMetric m;
    m.Height = std::max(1, -Font().Height());
    m.Descent = m.Height / 4;
    m.Ascent = m.Height - m.Descent;
    m.InternalLeading = m.Height / 6;
    m.ExternalLeading = 0;
    m.AveCharWidth = std::max(1, 7 * size / 10);
    m.MaxCharWidth = std::max(1, 14 * size / 10) + (Font().Style().Contains(fsBold) ? 1 : 0);
    return m;
}

}  // namespace kesto
