// The whole world queued into one player's outbox, for a player who joins or a round that starts.
#include "net/net_player.h"
#include "game/game.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/round/event_record.h"
#include "world/rules/world_effects.h"

// Appends one "added" event per object, behind whatever the outbox already holds, and hands each
// event over to it. Volcanoes are not sent, because PopulateWorld builds them on a client too. A
// null player is ignored.
void Game::SendSnapshot(NetPlayer* player) {
    if (!player) return;
    std::vector<NetEvent*>& out = player->outbox;
    for (const Tank* t : tanks) {
        // The receiver can tell the fields apart only by their order, so a change here needs the
        // same change where the event is read. Height is not sent, and the last four values are
        // narrowed to a byte each.
        out.push_back(EventRecord(NetEventCode::TankAdded)
                          .Int(t->id)
                          .Int(t->colour)
                          .Float(t->position.x)
                          .Float(t->position.z)
                          .Float(t->heading)
                          .Bytes({uint8_t(t->weapon.kind), uint8_t(t->GetMode()), uint8_t(t->menuOpen),
                                  uint8_t(t->menuDismissed)})
                          .Release());
    }
    for (const Turret* t : turrets) out.push_back(TurretAddedEvent(*t));
    for (const Base* b : bases) {
        // The turret angle goes before the id, and the owner before the colour.
        out.push_back(EventRecord(NetEventCode::BaseAdded)
                          .Float(b->position.x)
                          .Float(b->position.z)
                          .Float(b->turretAngle)
                          .Int(b->id)
                          .Int(b->owner)
                          .Int(b->colour)
                          .Release());
    }
    for (const Factory* f : factories) {
        // Here the colour goes before the owner, the reverse of BaseAdded, so the two layouts
        // cannot share one reader.
        out.push_back(EventRecord(NetEventCode::FactoryAdded)
                          .Float(f->position.x)
                          .Float(f->position.z)
                          .Float(f->yaw)
                          .Int(f->id)
                          .Int(f->colour)
                          .Int(f->owner)
                          .Release());
    }
    for (const Mineral* m : minerals) out.push_back(MineralAddedEvent(*m, false));
    for (const Ship* s : ships) out.push_back(ShipAddedEvent(*s, -1));
    // The crates too, or a player who joins during a round would never see those already out.
    for (const Crate* c : crates) out.push_back(CrateAddedEvent(*c));
}
