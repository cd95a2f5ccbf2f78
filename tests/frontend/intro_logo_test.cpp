// The intro: its field read from the mask, its timeline, and skipping it.
#include "frontend/intro_logo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/gfx/headless.h"
#include "platform/os/message_box.h"
#include "shell/global_state.h"
#include "shell/model/model.h"
#include "shell/tga.h"
#include "support/temp_dir.h"
#include "world/data/game_data.h"
#include "game/game_fixture.h"

namespace {

constexpr int W = IntroLogo::kWidth, H = IntroLogo::kHeight;

class IntroTest : public tvtest::GameFixture {
protected:
    IntroTest() {
        const std::string block = std::string(TV_FIXTURES) + "/shell/team_panel.x";
        std::filesystem::create_directories(dir / "Models");
        std::filesystem::copy_file(block, dir / "Models/0.x");
        std::filesystem::copy_file(block, dir / "Models/1.x");
        dir.Write("Textures/DRV.jpg", tvtest::Tga(16, 4, 0xFFFFFF));
    }
    // A mask of `bytes` at the start of an otherwise empty field.
    void WriteMask(std::map<size_t, uint8_t> bytes, size_t size = size_t(W) * H) {
        std::string mask(size, '\0');
        for (auto [at, byte] : bytes) mask[at] = char(byte);
        dir.Write("Textures/DRV_BW.raw", mask);
    }
    // The draws of the intro's frame `t` ms after its start.
    const std::vector<gfx::DrawRecord>& FrameAt(IntroLogo& intro, uint32_t t) {
        device->Present();
        clock.Set(start + t);
        intro.Render();
        return device->Draws();
    }

    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    uint32_t start = clock.Ticks();
};

TEST_F(IntroTest, TheMaskIsReadByteForByteIntoAMirroredField) {
    // Bytes 1 to 127 are blocks, whatever character they stand for.
    WriteMask({{0, 0x01}, {1, 0xFF}, {2, ' '}, {3, '\n'}, {4, 0x7F}, {5, 0x80}, {W + 0, 1}, {W + 1, 1}, {2 * W + 1, 1}});
    IntroLogo intro;
    struct Case {
        int row, fileColumn, kind;
    } cases[] = {
        {0, 0, 1}, {0, 1, 0}, {0, 2, 1}, {0, 3, 2}, {0, 4, 1}, {0, 5, 0}, {0, 6, 0},
        // Even rows alternate the kinds along the row; odd rows are all of the first kind.
        {1, 0, 1}, {1, 1, 1}, {2, 1, 2}, {2, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(intro.Kind(c.row, W - 1 - c.fileColumn), c.kind) << c.row << ", " << c.fileColumn;
}

TEST_F(IntroTest, AShortMaskLeavesTheRestEmptyAndEveryCellDrawsItsHeight) {
    WriteMask({{0, 1}}, 3);
    os::Random generator(7);
    os::ScopedRandom use(generator);
    IntroLogo intro;
    int blocks = 0;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            blocks += intro.Kind(r, c) != 0;
            EXPECT_GE(intro.DropHeight(r, c), 310.36);
            EXPECT_LE(intro.DropHeight(r, c), 500.0);
        }
    EXPECT_EQ(blocks, 1);
    // One draw of the generator for every cell, block or not.
    os::Random expected(7);
    for (int i = 0; i < W * H; ++i) expected.Next();
    EXPECT_EQ(generator.State(), expected.State());
}

TEST_F(IntroTest, BlocksFallFromTwoToEightSecondsAndThePictureFadesInAndOut) {
    // Two neighbours of an even row: one block of each kind.
    WriteMask({{2 * W + 0, 1}, {2 * W + 1, 1}});
    IntroLogo intro;
    intro.Start();
    struct Case {
        uint32_t t;
        bool blocks;
        int alpha;  // of the picture, -1 when it is not drawn
        bool finished;
    } cases[] = {
        {0, false, -1, false},   {2000, false, -1, false}, {2001, true, -1, false}, {6000, true, -1, false},
        {6001, true, 0, false},  {7000, true, 127, false}, {7999, true, 254, false}, {8000, false, 255, false}, {11000, false, 255, false},
        {11500, false, 127, false}, {12000, false, 0, false}, {12001, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto& draws = FrameAt(intro, c.t);
        int blockDraws = 0, alpha = -1;
        for (const gfx::DrawRecord& d : draws) {
            if (d.state.vertexFormat == gfx::kFormatScreenColorTex) {
                alpha = int(d.VerticesAs<gfx::VertexScreenColorTex>()[0].color >> 24);
            } else {
                ++blockDraws;
                EXPECT_FALSE(d.state.render[size_t(gfx::RenderState::Lighting)]);
            }
        }
        EXPECT_EQ(blockDraws > 0, c.blocks);
        EXPECT_EQ(alpha, c.alpha);
        EXPECT_EQ(intro.finished, c.finished);
        EXPECT_TRUE(device->GetRenderState(gfx::RenderState::Lighting));
    }

    // At 5 s the blocks have fallen 360 units from their heights; kind 2 stands 20 units back.
    const auto& draws = FrameAt(intro, 5000);
    ASSERT_FALSE(draws.empty());
    const math::Mat4& second = draws.front().state.world;  // column 296: the file's second byte
    const math::Mat4& first = draws.back().state.world;
    EXPECT_EQ(first(3, 0), float(W - 1 - W / 2));
    EXPECT_EQ(first(3, 2), float(2 - H / 2));
    EXPECT_FLOAT_EQ(first(3, 1), float(std::max(0.0, intro.DropHeight(2, W - 1) - 360)));
    EXPECT_EQ(second(3, 0), float(W - 2 - W / 2));
    EXPECT_EQ(second(3, 2), float(2 - H / 2 - 20));
    EXPECT_FLOAT_EQ(second(3, 1), float(std::max(0.0, intro.DropHeight(2, W - 2) - 360)));
    EXPECT_NE(draws.front().state.indices, draws.back().state.indices) << "each kind has its model";
}

TEST_F(IntroTest, EnterOrEscapeSkipsTheIntroToTheLoadedMenu) {
    WriteMask({});
    auto quiet = os::SetMessageBoxHook([](const std::string&, const std::string&, os::MessageIcon) {});
    for (int key : {0x1C, 0x01}) {
        SCOPED_TRACE(key);
        ReleaseTextures();
        game.CreateIntroLogo();
        ASSERT_NE(game.introLogo, nullptr);
        menu.visible = false;
        clock.Advance(20);
        game.Frame();
        ASSERT_NE(game.introLogo, nullptr);
        game.keyReleased[size_t(key)] = 1;
        clock.Advance(20);
        game.Frame();
        EXPECT_EQ(game.introLogo, nullptr);
        EXPECT_EQ(game.keyReleased[size_t(key)], 0);
        EXPECT_TRUE(menu.visible);
        // The data was loaded: the texture table is filled.
        EXPECT_NE(globalState.textures[0], nullptr);
    }
    os::SetMessageBoxHook(quiet);
}

}  // namespace
