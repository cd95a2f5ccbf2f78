#include "models.h"

#include <cmath>
#include <numbers>

namespace makedata {

namespace {

// Texture names as the model loader matches them: team colour, team-coloured windows, metal
// (recoloured in the arrow and the light), and the fixed ones.
constexpr const char* kTeam = "GREEN.JPG";
constexpr const char* kWindow = "WINDOW.JPG";
constexpr const char* kMetal = "BARREL.JPG";
constexpr const char* kRed = "RED.JPG";
constexpr const char* kBlack = "BLACK.JPG";
constexpr const char* kWhite = "WHITEBAR.JPG";
constexpr const char* kWall = "BASEWALL.JPG";
constexpr const char* kGold = "GOLD.JPG";
constexpr const char* kVolcano = "VOLCANO.JPG";
constexpr const char* kCrate = "CRATE.JPG";

constexpr float kPi = std::numbers::pi_v<float>;

std::vector<Vec2> Rect(float x0, float z0, float x1, float z1) { return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}; }

// A regular polygon of n corners around (cx, cz), the first corner rotated by `phase`.
std::vector<Vec2> Ngon(int n, float r, float cx = 0, float cz = 0, float phase = 0) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float t = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({cx + r * std::cos(t), cz + r * std::sin(t)});
    }
    return out;
}

// ---- Tanks: nose along -z, origin 1.1 above the ground, about 3.8 across. ----

// Tracks, hull and a cabin with a window; every tank shares them.
void TankChassis(Mesh& m) {
    m.Use(kBlack);
    for (float side : {-1.0f, 1.0f}) {
        float x0 = side * 0.9f, x1 = side * 1.5f;
        m.Box({std::fmin(x0, x1), -1.1f, -1.6f}, {std::fmax(x0, x1), -0.4f, 1.6f});
        for (float z : {-1.6f, 1.6f}) m.Cylinder({x0, -0.75f, z}, {x1, -0.75f, z}, 0.35f, 0.35f, 10);
    }
    m.Use(kMetal);  // wheels showing on the outside of the tracks
    for (float side : {-1.0f, 1.0f}) {
        for (float z : {-0.9f, 0.0f, 0.9f}) {
            m.Cylinder({side * 1.5f, -0.75f, z}, {side * 1.56f, -0.75f, z}, 0.28f, 0.28f, 8);
        }
    }
    m.Use(kTeam);
    // Hull with a sloped glacis at the nose and a short slope at the back.
    m.Loft(Rect(-0.95f, -1.75f, 0.95f, 1.7f), -0.95f, Rect(-0.9f, -1.15f, 0.9f, 1.45f), -0.25f);
}

// A rounded turret on the hull with a window hatch; returns the height of the barrel axis.
float TankTurret(Mesh& m, float radius = 0.75f) {
    m.Use(kTeam);
    m.Loft(Ngon(8, radius, 0, 0.25f, kPi / 8), -0.25f, Ngon(8, radius * 0.8f, 0, 0.3f, kPi / 8), 0.35f);
    m.Use(kWindow);
    m.Box({-0.28f, 0.35f, -0.2f}, {0.28f, 0.45f, 0.2f});
    return 0.05f;
}

void Tank(Mesh& m) {
    TankChassis(m);
    float y = TankTurret(m);
    m.Use(kMetal);
    m.Cylinder({0, y, -0.4f}, {0, y, -2.6f}, 0.13f, 0.13f, 10);
    m.Cylinder({0, y, -2.35f}, {0, y, -2.75f}, 0.2f, 0.2f, 10);  // muzzle brake
}

void RocketTank(Mesh& m) {
    TankChassis(m);
    // Cabin in the middle, a four-tube rocket pod on each side.
    m.Use(kTeam);
    m.Box({-0.3f, -0.25f, -0.4f}, {0.3f, 0.3f, 0.9f});
    m.Use(kBlack);  // the cabin's vision slit (this model's colour set has no window texture)
    m.Loft(Rect(-0.28f, -0.6f, 0.28f, -0.4f), -0.2f, Rect(-0.24f, -0.45f, 0.24f, -0.4f), 0.25f);
    for (float side : {-1.0f, 1.0f}) {
        float cx = side * 0.62f;
        m.Use(kTeam);
        m.Box({cx - 0.3f, -0.25f, -1.7f}, {cx + 0.3f, 0.55f, 0.8f});
        for (float dx : {-0.14f, 0.14f}) {
            for (float y : {0.0f, 0.32f}) {
                m.Use(kMetal);
                m.Cylinder({cx + dx, y, -1.7f}, {cx + dx, y, -1.9f}, 0.12f, 0.12f, 8);
                m.Use(kRed);
                m.Cylinder({cx + dx, y, -1.9f}, {cx + dx, y, -2.25f}, 0.1f, 0.0f, 8);
            }
        }
    }
}

