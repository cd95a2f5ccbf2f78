// Where the world objects' models lie in the model table, and the checked look-ups that turn a
// colour, a level or a ship kind (which may come from a map or a network record) into an entry.
#pragma once

class Model;

namespace objmodels {

inline constexpr int kColours = 8;
// Colour sets: entry base + colour.
inline constexpr int kBullets = 8;
inline constexpr int kTurretTops = 16;  // three sets, one per firepower level, 8 apart
inline constexpr int kBaseBodies = 44;
inline constexpr int kRockets = 56;
inline constexpr int kNukes = 64;
inline constexpr int kMissiles = 81;
inline constexpr int kSmallShips = 90;
inline constexpr int kFactoryBodies = 106;
inline constexpr int kShip2 = 114;
inline constexpr int kShip1 = 122;
inline constexpr int kMagnetTops = 172;
inline constexpr int kMagnetBottoms = 180;
// Single models.
inline constexpr int kTurretBottom = 40;  // + armour level
inline constexpr int kVolcano = 42;
inline constexpr int kMineral = 43;
inline constexpr int kDoors = 52;  // doors 0 to 3; the factory's door is door 0
inline constexpr int kBaseRocket = 80;
inline constexpr int kCrate = 170;

inline constexpr int kMaxArmourLevel = 1;
inline constexpr int kMaxFirepowerLevel = 2;
inline constexpr int kShipKinds = 3;

inline bool ValidColour(int colour) { return colour >= 0 && colour < kColours; }

// The table entry, or null outside the table.
Model* Entry(int index);
// Colour `colour`'s model of the set at `base`; null for a colour outside 0-7.
Model* OfColour(int base, int colour);
// The model set of a ship kind 0-2 (the small ship, then one per ship firepower level); null
// for another kind or colour.
Model* Ship(int shipKind, int colour);
Model* BaseBody(int colour);
Model* FactoryBody(int colour);

}  // namespace objmodels
