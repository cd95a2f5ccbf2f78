// Network play between game objects over the loopback session: joining, the event flush, the
// snapshots, the client's world built and moved by the host's, and what either end refuses.
#include <gtest/gtest.h>
#include "net_game_fixture.h"
#include "platform/os/message_box.h"

namespace {

using namespace nettest;

TEST_F(NetGameTest, AClientJoinsAndItsWorldFollowsTheHosts) {
    Join();
    NetSession& hs = *host.session;
    NetSession& cs = *client.session;
    // The host drives one tank, the guest the other; both know every player and its unit.
    ASSERT_EQ(hs.players.size(), 2u);
    ASSERT_NE(host.localTank, nullptr);
    int guestUnit = hs.players[1].info.unitId;
    EXPECT_NE(guestUnit, host.localTankId);
    EXPECT_EQ(cs.ownId, hs.players[1].info.playerId);
    ASSERT_EQ(cs.players.size(), 2u);
    EXPECT_TRUE(cs.joined);
    EXPECT_EQ(cs.players[1].info.unitId, guestUnit);
    EXPECT_EQ(host.map->inputBinding[size_t(guestUnit)], &hs.players[1].input);
    EXPECT_FALSE(host.controllers[size_t(guestUnit)]->isAi);
    ASSERT_FALSE(host.hudMessages.empty());
    EXPECT_EQ(host.hudMessages.back().text,
              std::string("Guest joined the ") + (guestUnit == 0 ? "Green" : "Blue") + " team.");

    // The world described to the guest arrives with the next flush; the client finds its tank.
    Frame(60);
    Frame();
    ASSERT_EQ(client.tanks.size(), 2u);
    EXPECT_EQ(client.localTankId, guestUnit);
    ASSERT_NE(client.localTank, nullptr);
    EXPECT_EQ(client.localTank->id, guestUnit);
    // What the client makes is numbered in a range of its own.
    EXPECT_GE(ObjectIdCounter, (guestUnit + 1) * 1000000 + 100);
    EXPECT_LT(ObjectIdCounter, (guestUnit + 2) * 1000000);

    // The host's tank moves on the client with the tank snapshots, the client's on the host
    // with the client's reports.
    Tank* hostTank = host.localTank;
    hostTank->SetPosition(-10, hostTank->position.y, 7);
    hostTank->velocity = {0.5f, 0, 0};
    client.localTank->SetPosition(30, client.localTank->position.y, -4);
    client.localTank->heading = 1.5f;
    Frame();
    Frame();
    Tank* mirrored = client.tanks[size_t(host.localTankId)];
    EXPECT_FLOAT_EQ(mirrored->position.x, -10);
    EXPECT_FLOAT_EQ(mirrored->position.z, 7);
    EXPECT_FLOAT_EQ(mirrored->velocity.x, 0.5f);
    Tank* guestOnHost = host.tanks[size_t(guestUnit)];
    EXPECT_FLOAT_EQ(guestOnHost->position.x, 30);
    EXPECT_FLOAT_EQ(guestOnHost->position.z, -4);
    EXPECT_FLOAT_EQ(guestOnHost->heading, 1.5f);

    // Scores, gold and the round clock follow the world snapshots.
    host.score[1] = 12;
    host.controllers[1]->gold = 250.7f;
    host.roundStartTick = clock.Ticks() - 30000;
    Frame(60);
    Frame();
    EXPECT_EQ(client.score[1], 12);
    EXPECT_EQ(client.controllers[1]->gold, 250);
    EXPECT_EQ(client.roundStartTick, host.roundStartTick);

    // A guest who leaves frees its unit for the computer.
    cs.SendLeaving();
    cs.Flush();
    Frame();
    EXPECT_EQ(hs.players.size(), 1u);
    EXPECT_TRUE(host.controllers[size_t(guestUnit)]->isAi);
    EXPECT_EQ(host.map->inputBinding[size_t(guestUnit)], nullptr);
    EXPECT_NE(host.hudMessages.back().text.find("left the game."), std::string::npos);
}

TEST_F(NetGameTest, InATeamGameJoiningPlayersChooseAmongTheFreeColours) {
    UseMap(host, hostMap.get());
    AddTank(host, 0, 0, -20, 0);
    AddTank(host, 1, 0, -20, 10);
    AddTank(host, 2, 1, 20, 0);
    host.teamGame = true;
    host.session = Host("Hostess").release();
    Frame();
    PlayerRecord self{1, -1, 0, 0, "Hostess"};
    host.OnColourRequest(self, 0);
    ASSERT_EQ(host.session->players.size(), 1u);

    auto flags = [](NetSession& s) {
        s.DoWork(1000);
        for (auto& m : s.inbox)
            if (m->type == NetMessageType::FreeColours) return std::vector<uint8_t>(m->flags, m->flags + 4);
        return std::vector<uint8_t>{};
    };
    auto choose = [&](NetSession& s, int colour) {
        s.inbox.clear();
        s.SendColourChoice(colour);
        s.Flush();
        Frame();
    };
    auto a = Sessions::Join(*host.session, "Alice");
    Frame();
    EXPECT_EQ(flags(*a), (std::vector<uint8_t>{1, 1, 0, 0}));
    choose(*a, 1);
    auto b = Sessions::Join(*host.session, "Bob");
    Frame();
    EXPECT_EQ(flags(*b), (std::vector<uint8_t>{1, 0, 0, 0}));
    choose(*b, 1);  // taken meanwhile: the free colours again
    EXPECT_EQ(flags(*b), (std::vector<uint8_t>{1, 0, 0, 0}));
    choose(*a, 0);  // a player with a slot takes no other
    choose(*b, 0);

    NetSession& hs = *host.session;
    ASSERT_EQ(hs.players.size(), 3u);
    EXPECT_EQ(hs.players[1].info.unitId, 2);
    EXPECT_EQ(TextField(hs.players[2].info.name), "Bob");
    for (const NetPlayer& p : hs.players)
        EXPECT_EQ(host.map->inputBinding[size_t(p.info.unitId)], &p.input);
    EXPECT_TRUE(host.CollectFreeSlots().empty());
}

TEST_F(NetGameTest, TheHostFlushesEachQueueAsOneBatchToItsPlayers) {
    Join();
    NetSession& hs = *host.session;
    auto other = Sessions::Join(hs, "Other");
    Frame();
    ASSERT_EQ(hs.players.size(), 2u);  // no slot was left for the third
    // What joining queued goes first.
    host.FlushNetEvents();
    hs.Flush();
    client.session->DoWork(1000);
    other->DoWork(1000);
    TakeFrames(*client.session);
    TakeFrames(*other);

    // Hit points for all (not guaranteed) and a tank for the guest alone: two batches to the
    // guest, one to the other; a client's own position is never sent by the host.
    hs.eventsToAllUnreliable.push_back(&(new NetEvent(NetEventCode::HitPoints))->SetInt(4, 40).SetInt(8, 9));
    hs.eventsToAll.push_back(&(new NetEvent(NetEventCode::ClientTankPosition))->SetInt(16, 2));
    hs.players[1].outbox.push_back(new NetEvent(TankAdded(*host.tanks[0])));
    host.FlushNetEvents();
    hs.Flush();
    client.session->DoWork(1000);
    other->DoWork(1000);
    Frames guest = TakeFrames(*client.session), third = TakeFrames(*other);
    ASSERT_EQ(guest.batches.size(), 2u);
    EXPECT_EQ(guest.batches[0].size(), 16u);  // count 1, HitPoints
    EXPECT_EQ(guest.batches[1].size(), 32u);  // count 1, TankAdded
    ASSERT_EQ(third.batches.size(), 1u);
    EXPECT_EQ(third.batches[0], guest.batches[0]);
    EXPECT_TRUE(hs.eventsToAll.empty());
    EXPECT_TRUE(hs.players[1].outbox.empty());
}

TEST_F(NetGameTest, EveryFiveSecondsTheHostPingsItsPlayersAndDropsOnesThatCannotKeepUp) {
    Join();
    NetSession& hs = *host.session;
    network->SetRoundTripMs(37);
    clock.Advance(5001);
    host.UpdateNetwork();  // the client does not service meanwhile
    EXPECT_EQ(hs.players[1].ping, 37);
    EXPECT_EQ(hs.lastPingTick, clock.Ticks());
    client.session->DoWork(1000);
    client.UpdateNetwork();
    EXPECT_EQ(client.session->ping, 37);  // told in a Ping event

    // More than 100000 bytes waiting for a player take it out of the game.
    std::vector<uint8_t> bulk(100001, 0);
    hs.SendEventBatch(bulk, hs.players[1].info.playerId, session::Delivery::Guaranteed);
    ASSERT_GT(hs.BytesWaiting(hs.players[1].info.playerId), 100000u);
    int unit = hs.players[1].info.unitId;
    hs.lastPingTick = clock.Ticks() - 5001;  // no time passes, so that no end goes silent
    host.UpdateNetwork();
    EXPECT_EQ(hs.players.size(), 1u);
    EXPECT_TRUE(host.controllers[size_t(unit)]->isAi);

    // The dropped client is told: it says so and goes back to the menu.
    std::vector<std::string> messages;
    auto previous = os::SetMessageBoxHook(
        [&](const std::string&, const std::string& text, os::MessageIcon) { messages.push_back(text); });
    client.session->DoWork(1000);
    client.UpdateNetwork();
    os::SetMessageBoxHook(previous);
    EXPECT_EQ(client.session, nullptr);
    EXPECT_EQ(client.state, GameState::MainMenu);
    EXPECT_EQ(messages, (std::vector<std::string>{"Connection lost: the network game has ended."}));
}

TEST_F(NetGameTest, SnapshotsLeaveOnTheirClocks) {
    Join();
    NetSession& hs = *host.session;
    // A watcher without a slot sees what goes to all.
    auto watcher = Sessions::Join(hs, "Watcher");
    host.tanks[0]->SetPosition(0, 1, 0);
    for (int i = 0; i < 3; ++i) Frame();
    watcher->DoWork(1000);
    TakeFrames(*watcher);

    // Frames 10 ms apart: one world snapshot in each 50 ms round, and a tank snapshot in every
    // other frame.
    int world = 0, tank = 0;
    for (int i = 0; i < 20; ++i) {
        Frame();
        watcher->DoWork(1000);
        Frames f = TakeFrames(*watcher);
        ASSERT_LE(f.worldSnapshots.size() + f.tankSnapshots.size(), 1u) << "frame " << i;
        world += int(f.worldSnapshots.size());
        tank += int(f.tankSnapshots.size());
    }
    EXPECT_GE(world, 3);
    EXPECT_LE(world, 4);
    EXPECT_EQ(world + tank, 20);

    // Two tanks, no ship: 92 and 84 bytes.
    Frame(60);
    Frame();
    watcher->DoWork(1000);
    Frames f = TakeFrames(*watcher);
    ASSERT_EQ(f.worldSnapshots.size(), 1u);
    EXPECT_EQ(f.worldSnapshots[0].size(), 84u);
    ASSERT_EQ(f.tankSnapshots.size(), 1u);
    EXPECT_EQ(f.tankSnapshots[0].size(), 20u + 36 * 2);

    // After the round, world snapshots go on but tank snapshots stop.
    host.state = GameState::RoundOver;
    for (int i = 0; i < 10; ++i) Frame();
    watcher->DoWork(1000);
    f = TakeFrames(*watcher);
    EXPECT_FALSE(f.worldSnapshots.empty());
    EXPECT_TRUE(f.tankSnapshots.empty());
}

TEST_F(NetGameTest, AClientSendsItsPositionEveryFrameAndItsInputOnChange) {
    Join();
    NetSession& hs = *host.session;
    Frame(60);
    Frame();
    ASSERT_NE(client.localTank, nullptr);
    hs.DoWork(1000);
    hs.inbox.clear();

    client.inputSlots[0].moveZ = 1;
    client.SendInput();
    client.SendInput();
    client.session->Flush();
    hs.DoWork(1000);
    // Two position batches of 24 bytes: the count and one ClientTankPosition; one input.
    ASSERT_EQ(hs.inbox.size(), 2u);
    for (auto& m : hs.inbox) EXPECT_EQ(m->payload.size(), 24u);
    EXPECT_EQ(hs.players[1].input.moveZ, 1);
}

// A client's game, with a session and a map, fed inbox items directly.
class NetDispatchTest : public NetGameTest {
protected:
    NetDispatchTest() {
        client.session = New("Guest").release();
        client.session->joined = true;
        UseMap(client, clientMap.get());
    }
    void Apply(std::initializer_list<NetEvent> events) { ApplyBatch(client, events, 0); }
    void Snapshot(const std::vector<uint8_t>& payload) {
        NetMessage m;
        m.type = NetMessageType::Snapshot;
        m.payload = payload;
        client.HandleNetMessage(m);
    }
    Tank* ClientTank(int id, int colour, float x, float z) {
        Tank t(nullptr, x, 0, z, colour, colour, 0);
        t.id = id;
        Apply({TankAdded(t)});
        return client.tanks.back();
    }
};

TEST_F(NetDispatchTest, TankSnapshotsMoveOnlyOtherTanksAndOnlyFarOnesJump) {
    Tank* near = ClientTank(0, 0, 0, 0);
    Tank* far = ClientTank(1, 1, 10, 0);
    Tank* own = ClientTank(2, 2, 20, 0);
    client.localTank = own;
    TankSnapshot s;
    s.sequence = 7;
    s.tanks = {{1.9f, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.04f, 0.5f, 0},
               {12.1f, 0, 0.1f, 0, 0, 0, 0.06f, 0, 1},
               {0, 0, 1, 1, 0, 0, 3, 0, 2}};
    Snapshot(EncodeTankSnapshot(s));
    EXPECT_FLOAT_EQ(near->position.x, 0);  // 1.9 away: motion only
    EXPECT_FLOAT_EQ(near->velocity.z, 0.2f);
    EXPECT_FLOAT_EQ(near->control.x, 0.3f);
    EXPECT_FLOAT_EQ(near->turn, 0.5f);
    EXPECT_FLOAT_EQ(near->heading, 0);  // 0.04 rad stays
    EXPECT_FLOAT_EQ(far->position.x, 12.1f);  // 2.1 away: it jumps
    EXPECT_FLOAT_EQ(far->heading, 0.06f);
    EXPECT_FLOAT_EQ(own->position.x, 20);
    EXPECT_FLOAT_EQ(own->velocity.x, 0);

    // An older snapshot is dropped, the same sequence again is applied.
    s.tanks = {{-20, 0, 0, 0, 0, 0, 0, 0, 1}};
    s.sequence = 5;
    Snapshot(EncodeTankSnapshot(s));
    EXPECT_FLOAT_EQ(far->position.x, 12.1f);
    s.sequence = 7;
    Snapshot(EncodeTankSnapshot(s));
    EXPECT_FLOAT_EQ(far->position.x, -20);

    // Truncated, non-finite or unknown payloads change nothing.
    std::vector<uint8_t> bytes = EncodeTankSnapshot(s);
    bytes.resize(11);
    Snapshot(bytes);
    s.sequence = 8;
    s.tanks = {{std::numeric_limits<float>::infinity(), 0, 0, 0, 0, 0, 0, 0, 1}};
    Snapshot(EncodeTankSnapshot(s));
    EXPECT_FLOAT_EQ(far->position.x, -20);
    EXPECT_EQ(client.lastTankSnapshotSequence, 7);
}

TEST_F(NetDispatchTest, WorldSnapshotsMoveShipsAndForgetSilentOnes) {
    NetEvent ship(NetEventCode::ShipAdded);
    ship.SetInt(4, 1).SetInt(8, 50).SetFloat(16, 3).SetFloat(20, 4).SetU8(24, 1).SetU8(25, 2).SetInt(28, -1);
    NetEvent silent = ship;
    silent.SetInt(8, 51);
    Apply({ship, silent});
    ASSERT_EQ(client.ships.size(), 2u);
    EXPECT_FLOAT_EQ(client.ships.front()->speed, 0.05f);

    WorldSnapshot s;
    s.sequence = 1;
    s.ships = {{8, 9, 0.1f, 0, 2, 2, 50}};
    for (int i = 0; i < 21; ++i) {
        clock.Advance(500);
        Snapshot(EncodeWorldSnapshot(s));
    }
    ASSERT_EQ(client.ships.size(), 1u);  // 10.5 s without news
    Ship* moved = client.ships.front();
    EXPECT_EQ(moved->id, 50);
    EXPECT_FLOAT_EQ(moved->position.x, 8);
    EXPECT_EQ(moved->shipKind, 2);

    // A snapshot that promises more ships than it holds is refused whole.
    s.score[0] = 5;
    std::vector<uint8_t> bytes = EncodeWorldSnapshot(s);
    bytes[12] = 9;  // nine ships
    Snapshot(bytes);
    EXPECT_EQ(client.score[0], 0);
}

TEST_F(NetDispatchTest, ACapturedFactoryOrBaseLeavesItsPlaceAndTheNewOneJoinsTheEnd) {
    ClientTank(2, 3, 0, 0);
    std::vector<NetEvent> built;
    for (int i = 0; i < 3; ++i) {
        NetEvent base(NetEventCode::BaseAdded);
        base.SetFloat(4, -30 + 20.0f * i).SetFloat(8, -30).SetInt(16, 10 + i).SetInt(20, 0).SetInt(24, i);
        NetEvent factory(NetEventCode::FactoryAdded);
        factory.SetFloat(4, -30 + 20.0f * i).SetFloat(8, 30).SetInt(16, 20 + i).SetInt(20, 0).SetInt(24, i);
        Apply({base, factory});
    }
    NetEvent base(NetEventCode::BaseCaptured);
    base.SetInt(4, 10).SetInt(8, 2).SetInt(12, 30).SetInt(16, 2);
    NetEvent factory(NetEventCode::FactoryCaptured);
    factory.SetInt(4, 2).SetInt(8, 31).SetInt(12, 2).SetInt(16, 21);
    Apply({base, factory});
    auto ids = [](const auto& list) {
        std::vector<int> out;
        for (const auto* o : list) out.push_back(o->id);
        return out;
    };
    EXPECT_EQ(ids(client.bases), (std::vector<int>{11, 12, 30}));
    EXPECT_EQ(ids(client.factories), (std::vector<int>{20, 22, 31}));
    EXPECT_EQ(client.bases.back()->colour, 3);
    EXPECT_FLOAT_EQ(client.factories.back()->position.x, -10);
}

TEST_F(NetDispatchTest, EventsBuildAndChangeTheWorldAndBadOnesChangeNothing) {
    // Two tanks of one colour make a team game, a later tank of a colour seen once clears it.
    ClientTank(0, 2, 0, 0);
    ClientTank(1, 2, 5, 0);
    EXPECT_TRUE(client.teamGame);
    ClientTank(2, 3, 10, 0);
    EXPECT_FALSE(client.teamGame);
    ClientTank(2, 4, 10, 0);  // the id exists already
    ASSERT_EQ(client.tanks.size(), 3u);

    NetEvent turret(NetEventCode::TurretAdded);
    turret.SetInt(4, 1).SetFloat(8, 10).SetFloat(16, -10).SetInt(24, 70).SetInt(36, 2);
    NetEvent base(NetEventCode::BaseAdded);
    base.SetFloat(4, -30).SetFloat(8, -30).SetInt(16, 71).SetInt(20, 2).SetInt(24, 2);
    NetEvent factory(NetEventCode::FactoryAdded);
    factory.SetFloat(4, 30).SetFloat(8, 30).SetInt(16, 72).SetInt(20, 3).SetInt(24, ~3);
    NetEvent mineral(NetEventCode::MineralAdded);
    mineral.SetFloat(4, 1).SetFloat(12, 2).SetInt(44, 73);
    NetEvent crate(NetEventCode::CrateAdded);
    crate.SetInt(4, 74).SetFloat(8, 5).SetFloat(12, 6).SetU8(20, 3);
    Apply({turret, turret, base, factory, mineral, crate});
    ASSERT_EQ(client.turrets.size(), 1u);
    EXPECT_EQ(client.turrets.front()->turretKind, TurretKind::MagneticTower);
    ASSERT_EQ(client.bases.size(), 1u);
    ASSERT_EQ(client.factories.size(), 1u);
    ASSERT_EQ(client.minerals.size(), 1u);
    ASSERT_EQ(client.crates.size(), 1u);

    NetEvent hp(NetEventCode::HitPoints);
    hp.SetInt(4, 71).SetInt(8, 33);
    NetEvent aim(NetEventCode::TurretAim);
    aim.SetFloat(4, 1.25f).SetInt(8, 70);
    NetEvent weapon(NetEventCode::TankWeaponState);
    weapon.SetInt(4, 1).SetInt(8, 4).SetInt(12, 2).SetU8(16, 1);
    NetEvent ping(NetEventCode::Ping);
    ping.SetInt(4, 42);
    NetEvent capture(NetEventCode::BaseCaptured);
    capture.SetInt(4, 71).SetInt(8, 2).SetInt(12, 80).SetInt(16, 2);
    Apply({hp, aim, weapon, ping});
    EXPECT_EQ(client.bases.front()->hp, 33);
    EXPECT_FLOAT_EQ(client.bases.front()->hitTimer, 400);
    EXPECT_FLOAT_EQ(client.turrets.front()->aimAngle, 1.25f);
    EXPECT_EQ(client.tanks[1]->weapon.kind, 4);
    EXPECT_EQ(client.tanks[1]->mode, 2);
    EXPECT_TRUE(client.tanks[1]->menuOpen);
    EXPECT_EQ(client.controllers[1]->upgradeCursor, 2);
    EXPECT_EQ(client.session->ping, 42);
    Apply({capture});
    ASSERT_EQ(client.bases.size(), 1u);
    EXPECT_EQ(client.bases.front()->id, 80);
    EXPECT_EQ(client.bases.front()->colour, 3);  // the capturing tank's
    EXPECT_FLOAT_EQ(client.bases.front()->position.y, -20);

    // Out-of-range indices and values that are not numbers build nothing; a batch whose count
    // promises more than it holds applies what it holds.
    NetEvent badColour = turret, badWeapon = crate, nan = mineral, badCursor(NetEventCode::UpgradeMenuCursor);
    badColour.SetInt(24, 90).SetInt(36, 8);
    badWeapon.SetInt(4, 91).SetU8(20, 200);
    nan.SetInt(44, 92).SetFloat(4, std::numeric_limits<float>::quiet_NaN());
    badCursor.SetInt(4, 1).SetInt(8, 99);
    Apply({badColour, badWeapon, nan, badCursor});
    EXPECT_EQ(client.turrets.size(), 1u);
    EXPECT_EQ(client.crates.size(), 1u);
    EXPECT_EQ(client.minerals.size(), 1u);
    EXPECT_EQ(client.controllers[1]->upgradeCursor, 2);

    // Out of ammunition the tank takes its colour's default weapon again; levels stay in range.
    currentTuning.weapons[0].ammunition = 1000;
    NetEvent upgrades(NetEventCode::AmmoAndUpgrades);
    upgrades.SetInt(4, 1).SetInt(8, 0).SetU8(12, 1).SetInt(16, 2).SetInt(20, 1).SetInt(24, 1).SetInt(28, 7);
    Apply({upgrades});
    const TankController& c = *client.controllers[1];
    EXPECT_EQ(client.tanks[1]->weapon.kind, 0);
    EXPECT_EQ(c.ammo, 1000);
    EXPECT_TRUE(c.turretsResearched);
    EXPECT_FALSE(c.magnetResearched);
    EXPECT_EQ(c.shipSpeedLevel, 2);
    EXPECT_EQ(c.firepowerLevel, 2);

    NetEvent removed(NetEventCode::CrateRemoved);
    removed.SetInt(4, 74);
    NetMessage m;
    m.type = NetMessageType::EventBatch;
    m.payload = *EncodeEventBatch(std::vector<NetEvent*>{&removed, &removed}, true);
    m.payload[0] = 5;
    client.HandleNetMessage(m);
    EXPECT_TRUE(client.crates.empty());
}

TEST_F(NetDispatchTest, AClientBuildsNoTurretOfItsOwnTheHostsArriveAsEvents) {
    Tank* tank = ClientTank(1, 1, 0, 0);  // driven by the host's computer player
    tank->SetMode(1);
    tank->controller->gold = 1000;
    currentTuning.settings.TurretCost = 10;
    for (int i = 0; i < 5; ++i) {
        tank->controller->buildTimer = 0;
        client.UpdateTanks(2.4f);
    }
    EXPECT_TRUE(client.turrets.empty());
    EXPECT_EQ(tank->controller->gold, 1000);
}

TEST_F(NetDispatchTest, ARespawnedTankWaitsAtItsBaseWithItsMenuOpen) {
    Tank* tank = ClientTank(3, 1, 0, 0);
    tank->velocity = {1, 0, 1};
    NetEvent base(NetEventCode::BaseAdded);
    base.SetFloat(4, 20).SetFloat(8, 20).SetInt(16, 60).SetInt(20, 1).SetInt(24, 1);
    NetEvent respawn(NetEventCode::TankRespawned);
    respawn.SetFloat(4, 0).SetFloat(8, 0).SetFloat(12, 20).SetFloat(16, 21).SetInt(20, 60).SetInt(24, 0).SetInt(28, 3);
    size_t bursts = client.particles.size();
    Apply({base, respawn});
    EXPECT_EQ(client.particles.size(), bursts + 5);
    EXPECT_FLOAT_EQ(tank->hp, 1);
    EXPECT_TRUE(tank->menuOpen);
    EXPECT_EQ(tank->controller->upgradeCursor, 3);
    EXPECT_EQ(tank->respawnTick, clock.Ticks() + uint32_t(clientMap->respawnDelay) * 1000);
    EXPECT_FLOAT_EQ(tank->velocity.x, 0);
    EXPECT_FLOAT_EQ(tank->position.z, 21);
    EXPECT_EQ(tank->base, client.bases.front());
}

TEST_F(NetDispatchTest, ARestartedRoundKeepsTheClientsObjectIdsInItsRange) {
    ClientTank(2, 2, 0, 0);
    client.localTankId = 2;
    NetEvent restart(NetEventCode::RoundControl);
    Apply({restart});
    EXPECT_TRUE(client.tanks.empty());  // the host sends the world again
    EXPECT_EQ(ObjectIdCounter, NetSession::FirstClientObjectId(2));
    restart.SetInt(4, 1);
    Apply({restart});
    EXPECT_TRUE(client.roundOver);
    EXPECT_TRUE(client.scoreboardShown);
}

NetEvent Shot(int id, int kind, int owner, float x = 0) {
    NetEvent e(NetEventCode::ProjectileFired);
    e.SetFloat(4, x).SetFloat(8, 1).SetFloat(16, 0.5f).SetInt(28, id).SetInt(32, kind).SetInt(36, 1).SetInt(40, owner);
    return e;
}

TEST_F(NetDispatchTest, ShotsFlyOnTheClientUntilTheHostEndsThem) {
    Apply({Shot(900, 0, 1), Shot(900, 0, 1, 30)});  // the same id again creates nothing
    ASSERT_EQ(client.projectiles.size(), 1u);
    Projectile* p = client.projectiles.front();
    EXPECT_EQ(p->id, 900);
    EXPECT_EQ(p->owner, 1);
    EXPECT_NEAR(p->position.x, 5, 0.01);  // advanced by a step of 10 on arrival

    // The world snapshot moves a guided one.
    NetEvent guided(NetEventCode::GuidedProjectileFired);
    guided.SetFloat(28, 1).SetInt(32, 901).SetInt(36, -1).SetInt(40, 9).SetInt(44, 2).SetInt(48, 0);
    Apply({guided});
    ASSERT_EQ(client.projectiles.size(), 2u);
    EXPECT_TRUE(client.projectiles.back()->homing);
    WorldSnapshot s;
    s.sequence = 1;
    s.projectiles = {{7, 8, 9, 0, 0, 0, 2.5f, 901}};
    Snapshot(EncodeWorldSnapshot(s));
    EXPECT_FLOAT_EQ(client.projectiles.back()->position.z, 9);
    EXPECT_FLOAT_EQ(client.projectiles.back()->yaw, 2.5f);

    NetEvent detonated(NetEventCode::ProjectileDetonated);
    detonated.SetInt(4, 900);
    Apply({detonated});
    ASSERT_EQ(client.projectiles.size(), 1u);
    EXPECT_EQ(client.projectiles.front()->id, 901);
}

TEST_F(NetDispatchTest, TheHostFiresAClientsShotOnlyForItsOwnTankAndWeapon) {
    UseMap(host, hostMap.get());
    host.session = New("Hostess").release();
    host.session->isHost = true;
    AddTank(host, 0, 0, 0, 0);
    AddTank(host, 1, 1, 10, 0);
    host.session->players.emplace_back(PlayerRecord{1, 7, 0, 0, "Guest"});
    currentTuning.weapons[0].speed = 0.6f;
    int ammo = host.controllers[0]->ammo;
    // Another tank's shot, another weapon's, one numbered in another client's range, its own.
    const int first = NetSession::FirstClientObjectId(0);
    ApplyBatch(host, {Shot(first, 0, 1), Shot(first + 1, 4, 0), Shot(NetSession::FirstClientObjectId(1), 0, 0),
                      Shot(first + 2, 0, 0)}, 7);
    ASSERT_EQ(host.projectiles.size(), 1u);
    EXPECT_EQ(host.projectiles.front()->id, first + 2);
    EXPECT_EQ(host.controllers[0]->ammo, ammo);  // the default weapon never runs out
    // Fired again for everybody, in the colour of the tank that fired it.
    ASSERT_EQ(host.session->eventsToAll.size(), 1u);
    EXPECT_EQ(host.session->eventsToAll[0]->Int(28), first + 2);
    EXPECT_EQ(host.session->eventsToAll[0]->Int(36), 0);
}

TEST_F(NetDispatchTest, TheHostTakesFromAClientOnlyWhereItsOwnTankIs) {
    UseMap(host, hostMap.get());
    host.session = New("Hostess").release();
    host.session->isHost = true;
    Tank* mine = AddTank(host, 0, 0, 0, 0);
    Tank* theirs = AddTank(host, 1, 1, 10, 0);
    host.session->players.emplace_back(PlayerRecord{1, 7, 0, 0, "Guest"});
    host.session->players.emplace_back(PlayerRecord{1, 8, 1, 1, "Other"});

    auto batch = [&](std::initializer_list<NetEvent> events, int sender) { ApplyBatch(host, events, sender); };
    NetEvent position(NetEventCode::ClientTankPosition);
    position.SetFloat(4, 3).SetFloat(8, 4).SetFloat(12, 1).SetInt(16, 7);
    NetEvent hp(NetEventCode::HitPoints);
    hp.SetInt(4, 1).SetInt(8, 1);
    NetEvent round(NetEventCode::RoundControl);
    round.SetInt(4, 1);
    batch({position, hp, round}, 7);
    EXPECT_FLOAT_EQ(mine->position.x, 3);
    EXPECT_FLOAT_EQ(mine->position.z, 4);
    EXPECT_FLOAT_EQ(mine->heading, 1);
    EXPECT_EQ(theirs->hp, Tank::kFullHp);
    EXPECT_FALSE(host.roundOver);

    // A position report naming another player, or sent for one, moves nothing.
    position.SetFloat(4, 9).SetInt(16, 8);
    batch({position}, 7);
    position.SetInt(16, 7);
    batch({position}, 8);
    EXPECT_FLOAT_EQ(mine->position.x, 3);
    EXPECT_FLOAT_EQ(theirs->position.x, 10);
}

TEST_F(NetDispatchTest, AMapOutsideTheMapFolderMakesTheClientLeave) {
    for (const char* path : {"../secret.map", "Maps//../../etc/passwd", "/tmp/a.map", "Maps//"}) {
        SCOPED_TRACE(path);
        NetMessage m;
        m.type = NetMessageType::MapName;
        SetTextField(m.path, path);
        client.session->closeRequested = false;
        client.HandleNetMessage(m);
        EXPECT_TRUE(client.session->closeRequested);
        EXPECT_EQ(client.state, GameState::MainMenu);
    }
}

TEST_F(NetGameTest, TurretAimIsSentOnceItMovedMoreThanAHundredthOfARadian) {
    UseMap(host, hostMap.get());
    host.session = New("Hostess").release();
    auto* turret = new Turret(host.map, 0, 0, 0, 0, 0, 0, TurretKind::Gun, 0, 0, ~0);
    host.turrets.push_back(turret);
    turret->aimAngle = 0;
    int sent = 0;
    for (int i = 1; i <= 6; ++i) {
        turret->aimAngle = 0.005f * float(i);
        host.ReplicateTurretAim();
        sent += int(host.session->eventsToAllUnreliable.size());
        FreeEvents(host.session->eventsToAllUnreliable);
        if (i == 2) {
            EXPECT_EQ(sent, 0);
        }
        if (i == 3) {
            EXPECT_EQ(sent, 1);
        }
    }
    EXPECT_EQ(sent, 2);
}

// The chat line and the session names are typed into the session: an entry under way ends with it.
TEST_F(NetDispatchTest, AChatLineBeingTypedEndsWithTheSessionThatHeldIt) {
    client.BeginTextEntry(client.session->chatInput, 80);
    client.session->inbox.push_back(NetMessage::SessionEnded());
    client.ProcessNetMessages();
    ASSERT_EQ(client.session, nullptr);
    EXPECT_FALSE(client.textEntryActive);
    EXPECT_EQ(client.textBuffer, nullptr);
}

}  // namespace