void ShotgunTank(Mesh& m) {
    TankChassis(m);
    float y = TankTurret(m, 0.8f);
    m.Use(kMetal);
    for (float x : {-0.2f, 0.2f}) m.Cylinder({x, y, -0.5f}, {x, y, -2.2f}, 0.17f, 0.17f, 10);
    m.Use(kBlack);  // the pump grip under the barrels
    m.Box({-0.3f, y - 0.32f, -1.9f}, {0.3f, y - 0.12f, -1.2f});
}

void NukeTank(Mesh& m) {
    TankChassis(m);
    m.Use(kTeam);  // launch cradle
    m.Box({-0.7f, -0.25f, -0.9f}, {0.7f, 0.1f, 1.3f});
    m.Use(kWindow);
    m.Box({-0.6f, -0.25f, 1.0f}, {-0.2f, 0.3f, 1.35f});
    // The warhead: a fat white missile with a red nose and team-coloured fins.
    m.Use(kWhite);
    m.Cylinder({0, 0.5f, 1.2f}, {0, 0.5f, -1.4f}, 0.42f, 0.42f, 14);
    m.Use(kRed);
    m.Cylinder({0, 0.5f, -1.4f}, {0, 0.5f, -2.4f}, 0.42f, 0.0f, 14, false);
    m.Use(kTeam);
    m.Box({-0.9f, 0.45f, 0.7f}, {0.9f, 0.55f, 1.25f});
    m.Box({-0.05f, 0.45f, 0.7f}, {0.05f, 1.3f, 1.25f});
    m.Cylinder({0, 0.5f, 0.0f}, {0, 0.5f, -0.25f}, 0.45f, 0.45f, 14);
}

void GatlingTank(Mesh& m) {
    TankChassis(m);
    float y = TankTurret(m) + 0.05f;
    m.Use(kTeam);  // the rotor housing
    m.Cylinder({0, y, -0.5f}, {0, y, -1.2f}, 0.36f, 0.36f, 12);
    m.Use(kMetal);
    for (int i = 0; i < 6; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / 6.0f;
        float x = 0.22f * std::cos(t), dy = 0.22f * std::sin(t);
        m.Cylinder({x, y + dy, -1.2f}, {x, y + dy, -2.9f}, 0.07f, 0.07f, 6);
    }
    m.Cylinder({0, y, -2.55f}, {0, y, -2.65f}, 0.33f, 0.33f, 12);  // the clamp ring
}

void FlameTank(Mesh& m) {
    TankChassis(m);
    float y = TankTurret(m, 0.7f);
    m.Use(kMetal);  // a short pipe flaring into a wide nozzle
    m.Cylinder({0, y, -0.4f}, {0, y, -1.7f}, 0.15f, 0.15f, 10);
    m.Cylinder({0, y, -1.7f}, {0, y, -2.3f}, 0.15f, 0.32f, 10);
    m.Use(kRed);  // two fuel tanks on the back deck
    for (float x : {-0.45f, 0.45f}) m.Cylinder({x, 0.0f, 0.9f}, {x, 0.0f, 1.75f}, 0.28f, 0.28f, 12);
}

void HomingTank(Mesh& m) {
    TankChassis(m);
    m.Use(kTeam);  // a box launcher of three tubes
    m.Box({-0.75f, -0.25f, -1.0f}, {0.75f, 0.45f, 0.8f});
    m.Use(kMetal);
    for (float x : {-0.45f, 0.0f, 0.45f}) m.Cylinder({x, 0.1f, -1.0f}, {x, 0.1f, -2.1f}, 0.17f, 0.17f, 10);
    m.Use(kBlack);
    for (float x : {-0.45f, 0.0f, 0.45f}) m.Cylinder({x, 0.1f, -2.1f}, {x, 0.1f, -2.12f}, 0.12f, 0.12f, 10);
    m.Use(kWindow);
    m.Box({-0.3f, 0.45f, -0.8f}, {0.3f, 0.55f, -0.4f});
    // The tracking radar: a white dish on a mast behind the launcher.
    m.Use(kMetal);
    m.Cylinder({0, 0.45f, 1.15f}, {0, 0.95f, 1.15f}, 0.06f, 0.06f, 6);
    m.Use(kWhite);
    m.Push(math::RotationX(-0.5f) * math::Translation(0, 1.0f, 1.15f));
    m.Cylinder({0, 0, 0}, {0, 0.12f, 0}, 0.55f, 0.45f, 14);
    m.Pop();
}

