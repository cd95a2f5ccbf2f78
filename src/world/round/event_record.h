// The game events the peers of a network game tell each other: 32-bit words, the first of them
// its code; the code fixes the record's size. Fields are addressed by their byte offset in the
// record; a one-byte field sits in its word as the little-endian wire has it.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

enum class NetEventCode : int32_t {
    TankRespawned = 0,
    ProjectileFired = 1,
    GuidedProjectileFired = 2,
    ProjectileDetonated = 3,
    TurretAdded = 4,
    TurretDestroyed = 5,
    ShipAdded = 6,
    ShipDestroyed = 7,
    MineralAdded = 8,
    MineralRemoved = 9,
    TankAdded = 10,
    BaseAdded = 11,
    FactoryAdded = 12,
    FactoryCaptured = 13,
    BaseCaptured = 14,
    CrateAdded = 15,
    CrateRemoved = 16,
    RoundControl = 17,
    ClientTankPosition = 18,
    HitPoints = 19,
    UpgradeMenuCursor = 20,
    AmmoAndUpgrades = 21,
    TankWeaponState = 22,
    Ping = 23,
    TurretAim = 24,
    BaseAim = 25,
};
inline constexpr int32_t kNetEventCodes = 26;

// The record size in bytes of an event code, the code word included; 0 for no code.
size_t NetEventSize(int32_t code);

struct NetEvent {
    static constexpr size_t kMaxSize = 52;

    NetEvent() = default;
    explicit NetEvent(NetEventCode code) { words[0] = int32_t(code); }

    int32_t Code() const { return words[0]; }
    int32_t Int(size_t offset) const { return words[offset / 4]; }
    float Float(size_t offset) const { return std::bit_cast<float>(words[offset / 4]); }
    uint8_t U8(size_t offset) const { return uint8_t(uint32_t(words[offset / 4]) >> (8 * (offset % 4))); }
    // One field rewritten in place (the program builds its records with EventRecord below).
    NetEvent& SetInt(size_t offset, int32_t v) {
        words[offset / 4] = v;
        return *this;
    }
    NetEvent& SetFloat(size_t offset, float v) { return SetInt(offset, std::bit_cast<int32_t>(v)); }
    NetEvent& SetU8(size_t offset, uint8_t v) {
        uint32_t shift = 8 * (offset % 4);
        uint32_t& w = reinterpret_cast<uint32_t&>(words[offset / 4]);
        w = (w & ~(0xFFu << shift)) | uint32_t(v) << shift;
        return *this;
    }

    std::array<int32_t, kMaxSize / 4> words{};  // room for the largest record
};

// Frees every event of a queue and empties it.
inline void FreeEvents(std::vector<NetEvent*>& events) {
    for (NetEvent* event : events) delete event;
    events.clear();
}

// The builder of every game event the program makes: filled word by word after its code, whole
// numbers as they are, floats by their bits, and words of single bytes (low byte first, the
// rest zero). The words not filled are zero.
class EventRecord {
public:
    explicit EventRecord(NetEventCode code) { Put(int32_t(code)); }
    EventRecord& Int(int32_t v) { return Put(v); }
    EventRecord& Float(float v);
    EventRecord& Bytes(std::initializer_list<uint8_t> bytes);
    // The finished record, for a queue that owns it.
    NetEvent* Release() const { return new NetEvent(event_); }
    // The finished record, by value.
    const NetEvent& Record() const { return event_; }

private:
    EventRecord& Put(int32_t word);
    NetEvent event_;
    size_t next_ = 0;
};
