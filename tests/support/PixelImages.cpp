/*
 * Turns an area of a bitmap into text and compares that with a stored text file. Characters go to
 * colours in the order they are met, row by row from the top left, so equal pixels give equal text
 * and a string comparison is enough.
 */
#include "support/PixelImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace kesto::test {

namespace {

// Familiar colours keep familiar characters, so images read at a glance.
const std::map<TColor, char> kNamed = {
    {clWhite, '.'}, {clBlack, '#'}, {clRed, 'r'}, {clBlue, 'b'}, {clLime, 'g'}, {clGreen, 'G'}, {clYellow, 'y'},
    {clGray, 'a'}, {clSilver, 's'}, {clNavy, 'n'}, {clMaroon, 'm'}, {clAqua, 'c'}, {clFuchsia, 'f'},
};
// No character here may also stand in kNamed, or two colours could look alike in the rows.
const char* const kSpare = "123456789ABCDEFHIJKLMNOPQRSTUVWXYZdeijklopqtuvwxz@%&*+=-~:;<>?";

std::string Hex(TColor c) {
    char text[8];
    // Red is the low byte of a colour, so 0x800000 prints as 000080.
    std::snprintf(text, sizeof text, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

std::string ImagePath(const std::string& name) { return std::string(KESTO_TEST_IMAGES) + "/" + name + ".txt"; }

}  // namespace

std::string ImageText(const TBitmap& Image, const TRect& Area) {
    std::map<TColor, char> palette;
    std::vector<std::string> rows;
    std::size_t spare = 0;
    for (std::int32_t y = Area.Top; y < Area.Bottom; ++y) {
        std::string row;
        for (std::int32_t x = Area.Left; x < Area.Right; ++x) {
            const TColor c = ColorToRGB(Image.Pixel(x, y));
            auto found = palette.find(c);
            if (found == palette.end()) {
                const auto named = kNamed.find(c);
                // Once the spare characters run out, each further colour takes the last one, the
                // question mark; the palette still lists every colour on its own line.
                char ch = named != kNamed.end() ? named->second : kSpare[std::min(spare++, std::strlen(kSpare) - 1)];
                found = palette.emplace(c, ch).first;
            }
            row += found->second;
        }
        rows.push_back(row);
    }
    std::ostringstream out;
    out << "size " << Area.Width() << ' ' << Area.Height() << '\n';
    // The map is sorted by colour value, so the palette's lines do not follow the order in which
    // colours were met.
    for (const auto& [color, ch] : palette) out << ch << ' ' << Hex(color) << '\n';
    out << "pixels\n";
    for (const std::string& row : rows) out << row << '\n';
    return out.str();
}

void ExpectImage(const TBitmap& Image, const TRect& Area, const std::string& Name) {
    const std::string actual = ImageText(Image, Area);
    const char* update = std::getenv("KESTO_UPDATE_IMAGES");
    // Only the value 1 writes the expected image, and then nothing is compared.
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(ImagePath(Name)) << actual;
        return;
    }
    // A missing file reads as empty text, which no image equals, so a new image fails until its
    // file is written.
    std::ifstream in(ImagePath(Name));
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual) return;
    std::ofstream(Name + ".actual.txt") << actual;
    // The first row that differs, for the failure message.
    std::istringstream a(actual), e(expected.str());
    std::string la, le;
    int line = 0;
    while (std::getline(a, la) && std::getline(e, le) && la == le) ++line;
    ADD_FAILURE() << "image " << Name << " differs from " << ImagePath(Name) << " at text line " << line + 1 << ":\n  expected "
                  << le << "\n  actual   " << la << "\n(the whole image drawn is in " << Name << ".actual.txt)";
}

}  // namespace kesto::test
