/*
 * Holds the computer tank's state and the grids its decisions read, and does its shopping,
 * building, aiming and pickup seeking. Reset sizes the grids from the map's walk grid, so it has
 * to run again when that changes shape. AddDanger and RemoveDanger fill two danger grids that goal
 * choice, path search and DecideBuild consult. Projectile paths are written into the free grid as
 * 2, and FindFreeCell then looks for cells still at 1. What BuyUpgrades researches decides which
 * modes DecideBuild may switch to.
 */
#include "world/ai/tank_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shell/frand.h"
#include "world/map/game_map.h"
#include "world/objects/crate.h"
#include "world/objects/mineral.h"
#include "world/tuning/tuning.h"

namespace {

// Weapon kinds the AI treats apart.
constexpr int kRocket = 4;
constexpr int kShotgun = 5;
constexpr int kNuke = 6;
constexpr int kFlamethrower = 8;
constexpr int kHoming = 9;

// trunc(v) for any float: values beyond the int range, and NaN, come out at the ends.
int64_t TruncWide(float v) {
    // Converting a float outside the integer's range is undefined in C++, hence the cut. The limit
    // lies far inside 64 bits, so callers can add ranges and steps without overflow.
    constexpr float kLimit = 1e15f;
    // Written as a negated comparison so that NaN lands here as well; it gives 0.
    if (!(v > -kLimit)) return v != v ? 0 : -int64_t(kLimit);
    if (v >= kLimit) return int64_t(kLimit);
    return static_cast<int64_t>(v);
}

// A window of `length` cells from `start` along an axis of `size` cells: the first cell and how
// many to visit. A wrap-around map brings a start below 0 round once and never visits a cell
// twice; other maps visit only the cells inside the grid.
struct Span {
    int64_t first, count;
};
Span DangerSpan(int64_t start, int64_t length, int64_t size, bool wrap) {
    if (wrap) {
        // With 100 cells, a window of 20 from -5 starts at 95, and the caller's modulo carries it
        // on through 99 to 14.
        if (start < 0) start += size;
        if (start < 0) start = 0;
        if (start >= size) start %= size;
        return {start, std::min(length, size)};
    }
    // The start is cut but the length is not, so a window of 20 from -5 becomes cells 0 to 19. The
    // distance test in ApplyDanger drops the surplus.
    if (start < 0) start = 0;
    return {start, std::max<int64_t>(0, std::min(start + length, size) - start)};
}

}  // namespace

TankController::TankController(Tank* tank, bool isAi, GameMap* map) : map(map), isAi(isAi), tank(tank) {
    if (tank) colour = tank->colour;
    Reset();
}

// Puts the controller back to its starting state and links the tank to it. Gold and personality
// keep their values. The grid sizes are read first, because the vectors below are sized by them.
void TankController::Reset() {
    buildTimer = 100;
    if (tank) goalPoint = tank->position;
    gridRows = map ? map->walkGrid.rows : 0;
    gridCols = map ? map->walkGrid.columns : 0;
    const size_t cells = size_t(gridRows) * size_t(gridCols);
    // Outside the window the AI refreshes around the tank, the free grid starts as the walk grid.
    if (map && map->walkGrid.cells.size() == cells)
        freeGrid = map->walkGrid.cells;
    else
        freeGrid.assign(cells, 0);
    // Nothing marked: every cell is the walk grid's.
    markedColumns_.assign(size_t(gridRows), MarkedColumns());
    fire = false;
    target = nullptr;
    thinkTimer = 0;
    // Together with the think timer at 0, this makes the first step hold a decision round that
    // looks for a volcano.
    aiState = kStateReset;
    goalObject = nullptr;
    if (tank) tank->controller = this;
    stuckTime = 0;
    aimError = 0;
    escaping = false;
    aimErrorOn = false;
    if (tank) lastPosition = tank->position;
    upgradeCursor = 0;
    menuRepeat = 0;
    turretsResearched = false;
    magnetResearched = false;
    shipSpeedLevel = 0;
    shipFirepowerLevel = 0;
    armourLevel = 0;
    firepowerLevel = 0;
    dodgeTimer = 0;
    // Both danger grids start empty, so objects already on the map count again only after a new
    // AddDanger.
    enemyDanger.assign(cells, 0.0f);
    friendlyDanger.assign(cells, 0.0f);
    suddenDeath = false;
    lifeValue = 100;
    ammo = kFullAmmo;
}

