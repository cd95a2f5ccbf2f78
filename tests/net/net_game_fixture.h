// The network-play fixture: a host and a client game on one loopback network, a tiny map each,
// and the helpers that feed them batches and read what they received.
#pragma once
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <limits>

#include "frontend/front_end_menu.h"
#include "inbox.h"
#include "net/net_event.h"
#include "net/net_session.h"
#include "net/snapshot.h"
#include "platform/gfx/headless.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "sessions.h"
#include "support/small_map.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"
#include "world/tuning/tuning.h"

namespace nettest {

inline std::unique_ptr<GameMap> Arena() {
    auto map = smallmap::Square{.side = 100, .path = "Maps//arena.map"}.Build();
    EXPECT_TRUE(map);
    return map;
}

inline NetEvent TankAdded(const Tank& t) {
    NetEvent e(NetEventCode::TankAdded);
    e.SetInt(4, t.id).SetInt(8, t.colour).SetFloat(12, t.position.x).SetFloat(16, t.position.z);
    e.SetFloat(20, t.heading).SetU8(24, uint8_t(t.weapon.kind)).SetU8(25, uint8_t(t.mode));
    return e;
}

// An event batch from `sender`, as the game's drain hands it over.
inline void ApplyBatch(Game& game, std::initializer_list<NetEvent> events, int sender) {
    std::vector<NetEvent> copies(events);
    std::vector<NetEvent*> list;
    for (NetEvent& e : copies) list.push_back(&e);
    NetMessage m;
    m.type = NetMessageType::EventBatch;
    m.playerId = sender;
    m.payload = *EncodeEventBatch(list, true);
    game.HandleNetMessage(m);
}

// The frame payloads in a session's inbox, by kind.
struct Frames {
    std::vector<std::vector<uint8_t>> batches, tankSnapshots, worldSnapshots;
};
inline Frames TakeFrames(NetSession& s) {
    Frames f;
    for (auto& m : s.inbox) {
        if (m->type == NetMessageType::EventBatch) f.batches.push_back(m->payload);
        if (m->type != NetMessageType::Snapshot) continue;
        (DecodeTankSnapshot(m->payload) ? f.tankSnapshots : f.worldSnapshots).push_back(m->payload);
    }
    s.inbox.clear();
    return f;
}

class NetGameTest : public ::testing::Test, public Sessions {
protected:
    NetGameTest() {
        smoothedStep = 5.0f;
        for (size_t i = 0; i < currentTuning.weapons.size(); ++i) currentTuning.weapons[i].kind = int(i);
    }
    ~NetGameTest() override {
        host.map = client.map = nullptr;  // the test owns them
        currentTuning = savedTuning;
    }

    Tank* AddTank(Game& game, int id, int colour, float x, float z) {
        Tank* tank = new Tank(game.map, x, 0, z, colour, colour, 0);
        tank->id = id;
        game.tanks.push_back(tank);
        game.controllers.push_back(new TankController(tank, true, game.map));
        return tank;
    }
    void UseMap(Game& game, GameMap* map) {
        game.map = map;
        game.spatialGrid.Reset(*map);
    }
    // One frame of the network on both ends, `ms` apart.
    void Frame(uint32_t ms = 10) {
        clock.Advance(ms);
        for (Game* g : {&host, &client}) {
            if (!g->session) continue;
            g->session->DoWork(1000);
            g->UpdateNetwork();
        }
    }
    // The host with two tanks of its own colours, and a client that joined it.
    void Join() {
        UseMap(host, hostMap.get());
        AddTank(host, 0, 0, -20, 0);
        AddTank(host, 1, 1, 20, 0);
        host.session = Host("Hostess").release();
        host.state = client.state = GameState::Playing;
        Frame();  // the host takes a slot of its own
        client.session = Sessions::Join(*host.session, "Guest").release();
        clock.Advance(10);
        host.session->DoWork(1000);
        host.UpdateNetwork();
        // The client loads the map the host names, as the game's map loading would.
        client.session->DoWork(1000);
        auto& inbox = client.session->inbox;
        auto name = std::find_if(inbox.begin(), inbox.end(),
                                 [](auto& m) { return m->type == NetMessageType::MapName; });
        ASSERT_NE(name, inbox.end());
        EXPECT_EQ(TextField((*name)->path), "Maps//arena.map");
        inbox.erase(name);
        UseMap(client, clientMap.get());
        Frame();
    }

    os::ManualClock clock{100000};
    os::ScopedClock useClock{clock};
    os::Random random{3};
    os::ScopedRandom useRandom{random};
    Tuning savedTuning = currentTuning;
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    std::unique_ptr<GameMap> hostMap = Arena(), clientMap = Arena();
    Game host{nullptr, nullptr, device.get(), 800, 600, "", nullptr};
    Game client{nullptr, nullptr, device.get(), 800, 600, "", nullptr};
};

}  // namespace nettest