// ---- Shots: rockets and nukes fly nose along -z, missiles along +z; bullets look alike from all sides. ----

void Bullet(Mesh& m) {
    m.Use(kWhite);
    m.Sphere({0, 0, 0}, 0.3f, 10, 6);
}

// A finned projectile along the z axis pointing to `dir` (-1 or +1).
void Projectile(Mesh& m, float dir, float length, float radius, const char* body, const char* nose, const char* fins) {
    float tail = -dir * length * 0.5f, shoulder = dir * length * 0.25f, tip = dir * length * 0.5f;
    m.Use(body);
    m.Cylinder({0, 0, tail}, {0, 0, shoulder}, radius, radius, 10);
    m.Use(nose);
    m.Cylinder({0, 0, shoulder}, {0, 0, tip}, radius, 0.0f, 10, false);
    m.Use(fins);
    float f0 = tail, f1 = tail + dir * length * 0.25f;
    m.Box({-radius * 2.6f, -0.03f, std::fmin(f0, f1)}, {radius * 2.6f, 0.03f, std::fmax(f0, f1)});
    m.Box({-0.03f, -radius * 2.6f, std::fmin(f0, f1)}, {0.03f, radius * 2.6f, std::fmax(f0, f1)});
}

void Rocket(Mesh& m) { Projectile(m, -1, 1.6f, 0.14f, kTeam, kRed, kMetal); }
void Nuke(Mesh& m) {
    Projectile(m, -1, 2.4f, 0.3f, kWhite, kRed, kTeam);
    m.Use(kTeam);
    m.Cylinder({0, 0, 0.1f}, {0, 0, -0.15f}, 0.32f, 0.32f, 10);
}
void Missile(Mesh& m) { Projectile(m, +1, 1.8f, 0.16f, kTeam, kMetal, kTeam); }

// ---- Turrets: they stand on the ground at their origin; the top turns, barrel along +z, muzzle 5 up. ----

void TurretBottom(Mesh& m) {
    m.Use(kWall);
    m.Loft(Ngon(8, 1.8f, 0, 0, kPi / 8), 0.0f, Ngon(8, 1.2f, 0, 0, kPi / 8), 3.6f);
    m.Use(kMetal);  // a ring lamp under the top (lit yellow in the light)
    m.Cylinder({0, 3.6f, 0}, {0, 4.0f, 0}, 1.15f, 1.15f, 16);
    m.Use(kBlack);  // foot plate
    m.Prism(Ngon(8, 2.0f, 0, 0, kPi / 8), 0.0f, 0.2f);
}

void TurretBottomArmoured(Mesh& m) {
    TurretBottom(m);
    m.Use(kMetal);  // four armour plates leaning against the column
    for (int i = 0; i < 4; ++i) {
        m.Push(math::RotationY(kPi / 4 + static_cast<float>(i) * kPi / 2));
        m.Loft(Rect(-0.8f, 1.55f, 0.8f, 2.2f), 0.0f, Rect(-0.6f, 1.2f, 0.6f, 1.5f), 2.8f);
        m.Pop();
    }
}

// The turning head with `barrels` guns side by side.
void TurretTop(Mesh& m, int barrels) {
    m.Use(kTeam);
    m.Loft(Ngon(8, 1.3f, 0, -0.1f, kPi / 8), 4.0f, Ngon(8, 1.0f, 0, -0.2f, kPi / 8), 5.6f);
    m.Use(kBlack);  // vision slit
    m.Box({-0.6f, 4.9f, 0.9f}, {0.6f, 5.15f, 1.12f});
    m.Use(kMetal);
    float spacing = 0.38f;
    for (int i = 0; i < barrels; ++i) {
        float x = (static_cast<float>(i) - static_cast<float>(barrels - 1) * 0.5f) * spacing;
        m.Cylinder({x, 5.0f, 0.6f}, {x, 5.0f, 2.1f}, 0.15f, 0.15f, 10);
        m.Cylinder({x, 5.0f, 1.8f}, {x, 5.0f, 2.15f}, 0.19f, 0.19f, 10);
    }
}

