// The frame's passes and the states between them, on the headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "../world/map/map_fixture.h"
#include "frontend/intro_logo.h"
#include "platform/gfx/headless.h"
#include "platform/os/message_box.h"
#include "shell/model/model.h"
#include "shell/particles/particle_system.h"
#include "shell/sprite/sprite_2d.h"
#include "shell/tga.h"
#include "support/temp_dir.h"
#include "world/data/game_data.h"
#include "game/game_fixture.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/rules/projectile.h"
#include "world/tuning/tuning.h"
#include "frontend/flame_sprites.h"
#include "net/net_session.h"
#include "shell/font/texture_font.h"
#include <cstring>

namespace {

using gfx::RenderState;

// A 4 x 4 TGA with alpha: an opaque ring around a clear middle.
std::string BorderTga() {
    std::string file(18, '\0');
    file[2] = 2;  // true colour
    file[12] = 4, file[14] = 4;
    file[16] = 32, file[17] = 8;  // eight bits of alpha
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool ring = x == 0 || y == 0 || x == 3 || y == 3;
            file += std::string{char(0x40), char(0x40), char(0x40), char(ring ? 0xFF : 0)};
        }
    return file;
}

class RenderTest : public tvtest::GameFixture {
protected:
    RenderTest() {
        for (int t : {0, 3, 5, 8, 9, 25, 84, 99})
            dir.Write("Textures/" + std::string(TextureTableFiles()[size_t(t)]), tvtest::Tga(4, 4, 0x204060));
        // The minimap's overlay is a border over the map, see-through inside.
        dir.Write("Textures/" + std::string(TextureTableFiles()[97]), BorderTga());
        for (const char* wall : {"walls/stone.jpg", "walls/slate.jpg", "walls/brick.jpg", "backgrounds/sand_wrap.jpg"})
            dir.Write(std::string("Textures/") + wall, tvtest::Tga(4, 4, 0x806040));
        game.LoadTextures();
        // The font's objects on this fixture's device, so that its texts are told from the pictures.
        globalState.font->CreateDeviceObjects(*device);
        globalState.font->RestoreDeviceObjects();
        previous = os::SetMessageBoxHook([](const std::string&, const std::string&, os::MessageIcon) {});
    }
    ~RenderTest() override {
        os::SetMessageBoxHook(previous);
        globalState.effectRendering = false;
    }

    // The fixture's map, scrolling and wrapping as asked, with the camera over its middle.
    void Load(bool scrolling, bool wrapAround, const std::function<void(MapFile&)>& change = {}) {
        MapFile file = maptest::RichMap();
        file.scrolling = scrolling;
        file.wrapAround = wrapAround;
        if (change) change(file);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeMap(file, bytes, error)) << error;
        dir.Write("Maps/rich.map", std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(game.LoadMap("Maps//rich.map"));
        Camera& camera = globalState.camera;
        camera.pitch = globalState.pi - 0.0001f;
        camera.yaw = 0;
        camera.SetPosition(5, game.map->gameViewHeight, 2);
        game.state = GameState::Playing;
    }
    void StartEffects() {
        std::filesystem::copy_file(std::string(TV_SOURCE_DIR) + "/tools/make-data/effects/SM512.fxo", dir / "SM512.fxo");
        globalState.shadowQuality = 2;
        globalState.effectRendering = true;
        game.CreateShadowMap();
        ASSERT_TRUE(globalState.effectRendering);
    }
    Tank* LocalTank(int colour) {
        Tank* tank = AddTank(colour, colour, true);
        tank->position = {-20, 0, -10};
        game.localTank = tank;
        return tank;
    }
    // The draws of the 3D passes, without the sprites and texts over them.
    std::vector<gfx::DrawRecord> WorldDraws() {
        std::vector<gfx::DrawRecord> draws;
        for (const gfx::DrawRecord& d : device->Draws())
            if (d.state.vertexFormat != gfx::kFormatScreenColorTex) draws.push_back(d);
        return draws;
    }
    const gfx::Texture* TextureOf(int entry) { return globalState.textures[size_t(entry)]->GetTexture(); }
    // Texture-table entries of the sprites drawn, one per sprite, in order (sprites of one
    // texture that overlap nothing drawn between them come in one draw).
    std::vector<int> SpriteTextures() {
        std::vector<int> entries;
        for (const gfx::DrawRecord& d : device->Draws()) {
            if (d.state.vertexFormat != gfx::kFormatScreenColorTex) continue;
            for (int e = 0; e < GlobalState::kTextureCount; ++e)
                if (d.state.textures[0] && d.state.textures[0] == TextureOf(e))
                    entries.insert(entries.end(), d.call.primitiveCount / 2, e);
        }
        return entries;
    }
    void ExpectFrameLeavesTheStatesAsFound(bool effects) {
        EXPECT_TRUE(device->GetRenderState(RenderState::Lighting));
        EXPECT_TRUE(device->GetRenderState(RenderState::ZWriteEnable));
        EXPECT_FALSE(device->GetRenderState(RenderState::AlphaBlendEnable));
        EXPECT_FALSE(device->GetRenderState(RenderState::PointSpriteEnable));
        EXPECT_EQ(globalState.effectRendering, effects);
        EXPECT_FALSE(device->InScene());
    }

    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    os::MessageBoxHook previous;
};

