// What a peer's frames do to a game: the first byte picks the receiving end (host or client) and
// the frame's kind, the rest is the payload. Nothing may crash, and every object built must carry
// values its tables allow.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "net/net_message.h"
#include "net/net_session.h"
#include "net/peer_checks.h"
#include "platform/gfx/headless.h"
#include "platform/session/loopback.h"
#include "support/small_map.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"

namespace {

struct FuzzRound {
    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    std::unique_ptr<GameMap> map;
    std::unique_ptr<Game> game;

    FuzzRound() {
        map = smallmap::Square{.side = 100, .path = "Maps//fuzz.map"}.Build();
        game = std::make_unique<Game>(nullptr, nullptr, device.get(), 800, 600, "", nullptr);
        game->map = map.get();
        game->spatialGrid.Reset(*map);
        game->magnetFields.Reset(*map);
        game->session = new NetSession(std::make_shared<session::LoopbackNetwork>());
        game->session->players.emplace_back(PlayerRecord{1, 5, 0, 0, "Guest"});
    }
    ~FuzzRound() { game->map = nullptr; }  // the map is this object's
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static FuzzRound world;
    Game& game = *world.game;
    game.session->isHost = data[0] & 1;
    NetMessage m;
    m.type = data[0] & 2 ? NetMessageType::Snapshot : NetMessageType::EventBatch;
    m.playerId = 5;
    m.payload.assign(data + 1, data + size);
    game.HandleNetMessage(m);
    // Everything stands on the map, with numbers for its motion.
    const GameMap& map = *world.map;
    auto placed = [&](const GameObject& o) {
        if (!peer::OnMap(map, o.position.x, o.position.z) || !std::isfinite(o.position.y)) std::abort();
    };
    for (const Tank* t : game.tanks) {
        if (t->id < 0 || t->id > 7 || t->colour < 0 || t->colour > 7 || t->mode < 0 || t->mode > 2) std::abort();
        if (!std::isfinite(t->heading) || !std::isfinite(t->turn) || !peer::SaneVelocity(t->velocity.x, 0, t->velocity.z))
            std::abort();
        placed(*t);
    }
    for (const Ship* s : game.ships) {
        if (s->shipKind < 0 || s->shipKind > 2) std::abort();
        placed(*s);
    }
    for (const Turret* t : game.turrets) {
        if (t->colour < 0 || t->colour > 7) std::abort();
        placed(*t);
    }
    // A shot is moved on by a step when it arrives, and may be on its way out.
    for (const Projectile* p : game.projectiles)
        if (!std::isfinite(p->position.x) || !std::isfinite(p->position.y) || !std::isfinite(p->position.z)) std::abort();
    for (const Base* b : game.bases) placed(*b);
    for (const Factory* f : game.factories) placed(*f);
    for (const Crate* c : game.crates) placed(*c);
    game.ClearWorld();
    game.lastTankSnapshotSequence = game.lastWorldSnapshotSequence = 0;
    return 0;
}
