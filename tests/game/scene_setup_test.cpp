// The game object's device side on the headless device: start-up states, the shadow-map
// resources, loss and reset, the light and the teardown.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/headless.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/particles/particle_system.h"
#include "shell/sound/sound.h"
#include "shell/sprite/sprite_2d.h"
#include "shell/tga.h"
#include "support/temp_dir.h"
#include "world/map/game_map.h"
#include "game_fixture.h"

namespace {

using gfx::RenderState;
using gfx::TextureStageState;

// Shares one game on the headless device among the tests below. Each test starts from the state
// the base fixture leaves after start-up, sets the quality and effect flags it needs, and calls
// the game's device methods directly. The global state outlives a test, so whatever a test puts
// there has to be taken out again.
class SceneSetup : public tvtest::GameFixture {
protected:
    // This body runs before the base fixture's destructor, so the shadow resources go while the
    // device they were made on still exists. A test that stopped at a failed assertion is cleaned
    // up here as well.
    ~SceneSetup() override {
        globalState.effect.reset();
        globalState.shadowMap.reset();
        globalState.shadowDepth.reset();
        globalState.effectRendering = false;
        globalState.effectsUnsupported = false;
        globalState.shadowQuality = 1;
        // A test may have pointed the global font and a texture slot at its own locals, which are
        // gone by now; both must be dropped before anything else reads them.
        globalState.font = savedFont;
        globalState.textures = {};
        delete game.map;
        game.map = nullptr;
    }

    // The shipped shadow-map effects in the working folder.
    void ShipEffects() {
        // The copy throws if the target already exists, so call this once per test; the folder
        // starts out empty.
        for (const char* name : {"SM256.fxo", "SM512.fxo", "SM2048.fxo"})
            std::filesystem::copy_file(std::string(TV_SOURCE_DIR) + "/tools/make-data/effects/" + name, dir / name);
    }

    uint32_t State(RenderState s) const { return device->GetRenderState(s); }

    // Read after the base fixture is built, so it is the font in place when the test begins.
    TextureFont* savedFont = globalState.font;
    // The folder is declared before the change of working directory: destruction runs in reverse,
    // so the process leaves the folder before it is removed.
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
};

// The states the start-up sets, checked after it and again after a reset.
void ExpectStartStates(const gfx::Device& d) {
    EXPECT_EQ(d.GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::Ambient), 0x00202020u);
    EXPECT_EQ(d.GetRenderState(RenderState::CullMode), uint32_t(gfx::Cull::CCW));
    EXPECT_EQ(d.GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::ZFunc), uint32_t(gfx::CompareFunc::LessEqual));
    EXPECT_EQ(d.GetRenderState(RenderState::Clipping), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::ClipPlaneEnable), 0u);
    // Colour and alpha are set up alike: stage 0 multiplies the texture by the vertex or lit
    // colour, and stage 1 is disabled, which ends the blending there.
    for (auto [op, arg1, arg2] : {std::tuple{TextureStageState::ColorOp, TextureStageState::ColorArg1,
                                             TextureStageState::ColorArg2},
                                  std::tuple{TextureStageState::AlphaOp, TextureStageState::AlphaArg1,
                                             TextureStageState::AlphaArg2}}) {
        EXPECT_EQ(d.GetTextureStageState(0, op), uint32_t(gfx::TextureOp::Modulate));
        EXPECT_EQ(d.GetTextureStageState(0, arg1), uint32_t(gfx::TextureArg::Texture));
        EXPECT_EQ(d.GetTextureStageState(0, arg2), uint32_t(gfx::TextureArg::Diffuse));
        EXPECT_EQ(d.GetTextureStageState(1, op), uint32_t(gfx::TextureOp::Disable));
    }
    EXPECT_EQ(d.GetSamplerState(0, gfx::SamplerState::MipFilter), uint32_t(gfx::Filter::Point));
    EXPECT_EQ(d.GetVertexFormat(), gfx::kFormatPosNormalTex);
}

// Makes no call of its own: it reads what the fixture's start-up left behind.
TEST_F(SceneSetup, StartUpKeepsTheDeviceAndSetsItsStates) {
    EXPECT_EQ(globalState.device, device.get());
    EXPECT_EQ(globalState.screenWidth, 800);
    EXPECT_EQ(globalState.screenHeight, 600);
    ExpectStartStates(*device);
    EXPECT_TRUE(game.keyboardBindings[0].isKeyboard);
    EXPECT_TRUE(game.keyboardBindings[1].isKeyboard);
    // Sound and music start even without a sound card.
    EXPECT_NE(game.soundManager, nullptr);
    EXPECT_NE(game.music, nullptr);
}

