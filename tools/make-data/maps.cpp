#include "maps.h"

#include <cmath>
#include <stdexcept>

#include "platform/os/random.h"

namespace makedata {

namespace {

constexpr float kPi = 3.14159265f;

// A point or direction on the ground.
struct P {
    float x = 0, z = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.z + b.z}; }
P operator-(P a, P b) { return {a.x - b.x, a.z - b.z}; }
P operator*(P a, float s) { return {a.x * s, a.z * s}; }
float Length(P a) { return std::sqrt(a.x * a.x + a.z * a.z); }
P Unit(P a) { return a * (1 / Length(a)); }
P Polar(float radius, float degrees) {
    const float a = degrees * kPi / 180;
    return {radius * std::cos(a), radius * std::sin(a)};
}
// A quarter turn counter-clockwise.
P Across(P u) { return {-u.z, u.x}; }
// The heading of something that faces along u: headings face (-sin h, -cos h).
float HeadingAlong(P u) {
    float h = std::atan2(-u.x, -u.z);
    return h < 0 ? h + 2 * kPi : h;
}

struct Textures {
    const char* wall;
    const char* roof;
};
constexpr Textures kStone{"wall.jpg", "roof.jpg"};
constexpr Textures kDarkStone{"darkstone.jpg", "roof.jpg"};
constexpr Textures kSandstone{"sand.jpg", "sand.jpg"};
constexpr Textures kBrick{"brown.jpg", "roof.jpg"};
constexpr Textures kMetal{"silver.jpg", "silver.jpg"};

// Raised walls: decks that tanks and shots pass beneath.
constexpr float kDeckElevation = 5;
constexpr float kDeckHeight = 1.5f;

WallRecord MakeWall(const std::vector<P>& points, Textures t, float height, float elevation = 0) {
    WallRecord w;
    w.wallTexture = t.wall;
    w.roofTexture = t.roof;
    w.height = height;
    w.elevation = elevation;
    for (P p : points) w.points.push_back({p.x, p.z});
    return w;
}

// A rectangle of the given length and width whose length runs at `degrees`.
WallRecord Slab(P centre, float length, float width, float degrees, Textures t, float height, float elevation = 0) {
    const P u = Polar(length / 2, degrees), v = Across(Polar(width / 2, degrees));
    return MakeWall({centre - u - v, centre + u - v, centre + u + v, centre - u + v}, t, height, elevation);
}

// A regular polygon: a boulder, a pillar.
WallRecord Rock(P centre, float radius, int sides, float phaseDegrees, Textures t, float height) {
    std::vector<P> points;
    for (int k = 0; k < sides; ++k) points.push_back(centre + Polar(radius, phaseDegrees + 360.0f * float(k) / float(sides)));
    return MakeWall(points, t, height);
}

// Where a colour's start and buildings stand around its base, as (along, across): along runs
// from the base towards the middle of the map, across a quarter turn from it.
struct Kit {
    P start, factory, turret, magnet;
    bool hasMagnet;
};

// A map being laid out.
class Layout {
public:
    Layout(const std::string& title, float size, bool scrolling, bool wrapAround, const char* ground, uint32_t seed)
        : random_(seed) {
        f_.options.title = title;
        f_.scrolling = scrolling;
        f_.wrapAround = wrapAround;
        f_.groundTexture = ground;
        f_.mapSize = size;
        Bounds(size, size);
    }

    // A single-screen map: bounds of width x depth seen from the given height.
    void Bounds(float width, float depth) {
        f_.minX = -width / 2;
        f_.maxX = width / 2;
        f_.minZ = -depth / 2;
        f_.maxZ = depth / 2;
    }
    MapFile& File() { return f_; }

