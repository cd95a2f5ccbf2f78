// What an inbox item does to the game: the session's notices, the snapshots that keep a client's
// moving things close to the host's, and the events that build and change its world.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "frontend/front_end_menu.h"
#include "net/net_event.h"
#include "net/net_session.h"
#include "net/peer_checks.h"
#include "net/snapshot.h"
#include "net/world_snapshot.h"
#include "net/text_field.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "world/ai/tank_controller.h"
#include "game/frame_step.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/object_models.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"
#include "world/rules/tank_weapons.h"
#include "world/rules/world_effects.h"
#include "world/tuning/tuning.h"

namespace {

constexpr std::string_view kMapFolder = "Maps//";
constexpr const char* kConnectionLost = "Connection lost: the network game has ended.";
// The main menu entry selected after a network game has ended.
constexpr int kPlayNetworkGameItem = 3;
constexpr float kHitFlash = 400;
constexpr float kShotStep = 10;  // a shot is advanced by this much on arrival
constexpr int kSoundExplosion = 0, kSoundHitTank = 2, kSoundFactory = 13;
// Where a client's shot may start: the muzzle lies 1.9 units ahead of its tank, a flamethrower's
// nozzle 2.9, a gatling's shots up to a unit aside; a unit up, a nuke from the tank itself.
constexpr float kMuzzleReach = 4.5f, kMuzzleRise = 1.5f;

// A map the host names must be a file of the map folder.
bool IsMapPath(std::string_view path) {
    // Narrower than the path test in LoadMap: a "Campaigns//" path passes there but is refused
    // here, so a host can only name files directly inside the map folder.
    if (!path.starts_with(kMapFolder)) return false;
    std::string_view name = path.substr(kMapFolder.size());
    return os::IsBareFileName(name) && name.find('/') == std::string_view::npos;
}

// The offsets are byte positions inside the event. One NaN or infinity refuses the event. This has
// to come before range tests written as "greater than, then return", because NaN compares false
// and would pass them.
bool Finite(const NetEvent& e, std::initializer_list<size_t> offsets) {
    for (size_t o : offsets)
        if (!std::isfinite(e.Float(o))) return false;
    return true;
}

// Has to be asked before an index is used on currentTuning.weapons; a team without a default
// weapon may fail it as well.
bool ValidWeapon(int index) { return index >= 0 && index < kTunedWeaponCount; }

// Gives the iterator of the first match, or end(), so that the caller can both use the object and
// erase its entry. The iterator holds only while the list is not changed in between.
template <typename List>
auto FindById(List& list, int id) {
    return std::find_if(list.begin(), list.end(), [id](auto* o) { return o->id == id; });
}

// The events that add an object ask this first, so an event that arrives twice does not create a
// second object under the same id.
template <typename List>
bool HasId(const List& list, int id) {
    return std::any_of(list.begin(), list.end(), [id](auto* o) { return o->id == id; });
}

// Whether a projectile has the id: the batch gathers the ids once and keeps them up to date.
bool ProjectileIdTaken(const PooledList<Projectile*>& projectiles, peer::Batch& batch, int id) {
    // The walk over the projectiles is put off until the first shot of a batch and done once.
    // Callers must insert the id of each shot they accept, or a second shot in the same batch
    // could reuse it.
    if (!batch.idsGathered) {
        for (const Projectile* p : projectiles) batch.ids.insert(p->id);
        batch.idsGathered = true;
    }
    return batch.ids.contains(id);
}

// Here x and z are byte offsets of the two coordinates in the event, not the coordinates
// themselves.
bool OnMap(const GameMap& map, const NetEvent& e, size_t x, size_t z) { return peer::OnMap(map, e.Float(x), e.Float(z)); }

// The colour of the tank with the id; 0 when there is none.
int LookupTankColourById(int id, const std::vector<Tank*>& tanks) {
    // The capture events use the result as the new owner's colour, so a capture by a tank that is
    // not in the list gives colour 0.
    for (Tank* t : tanks)
        if (t->id == id) return t->colour;
    return 0;
}

}  // namespace