void TankController::SetWeapon(const WeaponDef& weapon) {
    if (tank) tank->SetWeapon(weapon);
    ammo = weapon.ammunition;
}

// Rows run along x and columns along z. An offset of 12.4 gives 12 and 12.6 gives 13; truncation
// goes toward 0, so -1.2 still gives 0. The result may lie outside the grid, which CellOf checks
// and other callers must check themselves.
void TankController::RoundedCell(float x, float z, int64_t& row, int64_t& column) const {
    row = TruncWide(x - map->MinX() + 0.5f);
    column = TruncWide(z - map->MinZ() + 0.5f);
}

// On false, row and column are left untouched.
bool TankController::CellOf(float x, float z, int& row, int& column) const {
    if (!map) return false;
    int64_t r, c;
    RoundedCell(x, z, r, c);
    if (r < 0 || r >= gridRows || c < 0 || c >= gridCols) return false;
    row = int(r);
    column = int(c);
    return true;
}

// Shops in rounds until one neither buys anything nor draws another try. Every purchase raises a
// level or sets a flag that is not lowered here, so the purchases run out. Each price is checked
// against the gold before it is paid.
void TankController::BuyUpgrades(int, int chance) {
    if (!tank || !map) return;
    const GameSettings& s = currentTuning.settings;
    const MapGameOptions& options = map->options;
    auto pay = [&](int price) { gold -= float(price); };
    // A level of ship upgrades: bought only where the map allows them. A purchase the map does
    // not allow asks for no further round, or a rich controller would shop for ever.
    auto shipLevel = [&](int& level, int firstCost, int secondCost, double k, bool& more) {
        // The first level needs luck, the second just the gold. With a count of 3 the chance is
        // 0.6, or 0.15 for kPlayerMediumSneaky; from 5 on, the usual factor gives 1.
        const bool due = (level == 0 && float(firstCost) <= gold && FRand() < k) ||
                         (level == 1 && float(secondCost) <= gold);
        if (!due || !options.shipUpgrades) return;
        pay(level == 0 ? firstCost : secondCost);
        ++level;
        more = true;
    };
    bool more;
    do {
        // With 40 gold or more, four rounds in five are followed by another even without a
        // purchase.
        more = gold >= 40 && FRand() >= 0.2f;
        const double k = chance * (personality == kPlayerMediumSneaky ? 0.05 : 0.2);
        shipLevel(shipSpeedLevel, s.ShipSpeed1Cost, s.ShipSpeed2Cost, k, more);
        shipLevel(shipFirepowerLevel, s.ShipFirepower1Cost, s.ShipFirepower2Cost, k, more);
        if ((personality == kPlayerMediumSneaky || FRand() < 0.8f) && options.researchTurret) {
            // Comes before armour and firepower, which depend on it, so one round can buy the
            // research and upgrades together.
            if (gold >= float(s.ResearchTurretsCost) && !turretsResearched) {
                pay(s.ResearchTurretsCost);
                turretsResearched = true;
                tank->SetMode(1);
                more = true;
            }
            if (turretsResearched) {
                if (FRand() < 0.4f && gold >= float(s.ArmorCost) && armourLevel == 0) {
                    armourLevel = 1;
                    pay(s.ArmorCost);
                    more = true;
                }
                if (FRand() < 0.6f && gold >= float(s.Firepower1Cost) && firepowerLevel == 0) {
                    firepowerLevel = 1;
                    pay(s.Firepower1Cost);
                    more = true;
                }
                if (FRand() < 0.3f && gold >= float(s.Firepower2Cost) && firepowerLevel == 1) {
                    firepowerLevel = 2;
                    pay(s.Firepower2Cost);
                    more = true;
                }
            }
        }
        // Turret research doubles the chance of the magnet: 0.4 becomes 0.8, or 0.1 becomes 0.2
        // for kPlayerMediumSneaky.
        const float magnetChance = turretsResearched ? (personality == kPlayerMediumSneaky ? 0.2f : 0.8f)
                                                     : (personality == kPlayerMediumSneaky ? 0.1f : 0.4f);
        if (FRand() < magnetChance && gold >= float(s.ResearchMagnetCost) && !magnetResearched &&
            personality != kPlayerMediumAttack && options.researchMagnet) {
            pay(s.ResearchMagnetCost);
            magnetResearched = true;
            tank->SetMode(2);
            more = true;
        }
    } while (more);
}

