/*
 * Builds crates, nuggets, floating texts and other map objects directly on small square maps,
 * drives them with fixed Update steps and compares the outcome with values worked out from their
 * rates. Where timing matters, a loop counts updates until a state changes, and the expected count
 * is the distance divided by the change per unit of time. The last test swaps the shared model
 * table in globalState for distinct addresses and puts the old table back at its end.
 */
#include <gtest/gtest.h>

#include <array>

#include "objects_fixture.h"
#include "shell/global_state.h"
#include "world/objects/floating_text.h"
#include "world/objects/object_models.h"

namespace {

using objtest::ObjectsTest;
using objtest::SquareMap;

// The crate starts 10 below the ground and climbs 0.013 per unit of time, so it surfaces after
// about 10 / 0.013 = 769 updates. A tank standing 1.5 away can take it after about 538, well
// before the climb is over.
TEST_F(ObjectsTest, ACrateRisesOutOfTheGroundAndCanBeTakenOnceNearlyUp) {
    auto map = SquareMap(200, false);
    WeaponDef rocket(4, "Rocket", 5, 1, 2, 3, 40, 0.5f, 6, 87, 72);
    Crate crate(map.get(), rocket, 10, -10, 10);
    EXPECT_EQ(crate.kind, ObjectKind::Crate);
    EXPECT_EQ(crate.weapon, rocket);
    EXPECT_GE(crate.yaw, 0);
    EXPECT_LE(crate.yaw, kPi);
    Tank tank(map.get(), 10, 0, 11.5f, 0, 0, 0);

    int steps = 0, takeableAt = -1;
    // The loop compares y with 0 exactly, so it relies on Update ending the climb on 0 itself; the
    // cap of 2000 stops a crate that never gets there.
    while (crate.position.y != 0 && steps < 2000) {
        crate.Update(1);
        ++steps;
        if (takeableAt < 0 && crate.HitTestWrapped(tank.position.x, 0, tank.position.z)) takeableAt = steps;
    }
    EXPECT_NEAR(steps, 10 / 0.013f, 2);
    EXPECT_NEAR(takeableAt, 7 / 0.013f, 2);  // from y -3 on
    crate.Update(1);
    EXPECT_EQ(crate.position.y, 0);  // it stays there

    // An overshoot above the ground is put back the next update.
    crate.SetPosition(10, 0.01f, 10);
    crate.Update(1);
    EXPECT_EQ(crate.position.y, 0);
    // The radius is 2 on the ground.
    EXPECT_TRUE(crate.HitTest(11.9f, 0, 10));
    EXPECT_FALSE(crate.HitTest(12, 0, 10));
}

// The map runs from -20 to 20, so a nugget starting at x 19 and moving 0.2 per update meets the
// edge after about five updates, while still in the air. The same flight is run with both edge
// rules.
TEST_F(ObjectsTest, AThrownNuggetFliesBouncesOrWrapsAndLands) {
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap-around" : "bounded");
        auto map = SquareMap(40, wrap);
        Mineral nugget(map.get(), nullptr, nullptr, 19, 5, 0);
        EXPECT_EQ(nugget.kind, ObjectKind::Mineral);
        EXPECT_GE(nugget.velocity.y, 0.4f);
        EXPECT_LE(nugget.velocity.y, 0.8f);
        EXPECT_GE(nugget.velocity.x * nugget.velocity.x + nugget.velocity.z * nugget.velocity.z, 0.001f);
        // Sent over the +x edge, fast.
        nugget.velocity.x = 0.2f;
        nugget.velocity.z = 0;
        // Both extremes start far outside the map, so the first position replaces them.
        float highest = 0, xMax = -100, xMin = 100;
        int updates = 0;
        while (!nugget.atRest && updates < 1000) {
            nugget.Update(1);
            ++updates;
            highest = std::max(highest, nugget.position.y);
            xMax = std::max(xMax, nugget.position.x);
            xMin = std::min(xMin, nugget.position.x);
        }
        // The loop also ends after 1000 updates, and the resting checks below mean nothing for a
        // nugget still in flight, so this one has to stop the test.
        ASSERT_TRUE(nugget.atRest);
        EXPECT_TRUE(nugget.landed);
        EXPECT_GT(highest, 5);
        EXPECT_EQ(nugget.position.y, 0);
        EXPECT_EQ(nugget.spin, math::Vec3());
        if (wrap) {
            EXPECT_LT(xMin, -10);  // came in again at the far edge
            EXPECT_LE(xMax, 20);
        } else {
            // One update at 0.2 can carry the nugget from just under 20 to about 20.2 before it is
            // turned back, hence the margin.
            EXPECT_LT(xMax, 20.3f);  // turned back at the edge
            EXPECT_LT(nugget.velocity.x, 1);
            EXPECT_LT(nugget.position.x, 19);
        }
        // At rest it no longer moves.
        const math::Vec3 p = nugget.position;
        nugget.Update(5);
        EXPECT_EQ(nugget.position, p);
    }
}