TEST_F(RenderTest, WithoutEffectsTheWorldIsOnePassOverAClearedTarget) {
    Load(false, false);
    game.Render();
    EXPECT_EQ(device->SceneCount(), 1u);
    ASSERT_EQ(device->Clears().size(), 1u);
    EXPECT_EQ(device->Clears()[0].target, device->GetBackBuffer());
    EXPECT_EQ(device->Clears()[0].flags, gfx::kClearTarget | gfx::kClearZBuffer);

    // The ground first, whatever lies in the depth buffer, then the two walls.
    const auto draws = WorldDraws();
    ASSERT_EQ(draws.size(), 4u);  // the ground, then each wall's roof and sides
    const gfx::DrawRecord& ground = draws[0];
    EXPECT_EQ(ground.state.render[size_t(RenderState::ZFunc)], uint32_t(gfx::CompareFunc::Always));
    EXPECT_EQ(ground.state.world, math::Mat4::Identity());
    EXPECT_EQ(ground.pass, -1);
    // The quad as built, on the first frame already.
    std::span<const uint8_t> bytes = ground.state.stream->Data();
    ASSERT_EQ(bytes.size(), 4 * sizeof(gfx::VertexPosNormalTex));
    const auto* corner = reinterpret_cast<const gfx::VertexPosNormalTex*>(bytes.data());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(corner[i].position, game.map->GroundMesh().vertices[i].position) << i;
    for (size_t i = 1; i < draws.size(); ++i)
        EXPECT_EQ(draws[i].state.render[size_t(RenderState::ZFunc)], uint32_t(gfx::CompareFunc::LessEqual));
    ExpectFrameLeavesTheStatesAsFound(false);
}

TEST_F(RenderTest, WithEffectsTheShadowMapIsDrawnFirstAndGivenToTheScene) {
    Load(false, false);
    StartEffects();
    gfx::Effect& effect = *globalState.effect;
    gfx::Surface* shadow = globalState.shadowMap->SurfaceLevel(0);
    game.Render();
    EXPECT_EQ(device->SceneCount(), 2u);
    ASSERT_EQ(device->Clears().size(), 2u);
    EXPECT_EQ(device->Clears()[0].target, shadow);
    EXPECT_EQ(device->Clears()[1].target, device->GetBackBuffer());

    const auto& params = effect.Desc().params;
    auto value = [&](const gfx::DrawRecord& d, std::string_view name) {
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == name) return d.effectValues[i];
        ADD_FAILURE() << "no parameter " << name;
        return gfx::Effect::Value{};
    };
    math::Mat4 inverseView;
    math::Inverse(globalState.cameraView, inverseView);
    const math::Mat4 lightProj = inverseView * globalState.lightView * globalState.shadowProjection;

    const auto draws = WorldDraws();
    size_t shadowDraws = 0;
    while (shadowDraws < draws.size() && draws[shadowDraws].state.renderTarget == shadow) ++shadowDraws;
    ASSERT_EQ(shadowDraws, 4u);  // the walls' three subsets, then the ground
    ASSERT_EQ(draws.size(), 8u);
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        const bool inShadow = i < shadowDraws;
        EXPECT_EQ(draws[i].technique, inShadow ? "RenderShadow" : "RenderScene");
        EXPECT_EQ(draws[i].state.renderTarget, inShadow ? shadow : device->GetBackBuffer());
        EXPECT_EQ(draws[i].state.depthStencil == globalState.shadowDepth.get(), inShadow);
        if (inShadow) continue;
        EXPECT_EQ(value(draws[i], "shadowTexture").texture, globalState.shadowMap.get());
        EXPECT_EQ(std::memcmp(value(draws[i], "lightProj").f.data(), lightProj.Data(), 64), 0);
    }
    // The ground takes the shadow map's last place and the scene's first.
    EXPECT_EQ(draws[3].state.stream, draws[4].state.stream);
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == "shadowTexture") {
            EXPECT_EQ(effect.Values()[i].texture, nullptr);
        }
    EXPECT_EQ(device->GetRenderTarget(), device->GetBackBuffer());
    ExpectFrameLeavesTheStatesAsFound(true);
}