    // The base of `colour` at `base`, its tank start, factory, gun turret and magnetic tower;
    // `side` (+1 or -1) mirrors the layout across the line from the base towards the middle.
    void AddKit(int colour, P base, P towards, float side, const Kit& kit) {
        const P u = Unit(towards), v = Across(u) * side;
        auto at = [&](P o) { return base + u * o.x + v * o.z; };
        const float heading = HeadingAlong(u);
        f_.bases.push_back({base.x, 0, base.z, colour});
        const P s = at(kit.start), fa = at(kit.factory), t = at(kit.turret);
        f_.starts.push_back({{s.x, heading, s.z}, colour});
        f_.factories.push_back({fa.x, 0, fa.z, heading, colour});
        f_.turrets.push_back({t.x, 0, t.z, heading, colour, 0});
        if (kit.hasMagnet) {
            const P m = at(kit.magnet);
            f_.turrets.push_back({m.x, 0, m.z, heading, colour, 1});
        }
    }

    void AddTurret(int colour, P at, bool magnetic = false) {
        f_.turrets.push_back({at.x, 0, at.z, 0, colour, magnetic ? 1 : 0});
    }

    void AddVolcano(P at) {
        // The level editor gives each volcano a random turn; here it comes from the map's seed.
        f_.volcanoes.push_back({at.x, 0, at.z, 6.28f * float(random_.Next()) / float(os::Random::kMax)});
    }

    void AddWall(const WallRecord& wall) { f_.walls.push_back(wall); }

    // A lane that scattered rocks keep clear of: a strip of the given half-width along a segment.
    void KeepLaneClear(P from, P to, float halfWidth) { lanes_.push_back({from, to, halfWidth}); }

    // Boulders at random spots that keep clear of the buildings, the starts, the walls laid so
    // far, the lanes and the middle (a circle of radius `openMiddle`).
    void ScatterRocks(int count, float minRadius, float maxRadius, Textures t, float openMiddle = 0) {
        for (int placed = 0, tries = 0; placed < count && tries < 20000; ++tries) {
            const float r = Uniform(minRadius, maxRadius);
            const P c{Uniform(f_.minX + r + 4, f_.maxX - r - 4), Uniform(f_.minZ + r + 4, f_.maxZ - r - 4)};
            if (!Clear(c, r) || Distance(c, {0, 0}) < openMiddle + r) continue;
            const int sides = 5 + random_.Next() % 4;
            f_.walls.push_back(Rock(c, r, sides, Uniform(0, 360), t, Uniform(4, 8)));
            ++placed;
        }
    }

private:
    struct Lane {
        P from, to;
        float halfWidth;
    };

    float Uniform(float lo, float hi) { return lo + (hi - lo) * float(random_.Next()) / float(os::Random::kMax); }

    // Ground distance, across the seams on a wrap-around map.
    float Distance(P a, P b) const {
        float dx = std::fabs(a.x - b.x), dz = std::fabs(a.z - b.z);
        if (f_.wrapAround) {
            dx = std::fmin(dx, f_.mapSize - dx);
            dz = std::fmin(dz, f_.mapSize - dz);
        }
        return std::sqrt(dx * dx + dz * dz);
    }

    bool Clear(P c, float r) const {
        for (const BasePlacement& b : f_.bases)
            if (Distance(c, {b.x, b.z}) < r + 30) return false;
        for (const FactoryPlacement& p : f_.factories)
            if (Distance(c, {p.x, p.z}) < r + 22) return false;
        for (const MapStart& s : f_.starts)
            if (Distance(c, {s.position.x, s.position.z}) < r + 14) return false;
        for (const TurretPlacement& t : f_.turrets)
            if (Distance(c, {t.x, t.z}) < r + 10) return false;
        for (const VolcanoPlacement& v : f_.volcanoes)
            if (Distance(c, {v.x, v.z}) < r + 16) return false;
        for (const WallRecord& w : f_.walls) {
            // Keep a tank's width between walls.
            P centre;
            for (const WallPoint& p : w.points) centre = centre + P{p.x, p.z} * (1.0f / float(w.points.size()));
            float reach = 0;
            for (const WallPoint& p : w.points) reach = std::fmax(reach, Distance(centre, {p.x, p.z}));
            if (Distance(c, centre) < r + reach + 8) return false;
        }
        for (const Lane& lane : lanes_) {
            const P d = lane.to - lane.from;
            float t = ((c.x - lane.from.x) * d.x + (c.z - lane.from.z) * d.z) / (d.x * d.x + d.z * d.z);
            t = std::fmin(1, std::fmax(0, t));
            if (Distance(c, lane.from + d * t) < r + lane.halfWidth) return false;
        }
        return true;
    }

