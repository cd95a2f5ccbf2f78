// Peers that break the rules, over the loopback session: a client that sends what no honest game
// sends against a hosting game with an honest client beside it, and a host that sends a client
// what no honest host sends. The offender is refused or dropped; the others play on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "net/peer_checks.h"
#include "net_game_fixture.h"
#include "world/objects/game_object.h"

namespace {

using namespace nettest;

constexpr float kHuge = 3.4e38f;
constexpr int kCannon = Projectile::kCannon, kShotgun = Projectile::kShotgun;

bool Finite(const Tank& t) {
    return std::isfinite(t.position.x) && std::isfinite(t.position.z) && std::isfinite(t.heading) &&
           std::isfinite(t.velocity.x) && std::isfinite(t.velocity.z) && std::isfinite(t.turn);
}

// A shot of `tank` as its own machine fires it: from the muzzle, along the heading.
NetEvent MuzzleShot(const Tank& tank, int id, int kind, float speed) {
    const float s = std::sin(tank.heading), c = std::cos(tank.heading);
    NetEvent e(NetEventCode::ProjectileFired);
    e.SetFloat(4, tank.position.x - 1.9f * s).SetFloat(8, tank.position.y + 1).SetFloat(12, tank.position.z - 1.9f * c);
    e.SetFloat(16, -speed * s).SetFloat(24, -speed * c);
    e.SetInt(28, id).SetInt(32, kind).SetInt(36, tank.colour).SetInt(40, tank.id);
    return e;
}

// The host, an honest client ("Guest", a game of its own) and Mallory, a bare session that
// sends whatever the test makes it send; each drives one of three tanks.
class HostilePeer : public NetGameTest {
protected:
    HostilePeer() {
        WeaponDef& cannon = currentTuning.weapons[kCannon];
        cannon.reload = 90;  // 375 ms
        cannon.speed = 0.6f;
        WeaponDef& shotgun = currentTuning.weapons[kShotgun];
        shotgun.reload = 160;  // 667 ms
        shotgun.speed = 0.5f;
        shotgun.ammunition = 12;
        currentTuning.settings.TankMaxSpeed = 0.15f;

        UseMap(host, hostMap.get());
        AddTank(host, 2, 2, 0, 20);
        Join();
        for (Tank* t : host.tanks) t->SetWeapon(currentTuning.weapons[kCannon]);
        mallory = Sessions::Join(*host.session, "Mallory");
        Frames();
        unit = host.session->players.back().info.unitId;
        EXPECT_EQ(TextField(host.session->players.back().info.name), "Mallory");
        EXPECT_EQ(host.session->players.size(), 3u);
        nextId = NetSession::FirstClientObjectId(unit);
        // The guest's world arrives.
        Frames(60);
        Frames();
    }

    // A frame on every end, Mallory's session included.
    void Frames(uint32_t ms = 10) {
        Frame(ms);
        if (mallory) {
            mallory->DoWork(1000);
            mallory->inbox.clear();
        }
    }
    Tank& TankOf(int id) {
        for (Tank* t : host.tanks)
            if (t->id == id) return *t;
        throw std::runtime_error("no tank");
    }
    void SendBatch(std::initializer_list<NetEvent> events) {
        std::vector<NetEvent> copies(events);
        std::vector<NetEvent*> list;
        for (NetEvent& e : copies) list.push_back(&e);
        mallory->SendEventBatchToHost(*EncodeEventBatch(list, true));
    }
    bool Connected(const std::string& name) const {
        for (const NetPlayer& p : host.session->players)
            if (TextField(p.info.name) == name) return true;
        return false;
    }
    size_t ProjectilesOf(int owner) const {
        size_t n = 0;
        for (const Projectile* p : host.projectiles) n += p->owner == owner;
        return n;
    }
    // The guest still follows the host: its copy of the host's own tank moves with it.
    void ExpectGuestFollowsHost() {
        Tank& own = *host.localTank;
        own.SetPosition(own.position.x + 5, own.position.y, own.position.z);
        Frames();
        Frames();
        for (Tank* t : client.tanks) {
            if (t->id == own.id) {
                EXPECT_FLOAT_EQ(t->position.x, own.position.x);
            }
        }
    }