// The first update leaves atRest false although the nugget starts on the ground; the second sets
// it, and the position stays the same. The hit distance on the ground is strict: 0.9 away counts,
// exactly 1 does not.
TEST_F(ObjectsTest, ADroppedNuggetSettlesInItsSecondUpdate) {
    auto map = SquareMap(100, false);
    Mineral nugget(Mineral::AtRest{}, map.get(), nullptr, 3, 0, 4);
    EXPECT_EQ(nugget.source, nullptr);
    EXPECT_EQ(nugget.velocity, math::Vec3());
    EXPECT_GT(nugget.orientation.x + nugget.orientation.y + nugget.orientation.z, 0);
    nugget.Update(2);
    EXPECT_FALSE(nugget.atRest);
    nugget.Update(2);
    EXPECT_TRUE(nugget.atRest);
    EXPECT_EQ(nugget.position, math::Vec3(3, 0, 4));
    EXPECT_TRUE(nugget.HitTest(3.9f, 0, 4));
    EXPECT_FALSE(nugget.HitTest(4, 0, 4));
}

// Alpha stays at 1 for about 0.01 / 0.00007 = 143 updates while the text grows, then falls by
// 0.003 per update, which takes about 333 more. The first alpha below 1 marks the change between
// the two phases.
TEST_F(ObjectsTest, AMoneyTextRisesFadesAndDies) {
    FloatingText text(nullptr, "+200", 5, 6, 0xFF00FF00u);
    EXPECT_EQ(text.text, "+200");
    int grownAt = -1, deadAt = -1;
    for (int t = 1; t <= 1000 && deadAt < 0; ++t) {
        text.Update(1);
        if (grownAt < 0 && text.alpha < 1) grownAt = t;
        if (text.IsDead()) deadAt = t;
    }
    EXPECT_NEAR(grownAt, 0.01f / 0.00007f, 1.5f);
    EXPECT_NEAR(deadAt - grownAt, 1 / 0.003f, 1.5f);
    EXPECT_GE(text.alpha, 0);
    EXPECT_EQ(text.scaleY, text.scaleX);
    EXPECT_LT(text.x, 5);
    EXPECT_GT(text.y, 6);

    // A text of 99 characters is kept in full; one of 100 is dropped whole rather than cut short.
    EXPECT_EQ(FloatingText(nullptr, std::string(99, 'a'), 0, 0, 0).text.size(), 99u);
    EXPECT_EQ(FloatingText(nullptr, std::string(100, 'a'), 0, 0, 0).text, "");

    // The opacity takes the alpha byte, also of a colour that came with one of its own, so that a
    // fading text never flashes opaque.
    struct Case {
        // The alpha byte is the opacity times 255, rounded down: 0.5 gives 127.5 and so 0x7F,
        // 0.002 gives 0.51 and so 0. The shadow is black with that same byte.
        uint32_t colour;
        float alpha;
        uint32_t text, shadow;
    } cases[] = {{0x00FF0000u, 0.5f, 0x7FFF0000u, 0x7F000000u},
                 {0xFF00FF00u, 0.5f, 0x7F00FF00u, 0x7F000000u},
                 {0xFFFF0000u, 0.002f, 0x00FF0000u, 0}};
    for (const Case& c : cases) {
        FloatingText t(nullptr, "x", 0, 0, c.colour);
        t.alpha = c.alpha;
        EXPECT_EQ(t.TextColour(), c.text) << std::hex << c.colour;
        EXPECT_EQ(t.ShadowColour(), c.shadow) << std::hex << c.colour;
    }
}

