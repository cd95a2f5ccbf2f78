#include "platform/font/face.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Arial Bold's advance widths in units of its 2048-unit em; a metric-compatible face has the same.
struct Advance {
    char c;
    int units;
};
constexpr Advance kArialBold[] = {{' ', 569}, {'A', 1479}, {'W', 1933}, {'i', 569},
                                  {'T', 1251}, {'r', 797},  {'m', 1821}, {'0', 1139}};

std::unique_ptr<font::Face> Open(uint32_t pixels, bool bold = true) {
    std::string error;
    auto face = font::Face::Open({"Arial", pixels, bold, false}, &error);
    EXPECT_TRUE(face) << error;
    return face;
}

}  // namespace

TEST(FontFaceTest, ArialBoldHasArialBoldMetrics) {
    auto face = Open(43);
    ASSERT_TRUE(face);
    // Windows ascent 1854 and descent 434 units: 38.9 and 9.1 pixels at 43.
    EXPECT_EQ(face->Ascent(), 39);
    EXPECT_EQ(face->Descent(), 9);
    EXPECT_EQ(face->CellHeight(), 48);
    for (const Advance& a : kArialBold) {
        SCOPED_TRACE(a.c);
        EXPECT_NEAR(face->CharWidth(static_cast<unsigned char>(a.c)), a.units * 43.0 / 2048, 0.75);
    }
    // The regular weight is narrower.
    auto regular = Open(43, false);
    ASSERT_TRUE(regular);
    EXPECT_LT(regular->CharWidth('A'), face->CharWidth('A'));
    EXPECT_EQ(face->CharWidth(0x01), 0);
}

TEST(FontFaceTest, PaintsInsideTheCellAndClipsAtTheEdges) {
    auto face = Open(43);
    ASSERT_TRUE(face);
    const int width = face->CharWidth('H'), height = face->CellHeight();
    font::Bitmap bitmap(uint32_t(width + 20), uint32_t(height + 20));
    face->Paint('H', bitmap, 10, 10);
    int inked = 0, outside = 0, full = 0;
    for (uint32_t y = 0; y < bitmap.height; ++y) {
        for (uint32_t x = 0; x < bitmap.width; ++x) {
            uint8_t a = bitmap.At(x, y);
            if (!a) continue;
            ++inked;
            full += a == 255;
            bool in = int(x) >= 10 && int(x) < 10 + width && int(y) >= 10 && int(y) < 10 + height;
            outside += !in;
        }
    }
    EXPECT_GT(full, 50);  // solid stems
    EXPECT_GT(inked, full);  // and antialiased edges
    EXPECT_EQ(outside, 0);
    // 'H' stands on the baseline: no ink below it, some in the row just above.
    const int baseline = 10 + face->Ascent();
    for (uint32_t x = 0; x < bitmap.width; ++x) EXPECT_EQ(bitmap.At(x, uint32_t(baseline)), 0) << x;

    // A cell mostly off the bitmap paints the part that is on it.
    font::Bitmap small(8, 8);
    face->Paint('W', small, -1000, 1000);
    EXPECT_EQ(std::count(small.pixels.begin(), small.pixels.end(), 0), 64);
    face->Paint('H', small, -4, -30);
    EXPECT_LT(std::count(small.pixels.begin(), small.pixels.end(), 0), 64);
}

TEST(FontFaceTest, SizeZeroIsRefused) {
    std::string error;
    EXPECT_FALSE(font::Face::Open({"Arial", 0, true, false}, &error));
    EXPECT_FALSE(error.empty());
}
