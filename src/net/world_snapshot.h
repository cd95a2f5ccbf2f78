// The snapshots a host takes of its world, and a client's world brought close to the host's by
// them. The encoding is snapshot.h's; the sequence numbers are the caller's.
#pragma once
#include <cstdint>

#include "net/snapshot.h"

class World;

// The motion of every tank. A client refuses a snapshot with a value that is no number: such a
// tank is left out.
TankSnapshot TankSnapshotOf(const World& world, int32_t sequence);
// The guided projectiles and the ships (each left out for a value that is no number), the score,
// every unit's gold and the time since the round started at `now`.
WorldSnapshot WorldSnapshotOf(const World& world, int32_t sequence, uint32_t now);

// Client: every tank but the local one takes the motion of its record; one far from its record
// jumps there, a heading far from its record snaps to it. Records off the map or too fast for a
// tank are skipped.
void FollowTankSnapshot(World& world, const TankSnapshot& snapshot);
// Client: the guided projectiles and the ships take their records (the same checks), ships not
// heard of for a while are forgotten, and the score, the gold and the round's clock are the host's.
void FollowWorldSnapshot(World& world, const WorldSnapshot& snapshot, uint32_t now);
