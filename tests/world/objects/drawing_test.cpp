// The objects' drawing on the headless device: what each draws, in which order, where and turned
// how, through the fixed-function world transform or the effect's "wView".
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "objects_fixture.h"
#include "platform/gfx/headless.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/model/model.h"
#include "world/objects/floating_text.h"

namespace {

using objtest::SquareMap;

// Gives each test a headless device that records draws, and one small model to stand in for any
// part. The model is a single triangle with one subset, so a part drawn shows up as exactly one
// record, and counting records counts parts.
class DrawingTest : public objtest::ObjectsTest {
protected:
    // Rendering code finds its device through the global state, so it must be set before anything
    // is drawn.
    DrawingTest() {
        globalState.device = device.get();
        const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1}, uv[3] = {0, 1, 0};
        EXPECT_TRUE(mark.InitEmpty(1, 3, 1));
        EXPECT_TRUE(mark.AppendGeometry(0, 0, 1, 3, positions, uv, uv, nullptr));
    }
    // This body runs before the members are destroyed, so an effect created by the device is
    // released while the device still exists. Clearing the globals also keeps one test's effect
    // mode from reaching the next.
    ~DrawingTest() override {
        globalState.device = nullptr;
        globalState.effect.reset();
        globalState.effectRendering = false;
    }

    // The world matrices of the draws since the last call.
    std::vector<math::Mat4> Worlds() {
        std::vector<math::Mat4> worlds;
        for (const gfx::DrawRecord& d : device->Draws()) worlds.push_back(d.state.world);
        // Present ends the frame and empties the record list, so the next call sees only newer
        // draws.
        device->Present();
        return worlds;
    }

    // The device must be declared before the model: members are built in this order and destroyed
    // in reverse, and the model holds on to the device.
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    Model mark{*device};
};