void TankController::AddDanger(const GameObject* object) {
    if (tank && object && object->range > 0) ApplyDanger(*object, 1);
}

// Undoes AddDanger, which works only while the object has the same position, range, threat and
// team as when it was added. Call it before changing any of them.
void TankController::RemoveDanger(const GameObject* object) {
    if (tank && object && object->range > 0) ApplyDanger(*object, -1);
}

// Adds a bell-shaped hill of danger around the object, or takes it away with sign -1. For range 40
// and threat 1, a cell 20 units off gets exp(-400 / 400) = 0.37, and one near the rim about 0.02.
void TankController::ApplyDanger(const GameObject& object, float sign) {
    if (!map || gridRows <= 0 || gridCols <= 0) return;
    std::vector<float>& grid = object.team == tank->team ? friendlyDanger : enemyDanger;
    const int64_t r = object.range;
    const float minX = map->MinX(), minZ = map->MinZ();
    const float x = object.position.x, z = object.position.z;
    const float rangeSq = float(r) * float(r);
    const float spread = 10.0f * float(r);
    const bool wrap = map->wrapAround != 0;
    const Span rows = DangerSpan(TruncWide(x - minX - float(r)), 2 * r, gridRows, wrap);
    const Span cols = DangerSpan(TruncWide(z - minZ - float(r)), 2 * r, gridCols, wrap);
    for (int64_t i = 0; i < rows.count; ++i) {
        const int row = int((rows.first + i) % gridRows);
        for (int64_t j = 0; j < cols.count; ++j) {
            const int column = int((cols.first + j) % gridCols);
            const float d2 = map->DistanceSq(minX + float(row), minZ + float(column), x, z);
            // The loops cover a square; this cuts it to the circle of the range.
            if (d2 >= rangeSq) continue;
            float& cell = grid[CellIndex(row, column)];
            cell += sign * object.threat * std::exp(-d2 / spread);
            // Taking away what was added can leave a rounding error below 0.
            if (sign < 0 && cell < 0) cell = 0;
        }
    }
}

// Looks for a free cell, first straight ahead, then at the tank itself, then around it at growing
// distance k. Since the tank's own cell comes second, the wider search matters just when that cell
// is marked or blocked; otherwise the tank goes ahead or stands still.
void TankController::FindFreeCell(int& row, int& column, const math::Vec3& direction) const {
    int64_t r0 = 0, c0 = 0;
    if (tank && map) RoundedCell(tank->position.x, tank->position.z, r0, c0);
    auto qualifies = [&](int64_t i, int64_t j) {
        // Two rows and columns along each edge are ruled out, which also keeps the index inside
        // the grid. A projectile mark is 2 and so fails the test for 1.
        return i > 1 && i < gridRows - 2 && j > 1 && j < gridCols - 2 && freeGrid[CellIndex(int(i), int(j))] == 1;
    };
    auto result = [&](int64_t i, int64_t j) {
        row = int(std::clamp<int64_t>(i, INT32_MIN, INT32_MAX));
        column = int(std::clamp<int64_t>(j, INT32_MIN, INT32_MAX));
    };
    for (int64_t k = 1; k <= 19; ++k) {
        const int64_t di = TruncWide(float(r0) + float(k) * direction.x);
        const int64_t dj = TruncWide(float(c0) + float(k) * direction.z);
        const int64_t a = r0, b = c0;
        const int64_t candidates[12][2] = {{di, dj},       {a, b},     {di, b},        {a, dj},
                                           {a + k, b + k}, {a + k, b}, {a, b + k},     {a - k, b + k},
                                           {a + k, b - k}, {a, b - k}, {a - k, b},     {a - k, b - k}};
        for (const auto& cell : candidates) {
            if (qualifies(cell[0], cell[1])) return result(cell[0], cell[1]);
        }
    }
    // Nothing free within 19 steps: the tank's own cell, which DriveTank turns into no movement.
    result(r0, c0);
}

