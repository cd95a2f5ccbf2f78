/*
 * Puts bursts and sounds into the world and packs new objects into network records. A burst is
 * dropped when there is no graphics device, a sound when its point is off screen. The record
 * builders only read the object they are given, and their fields stand in a fixed order that the
 * reader has to follow.
 */
#include "world/rules/world_effects.h"

#include "shell/global_state.h"
#include "shell/particles/particle_system.h"
#include "world/round/world.h"
#include "world/objects/crate.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/turret.h"

void AddExplosion(World& game, const math::Vec3& at, int count, int type) {
    if (!globalState.device) return;
    game.particles.push_back(new ParticleSystem(*globalState.device, globalState.textures, at.x, at.y, at.z, count, type));
}

void PlaySoundAt(World& game, int slot, const math::Vec3& at) {
    float sx, sy;
    // sx and sy are not used; only the yes or no answer decides.
    if (game.WorldToScreen(sx, sy, at.x, at.z)) game.output->PlaySoundEffect(slot);
}

NetEvent* TurretAddedEvent(const Turret& t) {
    return EventRecord(NetEventCode::TurretAdded)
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
    // The limits lie between the speeds UpdateFactories gives, so float rounding cannot shift a
    // class: 0.03 gives 0, 0.04 gives 1, 0.05 gives 2.
    const uint8_t speedClass = s.speed < 0.031f ? 0 : s.speed < 0.041f ? 1 : 2;
    return EventRecord(NetEventCode::ShipAdded)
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
    return EventRecord(NetEventCode::CrateAdded)
        .Int(c.id)
        .Float(c.position.x)
        .Float(c.position.z)
        .Float(c.yaw)
        .Bytes({uint8_t(c.weapon.kind)})
        .Release();
}

NetEvent* MineralAddedEvent(const Mineral& m, bool thrown) {
    // Default vectors take the place of the flight of a lying nugget, so both cases write the same
    // fields.
    const math::Vec3 spin = thrown ? m.spin : math::Vec3(), velocity = thrown ? m.velocity : math::Vec3();
    return EventRecord(NetEventCode::MineralAdded)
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