// The version holds the major number in the high byte and the minor in the low one, so 0x104 is
// 1.4 and falls below 0x200, which is the first that passes.
TEST_F(SceneSetup, BelowPixelShaderTwoEffectsAreUnsupported) {
    struct Case {
        uint32_t version;
        bool unsupported;
    } cases[] = {{0x104, true}, {0x200, false}, {0x300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        gfx::DeviceCaps caps;
        caps.pixelShaderVersion = c.version;
        gfx::HeadlessDevice old(gfx::PresentParams{}, caps);
        // Both flags start as on a capable device, so in the 1.4 case the start-up itself has to
        // turn them over.
        globalState.effectsUnsupported = false;
        globalState.effectRendering = true;
        game.InitDevice(nullptr, nullptr, &old, 640, 480);
        EXPECT_EQ(globalState.effectsUnsupported, c.unsupported);
        EXPECT_EQ(globalState.effectRendering, !c.unsupported);
        EXPECT_EQ(globalState.screenWidth, 640);
        // The local device dies at the end of this pass; the game must be back on the fixture's
        // device before that.
        game.InitDevice(nullptr, nullptr, device.get(), 800, 600);
    }
}

TEST_F(SceneSetup, ShadowMapSizeAndEffectFileFollowTheQuality) {
    ShipEffects();
    struct Case {
        // Qualities 1 to 3 each have a size; 0 and 7 lie outside that range and get the 512 map of
        // quality 2.
        int quality;
        uint32_t size;
    } cases[] = {{1, 256}, {2, 512}, {3, 2048}, {0, 512}, {7, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        // An existing map is kept whatever the quality, so without this release the second case
        // would still find the 256 map of the first.
        game.InvalidateDeviceObjects();
        globalState.shadowQuality = c.quality;
        globalState.effectRendering = true;
        game.CreateShadowMap();
        ASSERT_TRUE(globalState.shadowMap && globalState.shadowDepth && globalState.effect);
        EXPECT_EQ(globalState.shadowMap->Width(), c.size);
        EXPECT_EQ(globalState.shadowMap->Height(), c.size);
        EXPECT_EQ(globalState.shadowMap->GetFormat(), gfx::Format::R32F);
        EXPECT_TRUE(globalState.shadowMap->IsRenderTarget());
        EXPECT_EQ(globalState.shadowMap->LevelCount(), 1u);
        EXPECT_EQ(globalState.shadowDepth->Desc().width, c.size);
        EXPECT_EQ(globalState.shadowDepth->Desc().format, device->Params().autoDepthStencilFormat);
        EXPECT_TRUE(globalState.effect->HasTechnique("RenderScene"));
        EXPECT_TRUE(globalState.effect->HasTechnique("RenderShadow"));
        EXPECT_TRUE(globalState.effectRendering);
        EXPECT_FALSE(globalState.effectsUnsupported);
    }
    // Made once: a second call keeps what is there.
    const gfx::Texture* map = globalState.shadowMap.get();
    // The last case left a 512 map. Quality 3 would make a 2048 one, so the same pointer shows
    // that nothing was remade.
    globalState.shadowQuality = 3;
    game.CreateShadowMap();
    EXPECT_EQ(globalState.shadowMap.get(), map);
}

TEST_F(SceneSetup, AShadowResourceThatFailsTurnsEffectsOff) {
    // No effect file here.
    globalState.effectRendering = true;
    // The working folder is still empty, so the effect cannot load. The failure must also leave no
    // map or depth surface behind, hence the count of live resources.
    game.CreateShadowMap();
    EXPECT_FALSE(globalState.shadowMap || globalState.shadowDepth || globalState.effect);
    EXPECT_FALSE(globalState.effectRendering);
    EXPECT_TRUE(globalState.effectsUnsupported);
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u);

    // A device without float render targets.
    ShipEffects();
    // The effect files are present this time; what fails is the map, whose R32F format this device
    // refuses as a render target.
    gfx::HeadlessDevice noFloat(gfx::PresentParams{}, gfx::DeviceCaps{}, false);
    game.InitDevice(nullptr, nullptr, &noFloat, 800, 600);
    globalState.effectRendering = true;
    globalState.effectsUnsupported = false;
    game.CreateShadowMap();
    EXPECT_FALSE(globalState.shadowMap || globalState.shadowDepth || globalState.effect);
    EXPECT_FALSE(globalState.effectRendering);
    EXPECT_TRUE(globalState.effectsUnsupported);
    EXPECT_EQ(noFloat.LiveDefaultPoolResources(), 0u);
    game.InitDevice(nullptr, nullptr, device.get(), 800, 600);
}

TEST_F(SceneSetup, ALostDeviceLetsGoOfItsResourcesAndTheRoundClocksWait) {
    ShipEffects();
    dir.Write("t.tga", tvtest::Tga(8, 8));
    Sprite2D sprite;
    ASSERT_TRUE(sprite.LoadTexture(*device, "t.tga"));
    sprite.Draw(0, 0, 8, 8, 0, 0, 1, 1, 1, 0xFFFFFF);
    globalState.textures[3] = &sprite;
    TextureFont font("Arial", 32, TextureFont::kBold);
    ASSERT_TRUE(font.CreateDeviceObjects(*device));
    ASSERT_TRUE(font.RestoreDeviceObjects());
    globalState.font = &font;
    ParticleSystem* living = NewParticles();
    game.particles = {living};
    globalState.effectRendering = true;
    game.CreateShadowMap();
    // Without something alive here, the zero expected after the release would prove nothing.
    ASSERT_GT(device->LiveDefaultPoolResources(), 0u);

    Tank* waiting = AddTank(0, 0, true);
    Tank* playing = AddTank(1, 1, true);
    // One tank waits for its respawn and the other has no respawn pending, to tell a shifted tick
    // from one left alone.
    waiting->respawnTick = kStart + 9000;
    game.roundStartTick = kStart - 1000;
    game.lastFrameTick = kStart;

    // Has to come before the reset: Direct3D refuses to reset a device while default-pool
    // resources are alive.
    game.InvalidateDeviceObjects();
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u);
    EXPECT_FALSE(globalState.effect);
    EXPECT_FALSE(font.DrawText(0, 0, 0, 0.05f, 0.05f, 0xFFFFFFFF, "x"));
    device->LoseDevice();
    device->AllowReset();
    ASSERT_EQ(device->Reset(device->Params()), gfx::Result::Ok);
    clock.Advance(5000);
    game.RestoreDeviceObjects();

    ExpectStartStates(*device);  // the reset put Direct3D's defaults back
    // The 5000 ticks since the last frame are added to the clocks: the round start goes from -1000
    // to 4000 and the respawn from 9000 to 14000, both relative to kStart, so the time left is
    // unchanged.
    EXPECT_EQ(game.roundStartTick, kStart + 4000);
    EXPECT_EQ(waiting->respawnTick, kStart + 14000);
    // Zero means no respawn is pending; shifted like the other it would become 5000 and look like
    // one.
    EXPECT_EQ(playing->respawnTick, 0u);
    EXPECT_EQ(game.lastFrameTick, kStart + 5000);
    EXPECT_TRUE(globalState.shadowMap && globalState.effect);
    EXPECT_TRUE(font.DrawText(0, 0, 0, 0.05f, 0.05f, 0xFFFFFFFF, "x"));
    // Ends the frame with the text in it, so that the one draw counted below is the particles'
    // own.
    device->Present();
    living->RenderAt(0, 0, 0);
    EXPECT_EQ(device->Draws().size(), 1u);
    // The sprite and font are locals, so the resources are released while both still exist.
    game.InvalidateDeviceObjects();
}

