/*
 * Checks particle effects from creation to drawing, with a seeded generator for repeatable values
 * and a headless device that records draw calls. The type fixes the range of the start values and
 * how many random values are used; Update then ages and moves the particles, and their colour
 * follows from type and remaining life. Systems made in one test draw from the same generator, so
 * the order of creation decides the values each one gets. Present clears the recorded draws, so
 * tests that draw in rounds call it between them.
 */
#include "shell/particles/particle_system.h"

#include "platform/gfx/counters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/gfx/headless.h"
#include "platform/os/random.h"
#include "shell/camera/camera.h"
#include "shell/sprite/sprite_2d.h"
#include "support/temp_dir.h"
#include "tga.h"

namespace {

using Vertex = gfx::VertexPosColor;

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() {
        for (size_t i = 0; i < sprites.size(); ++i) table[i] = &sprites[i];
    }

    // Type comes before count here, the other way round from the constructor. The system is built
    // straight in the caller's variable, without a copy or move.
    ParticleSystem Make(int type, int count, float x = 0, float y = 0, float z = 0) {
        return ParticleSystem(*device, table, x, y, z, count, type);
    }

    os::Random random{1};
    os::ScopedRandom useRandom{random};
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    std::array<Sprite2D, 100> sprites;
    std::array<Sprite2D*, 100> table{};
};

TEST_F(ParticleSystemTest, StartValuesOfEachType) {
    struct Case {
        int type;
        int draws;  // generator values per particle
        float minLife, maxLife;
        float maxSpread;  // start point distance in the ground plane
        float minSpeedXZ, maxSpeedXZ, minSpeedY, maxSpeedY;
    } cases[] = {
        {0, 4, 300, 500, 0, 0, 0.0071f, 0, 0.01f},
        {1, 6, 256, 512, 1.18f, 0, 0.0071f, 0, 0.005f},
        {2, 6, 128, 256, 5.0f, 0.01f, 0.0325f, 0, 0},
        {3, 4, 64, 128, 0, 0, 0.0071f, 0, 0.01f},
        {4, 4, 300, 500, 0, 0.1f, 0.12f, 0, 0},
        {5, 6, 300, 500, 0, 0, 0, 0, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        random.Seed(77);
        ParticleSystem system = Make(c.type, 200, 10, 20, 30);
        // A second generator with the same seed is stepped by the expected number of draws, 4 *
        // 200 = 800 for type 0. Equal states show that creation used that many values, so whatever
        // is drawn next stays predictable.
        os::Random expected(77);
        for (int i = 0; i < c.draws * 200; ++i) expected.Next();
        EXPECT_EQ(random.State(), expected.State());
        ASSERT_EQ(system.Particles().size(), 200u);
        for (const Particle& p : system.Particles()) {
            EXPECT_GE(p.life, c.minLife);
            EXPECT_LE(p.life, c.maxLife);
            EXPECT_EQ(p.life, std::trunc(p.life));
            EXPECT_EQ(p.flag, 0);
            EXPECT_EQ(p.position.y, 21);
            const float dx = p.position.x - 10, dz = p.position.z - 30;
            EXPECT_LE(std::hypot(dx, dz), c.maxSpread + 1e-4f);
            const float speed = std::hypot(p.velocity.x, p.velocity.z);
            EXPECT_GE(speed, c.minSpeedXZ - 1e-6f);
            EXPECT_LE(speed, c.maxSpeedXZ + 1e-6f);
            EXPECT_GE(p.velocity.y, c.minSpeedY);
            EXPECT_LE(p.velocity.y, c.maxSpeedY + 1e-6f);
            if (c.type == 2) {
                // On a ring at least 0.83 out, moving outwards in x and in z.
                EXPECT_GE(std::hypot(dx, dz), 0.83f);
                // The offset and the velocity must agree in sign on each axis; a product of 0
                // passes, for a component that is 0.
                EXPECT_GE(dx * p.velocity.x, 0);
                EXPECT_GE(dz * p.velocity.z, 0);
            }
        }
    }
    // Types outside 0 to 5 are accepted but give no particles, even with a count of 10.
    EXPECT_TRUE(Make(6, 10).Particles().empty());
    EXPECT_TRUE(Make(-1, 10).Particles().empty());
}

TEST_F(ParticleSystemTest, SmokeFromTheFirstValuesOfTheGenerator) {
    // Seed 1 gives 41, 18467, 6334, 26500: life 500 - trunc(0.25), then 11, 2 and 16 steps.
    ParticleSystem system = Make(0, 1, 1, 2, 3);
    const Particle& p = system.Particles()[0];
    EXPECT_EQ(p.life, 500);
    EXPECT_EQ(p.position, (math::Vec3{1, 3, 3}));
    // Horizontal speed goes up from -0.005 in steps of 0.0005, vertical speed from 0 in steps of
    // 0.001: -0.005 + 11 * 0.0005 = 0.0005, 2 * 0.001 = 0.002 and -0.005 + 16 * 0.0005 = 0.003.
    EXPECT_NEAR(p.velocity.x, 0.0005f, 1e-7f);
    EXPECT_NEAR(p.velocity.y, 0.002f, 1e-7f);
    EXPECT_NEAR(p.velocity.z, 0.003f, 1e-7f);
}

// The greys of types 0 and 4 are life * 255 / 1000 cut to a whole number: 400 gives 102 (0x66),
// 500 gives 127 (0x7F). Type 1 doubles the life above the lower end of its band: blue (300 - 256)
// * 2 = 88 (0x58), green (200 - 128) * 2 = 144 (0x90), red 127 * 2 = 254 (0xFE).
TEST(ParticleColourTest, ColourBandsByLife) {
    struct Case {
        int type;
        float life;
        gfx::Color colour;
    } cases[] = {
        {0, 400, 0xFF666666}, {0, 0, 0xFF000000},   {4, 500, 0xFF7F7F7F},
        // Type 1: blue cycles while young, then yellow to red to black.
        {1, 300, 0xFFFFFF58}, {1, 256, 0xFFFFFF00}, {1, 200, 0xFFFF9000}, {1, 128, 0xFFFF0000},
        {1, 127, 0xFFFE0000}, {1, 0, 0xFF000000},
        {2, 200, 0xFFFFFF90}, {2, 128, 0xFFFFFF00}, {2, 100, 0xFFFF4800}, {2, 64, 0xFFFF0000},
        {2, 63, 0xFF7E0000},
        {3, 100, 0xFFFFFF90}, {3, 64, 0xFFFFFF00}, {3, 40, 0xFFFF6000}, {3, 32, 0xFFFF4000},
        {3, 31, 0xFF7C7C00},
        {5, 400, 0xFF666600}, {5, 300, 0xFF4C4C00}, {5, 200, 0xFF331900}, {5, 100, 0xFF191919},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " life " << c.life);
        EXPECT_EQ(ParticleColour(c.type, c.life), c.colour);
    }
}