// The shadow pass is fitted to what the scene draws: an object high up anywhere else on the map
// leaves the pass as it was, and the same object in the view widens it.
TEST_F(RenderTest, TheShadowPassIsFittedToTheObjectsInTheViewAlone) {
    Load(true, false);
    StartEffects();
    gfx::Surface* shadow = globalState.shadowMap->SurfaceLevel(0);
    auto shadowViewport = [&] {
        device->Present();
        game.Render();
        for (const gfx::DrawRecord& d : device->Draws())
            if (d.state.renderTarget == shadow) return d.state.viewport;
        ADD_FAILURE() << "no shadow pass";
        return gfx::Viewport{};
    };
    const gfx::Viewport alone = shadowViewport();
    Model model(*device, std::string(TV_FIXTURES) + "/world/colour_parts.x", globalState.textures);
    Tank* tall = AddTank(0, 0, true);
    tall->models.assign(1, &model);
    const Camera& camera = globalState.camera;
    tall->SetPosition(camera.viewMaxX + 40, 0, camera.viewMaxZ + 40);
    tall->position.y = 0.5f * camera.position.y;
    EXPECT_EQ(shadowViewport(), alone);
    tall->SetPosition(camera.position.x, 0, camera.position.z);
    tall->position.y = 0.5f * camera.position.y;
    const gfx::Viewport inView = shadowViewport();
    EXPECT_GT(inView.width * inView.height, alone.width * alone.height);
}

// The shadow pass draws the walls beyond the view that can cast a shadow into it, not those
// whose every texel lies outside the texels the pass draws: a wall far out beyond the view's
// corner adds no draw to either pass.
TEST_F(RenderTest, TheShadowPassLeavesOutTheWallsThatCannotReachItsTexels) {
    gfx::Surface* shadow = nullptr;
    auto shadowDraws = [&] {
        size_t n = 0;
        for (const gfx::DrawRecord& d : WorldDraws()) n += d.state.renderTarget == shadow;
        return n;
    };
    auto frame = [&](bool farWall) {
        Load(true, false, [&](MapFile& file) {
            file.mapSize = 600;
            if (farWall) file.walls.push_back({"stone.jpg", "slate.jpg", 8, 0, {{150, 120}, {160, 120}, {160, 130}, {150, 130}}});
        });
        if (!globalState.shadowMap) StartEffects();
        shadow = globalState.shadowMap->SurfaceLevel(0);
        ASSERT_GT(globalState.camera.viewMaxX + 100, 150.0f) << "the wall lies in the rectangle of the shadow pass's walls";
        device->Present();
        game.Render();
    };
    frame(false);
    const size_t without = shadowDraws(), all = WorldDraws().size();
    ASSERT_GE(without, 4u);
    frame(true);
    EXPECT_EQ(shadowDraws(), without);
    EXPECT_EQ(WorldDraws().size(), all);
}

TEST_F(RenderTest, ObjectsDrawAfterTheWallsAndOnlyTanksInPlayShow) {
    Load(false, false);
    Model model(*device, std::string(TV_FIXTURES) + "/world/colour_parts.x", globalState.textures);
    ASSERT_EQ(model.Textures().size(), 4u);
    Tank* inPlay = AddTank(0, 0, true);
    Tank* waiting = AddTank(1, 1, true);
    waiting->respawnTick = clock.Ticks() + 1000;
    auto* crate = new Crate(game.map, WeaponDef(), 5, 0, 2);
    game.crates.push_back(crate);
    for (GameObject* object : std::initializer_list<GameObject*>{inPlay, waiting, crate}) {
        object->SetPosition(5, 0, 2);  // under the camera
        object->models.assign(1, &model);
    }
    game.Render();
    // The map's four draws, then the tank in play, then the crate, each a draw per subset.
    const auto draws = WorldDraws();
    ASSERT_EQ(draws.size(), 12u);
    for (size_t i = 4; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].state.render[size_t(RenderState::SpecularEnable)], i < 8);  // tanks shine, crates not
        EXPECT_EQ(draws[i].state.world.m[3][0], 5.0f);
    }
    ExpectFrameLeavesTheStatesAsFound(false);
}

