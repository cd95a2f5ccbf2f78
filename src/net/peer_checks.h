// What a game takes from a peer: the ranges of its numbers and the rates of its messages. The
// host checks every client here before its rules see anything, and a client checks its host's
// world records here as well.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_set>

struct InputSlot;
class GameMap;

namespace peer {

// A stick pushed all the way; the mouse turns a tank far faster than any hand does.
inline constexpr float kMaxMove = 1;
inline constexpr float kMaxTurn = 1000;
// Nothing of a game moves faster than this many units per tick (the fastest shot flies 0.7).
inline constexpr float kMaxSpeed = 5;
// How far outside its bounds a thing of the map may be (a shot on its way out).
inline constexpr float kMapMargin = 10;

// A client's rates. Messages: an honest game sends one batch and at most one input per frame,
// at most about 220 a second; the burst covers what piles up while this machine stalls for
// several seconds (a map loading).
inline constexpr float kMessagesPerSecond = 400, kMessageBurst = 4000;
// Chat lines relayed: five at once, then one every two seconds.
inline constexpr float kChatLinesPerSecond = 0.5f, kChatBurst = 5;
// An honest batch holds one frame's position and shots.
inline constexpr size_t kMaxBatchRecords = 128;
// Trigger pulls: the weapon's reload with some slack, and a few that arrive together after a
// delay on the link or a stall of this machine.
inline constexpr float kReloadSlack = 1.25f, kPullBurst = 6;
// Pulls refused for the rate before the client is taken for a flood, and how fast that is
// forgiven.
inline constexpr float kRateStrikes = 50, kStrikesForgivenPerSecond = 2;
// Inbox items handled in one frame; the rest wait for the next.
inline constexpr size_t kInboxItemsPerFrame = 256;

// Brings an input into its ranges; a value that is no number reads as 0.
void ClampInput(InputSlot& slot);
// A value within [-limit, limit]; 0 for one that is no number.
float Clamp(float v, float limit);
// A position on the map: wrapped round on a map that wraps, then held within its bounds.
void KeepOnMap(const GameMap& map, float& x, float& z);
// Finite and within kMapMargin of the map's bounds.
bool OnMap(const GameMap& map, float x, float z);
// Finite and no faster than kMaxSpeed.
bool SaneVelocity(float x, float y, float z);

// Refills at a rate per second up to a capacity; starts full.
class Budget {
public:
    // Takes `cost` if that much is left at `now`.
    bool Take(uint32_t now, float perSecond, float capacity, float cost = 1);

private:
    float left_ = -1;  // -1 until first used
    uint32_t last_ = 0;
};

// What the host keeps of one client.
struct Client {
    Budget messages, chat, pulls, strikes;
    bool dropped = false;
};

// The state of one batch's reading: the projectile ids in use, gathered once per batch, and the
// trigger pull the shots being read belong to.
struct Batch {
    bool idsGathered = false;
    std::unordered_set<int> ids;
    int pullKind = -1;
    int pelletsLeft = 0;  // shots of the current pull still to come
    bool pullRefused = false;  // the current pull came too soon: its shots are not fired
};

}  // namespace peer