// Sorts one inbox item by type. Some types matter only to the host (a connection, a colour choice)
// and some only to a client (a snapshot); an item that reaches the wrong side is ignored. Without
// a session nothing is touched.
void Game::HandleNetMessage(NetMessage& item) {
    if (!session) return;
    switch (item.type) {
        case NetMessageType::PlayerConnected:
            if (session->isHost) OnPlayerConnected(item);
            break;
        case NetMessageType::PlayerGone:
            // The search ends at the first match, because removing a player may shift the entries
            // that the index still has to visit.
            for (size_t i = 0; i < session->players.size(); ++i) {
                if (session->players[i].info.playerId == item.playerId) {
                    RemoveNetPlayer(int(i));
                    break;
                }
            }
            break;
        case NetMessageType::MapName: {
            std::string path(TextField(item.path));
            // A new map, maybe of a new session whose host counts its snapshots from 0.
            lastTankSnapshotSequence = 0;
            // Left at 500, for example, this counter would make ApplyWorldSnapshot drop the new
            // session's snapshots 0 to 499 as outdated.
            lastWorldSnapshotSequence = 0;
            // The name is tested first, so a refused one never reaches LoadMap. LoadMap shows its
            // own error message and keeps the old map when it fails.
            if (!IsMapPath(path) || !LoadMap(path)) {
                // Without the map this machine cannot take part: it leaves the session.
                session->SendLeaving();
                // This only asks for the close. The session object is not deleted here, as
                // EndSession would do, and stays usable for the rest of the call.
                session->closeRequested = true;
                ReturnToMainMenu();
                break;
            }
            menu->BeginGameSetup();
            state = GameState::ColourSelect;
            menu->currentItem = 0;
            break;
        }
        case NetMessageType::SessionEnded:
            // The host closed the session, dropped this machine or went silent.
            os::MessageBox("Tarvok", kConnectionLost, os::MessageIcon::Warning);
            session->closeRequested = true;
            // Cleared before the return to the menu; FollowLocalTank does nothing while it is
            // null.
            localTank = nullptr;
            menu->pauseMenuShown = false;
            ReturnToMainMenu();
            // Set after ReturnToMainMenu, so that this selection is the one that stands.
            menu->currentItem = kPlayNetworkGameItem;
            break;
        case NetMessageType::FreeColours:
            // A nonzero flag marks a colour as free. The item must carry a flag for each entry of
            // colourSlotAvailable.
            for (size_t c = 0; c < colourSlotAvailable.size(); ++c) colourSlotAvailable[c] = item.flags[c] != 0;
            state = GameState::ColourSelect;
            break;
        case NetMessageType::ColourChoice: {
            // Colours are handed out by the host alone, and in this way only in a team game.
            if (!teamGame || !session->isHost) break;
            // A player who holds a slot already cannot take another.
            for (const NetPlayer& p : session->players)
                if (p.info.playerId == item.playerId) return;
            // The record starts fresh and takes only the id and the name from the item; the colour
            // goes separately to OnColourRequest, which decides on it.
            PlayerRecord player;
            player.playerId = item.playerId;
            SetTextField(player.name, TextField(item.name));
            OnColourRequest(player, item.colour);
            break;
        }
        case NetMessageType::Snapshot:
            // The host's own world is the one the snapshots describe, so it does not follow any.
            // Without a map there is nothing to place the objects on.
            if (!map || session->isHost) break;
            // The same payload is offered to both decoders. One that cannot read it returns
            // nothing, and its half of the world stays as it was.
            ApplyTankSnapshot(item.payload);
            ApplyWorldSnapshot(item.payload);
            break;
        case NetMessageType::EventBatch: {
            // Batches of a client that was dropped may still wait in the inbox; they are skipped
            // here.
            if (!map || (session->isHost && session->Dropped(item.playerId))) break;
            // The whole batch is decoded before the first event is applied, so an oversized one is
            // refused without having changed the world in part.
            std::vector<NetEvent> events = DecodeEventBatch(item.payload);
            // An honest client's batch holds one frame's position and shots.
            if (session->isHost && events.size() > peer::kMaxBatchRecords) {
                session->DropPeer(item.playerId);
                break;
            }
            // Shared by the events of this one message: it carries the known projectile ids and
            // the state of the trigger pull from shot to shot. The next message starts with a new
            // one.
            peer::Batch batch;
            for (const NetEvent& e : events) ApplyNetEvent(e, item.playerId, batch);
            break;
        }
        default:
            break;
    }
    // The contents have been used by now; the item stays with the caller.
    item.payload.clear();
}

// Only a lower sequence number counts as outdated. After number 12 a late 11 is dropped, while
// another 12 is followed. An unreadable payload leaves the counter alone.
void Game::ApplyTankSnapshot(std::span<const uint8_t> payload) {
    std::optional<TankSnapshot> s = DecodeTankSnapshot(payload);
    if (!s || s->sequence < lastTankSnapshotSequence) return;
    lastTankSnapshotSequence = s->sequence;
    FollowTankSnapshot(*this, *s);
}

// Counts apart from the tank snapshots, so a newer snapshot of one kind never makes one of the
// other kind look old. The tick passed on is the time of applying it, not the time of sending.
void Game::ApplyWorldSnapshot(std::span<const uint8_t> payload) {
    std::optional<WorldSnapshot> s = DecodeWorldSnapshot(payload);
    if (!s || s->sequence < lastWorldSnapshotSequence) return;
    lastWorldSnapshotSequence = s->sequence;
    FollowWorldSnapshot(*this, *s, os::TickCount());
}