TEST_F(RenderTest, FlamesArePointsColouredByAgeAndOtherShotsAreModels) {
    Load(false, false);
    Model model(*device, std::string(TV_FIXTURES) + "/world/colour_parts.x", globalState.textures);
    auto shot = [&](int kind, float x, float age) {
        auto* p = new Projectile(game.map, kind, 0, 0, x, 1, 2, 0, 0, 0, 1, 1, 1, nullptr, nullptr, false, 0);
        p->age = age;
        p->models.assign(1, &model);
        game.projectiles.push_back(p);
    };
    shot(Projectile::kFlamethrower, 5, 31);
    shot(Projectile::kFlamethrower, 500, 40);  // off screen
    shot(Projectile::kCannon, 6, 0);
    game.Render();
    std::vector<const gfx::DrawRecord*> points, models;
    for (const gfx::DrawRecord& d : device->Draws()) {
        if (d.call.type == gfx::PrimitiveType::PointList) points.push_back(&d);
        else if (d.state.world.m[3][0] == 6.0f) models.push_back(&d);
    }
    // The shell: once in the shadow-less frame, with lighting off; its model has four subsets.
    ASSERT_EQ(models.size(), 4u);
    EXPECT_FALSE(models[0]->state.render[size_t(RenderState::Lighting)]);
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(points[0]->call.primitiveCount, 1u);
    EXPECT_EQ(points[0]->state.textures[0], TextureOf(9));
    EXPECT_EQ(gfx::BitsFloat(points[0]->state.render[size_t(RenderState::PointSize)]), 8.0f);
    const auto flame = points[0]->VerticesAs<gfx::VertexPosColor>();
    ASSERT_EQ(flame.size(), 1u);
    EXPECT_EQ(flame[0].x, 5.0f);
    EXPECT_EQ(flame[0].color, FlameColour(31));
    ExpectFrameLeavesTheStatesAsFound(false);
}

TEST_F(RenderTest, InANetworkGameTanksAndSharedColoursFactoriesCarryTheirPlayersNames) {
    Load(false, false);
    NetSession session;
    session.isHost = true;
    game.session = &session;
    for (auto [unit, name] : {std::pair{0, "Ana"}, std::pair{1, "Bo"}}) {
        PlayerRecord record;
        record.unitId = unit;
        std::strncpy(record.name, name, sizeof record.name - 1);
        session.players.emplace_back(record);
    }
    globalState.font->CreateDeviceObjects(*device);
    globalState.font->RestoreDeviceObjects();
    // Two tanks of one colour, the second waiting to respawn; a factory of each of their units.
    // Of a colour without a split-screen panel, so that the HUD writes the same offline.
    for (int id : {0, 1}) AddTank(id, 5, true)->SetPosition(5, 0, 2);
    game.tanks[1]->respawnTick = clock.Ticks() + 1000;
    std::vector<int> heights = {0, -4};
    for (int owner : {0, 1}) {
        auto* f = new Factory(nullptr, nullptr, 5, float(heights[size_t(owner)]), 2, 0, 5, 5, game.map, 10, 10, owner);
        game.factories.push_back(f);
    }
    // The texts drawn: the shadow and the text of each, in the scene pass only.
    auto texts = [&] {
        size_t n = 0;
        for (const gfx::DrawRecord& d : device->Draws())
            n += d.state.vertexFormat == gfx::kFormatScreenColorTex && d.state.textures[0] == globalState.font->GlyphTexture();
        return n;
    };
    game.Render();
    const size_t labels = texts();
    device->Present();
    game.session = nullptr;
    game.Render();
    const size_t offline = texts();
    // "Ana" over her tank and "Ana's factory" over the risen factory; nothing for Bo, who waits,
    // nor for his factory, still below ground.
    EXPECT_EQ(labels - offline, 4u);
    session.players.clear();
}