TEST_F(SceneSetup, TheLightIsSetOnlyWithAMap) {
    const gfx::Light other{{0, 1, 0, 1}, {}, {}, {1, 0, 0}};
    device->SetLight(0, other);
    // Light 3 is switched on beforehand, to show that it stays on without a map and is switched
    // off with one.
    device->LightEnable(3, true);
    game.SetupLight();
    gfx::Light light;
    ASSERT_TRUE(device->GetLight(0, light));
    EXPECT_EQ(light, other);
    EXPECT_TRUE(device->IsLightEnabled(3));

    // The fixture's destructor deletes this map.
    game.map = new GameMap(nullptr, nullptr);
    game.SetupLight();
    ASSERT_TRUE(device->GetLight(0, light));
    EXPECT_EQ(light, globalState.light);
    EXPECT_TRUE(device->IsLightEnabled(0));
    for (uint32_t i = 1; i < gfx::kMaxLights; ++i) EXPECT_FALSE(device->IsLightEnabled(i)) << i;
}

TEST_F(SceneSetup, TeardownReleasesShadowsSoundAndInput) {
    ShipEffects();
    globalState.effectRendering = true;
    game.CreateShadowMap();
    ASSERT_TRUE(globalState.effect);
    // No release of the device objects comes first: this call alone has to drop the shadow
    // resources too.
    game.ReleaseDevices();
    EXPECT_FALSE(globalState.shadowMap || globalState.shadowDepth || globalState.effect);
    EXPECT_EQ(game.soundManager, nullptr);
    EXPECT_EQ(game.music, nullptr);
    EXPECT_EQ(game.inputSystem, nullptr);
}

}  // namespace