void TankController::DecideBuild() {
    if (!tank || !map) return;
    const float turretCost = float(currentTuning.settings.TurretCost);
    // Relies on the order of the state constants: those from going home to defending must be
    // neighbours, with attacking a base among them. In these states the tank builds near its goal,
    // unless it holds more than 16 turrets' worth of gold and a 30 percent draw lets it go on
    // below.
    if (aiState >= kStateGoingHome && aiState <= kStateDefending && !(gold > 16 * turretCost && FRand() < 0.3f)) {
        if (aiState >= kStateAttackingBase && turretCost <= gold &&
            map->DistanceSq(goalPoint.x, goalPoint.z, tank->position.x, tank->position.z) < 2025) {
            // Replaces the 500 or more that Think has just set, so the next round at the goal
            // comes sooner.
            thinkTimer = 200;
            if (turretsResearched) tank->SetMode(1);
            buildTimer = 0;
        }
        return;
    }
    float p = 0;
    int row, column;
    if (CellOf(tank->position.x, tank->position.z, row, column)) {
        float g = 0;
        if (personality != kPlayerMediumSneaky) {
            // Own cover lowers the chance. With 40 gold, no cover and a factor of 0.05 the result
            // is 10 * 0.05 = 0.5; friendly danger 1 brings it down to 0.125.
            g = 2 / (3 * FriendlyDangerAt(row, column) + 1) * gold * 0.125f;
            g *= aiState == kStateGathering ? 0.03f : aiState == kStateReset ? 0.08f : 0.05f;
        }
        p = gold > 40 * turretCost ? 0.5f : g;
    }
    if (FRand() >= p) return;
    buildTimer = 0;
    if (magnetResearched && tank->GetMode() == 1 && FRand() < 0.3f)
        tank->SetMode(2);
    else if (turretsResearched && tank->GetMode() == 2 && FRand() < 0.6f)
        tank->SetMode(1);
}

// Turns the tank toward its target and decides whether to fire. Called on each step with a target,
// it needs several steps to come round, and aimError stays the same until the heading has met it.
void TankController::AimAtTarget() {
    if (!tank || !target || !map) return;
    const math::Vec3 P = tank->position, T = target->position;
    // The way to the target across the seam where that is shorter, as the target search sees it.
    const math::Vec3 d = map->ShortestDeltaXZ(T, P);
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length == 0) return;
    const int kind = tank->weapon.kind;
    const math::Vec3 w = kind == kRocket || kind == kNuke ? math::Vec3() : 0.5f * tank->velocity;
    // A is a little longer than w and at least 0.2, so the aim point cannot fall onto the tank.
    // Moving at 0.6 along x with the target along z gives w 0.3 and A 0.36: the aim is (-0.3,
    // 0.36), leaning against the drift.
    const float A = std::sqrt(w.x * w.x + w.z * w.z + 0.04f);
    const math::Vec3 aim(P.x + A * d.x / length - w.x, 0, P.z + A * d.z / length - w.z);
    tank->heading = WrapAngle(tank->heading);
    const float desired = tank->HeadingTo(aim.x, aim.y, aim.z);
    const float distSq = map->DistanceSq(P.x, P.z, T.x, T.z);
    float O = desired;
    if (aimErrorOn || personality == kPlayerEasy) O = desired + float(aimError);
    // An aim error that carries the aim across 0 or 2 pi would leave it where no heading can
    // meet it.
    O = WrapAngle(O);
    const float heading = tank->heading;
    const float R = std::fabs(O - heading);
    const bool burst = kind != kShotgun && kind != kFlamethrower && kind != kHoming;
    if (R > 0.01f) {
        fire = false;
        // Turns the shorter way round. From heading 6.0 to 0.2 the second test gives 0.2 + 6.28 -
        // 6.0 = 0.48, below pi, so the turn is 1 across the seam.
        tank->turn = (O - heading < kPi && O > heading) || O + kTwoPi - heading < kPi ? 1.0f : -1.0f;
    } else {
        tank->heading = O;
        // The nuke is saved for bases, unless the tank has fallen below 30 hp.
        fire = !(kind == kNuke && target->kind != ObjectKind::Base && tank->hp >= 30);
        // A new error once the aim is met scatters the next shots: up to 0.45 radians either way
        // for kPlayerEasy, 0.15 for the others.
        if (burst)
            aimError = personality == kPlayerEasy ? 0.45 - 0.9 * FRand() : 0.15 - 0.3 * FRand();
        else
            aimError = 0;
    }
    // These three kinds fire while still turning, within 0.2 radians. The flamethrower test has to
    // follow, as it takes the fire back beyond about 45 units.
    if (!burst && R < 0.2f) fire = true;
    if (kind == kFlamethrower && distSq > 2000) fire = false;
}