TEST_F(RenderTest, OnlyAScrollingMapWithALocalTankShowsTheMinimap) {
    struct Case {
        bool scrolling, wrapAround, localTank;
        std::vector<int> sprites;
    } cases[] = {
        // The picture scrolls in four parts; then the tank's blip and the other base's, not the
        // player's own base under fire (the two blips share a texture and a draw); then the
        // HUD's panel with the weapon's icon (entry 0).
        {true, true, true, {84, 96, 96, 96, 96, 25, 25, 3, 5, 97, 0}},
        {true, false, true, {84, 96, 25, 25, 3, 5, 97, 0}},
        {true, true, false, {}},
        {false, false, true, {0, 3, 0}},  // only the HUD's split-screen bars and panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scrolling << c.wrapAround << c.localTank);
        game.ClearWorld();
        Load(c.scrolling, c.wrapAround);
        if (c.localTank) LocalTank(3);
        for (int colour : {3, 5}) game.bases.push_back(new Base({}, 10, 0, 10, colour, colour, game.map, 100, 0, ~colour));
        game.bases.front()->hitTimer = Base::kHitTime;
        device->Present();
        game.Render();
        EXPECT_EQ(SpriteTextures(), c.sprites);
        // The frame and everything over it are opaque.
        std::vector<uint32_t> alphas;
        for (const gfx::DrawRecord& d : device->Draws()) {
            if (d.state.vertexFormat != gfx::kFormatScreenColorTex || d.state.textures[0] == globalState.font->GlyphTexture())
                continue;
            const auto vertices = d.VerticesAs<gfx::VertexScreenColorTex>();
            for (size_t v = 0; v < vertices.size(); v += 6) alphas.push_back(vertices[v].color >> 24);
        }
        std::vector<uint32_t> expected(c.sprites.size(), 255);
        
        EXPECT_EQ(alphas, expected);
    }
}

// The minimap's blips, backing then colour for each tank and then each base, in as few draws as
// the picture allows: one per texture, unless a blip's backing covers part of an earlier blip's
// colour. The backings of the other blips and their colours still share the first draws. (The
// pictures here are opaque but for the overlay's see-through middle.)
TEST_F(RenderTest, TheMinimapDrawsEachTextureOnceWhereNoBlipCoversAnEarlierOnesColour) {
    struct Case {
        float base3x;  // the player's base; the player's tank is at x -20
        std::vector<int> sprites;
    } cases[] = {
        {-40, {84, 96, 25, 25, 25, 25, 3, 3, 5, 5, 97, 0}},
        // Its backing covers the right half of the tank's colour: it and the base's colour come
        // after it, in draws of their own.
        {-17, {84, 96, 25, 25, 25, 3, 5, 5, 25, 3, 97, 0}},
        // It covers all of the tank's blip: the tank's colour, hidden, is left out.
        {-19, {84, 96, 25, 25, 25, 25, 3, 5, 5, 97, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base3x);
        game.ClearWorld();
        Load(true, false);
        LocalTank(3);
        Tank* other = AddTank(5, 5, false);
        other->position = {20, 0, 20};
        game.bases.push_back(new Base({}, c.base3x, 0, -10, 3, 3, game.map, 100, 0, ~3));
        game.bases.push_back(new Base({}, 40, 0, 40, 5, 5, game.map, 100, 0, ~5));
        device->Present();
        game.Render();
        EXPECT_EQ(SpriteTextures(), c.sprites);
    }
}

// A text of the HUD that a picture drawn after it overlaps is hidden behind that picture: the
// gold of every panel and the chat line being typed must stay in front.
TEST_F(RenderTest, NoPictureOfTheHudCoversAText) {
    for (int t : {1, 2, 10, 11, 17, 19, 90})
        dir.Write("Textures/" + std::string(TextureTableFiles()[size_t(t)]), tvtest::Tga(4, 4, 0x204060));
    game.LoadTextures();
    struct Box {
        float left, top, right, bottom;
    };
    auto box = [](const gfx::DrawRecord& d) {
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const gfx::VertexScreenColorTex& v : d.VerticesAs<gfx::VertexScreenColorTex>()) {
            b.left = std::min(b.left, v.x), b.right = std::max(b.right, v.x);
            b.top = std::min(b.top, v.y), b.bottom = std::max(b.bottom, v.y);
        }
        return b;
    };
    for (bool network : {false, true}) {
        SCOPED_TRACE(network);
        game.ClearWorld();
        Load(false, false);  // one screen: the colour bars run along the top and the bottom
        NetSession session;
        session.isHost = true;
        if (network) {
            game.session = &session;
            std::strcpy(session.chatInput, "hello there");
            game.textEntryActive = true;
        }
        for (int colour : {0, 1, 2, 3}) {
            Tank* tank = AddTank(colour, colour, true);
            tank->SetWeapon(currentTuning.weapons[0]);
            tank->controller->gold = 12345;
            tank->controller->lifeValue = 100;
            tank->hp = 50;
            game.localTank = tank;
        }
        game.localTankId = 3;
        clock.Set(600);  // the chat's prompt is shown
        device->Present();
        device->BeginScene();
        game.RenderHud();
        device->EndScene();
        const auto& draws = device->Draws();
        int texts = 0;
        for (size_t i = 0; i < draws.size(); ++i) {
            if (draws[i].state.textures[0] != globalState.font->GlyphTexture()) continue;
            ++texts;
            const Box t = box(draws[i]);
            for (size_t j = i + 1; j < draws.size(); ++j) {
                if (draws[j].state.textures[0] == globalState.font->GlyphTexture()) continue;
                const Box p = box(draws[j]);
                EXPECT_FALSE(p.left < t.right && t.left < p.right && p.top < t.bottom && t.top < p.bottom)
                    << "text " << i << " at (" << t.left << ", " << t.top << ") lies under picture " << j;
            }
        }
        // At least the gold of four panels, or the gold of one and the chat line with its shadows.
        EXPECT_GE(texts, network ? 5 : 4);
        game.session = nullptr;
        game.textEntryActive = false;
    }
}