TEST_F(ParticleSystemTest, UpdateAgesAndMovesLivingParticlesAndDiesOneUpdateLate) {
    ParticleSystem system = Make(0, 1, 1, 2, 3);  // life 500, velocity (0.0005, 0.002, 0.003)
    system.Update(100);
    // The reference looks into the system's own list, so the later updates show through it.
    const Particle& p = system.Particles()[0];
    EXPECT_EQ(p.life, 400);
    EXPECT_NEAR(p.position.x, 1.05f, 1e-5f);
    EXPECT_NEAR(p.position.y, 3.2f, 1e-5f);
    EXPECT_NEAR(p.position.z, 3.3f, 1e-5f);
    // Life 400 - 450 is held at 0, yet the particle moves for the full 450. The system still
    // counts as alive because the particle was living when this update began; the next update
    // finds none and clears the flag.
    system.Update(450);
    EXPECT_EQ(p.life, 0);  // not -50
    EXPECT_NEAR(p.position.z, 3.3f + 450 * 0.003f, 1e-4f);
    EXPECT_TRUE(system.alive);
    // Copied, because p would follow any movement and then be compared with itself.
    const math::Vec3 resting = p.position;
    system.Update(10);
    EXPECT_FALSE(system.alive);
    EXPECT_EQ(p.position, resting);

    ParticleSystem empty = Make(1, 0);
    EXPECT_TRUE(empty.alive);
    empty.Update(1);
    EXPECT_FALSE(empty.alive);
}

