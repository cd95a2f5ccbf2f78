// A round of the world on its own, linked without the game, the front end and the network: its
// tanks drive and fire, the shots fly and hit, and what the rules tell the outside (events for
// the peers, sounds, rumble, a mission's end) reaches the output the world is given.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/input/input_slot.h"
#include "support/small_map.h"
#include "round_tanks.h"
#include "world/ai/tank_controller.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/round/event_record.h"
#include "world/round/world.h"
#include "world/rules/projectile.h"
#include "world/tuning/tuning.h"

namespace {

constexpr int kSoundBuildError = 8;

// Keeps what the world tells it.
struct RecordingOutput : WorldOutput {
    struct Event {
        std::vector<int32_t> words;
        bool reliable;
    };
    struct Ending {
        uint32_t now;
        bool playersOut;
    };

    NetworkRole Role() const override { return role; }
    void PlaySoundEffect(int slot) override { sounds.push_back(slot); }
    void Rumble(const InputSlot& slot) override { rumbled.push_back(&slot); }
    void QueueEvent(NetEvent* event, bool reliable) override {
        const size_t words = NetEventSize(event->Code()) / 4;
        events.push_back({{event->words.begin(), event->words.begin() + std::ptrdiff_t(words)}, reliable});
        delete event;
    }
    bool InPlay() const override { return ended.empty(); }
    void EndMission(uint32_t now, bool playersOut) override { ended.push_back({now, playersOut}); }

    // The events of one code, in order.
    std::vector<Event> Of(NetEventCode code) const {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.words[0] == int32_t(code)) found.push_back(e);
        return found;
    }

    NetworkRole role = NetworkRole::Offline;
    std::vector<int> sounds;
    std::vector<const InputSlot*> rumbled;
    std::vector<Event> events;
    std::vector<Ending> ended;
};

class WorldRound : public ::testing::Test {
protected:
    static constexpr uint32_t kStart = 100000;

    WorldRound() {
        map = roundtest::StartRound(world, "Maps//round.map", kStart);
        currentTuning.settings.TurretHpPerLevel = 100;
        currentTuning.settings.TurretCost = 50;
        world.output = &out;
    }
    ~WorldRound() override {
        // The objects go while the map they point into is still there.
        world.ClearObjectLists();
        world.map = nullptr;
        currentTuning = saved;
    }

    // A tank of the colour, on its own team, at (x, z) facing `heading`, with its controller; a
    // human's tank takes input slot `id`.
    Tank* AddTank(int colour, float x, float z, bool human) {
        return roundtest::AddTank(world, map.get(), slots, colour, x, z, human);
    }
    InputSlot& Input(const Tank& tank) { return slots[size_t(tank.id)]; }

    // A tick of play as the game runs one: the tanks' controls, then the world step.
    void Tick(float dt = 1) {
        world.UpdateTanks(dt);
        world.Step(dt);
        clock.Advance(10);
    }

    os::ManualClock clock{kStart};
    os::ScopedClock useClock{clock};
    os::Random random{1};
    os::ScopedRandom useRandom{random};
    Tuning saved = currentTuning;
    RecordingOutput out;
    World world;
    std::unique_ptr<GameMap> map;
    std::array<InputSlot, World::kUnits> slots{};
};

TEST_F(WorldRound, TanksDriveAndAShotFliesHitsAndIsToldToThePeers) {
    out.role = NetworkRole::Host;
    Tank* shooter = AddTank(0, 0, 0, true);
    Tank* target = AddTank(1, 0, -20, true);
    Tank* driver = AddTank(2, 50, 50, true);
    // The host's own player fires from its input; the others' tanks fire on their machines.
    world.localTank = shooter;
    Input(*driver).moveX = 1;
    Input(*shooter).fire = 1;
    Tick();
    Input(*shooter).fire = 0;

    ASSERT_EQ(world.projectiles.size(), 1u);
    const Projectile& shot = *world.projectiles.front();
    const int shotId = shot.id;
    const auto fired = out.Of(NetEventCode::ProjectileFired);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(fired[0].reliable);
    EXPECT_EQ(fired[0].words[7], shotId);
    EXPECT_EQ(fired[0].words[10], shooter->id);

    const float shotZ = shot.position.z;
    Tick();
    ASSERT_EQ(world.projectiles.size(), 1u);
    EXPECT_LT(world.projectiles.front()->position.z, shotZ) << "the shot flies on ahead of the tank";

    for (int i = 0; i < 40; ++i) Tick();
    EXPECT_TRUE(world.projectiles.empty());
    EXPECT_FLOAT_EQ(target->hp, Tank::kFullHp - 10);
    EXPECT_GT(driver->position.x, 50) << "the driven tank moved";
    EXPECT_FLOAT_EQ(shooter->position.x, 0) << "a tank without input stays";

    // The hit is told: the target's hit points (not guaranteed), then the shot's end.
    const auto hp = out.Of(NetEventCode::HitPoints);
    ASSERT_EQ(hp.size(), 1u);
    EXPECT_FALSE(hp[0].reliable);
    EXPECT_EQ(hp[0].words[1], target->id);
    EXPECT_EQ(hp[0].words[2], int(Tank::kFullHp - 10));
    const auto detonated = out.Of(NetEventCode::ProjectileDetonated);
    ASSERT_EQ(detonated.size(), 1u);
    EXPECT_TRUE(detonated[0].reliable);
    EXPECT_EQ(detonated[0].words[1], shotId);
    // A human's tank that is hit shakes its controller.
    ASSERT_EQ(out.rumbled.size(), 1u);
    EXPECT_EQ(out.rumbled[0], &Input(*target));
}

TEST_F(WorldRound, OfflineNothingIsToldAndThePlayerHearsABuildThatDoesNotFit) {
    Tank* builder = AddTank(0, 0, 0, true);
    Tank* other = AddTank(1, 30, 0, true);
    // A turret of the builder's team stands where its turret would go.
    auto* blocker = new Turret(map.get(), 0, 0, 0, 0, -5, 0, TurretKind::Gun, 0, 0, ~0);
    world.spatialGrid.Insert(*blocker);
    world.turrets.push_back(blocker);
    for (Tank* t : {builder, other}) {
        t->SetMode(1);
        t->controller->gold = 1000;
        t->controller->buildTimer = 0;
        Input(*t).buttonA = 1;
    }
    Input(*builder).fire = 1;
    Tick();
    EXPECT_EQ(world.projectiles.size(), 1u) << "offline every player at this machine fires";
    ASSERT_EQ(world.turrets.size(), 2u) << "the other tank built";
    EXPECT_EQ(out.sounds, std::vector<int>{kSoundBuildError});
    EXPECT_TRUE(out.events.empty()) << "offline nobody is told";
}

TEST_F(WorldRound, ACampaignTankWhoseLossDecidesTheMissionEndsIt) {
    world.campaignLevel = 1;
    map->campaign.loseCondition = kLoseGreenShip;
    Tank* green = AddTank(0, 0, 0, true);
    AddTank(1, 30, 30, false);
    Tick();
    EXPECT_TRUE(out.ended.empty());
    green->hp = 0;
    const uint32_t now = clock.Ticks();
    Tick();
    ASSERT_EQ(out.ended.size(), 1u);
    EXPECT_EQ(out.ended[0].now, now);
    EXPECT_FALSE(out.ended[0].playersOut);
    EXPECT_FALSE(world.missionWon);
    EXPECT_EQ(world.tanks.size(), 1u) << "the lost tank is gone";
    // A mission decided is decided once.
    Tick();
    EXPECT_EQ(out.ended.size(), 1u);
}

}  // namespace
