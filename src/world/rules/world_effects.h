// The sights and sounds of the world's rules, and the game events the host tells its clients.
#pragma once
#include <cstdint>

#include "world/round/event_record.h"
#include "platform/math/vector.h"

class Crate;
class World;
class Mineral;
class Ship;
class Turret;

// A burst of `count` particles of the type at the point, added to the world's particle list.
void AddExplosion(World& game, const math::Vec3& at, int count, int type);
// Sound `slot` when sound effects are on and the ground point shows on screen.
void PlaySoundAt(World& game, int slot, const math::Vec3& at);

// The records that describe a new object, in play and in a snapshot.
NetEvent* TurretAddedEvent(const Turret& turret);
// `factoryId` is the factory that built the ship, -1 for none.
NetEvent* ShipAddedEvent(const Ship& ship, int factoryId);
NetEvent* CrateAddedEvent(const Crate& crate);
// A thrown nugget's flight; a lying nugget's record carries its position only.
NetEvent* MineralAddedEvent(const Mineral& nugget, bool thrown);