// The host's judgement of a shot a client reports. The fields, the owner, the muzzle, the speed
// and the id are tested first, and a failure there leaves everything unchanged. Then the shot is
// counted to a trigger pull, which may set the tank's weapon and costs a round, and only then is
// the projectile made.
void Game::FireClientShot(const NetEvent& e, int sender, peer::Batch& batch) {
    const bool guided = e.Code() == int32_t(NetEventCode::GuidedProjectileFired);
    // A guided shot has two more fields, which move the rest. Plain: id at 28, kind at 32, owner
    // at 40. Guided: heading at 28, id at 32, target at 36, kind at 40, owner at 48.
    const size_t at = guided ? 32 : 28;
    if (!Finite(e, {4, 8, 12, 16, 20, 24}) || (guided && !Finite(e, {28}))) return;
    const math::Vec3 position{e.Float(4), e.Float(8), e.Float(12)}, velocity{e.Float(16), e.Float(20), e.Float(24)};
    const int id = e.Int(at), kind = e.Int(at + 4 + 4 * guided), ownerId = e.Int(at + 12 + 4 * guided);
    // Must precede the speed limit below, which uses kind as an index into the weapons.
    if (!ValidWeapon(kind)) return;
    // Only the sender's own tank fires, and only while it is in play.
    int unit = -1;
    // A player's unit id is also the id of their tank. A sender without an entry leaves unit at -1
    // and is refused.
    for (const NetPlayer& p : session->players)
        if (p.info.playerId == sender) unit = p.info.unitId;
    if (unit < 0 || ownerId != unit) return;
    Tank* owner = nullptr;
    for (Tank* t : tanks)
        if (t->id == unit) owner = t;
    // A nonzero respawnTick means that the tank is waiting to respawn.
    if (!owner || owner->respawnTick != 0) return;
    // From its muzzle, no faster than the weapon throws it from a moving tank.
    const float dy = position.y - owner->position.y - 1;
    // Squared distances are compared, so the limit is 4.5 * 4.5 = 20.25. The height is measured
    // from a point one unit above the tank: a muzzle from 0.5 below to 2.5 above the tank's
    // position passes, which includes a nuke at offset 0.
    if (map->DistanceSq(position.x, position.z, owner->position.x, owner->position.z) > kMuzzleReach * kMuzzleReach ||
        std::fabs(dy) > kMuzzleRise)
        return;
    // A quarter is added to the weapon's speed, plus half the tank's top speed and a little for
    // rounding. With a weapon speed of 1 and a top speed of 0.4 the limit is 1.25 + 0.2 + 0.01 =
    // 1.46.
    const float top = 1.25f * currentTuning.weapons[size_t(kind)].speed + 0.5f * currentTuning.settings.TankMaxSpeed + 0.01f;
    if (velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z > top * top) return;
    // With an id of the sender's own range, once.
    if (id < NetSession::FirstClientObjectId(unit) || id >= NetSession::FirstClientObjectId(unit + 1) - 100 ||
        ProjectileIdTaken(projectiles, batch, id))
        return;

    // A trigger pull fires ShotsPerPull of them. It is charged one round as on the client's own
    // machine, and paced by the weapon's reload.
    if (batch.pelletsLeft > 0 && batch.pullKind == kind) {
        // A later shot of a pull that was judged already: it shares that verdict and costs neither
        // a round nor reload time.
        --batch.pelletsLeft;
        if (batch.pullRefused) return;
    } else {
        if (kind != owner->weapon.kind) {
            // The client's own count ran out first: it went back to its default weapon.
            const WeaponDef& fallback = DefaultWeapon(*this, owner->colour);
            // Another weapon than the held one is accepted only if it is the fallback. This
            // returns before the pull's state is changed.
            if (kind != fallback.kind) return;
            // Must come before the reload time is read below, which has to be that of the weapon
            // now fired.
            owner->SetWeapon(fallback);
        }
        batch.pullKind = kind;
        // This shot is the first of the pull. With five shots per pull, 4 are left; the next four
        // of the same kind bring this to 0, and a sixth starts a new pull.
        batch.pelletsLeft = ShotsPerPull(kind) - 1;
        const uint32_t now = os::TickCount();
        // Turns the reload from simulation steps into milliseconds: if one millisecond makes 0.1
        // steps, a reload of 50 gives 500 ms. The minimum of 1 keeps the division in the rate
        // below from dividing by zero.
        const float reloadMs = std::max(1.0f, float(owner->weapon.reload) / StepFromMilliseconds(1));
        peer::Client& from = session->peerClients[sender];
        // The allowed rate is in pulls per second: a reload of 500 ms gives 2, times the slack.
        // The verdict is kept in the batch, so the pull's remaining shots are refused along with
        // the first.
        batch.pullRefused = !from.pulls.Take(now, peer::kReloadSlack * 1000 / reloadMs, peer::kPullBurst);
        if (batch.pullRefused) {
            // Many pulls faster than the reload make a flood.
            if (!from.strikes.Take(now, peer::kStrikesForgivenPerSecond, peer::kRateStrikes)) session->DropPeer(sender);
            return;
        }
        // Reached once per pull and only after the rate test, so a refused pull uses no
        // ammunition.
        ChargeRound(*this, *owner);
    }
    // Recorded only now, when the shot is accepted; a refused shot does not use up its id.
    batch.ids.insert(id);
    // Stays null when no object has the target's id; the guided shot is then fired without a
    // target.
    GameObject* target = nullptr;
    if (guided) {
        for (Turret* t : turrets)
            if (t->id == e.Int(36)) target = t;
        for (Tank* t : tanks)
            if (t->id == e.Int(36)) target = t;
        for (Ship* t : ships)
            if (t->id == e.Int(36)) target = t;
    }
    // Taken from the tank on the host. The colour in the event is not read.
    const int colour = owner->colour;
    Projectile* shot = guided ? SpawnGuidedProjectile(position, velocity, kind, WrapAngle(e.Float(28)), colour, owner,
                                                      target, ownerId, id)
                              : SpawnProjectile(position, velocity, kind, colour, owner, ownerId, id);
    // The host's copy gets the same first step as a client's copy in ApplyNetEvent. Spawning may
    // yield no projectile.
    if (shot) UpdateProjectile(*shot, kShotStep);
}