TEST_F(ObjectsTest, ModelsComeFromTheTableByColourLevelAndKindAndOnlyFromIt) {
    // Stand-in entries: only their addresses are compared.
    static std::array<char, GlobalState::kModelCount> entries;
    // The table is global, so later tests would see these entries if it were not restored at the
    // end. The checks in between are EXPECTs, which carry on after a failure; an ASSERT would
    // return early and skip the restore.
    const auto saved = globalState.models;
    for (int i = 0; i < GlobalState::kModelCount; ++i) globalState.models[size_t(i)] = reinterpret_cast<Model*>(&entries[size_t(i)]);
    auto at = [](int i) { return globalState.models[size_t(i)]; };
    auto map = SquareMap(100, false);

    Tank tank(map.get(), 0, 0, 0, 3, 3, 0);
    tank.SetWeapon(WeaponDef(4, "Rocket", 5, 1, 2, 3, 40, 0.5f, 6, 87, 72));
    EXPECT_EQ(tank.models, GameObject::ModelList{at(75)});
    // A colour outside the sets must give a null model, not a neighbouring entry of the table. The
    // list still holds one element.
    Tank stray(map.get(), 0, 0, 0, 9, 9, 0);  // a colour no set has, as a record may bring
    stray.SetWeapon(WeaponDef(4, "Rocket", 5, 1, 2, 3, 40, 0.5f, 6, 87, 72));
    EXPECT_EQ(stray.models, GameObject::ModelList{nullptr});

    // Levels 9 and 9 give the same pair as 1 and 2, so levels that are too high are held to the
    // top ones. Colour 8 loses only the top, since the base model does not depend on colour. A
    // bare base carries its model in the first slot.
    struct TurretCase {
        TurretKind kind;
        int colour, armour, firepower;
        Model *top, *bottom;
    } turrets[] = {
        {TurretKind::Gun, 2, 0, 0, at(18), at(40)},
        {TurretKind::Gun, 2, 1, 2, at(34), at(41)},
        {TurretKind::Gun, 2, 9, 9, at(34), at(41)},
        {TurretKind::Gun, 8, 0, 0, nullptr, at(40)},
        {TurretKind::MagneticTower, 5, 0, 0, at(177), at(185)},
        {TurretKind::MagneticTower, -1, 0, 0, nullptr, nullptr},
        {TurretKind::BareBase, 5, 0, 0, at(40), nullptr},
    };
    for (const TurretCase& c : turrets) {
        Turret t(map.get(), c.colour, 0, 0, 0, 0, 0, c.kind, c.armour, c.firepower, 0);
        EXPECT_EQ(t.models, (GameObject::ModelList{c.top, c.bottom})) << int(c.kind) << " " << c.colour;
    }

    // The second entry of a base depends on the colour: model 50 for colour 6, null for colour 8.
    EXPECT_EQ(Base::TableModels(6), (Base::Models{at(80), at(50), at(52), at(53), at(54), at(55)}));
    EXPECT_EQ(Base::TableModels(8)[1], nullptr);
    EXPECT_EQ(Factory::TableModels(1), (std::array<Model*, 2>{at(107), at(52)}));
    EXPECT_EQ(Factory::TableModels(-2)[0], nullptr);
    // The groups do not follow the order of the first argument: 0, 1 and 2 lead to 94, 126 and
    // 118.
    EXPECT_EQ(objmodels::Ship(0, 4), at(94));
    EXPECT_EQ(objmodels::Ship(1, 4), at(126));
    EXPECT_EQ(objmodels::Ship(2, 4), at(118));
    EXPECT_EQ(objmodels::Ship(3, 4), nullptr);
    EXPECT_EQ(objmodels::Ship(0, 8), nullptr);
    EXPECT_EQ(Crate(map.get(), WeaponDef(), 0, 0, 0).models, GameObject::ModelList{at(170)});
    globalState.models = saved;
}

}  // namespace