// A crate with a better weapon goes before any mineral, even a nearer one. Both are sought within
// about 55 units.
math::Vec3 TankController::SteerToPickup(const PooledList<Mineral*>& gold, const std::list<Crate*>& crates,
                                         const WeaponDef& weapon) const {
    if (!tank || !map) return {};
    const math::Vec3 P = tank->position;
    float best = 3000;
    // The pull of a pickup at squared distance d2: strength over danger and distance, toward it.
    auto pull = [&](const GameObject& pickup, float d2, float strength) {
        int row, column;
        if (!CellOf(pickup.position.x, pickup.position.z, row, column)) return math::Vec3();
        // Times the delta this is strength / distance: at 30 units without danger a crate pulls
        // with 500 and a mineral with 167. Danger 1 halves either.
        const float k = -strength / ((EnemyDangerAt(row, column) + 1) * d2);
        return k * map->ShortestDeltaXZ(P, pickup.position);
    };
    // A pickup under the tank pulls nowhere.
    const Crate* crate = nullptr;
    for (const Crate* c : crates) {
        const float d2 = map->DistanceSq(c->position.x, c->position.z, P.x, P.z);
        if (d2 < best && d2 > 0 && c->weapon.seventhValue > weapon.seventhValue) {
            best = d2;
            crate = c;
        }
    }
    if (crate) return pull(*crate, best, 15000);
    const Mineral* nugget = nullptr;
    for (const Mineral* m : gold) {
        const float d2 = map->DistanceSq(m->position.x, m->position.z, P.x, P.z);
        if (d2 < best && d2 > 0) {
            best = d2;
            nugget = m;
        }
    }
    return nugget ? pull(*nugget, best, 5000) : math::Vec3();
}

// Shared by all controllers. Incremental restores the marked spans alone, so it fits marking that
// records them, as MarkProjectilePath does.
TankController::FreeGridUpkeep TankController::freeGridUpkeep = TankController::FreeGridUpkeep::Incremental;

// Inline: it runs for every row a shot's way adds, a few hundred times a shot.
[[gnu::always_inline]] inline void TankController::MarkRowCells(int64_t row, int64_t first, int64_t last) {
    if (row < 0 || row >= gridRows) return;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, gridCols - 1);
    if (first > last) return;
    // At most the five cells of a square's row: written one by one, which beats a call to memset.
    uint8_t* cell = freeGrid.data() + CellIndex(int(row), int(first));
    // Each case falls through to those below, so columns 0 to 2 enter at case 2 and write three
    // cells.
    switch (last - first) {
    case 4: cell[4] = 2; [[fallthrough]];
    case 3: cell[3] = 2; [[fallthrough]];
    case 2: cell[2] = 2; [[fallthrough]];
    case 1: cell[1] = 2; [[fallthrough]];
    case 0: cell[0] = 2; break;
    default: std::fill_n(cell, size_t(last - first + 1), uint8_t(2));
    }
    if (size_t(row) < markedColumns_.size()) {
        // One span per row: marks at 10 to 14 and 60 to 64 give 10 to 64. The cells between get
        // copied needlessly but keep the right value.
        MarkedColumns& m = markedColumns_[size_t(row)];
        m.first = std::min(m.first, int32_t(first));
        m.last = std::max(m.last, int32_t(last));
    }
}

// The same as MarkRowCells(i, column, column) for each row i in [first, last] but `skip`, with
// the column's clip done once.
[[gnu::always_inline]] inline void TankController::MarkColumnCells(int64_t column, int64_t first, int64_t last,
                                                                   int64_t skip) {
    if (column < 0 || column >= gridCols) return;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, gridRows - 1);
    const int32_t col = int32_t(column);
    for (int64_t i = first; i <= last; ++i) {
        if (i == skip) continue;
        freeGrid[CellIndex(int(i), col)] = 2;
        if (size_t(i) < markedColumns_.size()) {
            MarkedColumns& m = markedColumns_[size_t(i)];
            m.first = std::min(m.first, col);
            m.last = std::max(m.last, col);
        }
    }
}