void TurretTop1(Mesh& m) { TurretTop(m, 1); }
void TurretTop2(Mesh& m) { TurretTop(m, 2); }
void TurretTop3(Mesh& m) { TurretTop(m, 3); }

void MagnetoBottom(Mesh& m) {
    m.Use(kBlack);
    m.Prism(Ngon(8, 2.0f, 0, 0, kPi / 8), 0.0f, 0.2f);
    m.Use(kWall);
    m.Cylinder({0, 0.2f, 0}, {0, 3.4f, 0}, 1.3f, 0.9f, 12);
    m.Use(kTeam);  // team-coloured feet at the four corners
    for (int i = 0; i < 4; ++i) {
        m.Push(math::RotationY(kPi / 4 + static_cast<float>(i) * kPi / 2));
        m.Loft(Rect(-0.35f, 0.9f, 0.35f, 2.0f), 0.0f, Rect(-0.2f, 0.9f, 0.2f, 1.1f), 1.6f);
        m.Pop();
    }
}

void MagnetoTop(Mesh& m) {
    m.Use(kMetal);  // the coil: a stack of discs round a core
    m.Cylinder({0, 3.4f, 0}, {0, 6.4f, 0}, 0.35f, 0.35f, 10);
    for (int i = 0; i < 4; ++i) {
        float y = 3.7f + 0.7f * static_cast<float>(i);
        m.Cylinder({0, y, 0}, {0, y + 0.25f, 0}, 1.1f, 1.1f, 16);
    }
    m.Use(kTeam);  // the charged sphere and three spinning arms
    m.Sphere({0, 6.7f, 0}, 0.6f, 12, 8);
    for (int i = 0; i < 3; ++i) {
        m.Push(math::RotationY(static_cast<float>(i) * 2 * kPi / 3));
        m.Box({-0.12f, 6.55f, 0.3f}, {0.12f, 6.8f, 1.7f});
        m.Sphere({0, 6.7f, 1.8f}, 0.22f, 8, 6);
        m.Pop();
    }
}

// ---- Buildings ----

// The base: a 12 x 12 enclosure round an 8 x 8 hollow, the four 8-wide door openings between
// corner towers, and a hub on struts that carries the rocket turret.
void Base(Mesh& m) {
    m.Use(kWall);
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            m.Box({sx > 0 ? 4.0f : -6.0f, 0, sz > 0 ? 4.0f : -6.0f}, {sx > 0 ? 6.0f : -4.0f, 5.5f, sz > 0 ? 6.0f : -4.0f});
        }
    }
    // Lintels over the doors.
    m.Box({-4, 4.2f, -6}, {4, 5.2f, -4});
    m.Box({-4, 4.2f, 4}, {4, 5.2f, 6});
    m.Box({-6, 4.2f, -4}, {-4, 5.2f, 4});
    m.Box({4, 4.2f, -4}, {6, 5.2f, 4});
    m.Use(kTeam);  // the team's colour round the top and on the tower caps
    m.Box({-4, 5.2f, -5.6f}, {4, 5.4f, -4.4f});
    m.Box({-4, 5.2f, 4.4f}, {4, 5.4f, 5.6f});
    m.Box({-5.6f, 5.2f, -4}, {-4.4f, 5.4f, 4});
    m.Box({4.4f, 5.2f, -4}, {5.6f, 5.4f, 4});
    for (float sx : {-5.0f, 5.0f}) {
        for (float sz : {-5.0f, 5.0f}) m.Loft(Rect(sx - 0.6f, sz - 0.6f, sx + 0.6f, sz + 0.6f), 5.5f, Rect(sx - 0.2f, sz - 0.2f, sx + 0.2f, sz + 0.2f), 6.1f);
    }
    m.Use(kMetal);
    for (float sx : {-4.8f, 4.8f}) {
        for (float sz : {-4.8f, 4.8f}) m.Cylinder({sx, 6.0f, sz}, {0, 8.0f, 0}, 0.18f, 0.18f, 6);
    }
    m.Use(kTeam);
    m.Cylinder({0, 7.5f, 0}, {0, 8.4f, 0}, 1.0f, 0.9f, 12);
}