// Works in three stages. Shots come first and are handled on both sides. After that the host
// accepts nothing but the sender's tank position and returns. The switch is therefore reached on
// clients only, where the host's events are carried out. Cases that add an object test the fields
// before allocating it, so a refused event leaves no object behind.
void Game::ApplyNetEvent(const NetEvent& e, int sender, peer::Batch& batch) {
    auto code = NetEventCode(e.Code());
    // The target of a guided shot: the last turret, tank or ship with the id, in that order.
    auto guidedTarget = [&](int id) -> GameObject* {
        GameObject* target = nullptr;
        for (Turret* t : turrets)
            if (t->id == id) target = t;
        for (Tank* t : tanks)
            if (t->id == id) target = t;
        for (Ship* t : ships)
            if (t->id == id) target = t;
        return target;
    };
    const bool guided = code == NetEventCode::GuidedProjectileFired;
    // A shot's fields after the code: position, velocity, (heading,) id, (target,) kind, colour, owner.
    const size_t at = guided ? 32 : 28;
    if (code == NetEventCode::ProjectileFired || guided) {
        if (session->isHost) {
            // The sender matters only here: FireClientShot compares it with the shot's owner.
            FireClientShot(e, sender, batch);
            return;
        }
        // A client tests only whether the values can be used. It checks neither the owner nor
        // reload or ammunition, which is the host's part.
        if (!Finite(e, {4, 8, 12, 16, 20, 24}) || (guided && !Finite(e, {28}))) return;
        const math::Vec3 position{e.Float(4), e.Float(8), e.Float(12)}, velocity{e.Float(16), e.Float(20), e.Float(24)};
        const int id = e.Int(at), kind = e.Int(at + 4 + 4 * guided), colour = e.Int(at + 8 + 4 * guided);
        const int ownerId = e.Int(at + 12 + 4 * guided);
        if (!ValidWeapon(kind) || !objmodels::ValidColour(colour) || !peer::OnMap(*map, position.x, position.z) ||
            !peer::SaneVelocity(velocity.x, velocity.y, velocity.z) || ProjectileIdTaken(projectiles, batch, id))
            return;
        batch.ids.insert(id);
        // An unknown target id gives null here, and the shot is still created.
        GameObject* target = guided ? guidedTarget(e.Int(36)) : nullptr;
        auto* shot = new Projectile(map, kind, colour, guided ? e.Float(28) : 0, position.x, position.y, position.z,
                                    velocity.x, velocity.y, velocity.z, 0, 0, 0, nullptr, target, guided, ownerId);
        // The id from the event must be kept: ProjectileDetonated finds the shot by it later.
        shot->id = id;
        shot->team = colour;
        // The position was tested against the map above, before a cell is computed from it.
        shot->gridCell = map->CellIndexAt(position.x, position.z);
        projectiles.push_back(shot);
        UpdateProjectile(*shot, kShotStep);
        return;
    }
    // Otherwise the host takes from a client only where its own tank is.
    if (session->isHost) {
        // The event names its sender too, and that must agree with the connection it came through.
        // Any other code from a client ends here without effect.
        if (code != NetEventCode::ClientTankPosition || e.Int(16) != sender || !Finite(e, {4, 8, 12}) || !map) return;
        for (const NetPlayer& p : session->players) {
            if (p.info.playerId != sender) continue;
            for (Tank* t : tanks) {
                if (t->id != p.info.unitId) continue;
                float x = e.Float(4), z = e.Float(8);
                // Changes x and z in place: a position off the map is corrected, not refused.
                peer::KeepOnMap(*map, x, z);
                // The height stays the host's own; a client sends only x, z and the heading.
                t->SetPosition(x, t->position.y, z);
                t->heading = WrapAngle(e.Float(12));
            }
            break;
        }
        return;
    }
    auto burst = [&](float x, float y, float z, int count, int type) { AddExplosion(*this, {x, y, z}, count, type); };
    // Into the spatial grid, which the map sized when it was loaded.
    auto enter = [&](GameObject& o) {
        // An object enters only if the grid has the map's size: with a grid size of 32 it must
        // have 32 * 32 = 1024 cells. Only turrets, bases and factories are entered here. Since an
        // object may be outside the grid, each removal below asks `listed` first.
        if (spatialGrid.CellCount() == map->SpatialGridSize() * map->SpatialGridSize()) spatialGrid.Insert(o);
    };
    // Inside this method the name means the tuning's settings, not the `settings` that other
    // methods of Game use.
    const GameSettings& settings = currentTuning.settings;
    switch (code) {
        case NetEventCode::TankRespawned: {
            // The event carries two places: at 4 and 8 where the tank was destroyed, at 12 and 16
            // where it will appear again.
            if (!OnMap(*map, e, 4, 8) || !OnMap(*map, e, 12, 16)) return;
            float x = e.Float(4), z = e.Float(8);
            for (Tank* t : tanks) {
                if (t->id != e.Int(28)) continue;
                // The unit named at 24 gains the kill's reward and the destroyed tank pays the
                // penalty. Both are shown at the old place, and neither happens if the tank is
                // unknown.
                AddScore(e.Int(24), float(globalState.tankKillReward), x, z);
                AddScore(t->id, -float(globalState.tankDeathPenalty), x, z);
                for (auto [dx, dz] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                    burst(x + float(dx), 2, z + float(dz), 40, 1);
                t->hp = 1;
                t->menuOpen = true;
                if (t->controller) t->controller->upgradeCursor = 3;
                // A delay of 5 gives the current tick plus 5000. A negative delay is raised to 0
                // first, as it would become a huge number when made unsigned. The tank counts as
                // waiting until TankWeaponState sets this back to 0.
                t->respawnTick = os::TickCount() + uint32_t(std::max(map->respawnDelay, 0)) * 1000;
                t->velocity = {};
                t->SetPosition(e.Float(12), t->position.y, e.Float(16));
                // A base this client does not know leaves the tank without one, instead of with a
                // stale pointer.
                auto home = FindById(bases, e.Int(20));
                t->base = home != bases.end() ? *home : nullptr;
                PlaySoundAt(*this, kSoundExplosion, t->position);
                // The tank has been moved to its new place; shots still aimed at it would turn and
                // follow it there.
                for (Projectile* p : projectiles)
                    if (p->target == t) p->target = nullptr;
            }
            break;
        }
        case NetEventCode::ProjectileDetonated:
            for (auto it = projectiles.begin(); it != projectiles.end();) {
                Projectile* p = *it;
                // The iterator is advanced only for shots that stay. For a removed one, erase
                // supplies the next position, so no neighbour is skipped.
                if (p->id != e.Int(4)) {
                    ++it;
                    continue;
                }
                // The effects need the projectile's position, so they come before the delete. The
                // byte at 8 decides whether a burst is added.
                Detonate(*p, nullptr);
                if (e.U8(8)) burst(p->position.x, p->position.y, p->position.z, 10, 0);
                delete p;
                it = projectiles.erase(it);
            }
            break;
        case NetEventCode::TurretAdded: {
            int colour = e.Int(36), id = e.Int(24);
            if (!objmodels::ValidColour(colour) || !Finite(e, {8, 12, 16, 20}) || !OnMap(*map, e, 8, 16) ||
                HasId(turrets, id))
                return;
            // Any nonzero value means a tower, so no number has to be refused.
            TurretKind kind = e.Int(4) != 0 ? TurretKind::MagneticTower : TurretKind::Gun;
            auto* t = new Turret(map, colour, colour, e.Float(8), e.Float(12), e.Float(16), e.Float(20), kind,
                                 e.Int(28), e.Int(32), 0);
            t->id = id;
            // Paired with RemoveMagnetField in TurretDestroyed; a change to one needs the same
            // change to the other.
            if (kind == TurretKind::MagneticTower) AddMagnetField(t);
            enter(*t);
            turrets.push_back(t);
            PlaySoundAt(*this, kSoundHitTank, t->position);
            break;
        }
        case NetEventCode::TurretDestroyed: {
            // The iterator is used again for the erase at the end. Nothing in between may add to
            // or remove from the turrets, or it would no longer be valid.
            auto it = FindById(turrets, e.Int(8));
            if (it == turrets.end()) return;
            Turret* t = *it;
            burst(t->position.x, t->position.y, t->position.z, 40, 1);
            AddScore(e.Int(4), float(globalState.turretKillReward), t->position.x, t->position.z);
            // The grid, the magnet field and ForgetObject are all given the turret, so they must
            // be done with it before it is deleted.
            if (t->listed) spatialGrid.Remove(*t);
            if (t->turretKind == TurretKind::MagneticTower) RemoveMagnetField(t);
            PlaySoundAt(*this, kSoundHitTank, t->position);
            ForgetObject(t);
            delete t;
            turrets.erase(it);
            break;
        }
        case NetEventCode::ShipAdded: {
            int colour = e.Int(4), id = e.Int(8), kind = e.U8(24), speedClass = e.U8(25);
            // The factory's burst, sound and restarted build come before the ship's fields are
            // tested, so they happen even if the ship is then refused. An unknown factory only
            // skips these effects.
            if (auto f = FindById(factories, e.Int(28)); f != factories.end()) {
                burst((*f)->position.x, (*f)->position.y + 10, (*f)->position.z, 2, 0);
                (*f)->RestartBuild();
                PlaySoundAt(*this, kSoundFactory, (*f)->position);
            }
            // Kind and speed class are read as unsigned bytes, so an upper bound is enough. The
            // speed class indexes the three speeds below: class 1 gives 0.04.
            if (kind > 2 || speedClass > 2 || !objmodels::ValidColour(colour) || !Finite(e, {12, 16, 20}) ||
                !OnMap(*map, e, 16, 20) || HasId(ships, id))
                return;
            static constexpr float kSpeeds[] = {0.03f, 0.04f, 0.05f};
            auto* ship = new Ship(map, objmodels::Ship(kind, colour), e.Float(16), 1, e.Float(20), colour, colour,
                                  e.Float(12), kSpeeds[speedClass], kind, settings.ShipHp, 0, 0);
            ship->id = id;
            // Counts the ship as refreshed at its arrival, before any snapshot has mentioned it.
            ship->lastRefresh = os::TickCount();
            ships.push_back(ship);
            break;
        }
        case NetEventCode::ShipDestroyed: {
            auto it = FindById(ships, e.Int(8));
            if (it == ships.end()) return;
            Ship* ship = *it;
            burst(ship->position.x, ship->position.y, ship->position.z, 40, 1);
            AddScore(e.Int(4), float(globalState.shipKillReward), ship->position.x, ship->position.z);
            PlaySoundAt(*this, kSoundHitTank, ship->position);
            // Runs while the ship still exists, like the removal from the grid that follows.
            ForgetObject(ship);
            if (ship->listed) spatialGrid.Remove(*ship);
            delete ship;
            ships.erase(it);
            break;
        }
        case NetEventCode::MineralAdded: {
            int id = e.Int(44);
            // Spin (16 to 24) and velocity (28 to 36) must be valid even for a mineral at rest,
            // whose values are not used afterwards.
            if (!Finite(e, {4, 8, 12, 16, 20, 24, 28, 32, 36}) || !OnMap(*map, e, 4, 12) ||
                !peer::SaneVelocity(e.Float(28), e.Float(32), e.Float(36)) ||
                !peer::SaneVelocity(e.Float(16), e.Float(20), e.Float(24)) || HasId(minerals, id))
                return;
            auto* m = new Mineral(Mineral::AtRest{}, map, objmodels::Entry(objmodels::kMineral), e.Float(4),
                                  e.Float(8), e.Float(12));
            // The mineral is built at rest. Only a nonzero byte at 40 gives it the event's
            // velocity and spin.
            if (e.U8(40)) {
                m->velocity = {e.Float(28), e.Float(32), e.Float(36)};
                m->spin = {e.Float(16), e.Float(20), e.Float(24)};
            }
            m->id = id;
            minerals.push_back(m);
            break;
        }
        case NetEventCode::MineralRemoved: {
            // Removing a mineral gives no score and makes no sound.
            auto it = FindById(minerals, e.Int(8));
            if (it == minerals.end()) return;
            ForgetObject(*it);
            if ((*it)->listed) spatialGrid.Remove(**it);
            delete *it;
            minerals.erase(it);
            break;
        }
        case NetEventCode::TankAdded: {
            int id = e.Int(4), colour = e.Int(8), weapon = e.U8(24);
            // Tank ids are unit numbers, hence the range from 0 to kUnits - 1; other objects are
            // tested only for a repeated id.
            if (id < 0 || id >= kUnits || !objmodels::ValidColour(colour) || !ValidWeapon(weapon) ||
                !Finite(e, {12, 16, 20}) || !OnMap(*map, e, 12, 16) || HasId(tanks, id))
                return;
            auto* t = new Tank(map, e.Float(12), 0, e.Float(16), colour, colour, e.Float(20));
            int teamWeapon = teamDefaultWeapon[size_t(colour)];
            if (ValidWeapon(teamWeapon)) t->SetWeapon(currentTuning.weapons[size_t(teamWeapon)]);
            // Set after the team's weapon, so the tank ends up holding the one the host named.
            t->SetWeapon(currentTuning.weapons[size_t(weapon)]);
            // Asked before the new tank joins the list. Afterwards it would find itself and the
            // answer would be true each time.
            teamGame = std::any_of(tanks.begin(), tanks.end(), [&](Tank* o) { return o->colour == colour; });
            tanks.push_back(t);
            controllers.push_back(new TankController(t, true, map));
            t->SetMode(e.U8(25));
            t->menuOpen = e.U8(26) != 0;
            t->menuDismissed = e.U8(27) != 0;
            t->id = id;
            // Needs the new tank's id, which is set just above. Going through the whole list also
            // sets localTank when this client's own tank arrived earlier.
            for (Tank* o : tanks)
                if (o->id == localTankId) localTank = o;
            break;
        }
        case NetEventCode::BaseAdded: {
            int id = e.Int(16), colour = e.Int(24);
            if (!objmodels::ValidColour(colour) || !Finite(e, {4, 8, 12}) || !OnMap(*map, e, 4, 8) || HasId(bases, id))
                return;
            auto* b = new Base(Base::TableModels(colour), e.Float(4), 0, e.Float(8), colour, colour, map,
                               settings.BaseHp, settings.BaseRange, e.Int(20));
            b->turretAngle = e.Float(12);
            b->id = id;
            enter(*b);
            bases.push_back(b);
            break;
        }
        case NetEventCode::FactoryAdded: {
            int id = e.Int(16), colour = e.Int(20);
            if (!objmodels::ValidColour(colour) || !Finite(e, {4, 8, 12}) || !OnMap(*map, e, 4, 8) ||
                HasId(factories, id))
                return;
            auto models = Factory::TableModels(colour);
            auto* f = new Factory(models[0], models[1], e.Float(4), 0, e.Float(8), e.Float(12), colour, colour, map,
                                  settings.FactoryHp, settings.FactoryBuildTime, e.Int(24));
            f->id = id;
            enter(*f);
            factories.push_back(f);
            break;
        }
        case NetEventCode::FactoryCaptured: {
            auto it = FindById(factories, e.Int(16));
            // The event must name a known factory and a new id that is still free; otherwise
            // nothing is replaced.
            if (it == factories.end() || HasId(factories, e.Int(8))) return;
            Factory* old = *it;
            int colour = LookupTankColourById(e.Int(4), tanks);
            AddScore(e.Int(4), float(globalState.factoryCaptureReward), old->position.x, old->position.z);
            // Over the factory's ground, a unit apart.
            const float x0 = std::trunc(old->position.x - 6), z0 = std::trunc(old->position.z - 5);
            // 12 by 10 bursts, 120 in all. A factory at x = 30.5 gives x0 = 24, so the columns run
            // from 24 to 35.
            for (int z = 0; z < 10; ++z)
                for (int x = 0; x < 12; ++x) burst(x0 + float(x), 0, z0 + float(z), 20, 1);
            auto models = Factory::TableModels(colour);
            // Copies the place and the yaw from the old factory, so it has to be built before that
            // one is deleted. It starts 20 units below the old one's height.
            auto* f = new Factory(models[0], models[1], old->position.x, old->position.y - 20, old->position.z,
                                  old->yaw, colour, colour, map, settings.FactoryHp, settings.FactoryBuildTime,
                                  e.Int(12));
            // From here on the host refers to the factory by this id; the old one is gone.
            f->id = e.Int(8);
            enter(*f);
            if (old->listed) spatialGrid.Remove(*old);
            PlaySoundAt(*this, kSoundExplosion, old->position);
            ForgetObject(old);
            delete old;
            // The erase must come before the push_back, which may move the list's storage and make
            // the iterator invalid.
            factories.erase(it);
            factories.push_back(f);
            break;
        }
        case NetEventCode::BaseCaptured: {
            auto it = FindById(bases, e.Int(4));
            if (it == bases.end() || HasId(bases, e.Int(12))) return;
            Base* old = *it;
            int colour = LookupTankColourById(e.Int(8), tanks);
            AddScore(e.Int(8), float(globalState.baseCaptureReward), old->position.x, old->position.z);
            // The previous owner loses exactly what the captor gains. The owner is read from the
            // old base, so this has to precede its deletion.
            AddScore(old->owner, -float(globalState.baseCaptureReward), old->position.x, old->position.z);
            const float x0 = std::trunc(old->position.x - 6), z0 = std::trunc(old->position.z - 6);
            // A square of 12 by 12, which makes 144 bursts.
            for (int x = 0; x < 12; ++x)
                for (int z = 0; z < 12; ++z) burst(x0 + float(x), 0, z0 + float(z), 20, 1);
            auto* b = new Base(Base::TableModels(colour), old->position.x, old->position.y - 20, old->position.z,
                               colour, colour, map, settings.BaseHp, settings.BaseRange, e.Int(16));
            b->id = e.Int(12);
            enter(*b);
            if (old->listed) spatialGrid.Remove(*old);
            PlaySoundAt(*this, kSoundExplosion, old->position);
            // Tanks that belonged to the old base are moved to its successor before the delete;
            // they would otherwise keep a pointer to freed memory.
            for (Tank* t : tanks)
                if (t->base == old) t->base = b;
            ForgetObject(old);
            delete old;
            // As with a captured factory, the iterator has to be used before the list grows.
            bases.erase(it);
            bases.push_back(b);
            break;
        }
        case NetEventCode::CrateAdded: {
            int id = e.Int(4), weapon = e.U8(20);
            if (!ValidWeapon(weapon) || !Finite(e, {8, 12}) || !OnMap(*map, e, 8, 12) || HasId(crates, id)) return;
            // The crate starts 10 units below height zero; the event brings only x and z.
            auto* c = new Crate(map, currentTuning.weapons[size_t(weapon)], e.Float(8), -10, e.Float(12));
            c->id = id;
            crates.push_back(c);
            break;
        }
        case NetEventCode::CrateRemoved: {
            auto it = FindById(crates, e.Int(4));
            if (it == crates.end()) return;
            // A nonzero byte at 8 asks for the burst, which needs the crate's position and so
            // comes before the delete.
            if (e.U8(8)) burst((*it)->position.x, (*it)->position.y, (*it)->position.z, 40, 1);
            ForgetObject(*it);
            if ((*it)->listed) spatialGrid.Remove(**it);
            delete *it;
            crates.erase(it);
            break;
        }
        case NetEventCode::RoundControl:
            if (e.Int(4) == 0) {
                // Has to run before the id counter is set, since starting a round resets the
                // numbering.
                StartRound();
                // The round numbers objects afresh; this client's own stay in its range.
                if (localTankId >= 0) ObjectIdCounter = NetSession::FirstClientObjectId(localTankId);
            } else if (e.Int(4) == 1) {
                // The end of a round only raises these two flags; the world is left as it is.
                // Values other than 0 and 1 do nothing.
                roundOver = true;
                scoreboardShown = true;
            }
            break;
        // The event does not say what kind of object it means, so the id is looked up in four
        // lists. Tanks take the value without the hit flash.
        case NetEventCode::HitPoints: {
            int id = e.Int(4), hp = e.Int(8);
            for (Tank* t : tanks)
                if (t->id == id) t->hp = float(hp);
            // The comma joins both assignments into one statement, so both depend on the id
            // matching.
            for (Turret* t : turrets)
                if (t->id == id) t->hp = hp, t->hitTimer = kHitFlash;
            for (Factory* f : factories)
                if (f->id == id) f->hp = hp, f->hitTimer = kHitFlash;
            for (Base* b : bases)
                if (b->id == id) b->hp = hp, b->hitTimer = kHitFlash;
            break;
        }
        case NetEventCode::UpgradeMenuCursor: {
            int cursor = e.Int(8);
            // An out-of-range cursor is refused, not clamped, because item 0 has an effect of its
            // own below.
            if (cursor < 0 || cursor >= kUpgradeMenuItems) return;
            for (Tank* t : tanks) {
                if (t->id != e.Int(4) || !t->controller) continue;
                t->controller->upgradeCursor = cursor;
                // Item 0 closes the menu. Only this player's own tank is treated so here; for the
                // others just the cursor moves.
                if (cursor == 0 && t == localTank) {
                    t->menuOpen = false;
                    t->menuDismissed = true;
                }
            }
            break;
        }
        case NetEventCode::AmmoAndUpgrades:
            for (Tank* t : tanks) {
                TankController* c = t->controller;
                if (t->id != e.Int(4) || !c) continue;
                c->ammo = e.Int(8);
                // Without ammunition the tank returns to its team's weapon. If the team has no
                // valid one, it keeps what it holds.
                if (c->ammo < 1) {
                    int teamWeapon = teamDefaultWeapon[size_t(t->colour)];
                    if (ValidWeapon(teamWeapon)) c->SetWeapon(currentTuning.weapons[size_t(teamWeapon)]);
                }
                c->turretsResearched = e.U8(12) != 0;
                c->magnetResearched = e.U8(13) != 0;
                // Levels are brought into range, not refused: a 7 becomes 2 and a -1 becomes 0,
                // and the event's other fields still count.
                c->shipSpeedLevel = std::clamp(e.Int(16), 0, 2);
                c->shipFirepowerLevel = std::clamp(e.Int(20), 0, 2);
                c->armourLevel = std::clamp(e.Int(24), 0, objmodels::kMaxArmourLevel);
                c->firepowerLevel = std::clamp(e.Int(28), 0, objmodels::kMaxFirepowerLevel);
                // The menu flags are refreshed only for this player's tank, and after the new
                // levels are stored.
                if (t == localTank) UpdateUpgradeMenuFlags(*c);
            }
            break;
        case NetEventCode::TankWeaponState: {
            int weapon = e.Int(8);
            if (!ValidWeapon(weapon)) return;
            for (Tank* t : tanks) {
                if (t->id != e.Int(4)) continue;
                t->SetWeapon(currentTuning.weapons[size_t(weapon)]);
                t->SetMode(e.Int(12));
                bool open = e.U8(16) != 0;
                // The cursor is placed only when the menu changes from closed to open. A repeated
                // event with the menu open leaves the player's selection alone.
                if (!t->menuOpen && open) {
                    t->menuOpen = true;
                    if (t->controller) t->controller->upgradeCursor = 2;
                }
                // A closed menu means the tank is back in play. FollowLocalTank then glides after
                // it again instead of jumping.
                if (!open) t->respawnTick = 0;
                t->menuDismissed = e.U8(17) != 0;
            }
            break;
        }
        case NetEventCode::Ping:
            session->ping = e.Int(4);
            break;
        case NetEventCode::TurretAim:
            // A value that is not finite leaves the previous angle in place.
            if (!Finite(e, {4})) return;
            for (Turret* t : turrets)
                if (t->id == e.Int(8)) t->aimAngle = e.Float(4);
            break;
        case NetEventCode::BaseAim:
            if (!Finite(e, {4})) return;
            for (Base* b : bases)
                if (b->id == e.Int(8)) b->aimAngle = e.Float(4);
            break;
        // Codes without a case are ignored, among them ClientTankPosition, which only a host acts
        // on.
        default:
            break;
    }
}