// Tests nearness, not direction, so a shot flying away counts too. The reach grows with speed: at
// speed 2 it is about 45 units, or 32 for kPlayerMediumSneaky. A projectile at rest is refused,
// which keeps the division sound; ux and uz are set only on true.
bool TankController::ComesForTank(const GameObject& projectile, float& ux, float& uz) const {
    if (projectile.team == tank->team) return false;
    const math::Vec3 v = projectile.velocity;
    const float s = std::sqrt(v.x * v.x + v.z * v.z);
    const math::Vec3 P = tank->position, Q = projectile.position;
    const float d2 = map->DistanceSq(Q.x, Q.z, P.x, P.z);
    const float reach = personality == kPlayerMediumSneaky ? 500.0f : 1000.0f;
    if (!(s > 0) || !(d2 < reach * s)) return false;
    ux = v.x / s, uz = v.z / s;
    return true;
}

bool TankController::MarkProjectilePath(const GameObject& projectile) {
    float ux, uz;
    if (!ComesForTank(projectile, ux, uz)) return false;
    const math::Vec3 Q = projectile.position;
    const float minX = map->MinX(), minZ = map->MinZ();
    // The squares of 5 x 5 cells around 30 points one unit apart overlap: of each square only
    // the cells that the square marked before it left out are marked, row by row.
    int64_t lastR = 0, lastC = 0;
    bool last = false;
    for (int k = 0; k < 30; ++k) {
        // The rounded cell of the point, as RoundedCell gives it.
        const float x = Q.x + float(k) * ux, z = Q.z + float(k) * uz;
        const int64_t r = TruncWide(x - minX + 0.5f), c = TruncWide(z - minZ + 0.5f);
        // Beyond these limits the whole square lies off the grid; at row -2 it still touches row
        // 0.
        if (r < -2 || r >= gridRows + 2 || c < -2 || c >= gridCols + 2) continue;
        if (last && r == lastR && c == lastC) continue;
        const int64_t dr = r - lastR, dc = c - lastC;
        if (last && dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1) {
            // One cell on (the way from one point to the next): the square's new row on the side
            // it moved to, and its new column.
            if (dr != 0) MarkRowCells(r + 2 * dr, c - 2, c + 2);
            if (dc != 0) MarkColumnCells(c + 2 * dc, r - 2, r + 2, dr == 0 ? INT64_MIN : r + 2 * dr);
            lastR = r, lastC = c;
            continue;
        }
        // The first square, or one more than a cell away from the last. From (10, 10) to (10, 13)
        // the rows overlap, so just columns 13 to 15 are marked in each.
        for (int64_t i = r - 2; i <= r + 2; ++i) {
            if (!last || i < lastR - 2 || i > lastR + 2) {
                MarkRowCells(i, c - 2, c + 2);
            } else {
                if (c - 2 < lastC - 2) MarkRowCells(i, c - 2, std::min(c + 2, lastC - 3));
                if (c + 2 > lastC + 2) MarkRowCells(i, std::max(c - 2, lastC + 3), c + 2);
            }
        }
        lastR = r, lastC = c, last = true;
    }
    return true;
}

// Marks each square whole, overlaps included, and records no spans. It therefore belongs with the
// full refresh; the incremental one would not find these marks to clear them.
bool TankController::MarkProjectilePathFull(const GameObject& projectile) {
    float ux, uz;
    if (!ComesForTank(projectile, ux, uz)) return false;
    const math::Vec3 Q = projectile.position;
    for (int k = 0; k < 30; ++k) {
        int64_t r, c;
        RoundedCell(Q.x + float(k) * ux, Q.z + float(k) * uz, r, c);
        for (int64_t i = std::max<int64_t>(r - 2, 0); i <= std::min<int64_t>(r + 2, gridRows - 1); ++i)
            for (int64_t j = std::max<int64_t>(c - 2, 0); j <= std::min<int64_t>(c + 2, gridCols - 1); ++j)
                freeGrid[CellIndex(int(i), int(j))] = 2;
    }
    return true;
}