// The base's rocket turret, turning about the base centre; launch tubes along +z, 10 up.
void BaseRocket(Mesh& m) {
    m.Use(kMetal);
    m.Cylinder({0, 8.4f, 0}, {0, 9.2f, 0}, 0.5f, 0.5f, 10);
    m.Use(kWall);
    m.Box({-1.3f, 9.2f, -1.4f}, {1.3f, 10.8f, 1.2f});
    for (float x : {-0.65f, 0.65f}) {
        m.Use(kMetal);
        m.Cylinder({x, 10.0f, 1.2f}, {x, 10.0f, 3.0f}, 0.32f, 0.32f, 10);
        m.Use(kRed);
        m.Cylinder({x, 10.0f, 2.7f}, {x, 10.0f, 3.1f}, 0.22f, 0.0f, 10, false);
    }
    m.Use(kBlack);  // sensor block at the back
    m.Box({-0.5f, 10.8f, -1.2f}, {0.5f, 11.3f, -0.4f});
}

// A door of the base: 8 wide in the 2-thick wall on the side `side` (0 -z, 1 -x, 2 +z, 3 +x),
// 4 high, so that it sinks out of sight when it slides down by 4.
void Door(Mesh& m, int side) {
    m.Push(math::RotationY(static_cast<float>(side) * kPi / 2));
    m.Use(kMetal);
    m.Box({-4, 0, -5.9f}, {4, 4.1f, -4.1f});
    m.Use(kWhite);  // warning stripes on both faces
    for (float y : {1.0f, 2.6f}) {
        m.Box({-3.8f, y, -5.95f}, {3.8f, y + 0.5f, -5.9f});
        m.Box({-3.8f, y, -4.1f}, {3.8f, y + 0.5f, -4.05f});
    }
    m.Pop();
}

void Door1(Mesh& m) { Door(m, 0); }
void Door2(Mesh& m) { Door(m, 1); }
void Door3(Mesh& m) { Door(m, 2); }
void Door4(Mesh& m) { Door(m, 3); }

// The factory: a trapezoid 12 deep, 4 wide at +z and 12 wide at -z, with the door bay (the
// base's -z door) in its wide front.
void Factory(Mesh& m) {
    // x of the slanted side at depth z.
    auto edge = [](float z) { return 6.0f - (z + 6.0f) / 3.0f; };
    m.Use(kWall);
    m.Prism({{-2, 6}, {2, 6}, {edge(-4), -4}, {-edge(-4), -4}}, 0, 5);
    for (float side : {-1.0f, 1.0f}) {
        m.Prism({{side * 4, -6}, {side * 6, -6}, {side * edge(-4), -4}, {side * 4, -4}}, 0, 5);
    }
    m.Box({-4, 4.1f, -6}, {4, 5, -4});
    m.Use(kTeam);  // roof
    m.Loft({{-1.6f, 5.6f}, {1.6f, 5.6f}, {edge(-5.6f) - 0.4f, -5.6f}, {0.4f - edge(-5.6f), -5.6f}}, 5.0f,
           {{-1.2f, 5.0f}, {1.2f, 5.0f}, {edge(-5.0f) - 1.0f, -5.0f}, {1.0f - edge(-5.0f), -5.0f}}, 5.6f);
    m.Use(kMetal);  // two chimneys at the narrow back
    for (float x : {-0.7f, 0.7f}) m.Cylinder({x, 5.0f, 3.8f}, {x, 8.0f, 3.8f}, 0.45f, 0.4f, 10);
    m.Use(kBlack);
    for (float x : {-0.7f, 0.7f}) m.Cylinder({x, 8.0f, 3.8f}, {x, 8.05f, 3.8f}, 0.3f, 0.3f, 10);
}

// ---- Ships: hovercraft, nose along -z, origin 1 above the ground, about 3.1 long and 2.4 wide. ----

void ShipHull(Mesh& m) {
    const std::vector<Vec2> footprint = {{0, -1.9f}, {1.2f, 1.2f}, {-1.2f, 1.2f}};
    m.Use(kBlack);  // the skirt
    m.Loft(footprint, -1.0f, {{0, -1.7f}, {1.1f, 1.1f}, {-1.1f, 1.1f}}, -0.75f);
    m.Use(kTeam);
    m.Loft({{0, -1.7f}, {1.1f, 1.1f}, {-1.1f, 1.1f}}, -0.75f, {{0, -1.2f}, {0.8f, 0.9f}, {-0.8f, 0.9f}}, -0.3f);
    m.Use(kMetal);  // canopy
    m.Loft(Rect(-0.3f, -0.5f, 0.3f, 0.4f), -0.3f, Rect(-0.2f, -0.3f, 0.2f, 0.3f), 0.0f);
}

