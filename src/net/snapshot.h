// The two snapshots the host sends to keep the clients' moving things close to its own: every
// tank's motion, and the guided projectiles, ships, scores, gold and round clock.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr int32_t kTankSnapshotMagic = 471133;
inline constexpr int32_t kWorldSnapshotMagic = 471132;

struct TankSnapshot {
    struct Record {
        float x = 0, z = 0, vx = 0, vz = 0, cx = 0, cz = 0, heading = 0, turn = 0;
        int32_t id = 0;
    };
    int32_t sequence = 0;
    std::vector<Record> tanks;
};

struct WorldSnapshot {
    struct Projectile {
        float x = 0, y = 0, z = 0, vx = 0, vy = 0, vz = 0, heading = 0;
        int32_t id = 0;
    };
    struct Ship {
        float x = 0, z = 0, vx = 0, vz = 0, heading = 0;
        int32_t kind = 0, id = 0;
    };
    int32_t sequence = 0;
    std::vector<Projectile> projectiles;
    std::vector<Ship> ships;
    std::array<float, 8> score{};
    std::array<int32_t, 8> gold{};
    int32_t roundMs = 0;  // since the round started
};

std::vector<uint8_t> EncodeTankSnapshot(const TankSnapshot& snapshot);
std::vector<uint8_t> EncodeWorldSnapshot(const WorldSnapshot& snapshot);
// A snapshot of the kind the first word names, when the payload holds it whole and its numbers
// are finite. Tank records beyond the payload's end are not read; ship kinds lie in 0-2.
std::optional<TankSnapshot> DecodeTankSnapshot(std::span<const uint8_t> payload);
std::optional<WorldSnapshot> DecodeWorldSnapshot(std::span<const uint8_t> payload);