TEST_F(RenderTest, PointSpritesAddUpAndParticlesWrapOnlyWhereTheMapDoes) {
    for (bool wrapAround : {false, true}) {
        SCOPED_TRACE(wrapAround);
        game.ClearWorld();
        Load(true, wrapAround);
        // Near the map's edge: one map size away it lies in the view again.
        game.particles.push_back(new ParticleSystem(*device, globalState.textures, 55, 0, 2, 1, 0));
        device->Present();
        game.Render();
        std::vector<const gfx::DrawRecord*> points;
        for (const gfx::DrawRecord& d : device->Draws())
            if (d.call.type == gfx::PrimitiveType::PointList) points.push_back(&d);
        ASSERT_EQ(points.size(), wrapAround ? 2u : 1u);
        const gfx::RenderStates& s = points[0]->state.render;
        EXPECT_TRUE(s[size_t(RenderState::PointSpriteEnable)]);
        EXPECT_TRUE(s[size_t(RenderState::PointScaleEnable)]);
        EXPECT_EQ(gfx::BitsFloat(s[size_t(RenderState::PointSizeMin)]), 0.0f);
        for (RenderState k : {RenderState::PointScaleA, RenderState::PointScaleB, RenderState::PointScaleC})
            EXPECT_EQ(gfx::BitsFloat(s[size_t(k)]), 1.0f);
        EXPECT_FALSE(s[size_t(RenderState::ZWriteEnable)]);
        EXPECT_TRUE(s[size_t(RenderState::AlphaBlendEnable)]);
        EXPECT_EQ(s[size_t(RenderState::SrcBlend)], uint32_t(gfx::Blend::One));
        EXPECT_EQ(s[size_t(RenderState::DestBlend)], uint32_t(gfx::Blend::One));
        ExpectFrameLeavesTheStatesAsFound(false);
    }
}

TEST_F(RenderTest, TheMenuAndCreditsStatesDrawTheirOwnScreens) {
    game.introLogo = new IntroLogo;
    game.introLogo->Start();
    game.Render();
    EXPECT_EQ(device->SceneCount(), 1u);
    ASSERT_EQ(device->Clears().size(), 1u);
    EXPECT_EQ(device->Clears()[0].color, 0u);

    game.state = GameState::Credits;
    game.creditsStartTick = clock.Ticks();
    device->Present();
    game.Render();
    EXPECT_EQ(device->SceneCount(), 2u);
    EXPECT_EQ(SpriteTextures(), std::vector<int>{99});
    const auto quad = device->Draws()[0].VerticesAs<gfx::VertexScreenColorTex>();
    EXPECT_FLOAT_EQ(quad[2].x - quad[0].x, 800);
    EXPECT_FLOAT_EQ(quad[2].y - quad[0].y, 600);
}

}  // namespace