    std::unique_ptr<NetSession> mallory;
    int unit = -1;
    int nextId = 0;
};

TEST_F(HostilePeer, AHugeButFiniteInputLeavesEveryTankANumberAndTheSnapshotsFlowing) {
    InputSlot input;
    input.turn = kHuge;
    input.moveX = kHuge;
    input.moveZ = -kHuge;
    mallory->SendInputState(input);
    for (int i = 0; i < 20; ++i) {
        Frames();
        host.UpdateTanks(2.4f);
        for (Tank* t : host.tanks) t->Move(2.4f);
    }
    for (Tank* t : host.tanks) EXPECT_TRUE(Finite(*t)) << "tank " << t->id;
    // The input is taken within its ranges: a stick pushed all the way.
    const InputSlot& taken = host.session->players.back().input;
    EXPECT_EQ(taken.moveX, 1);
    EXPECT_EQ(taken.moveZ, -1);
    EXPECT_TRUE(std::isfinite(taken.turn));
    ExpectGuestFollowsHost();
    for (Tank* t : client.tanks) EXPECT_TRUE(Finite(*t)) << "tank " << t->id;
}

TEST_F(HostilePeer, ATankReportedFarOutsideTheMapStaysOnIt) {
    NetEvent position(NetEventCode::ClientTankPosition);
    position.SetFloat(4, kHuge).SetFloat(8, -kHuge).SetFloat(12, kHuge).SetInt(16, mallory->ownId);
    SendBatch({position});
    Frames();
    const Tank& t = TankOf(unit);
    EXPECT_GE(t.position.x, hostMap->MinX());
    EXPECT_LE(t.position.x, hostMap->MaxX());
    EXPECT_GE(t.position.z, hostMap->MinZ());
    EXPECT_LE(t.position.z, hostMap->MaxZ());
    EXPECT_GE(t.heading, 0);
    EXPECT_LT(t.heading, kTwoPi);
}

TEST_F(HostilePeer, AShotFloodIsRefusedAndItsSenderDroppedWhileTheOthersPlayOn) {
    struct Case {
        const char* what;
        int shotsPerFrame;
    } cases[] = {{"a thousand shots in one batch", 1000}, {"three shots every frame", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!mallory) {
            mallory = Sessions::Join(*host.session, "Mallory");
            Frames();
            ASSERT_EQ(host.session->players.back().info.unitId, unit);
            Frames(60);
        }
        const Tank& tank = TankOf(unit);
        size_t before = ProjectilesOf(unit);
        int frames = 0;
        for (; frames < 1000 && Connected("Mallory"); ++frames) {
            std::vector<NetEvent> shots;
            for (int i = 0; i < c.shotsPerFrame; ++i) shots.push_back(MuzzleShot(tank, nextId++, kCannon, 0.6f));
            std::vector<NetEvent*> list;
            for (NetEvent& e : shots) list.push_back(&e);
            mallory->SendEventBatchToHost(*EncodeEventBatch(list, true));
            Frames();
        }
        EXPECT_FALSE(Connected("Mallory"));
        EXPECT_LT(frames, 500);  // within five seconds
        // No more than the cannon's reload allows: one shot per 375 ms, and a few at once.
        EXPECT_LE(ProjectilesOf(unit) - before, size_t(frames * 10 * peer::kReloadSlack / 375 + peer::kPullBurst));
        EXPECT_TRUE(Connected("Guest"));
        ExpectGuestFollowsHost();
        mallory.reset();
        Frames();
    }
}

TEST_F(HostilePeer, ShotsAreTakenAtTheReloadsPaceAndAFasterClientIsNotDroppedForIt) {
    const Tank& tank = TankOf(unit);
    // Five seconds of a pull every 100 ms, as a client with a faster cannon would fire: the
    // host's cannon reloads in 375 ms.
    for (int pull = 0; pull < 50; ++pull) {
        SendBatch({MuzzleShot(tank, nextId++, kCannon, 0.6f)});
        for (int frame = 0; frame < 10; ++frame) Frames();
    }
    const int fired = int(ProjectilesOf(unit));
    EXPECT_GE(fired, 5000 / 375);
    EXPECT_LE(fired, int(5000 * peer::kReloadSlack / 375 + peer::kPullBurst));
    EXPECT_TRUE(Connected("Mallory"));
}

TEST_F(HostilePeer, AChatFloodReachesNobodyAndDropsItsSender) {
    size_t before = client.hudMessages.size();
    for (int frame = 0; frame < 1000 && Connected("Mallory"); ++frame) {
        for (int i = 0; i < 100; ++i) mallory->SendChat("spam " + std::to_string(i));
        Frames();
    }
    EXPECT_FALSE(Connected("Mallory"));
    EXPECT_TRUE(Connected("Guest"));
    size_t spam = 0;
    for (size_t i = before; i < client.hudMessages.size(); ++i)
        spam += client.hudMessages[i].text.starts_with("Mallory> ");
    EXPECT_LE(spam, 10u);
    ExpectGuestFollowsHost();
}

TEST_F(HostilePeer, ChatWithinItsBudgetIsRelayed) {
    // A line every two seconds for twenty seconds.
    client.hudMessages.clear();
    for (int line = 0; line < 10; ++line) {
        mallory->SendChat("hello " + std::to_string(line));
        for (int frame = 0; frame < 200; ++frame) Frames();
        ASSERT_FALSE(client.hudMessages.empty()) << line;
        EXPECT_EQ(client.hudMessages.back().text, "Mallory> hello " + std::to_string(line));
        client.hudMessages.clear();
    }
    EXPECT_TRUE(Connected("Mallory"));
}

TEST_F(HostilePeer, AShotMustStartAtItsTanksMuzzleAndFlyAtItsWeaponsSpeed) {
    const Tank& own = TankOf(unit);
    const Tank& other = TankOf(host.localTankId);
    struct Case {
        const char* what;
        NetEvent shot;
        bool fired;
    } cases[] = {
        {"on top of another tank", MuzzleShot(other, nextId++, kCannon, 0.6f), false},
        {"ten times the weapon's speed", MuzzleShot(own, nextId++, kCannon, 6), false},
        {"an id of another player's range", MuzzleShot(own, NetSession::FirstClientObjectId(unit + 1), kCannon, 0.6f),
         false},
        {"from the muzzle", MuzzleShot(own, nextId++, kCannon, 0.6f), true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.shot.SetInt(40, unit);
        size_t before = ProjectilesOf(unit);
        SendBatch({c.shot});
        Frames(400);
        EXPECT_EQ(ProjectilesOf(unit), before + c.fired);
    }
}

TEST_F(HostilePeer, TheHostChargesAClientOneRoundPerTriggerPullAndFollowsItsWeapon) {
    Tank& tank = TankOf(unit);
    tank.controller->SetWeapon(currentTuning.weapons[kShotgun]);
    ASSERT_EQ(tank.controller->ammo, 12);
    // Twelve blasts of twenty pellets, a reload apart, empty the crate.
    for (int blast = 0; blast < 12; ++blast) {
        std::vector<NetEvent> pellets;
        for (int i = 0; i < 20; ++i) pellets.push_back(MuzzleShot(tank, nextId++, kShotgun, 0.5f));
        std::vector<NetEvent*> list;
        for (NetEvent& e : pellets) list.push_back(&e);
        mallory->SendEventBatchToHost(*EncodeEventBatch(list, true));
        Frames(700);
        EXPECT_EQ(tank.controller->ammo, 11 - blast) << blast;
    }
    EXPECT_EQ(ProjectilesOf(unit), 240u);
    EXPECT_EQ(tank.weapon.kind, kCannon);
    // The default weapon fires on.
    SendBatch({MuzzleShot(tank, nextId++, kCannon, 0.6f)});
    Frames(400);
    EXPECT_EQ(ProjectilesOf(unit), 241u);

    // A client whose own count ran out first goes back to its default weapon on the host too.
    tank.controller->SetWeapon(currentTuning.weapons[kShotgun]);
    SendBatch({MuzzleShot(tank, nextId++, kCannon, 0.6f)});
    Frames(400);
    EXPECT_EQ(tank.weapon.kind, kCannon);
    EXPECT_EQ(ProjectilesOf(unit), 242u);
}

// A host that sends a client what no honest host sends.
class HostileHost : public NetGameTest {
protected:
    HostileHost() {
        client.session = New("Guest").release();
        client.session->joined = true;
        UseMap(client, clientMap.get());
    }
    void Apply(std::initializer_list<NetEvent> events) { ApplyBatch(client, events, 0); }
};

TEST_F(HostileHost, BuildingsOutsideTheMapAreNotBuiltSoTheirCaptureCostsNothing) {
    NetEvent factory(NetEventCode::FactoryAdded);
    factory.SetFloat(4, 3e9f).SetFloat(8, 30).SetInt(16, 72).SetInt(20, 3).SetInt(24, ~3);
    NetEvent base(NetEventCode::BaseAdded);
    base.SetFloat(4, -30).SetFloat(8, -kHuge).SetInt(16, 71).SetInt(20, 2).SetInt(24, 2);
    Apply({factory, base});
    ASSERT_TRUE(client.factories.empty());
    ASSERT_TRUE(client.bases.empty());

    // On the map, a capture bursts over the building's ground once.
    factory.SetFloat(4, 49.9f);
    Apply({factory});
    ASSERT_EQ(client.factories.size(), 1u);
    NetEvent capture(NetEventCode::FactoryCaptured);
    capture.SetInt(4, 0).SetInt(8, 73).SetInt(12, 0).SetInt(16, 72);
    size_t bursts = client.particles.size();
    Apply({capture});
    EXPECT_EQ(client.particles.size(), bursts + 12 * 10);
    ASSERT_EQ(client.factories.size(), 1u);
    EXPECT_EQ(client.factories.front()->id, 73);
}

TEST_F(HostileHost, ATankModeOutsideZeroToTwoIsIgnored) {
    Tank t(nullptr, 0, 0, 0, 1, 1, 0);
    t.id = 1;
    Apply({TankAdded(t)});
    ASSERT_EQ(client.tanks.size(), 1u);
    for (int mode : {2, -1, 3, std::numeric_limits<int>::min()}) {
        NetEvent weapon(NetEventCode::TankWeaponState);
        weapon.SetInt(4, 1).SetInt(8, 0).SetInt(12, mode);
        Apply({weapon});
        EXPECT_EQ(client.tanks.front()->GetMode(), 2) << mode;
    }
}

}  // namespace
