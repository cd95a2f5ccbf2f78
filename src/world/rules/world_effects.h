// The sights and sounds of the world's rules, and the game events the host tells its clients.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "net/net_event.h"
#include "platform/math/vector.h"

class Crate;
class Game;
class Mineral;
class Ship;
class Turret;

// A burst of `count` particles of the type at the point, added to the game's particle list.
void AddExplosion(Game& game, const math::Vec3& at, int count, int type);
// Sound `slot` when sound effects are on and the ground point shows on screen.
void PlaySoundAt(Game& game, int slot, const math::Vec3& at);

// The session's queue of events to all players, guaranteed or not, on the host of a network game;
// null elsewhere, for only the host tells what happens.
std::vector<NetEvent*>* HostQueue(Game& game, bool reliable);

// Codes of the game events the world's rules queue.
namespace event {
inline constexpr int32_t kTankRespawned = 0;
inline constexpr int32_t kProjectileFired = 1;
inline constexpr int32_t kGuidedProjectileFired = 2;
inline constexpr int32_t kProjectileDetonated = 3;
inline constexpr int32_t kTurretAdded = 4;
inline constexpr int32_t kTurretDestroyed = 5;
inline constexpr int32_t kShipAdded = 6;
inline constexpr int32_t kShipDestroyed = 7;
inline constexpr int32_t kMineralAdded = 8;
inline constexpr int32_t kMineralRemoved = 9;
inline constexpr int32_t kTankAdded = 10;
inline constexpr int32_t kBaseAdded = 11;
inline constexpr int32_t kFactoryAdded = 12;
inline constexpr int32_t kFactoryCaptured = 13;
inline constexpr int32_t kBaseCaptured = 14;
inline constexpr int32_t kCrateAdded = 15;
inline constexpr int32_t kCrateRemoved = 16;
inline constexpr int32_t kHitPoints = 19;
inline constexpr int32_t kUpgradeMenuCursor = NetEvent::kUpgradeMenuCursor;
}  // namespace event

// A game event filled word by word after its code: whole numbers as they are, floats by their
// bits, and words of single bytes (low byte first, the rest zero).
class EventRecord {
public:
    explicit EventRecord(int32_t code) : event_(std::make_unique<NetEvent>()) { Put(code); }
    EventRecord& Int(int32_t v) { return Put(v); }
    EventRecord& Float(float v);
    EventRecord& Bytes(std::initializer_list<uint8_t> bytes);
    // The finished record, for a queue that owns it.
    NetEvent* Release() { return event_.release(); }

private:
    EventRecord& Put(int32_t word);
    std::unique_ptr<NetEvent> event_;
    size_t next_ = 0;
};

// The records that describe a new object, in play and in a snapshot.
NetEvent* TurretAddedEvent(const Turret& turret);
// `factoryId` is the factory that built the ship, -1 for none.
NetEvent* ShipAddedEvent(const Ship& ship, int factoryId);
NetEvent* CrateAddedEvent(const Crate& crate);
// A thrown nugget's flight; a lying nugget's record carries its position only.
NetEvent* MineralAddedEvent(const Mineral& nugget, bool thrown);
