#include "world/rules/world_effects.h"

#include <bit>
#include <cassert>

#include "net/net_session.h"
#include "shell/global_state.h"
#include "shell/particles/particle_system.h"
#include "game/game.h"
#include "world/objects/crate.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/turret.h"

void AddExplosion(Game& game, const math::Vec3& at, int count, int type) {
    if (!globalState.device) return;
    game.particles.push_back(new ParticleSystem(*globalState.device, globalState.textures, at.x, at.y, at.z, count, type));
}

void PlaySoundAt(Game& game, int slot, const math::Vec3& at) {
    float sx, sy;
    if (game.soundOn && game.WorldToScreen(sx, sy, at.x, at.z)) game.PlaySound(slot);
}

std::vector<NetEvent*>* HostQueue(Game& game, bool reliable) {
    if (!game.session || !game.session->isHost) return nullptr;
    return reliable ? &game.session->eventsToAll : &game.session->eventsToAllUnreliable;
}

EventRecord& EventRecord::Float(float v) { return Put(std::bit_cast<int32_t>(v)); }

EventRecord& EventRecord::Bytes(std::initializer_list<uint8_t> bytes) {
    assert(bytes.size() <= 4);
    uint32_t word = 0, shift = 0;
    for (uint8_t b : bytes) {
        word |= uint32_t(b) << shift;
        shift += 8;
    }
    return Put(std::bit_cast<int32_t>(word));
}

EventRecord& EventRecord::Put(int32_t word) {
    assert(next_ < event_->words.size());
    event_->words[next_++] = word;
    return *this;
}

NetEvent* TurretAddedEvent(const Turret& t) {
    return EventRecord(event::kTurretAdded)
        .Int(int32_t(t.turretKind))
        .Float(t.position.x)
        .Float(t.position.y)
        .Float(t.position.z)
        .Float(t.turretAngle)
        .Int(t.id)
        .Int(t.armourLevel)
        .Int(t.firepowerLevel)
        .Int(t.colour)
        .Release();
}

NetEvent* ShipAddedEvent(const Ship& s, int factoryId) {
    const uint8_t speedClass = s.speed < 0.031f ? 0 : s.speed < 0.041f ? 1 : 2;
    return EventRecord(event::kShipAdded)
        .Int(s.colour)
        .Int(s.id)
        .Float(s.heading)
        .Float(s.position.x)
        .Float(s.position.z)
        .Bytes({uint8_t(s.shipKind), speedClass})
        .Int(factoryId)
        .Release();
}

NetEvent* CrateAddedEvent(const Crate& c) {
    return EventRecord(event::kCrateAdded)
        .Int(c.id)
        .Float(c.position.x)
        .Float(c.position.z)
        .Float(c.yaw)
        .Bytes({uint8_t(c.weapon.kind)})
        .Release();
}

NetEvent* MineralAddedEvent(const Mineral& m, bool thrown) {
    const math::Vec3 spin = thrown ? m.spin : math::Vec3(), velocity = thrown ? m.velocity : math::Vec3();
    return EventRecord(event::kMineralAdded)
        .Float(m.position.x)
        .Float(m.position.y)
        .Float(m.position.z)
        .Float(spin.x)
        .Float(spin.y)
        .Float(spin.z)
        .Float(velocity.x)
        .Float(velocity.y)
        .Float(velocity.z)
        .Bytes({uint8_t(thrown)})
        .Int(m.id)
        .Release();
}
