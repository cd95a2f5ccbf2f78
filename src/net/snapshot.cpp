/*
 * Turns tank and world snapshots into byte payloads and back, word by word in a fixed order. Both
 * kinds open with a magic number, which the decoder checks before it reads on, then a sequence
 * number. The encoder and decoder of a kind must name the same fields in the same order, and the
 * sizes below must follow any change to a record. One float that is not finite refuses the whole
 * snapshot, not just its record.
 */
#include "net/snapshot.h"

#include <cmath>

#include "world/map/byte_cursor.h"

namespace {

constexpr size_t kTankRecord = 36;
constexpr size_t kWorldRecord = 32;
// The world payload without its records: magic, sequence and two counts (16 bytes), eight scores
// (32), eight golds (32) and the round time (4).
constexpr size_t kWorldFixed = 84;

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeTankSnapshot(const TankSnapshot& s) {
    ByteWriter w;
    w.I32(kTankSnapshotMagic);
    w.I32(s.sequence);
    w.I32(int32_t(s.tanks.size()));
    for (const TankSnapshot::Record& t : s.tanks) {
        for (float f : {t.x, t.z, t.vx, t.vz, t.cx, t.cz, t.heading, t.turn}) w.F32(f);
        w.I32(t.id);
    }
    // Two closing words that DecodeTankSnapshot leaves unread; at 8 bytes they are too short to
    // pass for another 36-byte record.
    w.I32(0);
    w.I32(0);
    return w.Take();
}

std::vector<uint8_t> EncodeWorldSnapshot(const WorldSnapshot& s) {
    ByteWriter w;
    w.I32(kWorldSnapshotMagic);
    w.I32(s.sequence);
    w.I32(int32_t(s.projectiles.size()));
    for (const WorldSnapshot::Projectile& p : s.projectiles) {
        for (float f : {p.x, p.y, p.z, p.vx, p.vy, p.vz, p.heading}) w.F32(f);
        w.I32(p.id);
    }
    w.I32(int32_t(s.ships.size()));
    for (const WorldSnapshot::Ship& ship : s.ships) {
        w.I32(0);
        for (float f : {ship.x, ship.z, ship.vx, ship.vz, ship.heading}) w.F32(f);
        w.I32(ship.kind);
        w.I32(ship.id);
    }
    for (float f : s.score) w.F32(f);
    for (int32_t g : s.gold) w.I32(g);
    w.I32(s.roundMs);
    return w.Take();
}

std::optional<TankSnapshot> DecodeTankSnapshot(std::span<const uint8_t> payload) {
    if (payload.size() < 12) return std::nullopt;
    ByteReader r(payload);
    if (r.I32() != kTankSnapshotMagic) return std::nullopt;
    TankSnapshot s;
    s.sequence = r.I32();
    uint32_t n = r.U32();
    // A count larger than the payload holds ends the loop early and keeps the records read so far.
    for (uint32_t i = 0; i < n && r.Remaining() >= kTankRecord; ++i) {
        TankSnapshot::Record t;
        for (float* f : {&t.x, &t.z, &t.vx, &t.vz, &t.cx, &t.cz, &t.heading, &t.turn}) *f = r.F32();
        t.id = r.I32();
        if (!Finite({t.x, t.z, t.vx, t.vz, t.cx, t.cz, t.heading, t.turn})) return std::nullopt;
        s.tanks.push_back(t);
    }
    return s;
}

std::optional<WorldSnapshot> DecodeWorldSnapshot(std::span<const uint8_t> payload) {
    if (payload.size() < kWorldFixed) return std::nullopt;
    try {
        ByteReader r(payload);
        if (r.I32() != kWorldSnapshotMagic) return std::nullopt;
        WorldSnapshot s;
        s.sequence = r.I32();
        // Counts are checked against what is left before anything is reserved for them.
        uint32_t m = r.U32();
        // 72 fixed bytes must still follow the projectiles, and the size check at the top keeps
        // this subtraction from going below zero. With 104 bytes left, (104 - 72) / 32 allows one
        // projectile, so a count of 2 is refused.
        if (m > (r.Remaining() - (kWorldFixed - 12)) / kWorldRecord) return std::nullopt;
        for (uint32_t i = 0; i < m; ++i) {
            WorldSnapshot::Projectile p;
            for (float* f : {&p.x, &p.y, &p.z, &p.vx, &p.vy, &p.vz, &p.heading}) *f = r.F32();
            p.id = r.I32();
            if (!Finite({p.x, p.y, p.z, p.vx, p.vy, p.vz, p.heading})) return std::nullopt;
            s.projectiles.push_back(p);
        }
        uint32_t n = r.U32();
        if (n > (r.Remaining() - (kWorldFixed - 16)) / kWorldRecord) return std::nullopt;
        for (uint32_t i = 0; i < n; ++i) {
            WorldSnapshot::Ship ship;
            // The zero word the encoder puts before each ship; it is part of the 32 bytes of a
            // ship record.
            r.Skip(4);
            for (float* f : {&ship.x, &ship.z, &ship.vx, &ship.vz, &ship.heading}) *f = r.F32();
            ship.kind = r.I32();
            ship.id = r.I32();
            if (!Finite({ship.x, ship.z, ship.vx, ship.vz, ship.heading}) || ship.kind < 0 || ship.kind > 2)
                return std::nullopt;
            s.ships.push_back(ship);
        }
        for (float& f : s.score) {
            f = r.F32();
            if (!std::isfinite(f)) return std::nullopt;
        }
        for (int32_t& g : s.gold) g = r.I32();
        s.roundMs = r.I32();
        return s;
    } catch (const ByteReadError&) {
        return std::nullopt;
    }
}