// Guns below the nose at the given side offsets, and `fans` thrust fans at the back.
void Ship(Mesh& m, const std::vector<float>& guns, int fans) {
    ShipHull(m);
    m.Use(kMetal);
    for (float x : guns) m.Cylinder({x, -0.9f, -0.4f}, {x, -0.9f, -1.8f}, 0.09f, 0.09f, 8);
    for (int i = 0; i < fans; ++i) {
        float x = fans == 1 ? 0.0f : (i == 0 ? -0.5f : 0.5f);
        m.Use(kBlack);
        m.Cylinder({x, -0.25f, 0.75f}, {x, -0.25f, 1.15f}, 0.42f, 0.42f, 12);
        m.Use(kTeam);
        m.Cylinder({x, -0.25f, 1.15f}, {x, -0.25f, 1.2f}, 0.2f, 0.2f, 8);
    }
}

void SmallShip(Mesh& m) { Ship(m, {0.0f}, 1); }
void Ship1(Mesh& m) { Ship(m, {-0.5f, 0.5f}, 2); }
void Ship2(Mesh& m) {
    Ship(m, {-0.5f, 0.0f, 0.5f}, 2);
    m.Use(kTeam);  // side wings
    for (float side : {-1.0f, 1.0f}) {
        m.Loft({{side * 0.7f, -0.2f}, {side * 1.5f, 0.9f}, {side * 0.7f, 0.9f}}, -0.6f,
               {{side * 0.7f, -0.1f}, {side * 1.4f, 0.85f}, {side * 0.7f, 0.85f}}, -0.45f);
    }
}

// ---- Scenery and pick-ups ----

void Volcano(Mesh& m) {
    // A ragged cone of radius 5 with lava glowing in the crater.
    std::vector<Vec2> foot, shoulder, rim;
    for (int i = 0; i < 14; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / 14.0f;
        float jag = 1.0f + 0.05f * std::sin(3.0f * t) + 0.03f * std::cos(5.0f * t);
        foot.push_back({5.0f * jag * std::cos(t), 5.0f * jag * std::sin(t)});
        shoulder.push_back({3.2f * jag * std::cos(t + 0.1f), 3.2f * jag * std::sin(t + 0.1f)});
        rim.push_back({1.6f * std::cos(t), 1.6f * std::sin(t)});
    }
    m.Use(kVolcano);
    m.Loft(foot, 0.0f, shoulder, 2.2f);
    m.Loft(shoulder, 2.2f, rim, 4.2f);
    m.Use(kRed);
    m.Prism(Ngon(14, 1.3f), 4.15f, 4.25f);
}

void Mineral(Mesh& m) {
    m.Use(kGold);  // a nugget of radius about 1 resting on its origin
    m.Ellipsoid({0, 0.55f, 0}, {0.85f, 0.55f, 0.7f}, 9, 6);
    m.Ellipsoid({0.35f, 0.7f, 0.25f}, {0.45f, 0.4f, 0.45f}, 8, 5);
}

void Crate(Mesh& m) {
    m.Use(kCrate);  // a 3.2 box standing on its origin
    m.Box({-1.6f, 0, -1.6f}, {1.6f, 3.2f, 1.6f});
}

void Ball(Mesh& m) {
    m.Use(kWhite);
    m.Sphere({0, 0, 0}, 1.0f, 16, 10);
}

// A flat arrow pointing along -z; its metal takes the player's colour.
void Arrow(Mesh& m) {
    m.Use(kMetal);
    m.Prism({{0, -2.0f}, {1.2f, -0.4f}, {-1.2f, -0.4f}}, 0, 0.4f);
    m.Box({-0.45f, 0, -0.45f}, {0.45f, 0.4f, 1.6f});
}

// ---- The intro's blocks (drawn without textures): about 1 unit wide, two looks. ----

void Block0(Mesh& m) {
    m.Use("");
    m.Box({-0.45f, 0, -0.45f}, {0.45f, 0.9f, 0.45f});
}

void Block1(Mesh& m) {
    m.Use("");
    m.Loft(Rect(-0.45f, -0.45f, 0.45f, 0.45f), 0, Rect(-0.25f, -0.25f, 0.25f, 0.25f), 0.7f);
}

}  // namespace

