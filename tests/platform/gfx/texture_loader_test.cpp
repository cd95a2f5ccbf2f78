/*
 * Checks the way from image data to a managed texture: rounding sizes up to powers of two,
 * stretching the pixels to fit, and halving them into a mip chain. The first tests call these
 * steps one at a time on small images with known pixels. The later ones run whole loads from
 * memory, from an image and from files, including files that are absent or cut short.
 */
#include <gtest/gtest.h>

#include "image_encode.h"
#include "platform/gfx/headless.h"
#include "platform/gfx/texture_loader.h"
#include "support/temp_dir.h"

namespace {

using namespace gfx;

// Leaves hasAlpha at its default whatever the colour's alpha byte is; a test that wants an alpha
// format sets the flag itself.
Image Solid(uint32_t w, uint32_t h, uint32_t colour) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(size_t(w) * h, colour);
    return img;
}

TEST(TextureLoader, NextPowerOfTwo) {
    // Zero gives 1, the smallest texture size, and exact powers stay as they are: 64 remains 64
    // while 65 goes to 128.
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {250, 256}, {1020, 1024}};
    for (const auto& c : cases) EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(TextureLoader, StretchKeepsEdgesAndBlendsBetween) {
    Image row;
    row.width = 3;
    row.height = 1;
    row.pixels = {0xFF000000, 0xFF808080, 0xFFFFFFFF};
    Image same = ResizeImage(row, 3, 1);
    EXPECT_EQ(same.pixels, row.pixels);

    Image wide = ResizeImage(row, 4, 1);
    ASSERT_EQ(wide.pixels.size(), 4u);
    EXPECT_EQ(wide.pixels.front(), 0xFF000000u);
    EXPECT_EQ(wide.pixels.back(), 0xFFFFFFFFu);
    uint32_t grey1 = wide.pixels[1] & 0xFF, grey2 = wide.pixels[2] & 0xFF;
    // The inner pixels only have to rise strictly between the ends, so the test does not fix the
    // exact filter weights.
    EXPECT_GT(grey1, 0u);
    EXPECT_LT(grey1, grey2);
    EXPECT_LT(grey2, 0xFFu);

    // The four channels differ, so rounding drift or a swapped channel would show. The second case
    // shrinks one axis while it stretches the other.
    Image block = ResizeImage(Solid(5, 3, 0x80405060), 8, 4);
    for (uint32_t p : block.pixels) EXPECT_EQ(p, 0x80405060u) << "a solid image stays solid";
    Image down = ResizeImage(Solid(300, 7, 0xFF102030), 256, 8);
    for (uint32_t p : down.pixels) EXPECT_EQ(p, 0xFF102030u);
}

TEST(TextureLoader, MipChainAveragesDownToOneTexel) {
    Image top;
    top.width = 4;
    top.height = 2;
    top.hasAlpha = true;
    top.pixels = {0x00000000, 0x04080C10, 0xFF000000, 0xFF000000,  //
                  0x00000000, 0x04080C10, 0xFF0000FF, 0xFF0000FF};
    std::vector<Image> chain = BuildMipChain(top);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1].width, 2u);
    EXPECT_EQ(chain[1].height, 1u);
    // (0 + 4 + 0 + 4 + 2) / 4 and so on, channel by channel.
    EXPECT_EQ(chain[1].pixels[0], 0x02040608u);
    EXPECT_EQ(chain[1].pixels[1], 0xFF000080u);
    EXPECT_EQ(chain[2].width, 1u);
    // The last step has a single row, so just two texels are averaged: alpha (2 + 255) / 2 = 128.5
    // rounds up to 0x81, and blue (0x08 + 0x80) / 2 = 0x44.
    EXPECT_EQ(chain[2].pixels[0], 0x81020344u);
    EXPECT_TRUE(chain[2].hasAlpha);
}

TEST(TextureLoader, MakesPowerOfTwoTexturesWithFullChains) {
    auto d = CreateHeadlessDevice();
    std::vector<uint8_t> pixels(3 * 5 * 3, 0x40);
    std::vector<uint8_t> tga = tvtest::TgaFile(2, 3, 5, 24, 0, pixels);
    std::string error;
    auto t = CreateTextureFromMemory(*d, tga.data(), tga.size(), &error);
    ASSERT_NE(t, nullptr) << error;
    // 3 by 5 rounds up to 4 by 8, whose chain is 4x8, 2x4, 1x2 and 1x1: four levels, with the
    // shorter side held at 1.
    EXPECT_EQ(t->Width(), 4u);
    EXPECT_EQ(t->Height(), 8u);
    EXPECT_EQ(t->LevelCount(), 4u);
    EXPECT_EQ(t->GetFormat(), Format::X8R8G8B8);
    EXPECT_EQ(t->GetPool(), Pool::Managed);
    for (uint32_t level = 0; level < 4; ++level) {
        auto data = t->LevelData(level);
        ASSERT_EQ(data.size(), size_t(t->LevelDesc(level).width) * t->LevelDesc(level).height * 4);
        uint32_t texel;
        // The last texel is the far corner, where stretching or halving that read past the image's
        // edge would show.
        std::memcpy(&texel, data.data() + data.size() - 4, 4);
        EXPECT_EQ(texel, 0xFF404040u) << "level " << level;
    }

    Image alpha = Solid(2, 2, 0x80FFFFFF);
    alpha.hasAlpha = true;
    auto a = CreateTextureFromImage(*d, alpha);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetFormat(), Format::A8R8G8B8);
    EXPECT_EQ(a->LevelCount(), 2u);

    // No larger than the device allows.
    PresentParams p;
    DeviceCaps caps;
    caps.maxTextureWidth = caps.maxTextureHeight = 4;
    HeadlessDevice small(p, caps);
    // By powers of two alone this would be 128 by 4; the device's limit brings the width down to
    // 4.
    auto clamped = CreateTextureFromImage(small, Solid(100, 3, 0xFF000000));
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(clamped->Width(), 4u);
    EXPECT_EQ(clamped->Height(), 4u);
}

TEST(TextureLoader, MissingAndDamagedFilesFailCleanly) {
    auto d = CreateHeadlessDevice();
    tvtest::TempDir dir;
    std::string error;
    EXPECT_EQ(CreateTextureFromFile(*d, dir / "Textures//none.jpg", &error), nullptr);
    EXPECT_NE(error.find("none.jpg"), std::string::npos) << error;

    std::vector<uint8_t> png = tvtest::EncodePng(Solid(4, 4, 0xFF00FF00), false);
    dir.Write("Textures/Good.png", std::string(png.begin(), png.end()));
    // A PNG's signature and IHDR chunk take 33 bytes, so 40 bytes end inside the chunk after them:
    // the size is known but the pixels are not.
    dir.Write("Textures/cut.png", std::string(png.begin(), png.begin() + 40));
    // The path differs from the written one in case and has a doubled slash; both must still find
    // the file.
    auto good = CreateTextureFromFile(*d, dir / "textures//GOOD.PNG", &error);
    ASSERT_NE(good, nullptr) << error;
    EXPECT_EQ(good->LevelCount(), 3u);
    EXPECT_EQ(CreateTextureFromFile(*d, dir / "Textures//cut.png", &error), nullptr);
    EXPECT_NE(error.find("PNG: "), std::string::npos) << error;
}

}  // namespace