TEST_F(ParticleSystemTest, RisingSparksStartToDriftOnceAboveThirty) {
    random.Seed(5);
    ParticleSystem system = Make(5, 1, 0, 29, 0);  // starts at y 30
    const Particle& p = system.Particles()[0];
    // A height of exactly 30 is not yet above thirty, so the particle needs some upward speed to
    // cross the line in one update.
    ASSERT_GT(p.velocity.y, 0);
    system.Update(1);
    ASSERT_GT(p.position.y, 30);
    EXPECT_EQ(p.flag, 1);
    EXPECT_LE(std::abs(p.velocity.x), 0.05f);
    EXPECT_LE(std::abs(p.velocity.z), 0.05f);
    EXPECT_GE(p.velocity.y, -0.014f);
    EXPECT_LE(p.velocity.y, 0.006f);
    const math::Vec3 drift = p.velocity;
    // An unchanged generator state shows that the drift is drawn once: with flag at 1, later
    // updates take no more random values.
    const uint32_t state = random.State();
    system.Update(1);
    system.Update(1);
    EXPECT_EQ(p.velocity, drift);
    EXPECT_EQ(random.State(), state);
}

class ParticleRenderTest : public ParticleSystemTest {
protected:
    void SetUp() override {
        // The file has to exist before the textures load, and cwd lets its bare name be found.
        // Slots 8 and 9 are filled because the drawing tests expect the textures from there.
        dir.Write("smoke.tga", tvtest::Tga(8, 8));
        ASSERT_TRUE(sprites[8].LoadTexture(*device, "smoke.tga"));
        ASSERT_TRUE(sprites[9].LoadTexture(*device, "smoke.tga"));
        camera.viewMinX = -50, camera.viewMaxX = 50, camera.viewMinZ = -30, camera.viewMaxZ = 30;
    }

    // The x offsets of the systems drawn since the last call.
    std::vector<float> DrawnX(float atX) {
        std::vector<float> out;
        for (const gfx::DrawRecord& d : device->Draws()) out.push_back(d.VerticesAs<Vertex>()[0].x - atX);
        device->Present();
        return out;
    }

    // cwd is declared after dir, so it is destroyed first and the old working directory is back
    // before dir goes.
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd{dir.Path()};
    Camera camera;
};

TEST_F(ParticleRenderTest, PointListOfEveryParticleColouredByLife) {
    struct Case {
        int type;
        float pointSize;
        int texture;  // -1: the bound texture stays
    } cases[] = {{0, 3, 8}, {1, 3, 9}, {2, 6, 9}, {3, 3, 8}, {4, 12, -1}, {5, 12, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ParticleSystem system = Make(c.type, 3, 5, 6, 7);
        // Ageing by 40 moves the points and changes their life without ending any: the shortest
        // possible life, in type 3, is 64.
        system.Update(40);
        // Starting from an empty slot tells the types that bind a texture from types 4 and 5,
        // which must leave the slot as it was.
        device->SetTexture(0, nullptr);
        system.RenderAt(1, 2, 3);
        ASSERT_EQ(device->Draws().size(), 1u);
        const gfx::DrawRecord& d = device->Draws()[0];
        EXPECT_EQ(d.call.type, gfx::PrimitiveType::PointList);
        EXPECT_EQ(d.call.primitiveCount, 3u);
        EXPECT_EQ(gfx::BitsFloat(d.state.render[size_t(gfx::RenderState::PointSize)]), c.pointSize);
        EXPECT_EQ(d.state.textures[0], c.texture < 0 ? nullptr : sprites[size_t(c.texture)].GetTexture());
        EXPECT_EQ(d.state.vertexFormat, gfx::kFormatPosColor);
        EXPECT_EQ(d.state.streamStride, 16u);
        std::vector<Vertex> v = d.VerticesAs<Vertex>();
        ASSERT_EQ(v.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const Particle& p = system.Particles()[i];
            EXPECT_EQ(v[i].x, p.position.x + 1);
            EXPECT_EQ(v[i].y, p.position.y + 2);
            EXPECT_EQ(v[i].z, p.position.z + 3);
            EXPECT_EQ(v[i].color, ParticleColour(c.type, p.life));
        }
        device->Present();
    }
}

TEST_F(ParticleRenderTest, DrawnOnlyWhereTheFirstParticleIsNearTheView) {
    ParticleSystem system = Make(0, 2, 0, 0, 0);
    struct Case {
        float dx, dz;
        bool drawn;
    } cases[] = {{0, 0, true},      {59.9f, 0, true}, {60, 0, false}, {-59.9f, 0, true},
                 {-60, 0, false},   {0, 39.9f, true}, {0, 40, false}, {0, -40, false}};
    // The limit is the view rectangle widened by 10: 50 + 10 = 60 in x and 30 + 10 = 40 in z, the
    // limit itself being outside. Type 0 starts exactly at its origin in x and z, so the offsets
    // alone decide.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz);
        system.RenderIfVisible(camera, c.dx, 0, c.dz);
        EXPECT_EQ(device->Draws().size(), c.drawn ? 1u : 0u);
        device->Present();
    }

    // Of the nine wrap images of a 100 wide map, a system at x 45 shows here and one map left.
    ParticleSystem nearEdge = Make(0, 1, 45, 0, 0);
    // The images lie at -100, 0 and 100 on each axis. In x, 45 and -55 are within 60 but 145 is
    // not, and 100 either way in z is beyond 40.
    nearEdge.RenderWrapped(camera, 100);
    EXPECT_EQ(DrawnX(45), (std::vector<float>{0, -100}));
}