const std::vector<ModelFile>& ModelFiles() {
    static const std::vector<ModelFile> files = {
        {"tank.x", "cannon tank: one long barrel", Tank},
        {"bullet.x", "cannon shot: a small ball", Bullet},
        {"turrettop.x", "gun turret head, one barrel", TurretTop1},
        {"turrettop_upgr.x", "gun turret head, two barrels", TurretTop2},
        {"turrettop_upgr2.x", "gun turret head, three barrels", TurretTop3},
        {"turretbottom.x", "turret column with its lamp ring", TurretBottom},
        {"turretbottom_upgr.x", "armoured turret column", TurretBottomArmoured},
        {"volcano.x", "volcano of radius 5", Volcano},
        {"mineral.x", "gold nugget", Mineral},
        {"base.x", "base enclosure with corner towers and the rocket hub", Base},
        {"door1.x", "base door on the -z side (also the factory's)", Door1},
        {"door2.x", "base door on the -x side", Door2},
        {"door3.x", "base door on the +z side", Door3},
        {"door4.x", "base door on the +x side", Door4},
        {"rocket.x", "rocket", Rocket},
        {"nuke.x", "nuke", Nuke},
        {"rockettank.x", "rocket tank: two rocket pods", RocketTank},
        {"base_rocket.x", "the base's rocket turret", BaseRocket},
        {"missile.x", "homing missile", Missile},
        {"small_ship.x", "hovercraft with one gun", SmallShip},
        {"tank_pump.x", "shotgun tank: short double barrel", ShotgunTank},
        {"factory.x", "factory with its door bay and chimneys", Factory},
        {"ship2a0.x", "hovercraft with three guns and wings", Ship2},
        {"ship1a0.x", "hovercraft with two guns", Ship1},
        {"arrow.x", "flat marker arrow", Arrow},
        {"tanknuke.x", "nuke tank: a warhead on a cradle", NukeTank},
        {"homingtank.x", "homing tank: box launcher and radar dish", HomingTank},
        {"flametank.x", "flame tank: nozzle and fuel tanks", FlameTank},
        {"gatlingtank.x", "gatling tank: six-barrel rotor", GatlingTank},
        {"crate.x", "weapon crate", Crate},
        {"ball.x", "ball", Ball},
        {"magneto_top.x", "magnetic tower coil", MagnetoTop},
        {"magneto_bottom.x", "magnetic tower foot", MagnetoBottom},
        {"0.x", "intro block, plain cube", Block0},
        {"1.x", "intro block, bevelled", Block1},
    };
    return files;
}

const std::array<std::string, 188>& ModelTable() {
    static const std::array<std::string, 188> table = [] {
        std::array<std::string, 188> t;
        auto set = [&](int first, int count, const char* file) {
            for (int i = 0; i < count; ++i) t[first + i] = file;
        };
        set(0, 8, "tank.x");
        set(8, 8, "bullet.x");
        set(16, 8, "turrettop.x");
        set(24, 8, "turrettop_upgr.x");
        set(32, 8, "turrettop_upgr2.x");
        set(40, 1, "turretbottom.x");
        set(41, 1, "turretbottom_upgr.x");
        set(42, 1, "volcano.x");
        set(43, 1, "mineral.x");
        set(44, 8, "base.x");
        set(52, 1, "door1.x");
        set(53, 1, "door2.x");
        set(54, 1, "door3.x");
        set(55, 1, "door4.x");
        set(56, 8, "rocket.x");
        set(64, 8, "nuke.x");
        set(72, 8, "rockettank.x");
        set(80, 1, "base_rocket.x");
        set(81, 8, "missile.x");
        set(89, 1, "turretbottom.x");  // the light
        set(90, 8, "small_ship.x");
        set(98, 8, "tank_pump.x");
        set(106, 8, "factory.x");
        set(114, 8, "ship2a0.x");
        set(122, 8, "ship1a0.x");
        set(130, 8, "arrow.x");
        set(138, 8, "tanknuke.x");
        set(146, 8, "homingtank.x");
        set(154, 8, "flametank.x");
        set(162, 8, "gatlingtank.x");
        set(170, 1, "crate.x");
        set(171, 1, "ball.x");
        set(172, 8, "magneto_top.x");
        set(180, 8, "magneto_bottom.x");
        return t;
    }();
    return table;
}

}  // namespace makedata
