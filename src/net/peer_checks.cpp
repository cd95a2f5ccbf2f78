/*
 * Holds the numbers and the message rates of a peer within limits. Clamp, ClampInput and KeepOnMap
 * repair a value, while OnMap and SaneVelocity only judge it and leave the refusal to the caller.
 * Budget is the one part with state, so each client and each kind of traffic needs its own.
 */
#include "net/peer_checks.h"

#include <algorithm>
#include <cmath>

#include "shell/input/input_slot.h"
#include "world/map/game_map.h"
#include "world/objects/game_object.h"

namespace peer {

// Infinity becomes 0 as well, not the limit. The test comes first because std::clamp would return
// a NaN unchanged.
float Clamp(float v, float limit) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0f; }

void ClampInput(InputSlot& s) {
    s.moveX = Clamp(s.moveX, kMaxMove);
    s.moveY = Clamp(s.moveY, kMaxMove);
    s.moveZ = Clamp(s.moveZ, kMaxMove);
    s.turn = Clamp(s.turn, kMaxTurn);
}

void KeepOnMap(const GameMap& map, float& x, float& z) {
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(z)) z = 0;
    WrapIntoMap(map, x, z);
    x = std::clamp(x, map.MinX(), map.MaxX());
    z = std::clamp(z, map.MinZ(), map.MaxZ());
}

bool OnMap(const GameMap& map, float x, float z) {
    return std::isfinite(x) && std::isfinite(z) && x >= map.MinX() - kMapMargin && x <= map.MaxX() + kMapMargin &&
           z >= map.MinZ() - kMapMargin && z <= map.MaxZ() + kMapMargin;
}

bool SaneVelocity(float x, float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    // Compares squares, so the limit is 5 * 5 = 25 and no root is needed.
    return double(x) * x + double(y) * y + double(z) * z <= double(kMaxSpeed) * kMaxSpeed;
}

// With 0.5 per second and a capacity of 5, five takes pass at once, the sixth fails, and one more
// passes 2000 ms later. A refused take costs nothing and keeps what was refilled. The unsigned
// difference stays right when the tick counter wraps round.
bool Budget::Take(uint32_t now, float perSecond, float capacity, float cost) {
    if (left_ < 0) {
        left_ = capacity;
    } else {
        left_ = std::min(capacity, left_ + float(uint32_t(now - last_)) * 0.001f * perSecond);
    }
    last_ = now;
    if (left_ < cost) return false;
    left_ -= cost;
    return true;
}

}  // namespace peer