TEST_F(ParticleRenderTest, AnEmptySystemDrawsNothing) {
    ParticleSystem empty = Make(2, 0);
    empty.RenderAt(0, 0, 0);
    empty.RenderIfVisible(camera, 0, 0, 0);
    empty.RenderWrapped(camera, 100);
    EXPECT_TRUE(device->Draws().empty());
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u);
}

// Bursts come and go without new device buffers or new storage once the first have been made:
// every system draws its own points through one shared buffer.
TEST_F(ParticleRenderTest, SystemsShareOneVertexBufferAndReuseFreedStorage) {
    auto burst = [&](int count, float x) { return new ParticleSystem(*device, table, x, 0, 0, count, 1); };
    // The largest burst comes and goes first; the later ones hold 40, 15 and 20 to 39 particles,
    // so none has more points than it had.
    delete burst(300, 0);
    ParticleSystem* a = burst(40, 1);
    ParticleSystem* b = burst(15, 2);
    const uint64_t made = gfx::counters.resourcesCreated;
    EXPECT_EQ(device->LiveDefaultPoolResources(), 1u);
    for (int frame = 0; frame < 20; ++frame) {
        ParticleSystem* c = burst(20 + frame, 3);
        a->RenderAt(0, 0, 0);
        b->RenderAt(0, 0, 0);
        c->RenderAt(0, 0, 0);
        ASSERT_EQ(device->Draws().size(), 3u);
        EXPECT_EQ(device->Draws()[0].VerticesAs<Vertex>().size(), 40u);
        // Comparing with b's own first particle catches a draw that starts at another system's
        // points in the shared buffer.
        EXPECT_FLOAT_EQ(device->Draws()[1].VerticesAs<Vertex>()[0].x, b->Particles()[0].position.x);
        EXPECT_EQ(device->Draws()[2].VerticesAs<Vertex>().size(), size_t(20 + frame));
        device->Present();
        delete c;
    }
    EXPECT_EQ(gfx::counters.resourcesCreated, made) << "no buffer made after the first";
    EXPECT_EQ(device->LiveDefaultPoolResources(), 1u);
    delete a;
    delete b;
}

TEST_F(ParticleRenderTest, VertexBufferFollowsTheDeviceWhileAlive) {
    ParticleSystem system = Make(3, 4);
    EXPECT_EQ(device->LiveDefaultPoolResources(), 1u);
    system.InvalidateDeviceObjects();
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u);
    system.RenderAt(0, 0, 0);
    EXPECT_TRUE(device->Draws().empty());
    system.RestoreDeviceObjects();
    system.RenderAt(0, 0, 0);
    EXPECT_EQ(device->Draws().size(), 1u);

    // Dead particles are still drawn, but a dead system gets no buffer back.
    system.Update(1000);
    // Type 3 lives for 128 at most, so the update by 1000 brought every life to 0, and this one
    // finds none living.
    system.Update(1);
    ASSERT_FALSE(system.alive);
    // Drops the earlier draw, so the one counted below comes from the dead system, which still
    // holds its buffer.
    device->Present();
    system.RenderAt(0, 0, 0);
    EXPECT_EQ(device->Draws().size(), 1u);
    system.InvalidateDeviceObjects();
    system.RestoreDeviceObjects();
    EXPECT_EQ(device->LiveDefaultPoolResources(), 0u);
}

}  // namespace
