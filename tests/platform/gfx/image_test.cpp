/*
 * Checks the TGA, PNG and JPEG decoders against pictures encoded in memory. Accepting tests encode
 * a known image, decode it and compare pixels as 0xAARRGGBB words, exactly for TGA and PNG and
 * within a tolerance for JPEG. Refusing tests damage a file or exceed a limit and look for a
 * failure, often with a matching part of the error text. DecodeImage, which picks the format from
 * the contents, is tested beside the direct decoders. The small helpers at the top and before the
 * JPEG tests supply the pictures and the expected values.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <png.h>

#include "image_encode.h"
#include "platform/gfx/image.h"

namespace {

using gfx::Image;
using tvtest::TgaFile;

// A 3x2 picture, row 0 at the top, with four alpha levels.
Image Sample() {
    Image img;
    img.width = 3;
    img.height = 2;
    img.hasAlpha = true;
    // The colours differ in every pixel and channel, so swapped channels or a flipped or mirrored
    // row cannot pass unnoticed.
    img.pixels = {0x80112233, 0xFF445566, 0x00778899, 0x40AABBCC, 0xFFDDEEFF, 0x10102030};
    return img;
}

// The sample's pixels as a TGA stores them, bottom row first unless top-down.
std::vector<uint8_t> Stored(const Image& img, int bytes, bool topDown, bool rightToLeft) {
    std::vector<uint8_t> out;
    for (uint32_t r = 0; r < img.height; ++r) {
        // For the two-row sample stored bottom-up, r = 0 gives y = 1 and r = 1 gives y = 0.
        // Columns are mirrored in the same way below.
        uint32_t y = topDown ? r : img.height - 1 - r;
        for (uint32_t c = 0; c < img.width; ++c) {
            uint32_t v = img.At(rightToLeft ? img.width - 1 - c : c, y);
            // A one-byte pixel is the red channel, which Grey expects back. Wider pixels are
            // stored blue, green, red, and alpha follows when there are four bytes.
            if (bytes == 1) out.push_back(uint8_t(v >> 16));
            else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
            if (bytes == 4) out.push_back(uint8_t(v >> 24));
        }
    }
    return out;
}

// The expected pixel when the file has no usable alpha: the decoder must fill in 0xFF.
uint32_t Opaque(uint32_t v) { return v | 0xFF000000u; }
// Copies the red byte into all three channels: 0x11 * 0x010101 is 0x111111.
uint32_t Grey(uint32_t v) { return 0xFF000000u | (v >> 16 & 0xFF) * 0x010101u; }

TEST(TgaReader, ReadsEveryLayoutTheGameUses) {
    const Image s = Sample();
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool alpha;
        uint32_t (*expect)(uint32_t);
    };
    // Captures nothing, so it converts to the plain function pointer in Case.
    auto keep = [](uint32_t v) { return v; };
    // RLE: a raw packet of two pixels, a run of one, then a raw packet of three across the row end.
    std::vector<uint8_t> raw = Stored(s, 4, true, false);
    // The high bit of a packet byte marks a run and the low seven bits hold the count minus one.
    // So 0x01 is followed by two pixels (8 bytes), 0x80 by a single pixel to repeat once, and 0x02
    // by three pixels (12 bytes).
    std::vector<uint8_t> rle;
    rle.push_back(0x01), rle.insert(rle.end(), raw.begin(), raw.begin() + 8);
    rle.push_back(0x80), rle.insert(rle.end(), raw.begin() + 8, raw.begin() + 12);
    rle.push_back(0x02), rle.insert(rle.end(), raw.begin() + 12, raw.end());
    std::vector<uint8_t> grey = Stored(s, 1, false, false);
    std::vector<uint8_t> greyRle;
    for (uint8_t g : grey) greyRle.insert(greyRle.end(), {0x80, g});
    // Types 2 and 3 are plain colour and grey, 10 and 11 their run-length forms. In the descriptor
    // 0x20 means top row first, 0x10 right to left, and the low four bits give the number of alpha
    // bits. So 0x28 is top-down with 8 alpha bits, while 0x20 at 32 bits has none and its fourth
    // byte must be ignored.
    const Case cases[] = {
        {"24-bit bottom-up", TgaFile(2, 3, 2, 24, 0x00, Stored(s, 3, false, false)), false, Opaque},
        {"24-bit top-down right-to-left", TgaFile(2, 3, 2, 24, 0x30, Stored(s, 3, true, true)), false, Opaque},
        {"32-bit with alpha, top-down", TgaFile(2, 3, 2, 32, 0x28, raw), true, keep},
        {"32-bit with alpha, bottom-up", TgaFile(2, 3, 2, 32, 0x08, Stored(s, 4, false, false)), true, keep},
        {"32-bit without alpha bits", TgaFile(2, 3, 2, 32, 0x20, raw), false, Opaque},
        {"32-bit after an image id", TgaFile(2, 3, 2, 32, 0x28, raw, 5), true, keep},
        {"32-bit run-length", TgaFile(10, 3, 2, 32, 0x28, rle), true, keep},
        {"8-bit grey", TgaFile(3, 3, 2, 8, 0x00, grey), false, Grey},
        {"8-bit grey run-length", TgaFile(11, 3, 2, 8, 0x00, greyRle), false, Grey},
    };
    for (const Case& c : cases) {
        Image img;
        std::string error;
        ASSERT_TRUE(gfx::DecodeTga(c.file.data(), c.file.size(), img, &error)) << c.name << ": " << error;
        EXPECT_EQ(img.width, 3u) << c.name;
        EXPECT_EQ(img.height, 2u) << c.name;
        EXPECT_EQ(img.hasAlpha, c.alpha) << c.name;
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(img.pixels[i], c.expect(s.pixels[i])) << c.name << " pixel " << i;
    }
}

TEST(TgaReader, RefusesDamagedFiles) {
    const Image s = Sample();
    std::vector<uint8_t> raw = Stored(s, 3, false, false);
    std::vector<uint8_t> truncated = raw;
    truncated.pop_back();
    // The header claims a 200-byte id, but the file ends after its 18 header bytes.
    std::vector<uint8_t> longId = TgaFile(2, 3, 2, 24, 0, {});
    longId[0] = 200;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* error;
    };
    // The oversized cases carry only a few pixel bytes, so getting "too large" and not "truncated"
    // shows that the size limit is checked before the data length. 4096 by 4097 has sides below
    // the width refused above it, so the pixel count is limited separately. In the run-length
    // cases 0x82 is a run of three in a two-pixel image, and 0x01 promises two pixels where the
    // data holds one.
    const Case cases[] = {
        {"short header", std::vector<uint8_t>(10, 0), "too short"},
        {"colour-mapped", TgaFile(1, 3, 2, 8, 0, raw), "only true-colour"},
        {"16-bit", TgaFile(2, 3, 2, 16, 0, raw), "pixel depth"},
        {"grey at 24 bits", TgaFile(3, 3, 2, 24, 0, raw), "pixel depth"},
        {"no width", TgaFile(2, 0, 2, 24, 0, raw), "no pixels"},
        {"too wide", TgaFile(2, 8193, 1, 24, 0, raw), "too large"},
        {"too many pixels", TgaFile(2, 4096, 4097, 24, 0, raw), "too large"},
        {"truncated pixels", TgaFile(2, 3, 2, 24, 0, truncated), "truncated"},
        {"id past the end", longId, "inside its header"},
        {"run past the image", TgaFile(10, 2, 1, 24, 0, {0x82, 1, 2, 3}), "runs past"},
        {"raw packet cut short", TgaFile(10, 2, 1, 24, 0, {0x01, 1, 2, 3}), "truncated"},
        {"run-length data missing", TgaFile(10, 2, 1, 24, 0, {}), "truncated"},
    };
    for (const Case& c : cases) {
        Image img;
        std::string error;
        EXPECT_FALSE(gfx::DecodeTga(c.file.data(), c.file.size(), img, &error)) << c.name;
        EXPECT_NE(error.find("TGA: "), std::string::npos) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// Eight runs of four pixels (0x83) fill the 8 by 4 image exactly, and the last byte of the file
// belongs to the last run. Every shorter length therefore lacks something needed, from an empty
// file to one missing a single byte.
TEST(TgaReader, EveryCutOfARunLengthFileFails) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 8; ++i) pixels.insert(pixels.end(), {0x83, uint8_t(i), 2, 3, 4});
    std::vector<uint8_t> file = TgaFile(10, 8, 4, 32, 0x28, pixels);
    Image img;
    ASSERT_TRUE(gfx::DecodeTga(file.data(), file.size(), img));
    for (size_t n = 0; n < file.size(); ++n) EXPECT_FALSE(gfx::DecodeTga(file.data(), n, img)) << n;
}

TEST(PngReader, ReadsColourAndAlpha) {
    const Image s = Sample();
    for (bool alpha : {true, false}) {
        std::vector<uint8_t> file = tvtest::EncodePng(s, alpha);
        Image img;
        std::string error;
        ASSERT_TRUE(gfx::DecodePng(file.data(), file.size(), img, &error)) << error;
        EXPECT_EQ(img.hasAlpha, alpha);
        ASSERT_EQ(img.pixels.size(), 6u);
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(img.pixels[i], alpha ? s.pixels[i] : Opaque(s.pixels[i])) << i;
        Image viaSignature;
        // No file name or format is passed, so the PNG must be recognised by its contents.
        ASSERT_TRUE(gfx::DecodeImage(file.data(), file.size(), viaSignature));
        EXPECT_EQ(viaSignature.pixels, img.pixels);
    }
}

// A file that is none of the three formats says so, whatever its name, and names what it is
// when that is a common image format.
TEST(ImageReader, FilesOfOtherFormatsSayTheFormatIsNotRead) {
    auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    // 54 bytes is the usual length of the two BMP headers. Beyond the letters BM they are all
    // zero, so the letters alone must identify the format.
    std::vector<uint8_t> bmp = bytes("BM");
    bmp.resize(54, 0);
    std::vector<uint8_t> gif = bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00");
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    } cases[] = {
        {"empty", {}, "the file is empty"},
        {"BMP", bmp, "a BMP image"},
        {"GIF", gif, "a GIF image"},
        {"text", bytes("<html><body>not found</body></html>"), "not an image"},
    };
    for (const Case& c : cases) {
        Image img;
        std::string error;
        EXPECT_FALSE(gfx::DecodeImage(c.file.data(), c.file.size(), img, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("JPEG, PNG or TGA"), std::string::npos) << c.what << ": " << error;
        // TGA has no signature at its start, so unknown data could easily end up in that decoder
        // and be reported with a misleading TGA error.
        EXPECT_EQ(error.find("TGA:"), std::string::npos) << c.what << ": " << error;
    }
    // A file that looks like a TGA still gets the TGA reader's own reason.
    Image img;
    std::string error;
    // Type 1 is a colour-mapped TGA, a plausible header that the TGA decoder refuses itself.
    std::vector<uint8_t> mapped = TgaFile(1, 2, 2, 8, 0, {});
    EXPECT_FALSE(gfx::DecodeImage(mapped.data(), mapped.size(), img, &error));
    EXPECT_EQ(error.rfind("TGA: ", 0), 0u) << error;
}

// Texels are the stored samples: no gamma conversion, 16-bit samples by their high byte.
TEST(PngReader, TexelsAreTheStoredSamples) {
    // In the first case the samples are 0x8080, 0x40FF and 0xFF01. Their high bytes give 80, 40
    // and FF, while scaling with rounding would give 80, 41 and FE, so the case tells the two
    // methods apart. In the 2-bit case the top bits of 0x80 are binary 10, so the sample is 2 of 3
    // and expands to 2 * 255 / 3 = 170, or 0xAA.
    struct Case {
        const char* what;
        int depth, colour;
        std::vector<uint8_t> samples;  // one pixel
        uint32_t gamma;
        uint32_t texel;
        bool alpha;
    } cases[] = {
        {"16-bit RGB, no gAMA", 16, PNG_COLOR_TYPE_RGB, {0x80, 0x80, 0x40, 0xFF, 0xFF, 0x01}, 0, 0xFF8040FF, false},
        {"16-bit RGBA, no gAMA", 16, PNG_COLOR_TYPE_RGB_ALPHA, {0x80, 0x80, 0, 0, 0x12, 0x34, 0x7F, 0xFF}, 0,
         0x7F800012, true},
        {"16-bit grey", 16, PNG_COLOR_TYPE_GRAY, {0x80, 0x80}, 0, 0xFF808080, false},
        {"8-bit RGB, gAMA 1.0", 8, PNG_COLOR_TYPE_RGB, {0x80, 0x40, 0x20}, 100000, 0xFF804020, false},
        {"8-bit RGBA, gAMA 1.0", 8, PNG_COLOR_TYPE_RGB_ALPHA, {0x80, 0x40, 0x20, 0x60}, 100000, 0x60804020, true},
        {"8-bit grey+alpha, gAMA 2.2", 8, PNG_COLOR_TYPE_GRAY_ALPHA, {0x80, 0x40}, 45455, 0x40808080, true},
        {"2-bit grey", 2, PNG_COLOR_TYPE_GRAY, {0x80}, 0, 0xFFAAAAAA, false},
        {"16-bit grey+alpha, gAMA 1.0", 16, PNG_COLOR_TYPE_GRAY_ALPHA, {0x80, 0x80, 0x40, 0x00}, 100000,
         0x40808080, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = tvtest::EncodePngSamples(1, 1, c.depth, c.colour, c.samples, c.gamma);
        Image img;
        std::string error;
        ASSERT_TRUE(gfx::DecodePng(file.data(), file.size(), img, &error)) << error;
        ASSERT_EQ(img.pixels.size(), 1u);
        EXPECT_EQ(img.pixels[0], c.texel) << std::hex << img.pixels[0];
        EXPECT_EQ(img.hasAlpha, c.alpha);
    }
}

TEST(PngReader, RefusesDamagedFiles) {
    std::vector<uint8_t> file = tvtest::EncodePng(Sample(), true);
    Image img;
    std::string error;
    // Cuts up to half the file are tried, and each must fail with an error that starts with the
    // format's prefix.
    for (size_t n = 0; n < file.size() / 2; ++n) {
        EXPECT_FALSE(gfx::DecodePng(file.data(), n, img, &error)) << n;
        EXPECT_EQ(error.rfind("PNG: ", 0), 0u);
    }
    std::vector<uint8_t> badCrc = file;
    // The signature takes 8 bytes, the chunk length and type 4 each and the header data 13, so the
    // checksum starts at 8 + 4 + 4 + 13 = 29.
    badCrc[29] ^= 0xFF;  // the header chunk's checksum
    EXPECT_FALSE(gfx::DecodePng(badCrc.data(), badCrc.size(), img));

    // A well-formed file that is merely too wide, so the limit is the only ground for refusing it.
    Image wide;
    wide.width = 8193;
    wide.height = 1;
    wide.pixels.assign(8193, 0xFF000000);
    std::vector<uint8_t> big = tvtest::EncodePng(wide, false);
    EXPECT_FALSE(gfx::DecodePng(big.data(), big.size(), img, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// 16x16 in four solid quadrants.
Image Quadrants() {
    Image img;
    img.width = img.height = 16;
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // The index counts quadrants row by row: (12, 3) gives 0 * 2 + 1 = 1, green, and (3, 12) gives
    // 1 * 2 + 0 = 2, blue.
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) img.pixels.push_back(colours[(y / 8) * 2 + x / 8]);
    return img;
}

// Compares the four bytes separately, alpha included. With a tolerance of 8, 0xFFFF0000 is near
// 0xFFFA0305, since the channels differ by 5, 3 and 5. The casts to int keep a negative difference
// from wrapping round.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int c = 0; c < 32; c += 8)
        if (std::abs(int(a >> c & 0xFF) - int(b >> c & 0xFF)) > tolerance) return false;
    return true;
}

TEST(JpegReader, ReadsColourAndGrey) {
    const Image q = Quadrants();
    std::vector<uint8_t> file = tvtest::EncodeJpeg(q, 100);
    Image img;
    std::string error;
    ASSERT_TRUE(gfx::DecodeImage(file.data(), file.size(), img, &error)) << error;
    EXPECT_FALSE(img.hasAlpha);
    ASSERT_EQ(img.width, 16u);
    // JPEG is lossy, so the comparison allows a difference of 8 and takes one point well inside
    // each quadrant, away from the colour edges.
    for (uint32_t y : {3u, 12u})
        for (uint32_t x : {3u, 12u}) EXPECT_TRUE(Near(img.At(x, y), q.At(x, y), 8)) << std::hex << img.At(x, y);

    file = tvtest::EncodeJpeg(q, 100, true);
    ASSERT_TRUE(gfx::DecodeJpeg(file.data(), file.size(), img, &error)) << error;
    // This point is in the white quadrant. The encoder stores the red byte as grey, so 0xFF is
    // expected in every channel.
    uint32_t g = img.At(12, 12);
    EXPECT_TRUE(Near(g, 0xFFFFFFFF, 8));
    EXPECT_EQ(g >> 16 & 0xFF, g & 0xFF) << "grey comes out as equal channels";
}

TEST(JpegReader, RefusesDamagedFiles) {
    std::vector<uint8_t> file = tvtest::EncodeJpeg(Quadrants(), 90);
    Image img;
    std::string error;
    // A JPEG ends with a two-byte end marker. The loop stops before the cuts that would remove
    // only part or all of that marker, so every length tried has also lost image data or more.
    for (size_t n = 0; n + 2 < file.size(); ++n) {
        EXPECT_FALSE(gfx::DecodeJpeg(file.data(), n, img, &error)) << n;
        EXPECT_EQ(error.rfind("JPEG: ", 0), 0u) << error;
    }
    // Starts with the JPEG signature and a segment of length 2, which counts only the length bytes
    // themselves. What follows is no valid marker, so the file is recognised as JPEG but must
    // still be refused.
    const uint8_t garbage[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0x34, 0x56};
    EXPECT_FALSE(gfx::DecodeImage(garbage, sizeof garbage, img, &error));

    // Encoding succeeds at this width, so the refusal comes from the decoder's own size limit.
    Image wide;
    wide.width = 8193;
    wide.height = 8;
    wide.pixels.assign(size_t(8193) * 8, 0xFF808080);
    std::vector<uint8_t> big = tvtest::EncodeJpeg(wide, 50);
    EXPECT_FALSE(gfx::DecodeJpeg(big.data(), big.size(), img, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