void ExpectNear(const math::Vec3& a, const math::Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Where the model's origin lands, and where its +z axis points.
math::Vec3 Origin(const math::Mat4& m) { return math::TransformCoord({0, 0, 0}, m); }
// A direction ignores the translation, so this shows the turning alone, wherever the object
// stands.
math::Vec3 Forward(const math::Mat4& m) { return math::TransformNormal({0, 0, 1}, m); }

TEST_F(DrawingTest, ATankTurnsWithItsHeadingAndLeansIntoItsThrust) {
    Tank tank(nullptr, 10, 0, 20, 0, 0, kPi / 2);
    tank.models = {&mark};
    tank.control = {0, 0, 1};
    // The arguments are added to the tank's position: 10 + 100 = 110 and 20 - 100 = -80. The tank
    // itself is drawn 1.1 above its position.
    tank.Render(100, 0, -100);
    const auto worlds = Worlds();
    ASSERT_EQ(worlds.size(), 1u);
    ExpectNear(Origin(worlds[0]), {110, 1.1f, -80}, "at its offset position");
    // Its nose, model -z, faces (-sin h, -cos h); its roof leans by 0.2 toward the thrust.
    const math::Vec3 nose = math::TransformNormal({0, 0, -1}, worlds[0]);
    // At heading pi / 2 the nose points to -x, while the thrust is along +z. The lean is then a
    // roll about the nose's own axis, so the nose stays level and only the up vector tilts.
    EXPECT_NEAR(nose.x, -1, 1e-3f);
    const math::Vec3 up = math::TransformNormal({0, 1, 0}, worlds[0]);
    EXPECT_NEAR(up.y, std::cos(0.2f), 1e-5f);
    EXPECT_NEAR(std::hypot(up.x, up.z), std::sin(0.2f), 1e-5f);
}

TEST_F(DrawingTest, BuildingsDrawTheirPartsTurnedAndSlidAsTheyStand) {
    auto map = SquareMap(200, false);
    {
        // The models are given in drawing order: body, rocket turret, then the four doors, which
        // is why door i is found at index 2 + i.
        Base base(Base::Models{&mark, &mark, &mark, &mark, &mark, &mark}, 5, 0, 6, 0, 0, map.get(), 100, 50, ~0);
        base.turretAngle = kPi / 2;
        base.doorOffset = {0, -1, -2, -4};
        base.Render(0, 0, 0);
        const auto worlds = Worlds();
        ASSERT_EQ(worlds.size(), 6u);
        ExpectNear(Origin(worlds[0]), {5, 0, 6}, "body");
        ExpectNear(Forward(worlds[1]), {1, 0, 0}, "rocket turret faces (sin a, cos a)");
        // A door slides straight down: its offset is added to the base's height, and x and z stay
        // those of the base.
        for (int i = 0; i < 4; ++i) ExpectNear(Origin(worlds[size_t(2 + i)]), {5, base.doorOffset[size_t(i)], 6}, "door");
    }
    {
        Factory factory(&mark, &mark, 1, 0, 2, kPi, 0, 0, map.get(), 100, 1000, ~0);
        factory.doorOffset = -3;
        factory.Render(0, 1, 0);
        const auto worlds = Worlds();
        ASSERT_EQ(worlds.size(), 2u);
        ExpectNear(Forward(worlds[0]), {0, 0, -1}, "body turned by its yaw");
        // The height combines the render offset and the door's own: 0 + 1 - 3 = -2.
        ExpectNear(Origin(worlds[1]), {1, -2, 2}, "door slid down");
    }
    {
        Turret turret(map.get(), 0, 0, 3, 0, 4, kPi, TurretKind::Gun, 0, 0, 0);
        turret.models = {&mark, &mark};
        turret.Render(0, 0, 0);
        const auto worlds = Worlds();
        ASSERT_EQ(worlds.size(), 2u);
        ExpectNear(Forward(worlds[0]), {0, 0, 1}, "the bottom does not turn");
        ExpectNear(Forward(worlds[1]), {0, 0, -1}, "the top faces its angle");
        // A bare turret base has no top model: one draw.
        Turret bare(map.get(), 0, 0, 3, 0, 4, 0, TurretKind::BareBase, 0, 0, 0);
        bare.models = {&mark, nullptr};
        bare.Render(0, 0, 0);
        EXPECT_EQ(Worlds().size(), 1u);
    }
}

TEST_F(DrawingTest, ShipsVolcanoesCratesAndNuggetsDrawTurnedAtTheirPlaces) {
    auto map = SquareMap(200, false);
    Ship ship(map.get(), &mark, 1, 1, 1, 0, 0, kPi / 2, 0.03f, 0, 10, 10, 0);
    Volcano volcano(map.get(), &mark, kPi, 2, 0, 2);
    Crate crate(map.get(), WeaponDef(), 3, -1, 3);
    crate.models = {&mark};
    crate.yaw = kPi / 2;
    Mineral nugget(map.get(), &mark, nullptr, 4, 2, 4);
    nugget.orientation = {kPi / 2, 0, 0};
    // The order of this list fixes the indices below, from ship at 0 to nugget at 3. The shared
    // offset adds 10 to each z.
    for (GameObject* o : std::initializer_list<GameObject*>{&ship, &volcano, &crate, &nugget}) o->Render(0, 0, 10);
    const auto worlds = Worlds();
    ASSERT_EQ(worlds.size(), 4u);
    ExpectNear(Origin(worlds[0]), {1, 1, 11}, "ship");
    ExpectNear(Forward(worlds[0]), {1, 0, 0}, "ship");
    ExpectNear(Forward(worlds[1]), {0, 0, -1}, "volcano");
    ExpectNear(Origin(worlds[2]), {3, -1, 13}, "crate");
    ExpectNear(Forward(worlds[2]), {1, 0, 0}, "crate");
    ExpectNear(Origin(worlds[3]), {4, 2, 14}, "nugget");
    // The nugget's orientation holds angles, the first about x. A quarter turn about that axis
    // takes +z to -y.
    ExpectNear(Forward(worlds[3]), {0, -1, 0}, "nugget turned about x");
}

TEST_F(DrawingTest, TheImagesNearTheViewAreDrawnAndTheEffectGetsTheWorldTimesItsView) {
    auto map = SquareMap(100, true);
    Tank tank(map.get(), 48, 0, 0, 0, 0, 0);
    tank.models = {&mark};
    // A view over the seam on the -x side sees the tank's image shifted by -100.
    tank.DrawWrapped(-55, -10, -40, 10, 100);
    auto worlds = Worlds();
    ASSERT_EQ(worlds.size(), 1u);
    ExpectNear(Origin(worlds[0]), {-52, 1.1f, 0}, "the image across the seam");

    gfx::EffectDesc desc;
    // With the matrix as the only parameter, its value is sure to be the first entry in the draw
    // record.
    desc.params = {{"wView", gfx::EffectParamType::Matrix}};
    desc.techniques = {{"RenderScene", {{"v", "f"}}}};
    globalState.effect = device->CreateEffect(desc);
    ASSERT_TRUE(globalState.effect && globalState.effect->SetTechnique("RenderScene"));
    globalState.effectRendering = true;
    // A scaling shows the order of multiplication. World first gives (48, 1.1, 0) * 2 = (96, 2.2,
    // 0); scaling first would leave the origin at (48, 1.1, 0).
    globalState.effectView = math::Scaling(2, 2, 2);
    tank.Render(0, 0, 0);
    ASSERT_EQ(device->Draws().size(), 1u);
    const gfx::DrawRecord& draw = device->Draws()[0];
    ASSERT_EQ(draw.effectValues.size(), 1u);
    math::Mat4 wView;
    std::memcpy(wView.m, draw.effectValues[0].f.data(), sizeof(wView.m));
    ExpectNear(Origin(wView), {96, 2.2f, 0}, "world, then the pass's view");
    // Nothing is drawn for a missing model.
    tank.models = {nullptr};
    // Drops the draw recorded above; otherwise the list would not be empty even if the null model
    // is skipped.
    device->Present();
    tank.Render(0, 0, 0);
    EXPECT_TRUE(device->Draws().empty());
}

TEST_F(DrawingTest, AMoneyTextDrawsItsShadowThenItself) {
    TextureFont font("Arial", 32, TextureFont::kBold);
    std::string error;
    ASSERT_TRUE(font.CreateDeviceObjects(*device, &error)) << error;
    ASSERT_TRUE(font.RestoreDeviceObjects());
    FloatingText text(&font, "+5", 0, 0, 0xFF00FF00u);
    // Half of the full alpha is 127.5, which is cut to 127 = 0x7F. The shadow is black with the
    // same alpha, so it fades together with the text.
    text.alpha = 0.5f;
    text.Render(-0.5f, 0.25f);
    std::vector<gfx::VertexScreenColorTex> vertices;
    // Vertices are gathered over all the draws, so the checks do not depend on how the text is
    // split into draws.
    for (const gfx::DrawRecord& d : device->Draws()) {
        auto v = d.VerticesAs<gfx::VertexScreenColorTex>();
        vertices.insert(vertices.end(), v.begin(), v.end());
    }
    ASSERT_FALSE(vertices.empty());
    ASSERT_EQ(vertices.size() % 2, 0u);
    // Shadow and text have the same number of vertices, the shadow's first, so vertex 0 and vertex
    // half are the same corner of the same glyph.
    const size_t half = vertices.size() / 2;
    EXPECT_EQ(vertices.front().color, 0x7F000000u);
    EXPECT_EQ(vertices.back().color, 0x7F00FF00u);
    // The shadow lies a little right of and below the text.
    EXPECT_GT(vertices[0].x, vertices[half].x);
    // Screen y grows downwards, so a larger value lies lower.
    EXPECT_GT(vertices[0].y, vertices[half].y);
    // Undoes the restore and the creation in reverse order, while the device is still alive.
    font.InvalidateDeviceObjects();
    font.DestroyDeviceObjects();
}

}  // namespace