    MapFile f_;
    os::Random random_;
    std::vector<Lane> lanes_;
};

// Eight colours on a ring round the middle, each facing it, with ridges between neighbours, a
// walled plateau in the middle and volcanoes inside and outside the ring.
ShippedMap SuperSize() {
    Layout m("Tarvok Super Size", 480, true, false, "grass.jpg", 480);
    const Kit kit{{24, 0}, {6, 32}, {16, -16}, {-16, 14}, true};
    for (int c = 0; c < 8; ++c) {
        const P base = Polar(190, 22.5f + 45.0f * float(c));
        m.AddKit(c, base, P{0, 0} - base, 1, kit);
        m.KeepLaneClear(base, Polar(45, 22.5f + 45.0f * float(c)), 10);
    }
    for (int k = 0; k < 8; ++k) {
        const float a = 45.0f * float(k);
        m.AddWall(Slab(Polar(58, a), 24, 3, a + 90, kStone, 6));
        m.AddWall(Slab(Polar(162, a), 70, 5, a, kDarkStone, 9));
    }
    m.AddVolcano({0, 0});
    for (int k = 0; k < 4; ++k) m.AddVolcano(Polar(108, 90.0f * float(k)));
    for (int k = 0; k < 4; ++k) m.AddVolcano(Polar(222, 45 + 90.0f * float(k)));
    m.ScatterRocks(44, 3, 7, kSandstone, 70);
    MapFile& f = m.File();
    f.options.timeLimit = 900;
    return {"Maps//supersize.map", f, 1480};
}

// A plus-shaped field: the corners are solid rock, two colours hold the end of each arm, and
// the arms meet at a crossing ringed by low bunkers round a cluster of volcanoes.
ShippedMap Crossroads() {
    Layout m("Tarvok Crossroads", 384, true, false, "dirt_wrap.jpg", 384);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            m.AddWall(MakeWall({{sx * 80, sz * 192}, {sx * 80, sz * 112}, {sx * 112, sz * 80}, {sx * 192, sz * 80},
                                {sx * 192, sz * 192}},
                               kBrick, 10));
    const Kit kit{{23, 20}, {45, 0}, {23, -20}, {-12, -24}, true};
    // Per arm: the direction from its end to the crossing; its two bases sit either side of
    // the arm's middle line.
    const P arms[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    for (int a = 0; a < 4; ++a) {
        const P in = arms[a], across = Across(in);
        const P end = in * -165;
        m.AddKit(2 * a, end - across * 42, in, 1, kit);
        m.AddKit(2 * a + 1, end + across * 42, in, -1, kit);
        m.KeepLaneClear(in * -190, {0, 0}, 12);
    }
    m.AddVolcano({0, 0});
    for (P d : {P{34, 34}, P{-34, 34}, P{-34, -34}, P{34, -34}}) m.AddVolcano(d);
    for (int k = 0; k < 4; ++k) m.AddWall(Slab(Polar(70, 45 + 90.0f * float(k)), 26, 4, 135 + 90.0f * float(k), kStone, 4));
    m.ScatterRocks(28, 3, 6, kSandstone, 90);
    MapFile& f = m.File();
    f.options.crateWeapons = {5, 4, 7, 8, 9};
    f.options.timeLimit = 900;
    return {"Maps//crossroads.map", f, 1384};
}

// A wrap-around world: the eight bases form a lattice that repeats across the edges, volcanoes
// fill the gaps between them, half of them in walled craters, and walls straddle the seams.
ShippedMap RingWorld() {
    Layout m("Tarvok Ring World", 320, true, true, "flamesand_wrap.jpg", 320);
    const Kit kit{{24, 0}, {6, 30}, {16, -16}, {-16, 14}, true};
    const P bases[8] = {{-120, -120}, {40, -120}, {-40, -40}, {120, -40}, {-120, 40}, {40, 40}, {-40, 120}, {120, 120}};
    for (int c = 0; c < 8; ++c) m.AddKit(c, bases[c], {1, 1}, 1, kit);
    for (int k = 0; k < 8; ++k) {
        P hole = bases[k] + P{80, 0};
        if (hole.x >= 160) hole.x -= 320;
        m.AddVolcano(hole);
        if (k % 2 == 1)
            for (int side = 0; side < 4; ++side)
                m.AddWall(Slab(hole + Polar(18, 90.0f * float(side)), 16, 3, 90.0f * float(side) + 90, kDarkStone, 4));
    }
    m.AddWall(Slab({160, 0}, 60, 8, 90, kDarkStone, 8));
    m.AddWall(Slab({0, 160}, 60, 8, 0, kDarkStone, 8));
    m.AddWall(Rock({160, 160}, 8, 6, 0, kDarkStone, 8));
    m.ScatterRocks(26, 3, 6, kSandstone);
    MapFile& f = m.File();
    f.options.crateWeapons = {4, 7, 8, 9};
    f.options.timeLimit = 900;
    return {"Maps//ringworld.map", f, 1320};
}

// One screen crossed by two raised viaducts on pillars: tanks and shots pass beneath the decks.
// Four colours face four across the middle.
ShippedMap Viaducts() {
    Layout m("Tarvok Viaducts", 200, false, false, "gray.jpg", 200);
    m.Bounds(200, 150);
    MapFile& f = m.File();
    f.gameViewHeight = 190;  // the view then just covers the bounds
    const Kit kit{{18, 12}, {34, 0}, {18, -14}, {}, false};
    const float columns[4] = {-75, -25, 25, 75};
    for (int k = 0; k < 4; ++k) {
        m.AddKit(k, {columns[k], 58}, {0, -1}, 1, kit);
        m.AddKit(4 + k, {columns[3 - k], -58}, {0, 1}, 1, kit);
    }
    m.AddWall(Slab({0, 0}, 200, 7, 0, kMetal, kDeckHeight, kDeckElevation));
    m.AddWall(Slab({0, 0}, 150, 7, 90, kMetal, kDeckHeight, kDeckElevation));
    for (P at : {P{-80, 0}, P{-40, 0}, P{40, 0}, P{80, 0}, P{0, -40}, P{0, 40}})
        m.AddWall(Slab(at, 3, 3, 0, kStone, kDeckElevation));
    for (P at : {P{50, 12}, P{-50, 12}, P{50, -12}, P{-50, -12}}) m.AddVolcano(at);
    f.options.crateWeapons = {5, 4, 7, 9};
    return {"Maps//viaducts.map", f, 1200};
}

// The campaign, level 1: one screen, green against an easy red outpost.
ShippedMap Landfall() {
    Layout m("Landfall", 160, false, false, "wetsand.jpg", 1001);
    m.Bounds(160, 120);
    const Kit kit{{20, 0}, {4, 26}, {16, -16}, {}, false};
    m.AddKit(0, {-58, -38}, {1, 0.6f}, 1, kit);
    m.AddKit(2, {58, 38}, {-1, -0.6f}, 1, kit);
    m.AddTurret(2, {40, 18});
    for (P at : {P{0, 0}, P{-30, 30}, P{30, -30}}) m.AddVolcano(at);
    m.AddWall(Slab({-8, 20}, 24, 4, -30, kSandstone, 5));
    m.AddWall(Slab({8, -20}, 24, 4, -30, kSandstone, 5));
    for (P at : {P{-45, 20}, P{45, -20}, P{0, 45}, P{0, -45}}) m.AddWall(Rock(at, 4, 6, 15, kSandstone, 5));

    MapFile& f = m.File();
    f.mapNumber = 1;
    f.missionBriefing =
        "Commander, the landing craft has put you ashore on Tarvok.\r\n"
        "A <r>red<w> outpost holds the dunes to the north-east. Destroy the <r>red base<w> there.\r\n\r\n"
        "Pick up the <y>gold<w> the volcanoes throw out and spend it in your base.";
    f.endBriefing = "The red outpost has fallen and the shore is ours.\r\nThe way inland lies open.";
    f.campaign.winCondition = kWinDestroy;
    f.campaign.winTarget = kTargetRedBase;
    f.campaign.loseCondition = kLoseGreenBase;
    f.campaign.playerKind = {kPlayerHuman, kPlayerEasy, kPlayerEasy, kPlayerEasy,
                             kPlayerEasy,  kPlayerEasy, kPlayerEasy, kPlayerEasy};
    f.messages = {{"Drive into your base to buy upgrades.", 5, 8},
                  {"Red is building ships. Keep an eye on your base.", 120, 8}};
    f.hints = {{0, 0, 30, 30, "Volcanoes throw out gold. Drive over the nuggets to pick them up."},
               {58, 38, 30, 30, "The red base. Destroy it to win the mission."}};
    f.options.startingGold = 30;
    f.options.timeLimit = 900;
    f.options.crateWeapons = {5, 4, 7};
    return {"Campaigns//Frontier//level1.map", f, 2001};
}

// Level 2: a race for gold on a scrolling map against two computer players.
ShippedMap GoldRush() {
    Layout m("Gold Rush", 288, true, false, "flamesand_wrap.jpg", 1002);
    const Kit kit{{24, 0}, {6, 30}, {16, -16}, {-16, 14}, true};
    m.AddKit(0, {0, -110}, {0, 1}, 1, kit);
    m.AddKit(1, {105, 85}, {-105, -85}, 1, kit);
    m.AddKit(3, {-105, 85}, {105, -85}, -1, kit);
    m.AddVolcano({0, 0});
    for (int k = 0; k < 5; ++k) m.AddVolcano(Polar(60, 90 + 72.0f * float(k)));
    for (P at : {P{80, -40}, P{-80, -40}, P{0, 95}}) m.AddVolcano(at);
    m.AddWall(Slab({-50, -50}, 50, 4, 45, kDarkStone, 7));
    m.AddWall(Slab({50, -50}, 50, 4, -45, kDarkStone, 7));
    m.AddWall(Slab({0, 118}, 50, 4, 0, kDarkStone, 7));
    for (int k = 0; k < 3; ++k) m.KeepLaneClear(Polar(115, 270 + 120.0f * float(k)), {0, 0}, 10);
    m.ScatterRocks(20, 3, 6, kSandstone, 75);

    MapFile& f = m.File();
    f.mapNumber = 2;
    f.missionBriefing =
        "The volcanoes of the red desert are erupting.\r\n"
        "Gather <y>400 gold<w> before the time runs out. <b>Blue<w> and <y>yellow<w> want it too.\r\n\r\n"
        "Gold you spend in your base no longer counts.";
    f.endBriefing = "The gold is in our vaults.\r\nWith it we can arm for the last push.";
    f.campaign.winCondition = kWinGather;
    f.campaign.winTarget = -1;
    f.campaign.goldTarget = 400;
    f.campaign.loseCondition = kLoseOutOfTime;
    f.campaign.playerKind = {kPlayerHuman, kPlayerMediumAttack, kPlayerEasy, kPlayerMediumSneaky,
                             kPlayerEasy,  kPlayerEasy,         kPlayerEasy, kPlayerEasy};
    f.messages = {{"Blue and yellow are after the same gold.", 10, 8},
                  {"Half the time is gone.", 360, 6},
                  {"Two minutes left!", 600, 6}};
    f.hints = {{0, 0, 30, 30, "The volcanoes in the middle throw out the most gold."},
               {0, 95, 30, 30, "Enemy ships pick up gold as well. Shoot them down."}};
    f.options.startingGold = 10;
    f.options.timeLimit = 720;
    f.options.crateWeapons = {5, 4, 6, 7};
    return {"Campaigns//Frontier//level2.map", f, 2002};
}

// Level 3: green and yellow against red and blue on a wrap-around map, hard opponents.
ShippedMap LastStand() {
    Layout m("The Last Stand", 256, true, true, "dirt_wrap.jpg", 1003);
    const Kit kit{{24, 0}, {6, 30}, {16, -16}, {-16, 14}, true};
    const P bases[4] = {{-64, -64}, {-64, 64}, {64, 64}, {64, -64}};  // green, blue, red, yellow
    for (int c = 0; c < 4; ++c) m.AddKit(c, bases[c], P{0, 0} - bases[c], 1, kit);
    for (P at : {P{0, 0}, P{-128, 0}, P{0, -128}, P{-128, -128}}) m.AddVolcano(at);
    for (float z : {-64.0f, 64.0f})
        for (float x : {0.0f, -128.0f}) m.AddWall(Slab({x, z}, 30, 4, 90, kBrick, 6));
    for (float x : {-64.0f, 64.0f})
        for (float z : {0.0f, -128.0f}) m.AddWall(Slab({x, z}, 30, 4, 0, kBrick, 6));
    m.ScatterRocks(18, 3, 5, kSandstone);

    MapFile& f = m.File();
    f.mapNumber = 3;
    f.missionBriefing =
        "<r>Red<w> and <b>blue<w> have joined forces to drive us off Tarvok.\r\n"
        "<y>Yellow<w> fights on our side. Destroy every enemy base.\r\n\r\n"
        "If all our bases fall, the campaign is lost.";
    f.endBriefing = "<r>Red<w> and <b>blue<w> are beaten. Tarvok is ours.\r\nWell done, Commander.";
    f.campaign.winCondition = kWinDestroy;
    f.campaign.winTarget = kTargetAllEnemyBases;
    f.campaign.loseCondition = kLoseAllFriendlyBases;
    f.campaign.team = {0, 2, 2, 0, 4, 5, 6, 7};
    f.campaign.playerKind = {kPlayerHuman, kPlayerHard, kPlayerHard, kPlayerMediumAttack,
                             kPlayerEasy,  kPlayerEasy, kPlayerEasy, kPlayerEasy};
    f.messages = {{"Yellow is with us. Red and blue have joined forces.", 5, 8},
                  {"Enemy ships are on their way.", 240, 6}};
    f.hints = {{-120, -64, 30, 30, "The land wraps round: drive off one edge and you come back on the other."}};
    f.options.startingGold = 40;
    f.options.timeLimit = 1200;
    return {"Campaigns//Frontier//level3.map", f, 2003};
}

}  // namespace

const std::vector<ShippedMap>& ShippedMaps() {
    static const std::vector<ShippedMap> maps = {SuperSize(), Crossroads(), RingWorld(), Viaducts(),
                                                 Landfall(),  GoldRush(),   LastStand()};
    return maps;
}

std::unique_ptr<GameMap> CompileShippedMap(const ShippedMap& shipped) {
    MapFile f = shipped.layout;
    f.walkGrid.Resize(1, 1, 1);  // stands in until the compile makes the real one
    std::string error;
    auto map = GameMap::FromMapFile(nullptr, nullptr, f, shipped.path, MapUse::Edit, &error);
    if (!map) throw std::runtime_error(shipped.path + ": " + error);
    os::Random random(shipped.seed);
    os::ScopedRandom use(random);
    while (map->CompileStep() >= 0) {
    }
    return map;
}

}  // namespace makedata
