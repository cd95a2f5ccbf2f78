// The moving half of the computer player: the per-step update, decision rounds, goals, targets,
// the path search over the waypoint graph and the steering.
#include <algorithm>
#include <cmath>
#include <vector>

#include "shell/frand.h"
#include "world/ai/tank_controller.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/tuning/tuning.h"

namespace {

constexpr int kNuke = 6;
// The path search and the path walk give up after this many steps.
constexpr int kSearchLimit = 10000;
// The order of these two values matters: a node the search did not reach keeps 1e20, which is
// above the walk's ceiling of 1e9, so the walk in FindPath cannot step onto it.
constexpr float kUnreached = 1e20f;
constexpr float kWalkCeiling = 1e9f;

// The personality-1 tanks' shared wobble.
struct Wobble {
    // DriveTank calls left before a new offset is drawn.
    int countdown = 0;
    math::Vec3 offset;
};
// One instance serves every controller, so the tanks that use it sway together and share the
// countdown: with four of them, each driven once a round, an offset lasts 25 rounds.
Wobble sharedWobble;

float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }

// Squared distance on the ground plane; height plays no part. The limits compared with it are
// squares too, so 400 stands for 20 units.
float GroundDistanceSq(const GameMap& map, const math::Vec3& a, const math::Vec3& b) {
    return map.DistanceSq(a.x, a.z, b.x, b.z);
}

// Node coordinates count from the map's minimum corner, one unit to a cell: with MinX at -100, a
// node at x 10 stands at -90. The same pair indexes the danger grid in FindPath.
math::Vec3 NodePosition(const GameMap& map, const NavNode& node) {
    return {map.MinX() + float(node.x), 0, map.MinZ() + float(node.z)};
}

float RadiusSq(const NavNode& node) { return float(node.radius) * float(node.radius); }

// dist2 lies in one of the bands (0, 1000), (1000, 2000) ... (8000, 9000); `fromBelow` also
// takes a value on a band's lower limit.
constexpr int kBands = 9;
// Without `fromBelow` a value exactly on a limit belongs to no band: 1000 is not below band 0's
// upper limit and not above band 1's lower one. Values from 9000 up fit no band either way.
bool InBand(float d2, int band, bool fromBelow) {
    const float lo = 1000.0f * float(band), hi = lo + 1000.0f;
    return (fromBelow ? d2 >= lo : d2 > lo) && d2 < hi;
}

}  // namespace

void TankController::ResetSharedWobble() { sharedWobble = Wobble(); }

bool TankController::Visible(const GameObject& object, const GameObject* ignore) const {
    return map->IsPathClear(object.position, tank->position, ignore, nullptr);
}

// Returns nothing when the caller has no AI steering to apply, otherwise a control vector with
// both axes within -1 to 1. RefreshFreeGrid wipes the projectile marks around the tank here, so
// the marks meant for this step's dodge have to be set after this call and before DriveTank.
std::optional<math::Vec3> TankController::SteeringForStep(float dt, const std::list<Turret*>& turrets,
                                                          const std::vector<Tank*>& tanks,
                                                          const std::vector<Volcano*>& volcanoes,
                                                          const PooledList<Mineral*>& gold,
                                                          const std::list<Base*>& bases,
                                                          const std::vector<Factory*>& factories,
                                                          const std::list<Ship*>& ships,
                                                          const std::list<Crate*>& crates) {
    if (!tank || tank->respawnTick > 0 || !map) return std::nullopt;
    if (!isAi) {
        // For a controller that is not an AI, the build timer is all that runs here.
        if (buildTimer > 0) buildTimer -= dt;
        return std::nullopt;
    }
    // The range test on the id comes first because the id indexes the binding array. A tank with
    // an input binding is left to that input.
    if (tank->id >= 0 && tank->id < kMapColours && map->inputBinding[size_t(tank->id)]) return std::nullopt;
    // Shopping ends the current plan: path and volcano are dropped, and a think timer of 0 makes
    // the next step hold a decision round at once. The second count passed to BuyUpgrades scales
    // the chance of a first ship upgrade.
    if (tank->menuOpen) {
        tank->menuOpen = false;
        tank->menuDismissed = true;
        BuyUpgrades(CountEnemies(turrets), CountTeamMembers(factories));
        if (turretsResearched && magnetResearched) tank->SetMode(FRand() < 0.7f ? 1 : 2);
        path.clear();
        aiState = kStateIdle;
        goalObject = nullptr;
        thinkTimer = 0;
        return std::nullopt;
    }
    const math::Vec3 P = tank->position;
    if (!escaping) {
        const float dx = lastPosition.x - P.x, dz = lastPosition.z - P.z;
        // lastPosition moves along only once stuckTime is back at 0, so the tank has to get about
        // 3.9 units (the root of 15) away from one fixed spot. Creeping or circling near it still
        // counts as stuck.
        stuckTime = dx * dx + dz * dz < 15 ? stuckTime + dt : 0;
        if (stuckTime > 300) {
            // Emptied first, so that a failed search leaves no old path behind. The new path to
            // the goal waits until the escape is over.
            path.clear();
            escaping = true;
            FindPath(P, goalPoint, kSafePath);
            const float ex = P.x + 20 * (FRand() - 0.5f);
            const float ez = P.z + 20 * (FRand() - 0.5f);
            escapePoint = {ex, 0, ez};
            // From here the same timer runs backwards: each escaping step takes dt off, and once
            // it reaches 0 the test below ends the escape and sets a new reference position.
            stuckTime = 300;
        }
    }
    if (stuckTime <= 0) {
        lastPosition = P;
        escaping = false;
    }
    if (thinkTimer > 0)
        thinkTimer -= dt;
    else
        Think(turrets, tanks, volcanoes, bases, factories, ships);
    if (target)
        AimAtTarget();
    else
        fire = false;
    RefreshFreeGrid();
    math::Vec3 v;
    if (escaping) {
        stuckTime -= dt;
        // Straight for the escape point.
        const float dx = escapePoint.x - tank->position.x, dz = escapePoint.z - tank->position.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        // On the escape point itself there is no direction to divide out, so a fixed one stands
        // in.
        v = length > 0 ? math::Vec3(dx / length, 0, dz / length) : math::Vec3(0, 0, 1);
    } else {
        v = ComputeSteering(turrets, tanks, bases, factories, ships, gold, crates, volcanoes);
    }
    if (v.x != 0 || v.z != 0) {
        // 1.42 is just above the root of 2, so a diagonal reaches full control on both axes after
        // the clamp. A direction of (3, 4) becomes (0.85, 1.14) and is clamped to (0.85, 1). The
        // zero vector is left out, as its length cannot be divided by.
        v *= 1.42f / std::sqrt(v.x * v.x + v.z * v.z);
        v.x = std::clamp(v.x, -1.0f, 1.0f);
        v.z = std::clamp(v.z, -1.0f, 1.0f);
    }
    return v;
}

// Turns the wanted direction into the tank's control. Dodging replaces the direction by one toward
// a free cell, except for two personalities: kPlayerEasy gets the wobble instead, and
// kPlayerMediumAttack keeps the direction as given.
void TankController::DriveTank(math::Vec3 v, bool dodge) {
    if (dodge && personality != kPlayerEasy && personality != kPlayerMediumAttack) {
        int i, j;
        FindFreeCell(i, j, v);
        int64_t r0, c0;
        RoundedCell(tank->position.x, tank->position.z, r0, c0);
        // Just the signs of the cell difference count: from cell (50, 50) to (52, 50) the control
        // is (1, 0, 0). When FindFreeCell finds nothing it hands back the tank's own cell, and the
        // control becomes zero.
        v = {Sign(float(int64_t(i) - r0)), 0, Sign(float(int64_t(j) - c0))};
    } else if (personality == kPlayerEasy) {
        if (sharedWobble.countdown < 1) {
            const float z = 2 * (FRand() - 0.5f);
            const float x = 2 * (FRand() - 0.5f);
            sharedWobble.offset = {x, 0, z};
            sharedWobble.countdown = 100;
        }
        --sharedWobble.countdown;
        v += sharedWobble.offset;
    }
    tank->control = v;
}

// The short refresh copies with one index into both grids, so their shapes must agree. Contents
// are not compared: it relies on unmarked cells already matching the walk grid, so code that
// changes a walk cell has to keep the free grid in step.
bool TankController::FreeGridFollowsWalkGrid() const {
    const WalkGrid& walk = map->walkGrid;
    return walk.rows == gridRows && walk.columns == gridCols && walk.cells.size() == freeGrid.size() &&
           markedColumns_.size() == size_t(gridRows);
}

void TankController::RefreshFreeGrid() {
    if (freeGridUpkeep == FreeGridUpkeep::Full || !FreeGridFollowsWalkGrid()) return RefreshFreeGridFull();
    int64_t r0, c0;
    RoundedCell(tank->position.x, tank->position.z, r0, c0);
    // A window of 41 by 41 cells around the tank, cut at the grid's edge: a tank in row 5 gives
    // rows 0 to 25.
    const int64_t rowFirst = std::max<int64_t>(r0 - 20, 0), rowLast = std::min<int64_t>(r0 + 20, gridRows - 1);
    const int64_t colFirst = std::max<int64_t>(c0 - 20, 0), colLast = std::min<int64_t>(c0 + 20, gridCols - 1);
    if (colFirst > colLast) return;
    const uint8_t* walk = map->walkGrid.cells.data();
    for (int64_t r = rowFirst; r <= rowLast; ++r) {
        MarkedColumns& m = markedColumns_[size_t(r)];
        // A first column beyond the last one stands for a row without marks.
        if (m.first > m.last) continue;
        const int64_t a = std::max<int64_t>(colFirst, m.first), b = std::min<int64_t>(colLast, m.last);
        if (a > b) continue;
        const size_t at = CellIndex(int(r), int(a));
        // A row's cells lie side by side, so one copy restores them. With marks spanning columns
        // 10 to 40 and a window over 25 to 65, columns 25 to 40 are restored and the span shrinks
        // to 10 to 24.
        std::copy(walk + at, walk + at + size_t(b - a + 1), freeGrid.begin() + std::ptrdiff_t(at));
        // What stays marked lies outside the window, on one side of it; marks on both sides keep
        // the whole span.
        if (colFirst <= m.first && colLast >= m.last)
            m = MarkedColumns();
        else if (colFirst <= m.first)
            m.first = int32_t(colLast + 1);
        else if (colLast >= m.last)
            m.last = int32_t(colFirst - 1);
    }
}

// Copies the whole window without looking at the marked spans. Each cell is checked against the
// walk grid, so where the two shapes differ, cells the walk grid lacks keep their value.
void TankController::RefreshFreeGridFull() {
    const WalkGrid& walk = map->walkGrid;
    int64_t r0, c0;
    RoundedCell(tank->position.x, tank->position.z, r0, c0);
    const int64_t rowFirst = std::max<int64_t>(r0 - 20, 0), rowLast = std::min<int64_t>(r0 + 20, gridRows - 1);
    const int64_t colFirst = std::max<int64_t>(c0 - 20, 0), colLast = std::min<int64_t>(c0 + 20, gridCols - 1);
    for (int64_t r = rowFirst; r <= rowLast; ++r)
        for (int64_t c = colFirst; c <= colLast; ++c)
            if (walk.Contains(int(r), int(c))) freeGrid[CellIndex(int(r), int(c))] = walk.At(int(r), int(c));
}

// One decision round. The rules run from gathering through raiding, attacking and going home to
// defending, and a later rule may overwrite the state, goal and path an earlier one set. While
// escaping, the plan is left alone and just the target is chosen anew.
void TankController::Think(const std::list<Turret*>& turrets, const std::vector<Tank*>& tanks,
                           const std::vector<Volcano*>& volcanoes, const std::list<Base*>& bases,
                           const std::vector<Factory*>& factories, const std::list<Ship*>& ships) {
    if (!tank || !map) return;
    // Set before the rules run, because DecideBuild at the end may shorten it to 200.
    thinkTimer = 500 + 250 * FRand();
    const float turretCost = float(currentTuning.settings.TurretCost);
    const math::Vec3 P = tank->position;
    if (!escaping) {
        if (isAi && path.empty()) {
            if (aiState == kStateGathering && goalObject) {
                const float dx = goalPoint.x - P.x, dz = goalPoint.z - P.z;
                // Within 20 units of the goal, with the path used up, gathering counts as done.
                if (dx * dx + dz * dz < 400) aiState = kStateIdle;
            }
            if (aiState == kStateIdle && goalObject && GroundDistanceSq(*map, goalObject->position, P) > 900)
                goalObject = nullptr;
            // An idle tank stays by its volcano while that still holds gold; otherwise it looks
            // for another whose weight exceeds 0.05.
            if ((aiState == kStateIdle && (!goalObject || goalObject->goldCount < 1)) || aiState == kStateReset)
                ChooseGoalPoint(volcanoes, 0.05);
        }
        const bool roaming = aiState == kStateIdle || aiState == kStateGathering;
        if (roaming && 3 * turretCost <= gold && FRand() < 0.5f && turretsResearched &&
            personality != kPlayerMediumSneaky && !factories.empty()) {
            Factory* candidate = nullptr;
            for (Factory* f : factories) {
                if (f->team == tank->team) continue;
                // Each later enemy factory replaces the candidate half the time, so the end of the
                // list is favoured: of three, the chances are 1/4, 1/4 and 1/2.
                if (!candidate || FRand() < 0.5f) candidate = f;
            }
            if (candidate) {
                aiState = kStateRaidingFactory;
                goalPoint = candidate->position;
                FindPath(P, candidate->position, kSafePath);
                tank->SetMode(1);
            }
        }
        if (aiState != kStateAttackingBase && aiState != kStateDefending) {
            // Read again, since the raid rule above may just have changed the state. With the nuke
            // or in sudden death the state does not matter, so a raid or a way home is given up
            // for a base.
            const bool roamingNow = aiState == kStateIdle || aiState == kStateGathering;
            const bool rich = personality == kPlayerMediumSneaky ? 8 * turretCost <= gold : 6 * turretCost <= gold;
            if (tank->weapon.kind == kNuke || suddenDeath || (roamingNow && turretsResearched && rich))
                TargetEnemyBuilding(bases);
        }
        if ((aiState == kStateIdle || aiState == kStateGathering) && 9 * turretCost <= gold && FRand() < 0.5f) {
            Base* home = nullptr;
            float best = 999999;
            for (Base* b : bases) {
                if (b->team != tank->team) continue;
                aiState = kStateGoingHome;
                const float d2 = GroundDistanceSq(*map, b->position, P);
                if (d2 < best) {
                    best = d2;
                    home = b;
                }
            }
            if (home) {
                goalPoint = home->position;
                FindPath(P, home->position, kSafePath);
            }
        }
        if (aiState == kStateDefending) {
            // Within 25 units of the defended base, one round in twenty ends the duty, so the tank
            // lingers there for a while.
            if (map->DistanceSq(goalPoint.x, goalPoint.z, P.x, P.z) < 625 && FRand() < 0.05f) aiState = kStateIdle;
        } else if (2 * turretCost <= gold && turretsResearched) {
            for (Base* b : bases) {
                if (b->team != tank->team) continue;
                // More than three enemy guns within 45 units make a siege. This overrides whatever
                // the rules above decided, and if several own bases are besieged, the last in the
                // list becomes the goal.
                int besiegers = 0;
                for (const Turret* t : turrets)
                    if (t->turretKind == TurretKind::Gun && t->team != tank->team &&
                        b->DistanceSq(t->position.x, t->position.y, t->position.z) < 2025)
                        ++besiegers;
                if (besiegers > 3) {
                    aiState = kStateDefending;
                    tank->SetMode(1);
                    goalPoint = b->position;
                    FindPath(P, b->position, kSafePath);
                }
            }
        }
        // Exact comparison works because goalPoint was copied from the building's position. Once
        // no building stands on that spot, the raid or attack has lost its object and the tank
        // goes idle.
        auto standsAtGoal = [&](const GameObject* o) {
            return o->position.x == goalPoint.x && o->position.z == goalPoint.z;
        };
        if (aiState == kStateRaidingFactory &&
            (gold < turretCost || std::none_of(factories.begin(), factories.end(), standsAtGoal)))
            aiState = kStateIdle;
        if (aiState == kStateAttackingBase && std::none_of(bases.begin(), bases.end(), standsAtGoal))
            aiState = kStateIdle;
    }
    ChooseTarget(turrets, tanks, bases, factories, ships);
    if (isAi && !escaping) DecideBuild();
}

// Picks the target by kind before distance: ships, then tanks that undercut the ship's limit, then
// turrets, then factories, then bases. aimErrorOn goes on for tanks alone, so against other
// targets AimAtTarget adds its error just for kPlayerEasy.
void TankController::ChooseTarget(const std::list<Turret*>& turrets, const std::vector<Tank*>& tanks,
                                  const std::list<Base*>& bases, const std::vector<Factory*>& factories,
                                  const std::list<Ship*>& ships) {
    const math::Vec3 P = tank->position;
    auto distSq = [&](const GameObject* o) { return GroundDistanceSq(*map, o->position, P); };
    target = nullptr;
    // Ships in list order: the first enemy ship in sight within the bands.
    float tankLimit = ships.empty() ? 2 * 999999.0f : 2 * 9000.0f;
    for (Ship* s : ships) {
        if (s->team == tank->team) continue;
        const float d2 = distSq(s);
        bool inBand = false;
        for (int band = 0; band < kBands && !inBand; ++band) inBand = InBand(d2, band, false);
        if (inBand && Visible(*s, nullptr)) {
            target = s;
            aimErrorOn = false;
            // A tank may be up to twice as far in squared distance and still take over: with the
            // ship at 3000, a tank at 5000 wins.
            tankLimit = 2 * d2;
            break;
        }
    }
    for (Tank* t : tanks) {
        // Tanks with their menu open are passed over, here and in ComputeSteering.
        if (t->team == tank->team || t->menuOpen) continue;
        const float d2 = distSq(t);
        if (d2 < tankLimit && Visible(*t, nullptr)) {
            target = t;
            tankLimit = d2;
            aimErrorOn = true;
        }
    }
    // The nearest object in sight in the first band that holds one.
    auto banded = [&](const auto& objects, bool fromBelow) -> GameObject* {
        // Sorting by distance lets the sight tests stop at the first success, and farther bands
        // are looked at only when the nearer ones show nothing.
        std::vector<std::pair<float, GameObject*>> inBand;
        for (int band = 0; band < kBands; ++band) {
            inBand.clear();
            for (GameObject* o : objects) {
                if (o->team == tank->team) continue;
                const float d2 = distSq(o);
                if (InBand(d2, band, fromBelow)) inBand.emplace_back(d2, o);
            }
            std::stable_sort(inBand.begin(), inBand.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [d2, o] : inBand)
                if (Visible(*o, o)) return o;
        }
        return nullptr;
    };
    if (!(personality == kPlayerMediumAttack && target)) {
        if (!target && (target = banded(turrets, false))) aimErrorOn = false;
        if (!target && (target = banded(factories, true))) aimErrorOn = false;
    }
    // A tank sent against a base prefers one in sight within about 141 units over any target found
    // so far. If it sees none, the earlier target stays.
    if (!target || aiState == kStateAttackingBase) {
        std::vector<std::pair<float, Base*>> near;
        for (Base* b : bases) {
            const float d2 = distSq(b);
            if (b->team != tank->team && d2 < 20000) near.emplace_back(d2, b);
        }
        std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [d2, b] : near) {
            if (Visible(*b, b)) {
                target = b;
                aimErrorOn = false;
                break;
            }
        }
    }
}

// Weighs each volcano by gold squared over distance, divided by enemy danger plus 1. Ten gold at
// 50 units without danger gives 2, five gold at 10 units gives 2.5 and wins. Think asks for more
// than 0.05; ComputeSteering passes -1, which even an empty volcano beats.
void TankController::ChooseGoalPoint(const std::vector<Volcano*>& volcanoes, double threshold) {
    if (!tank || !map) return;
    const math::Vec3 P = tank->position;
    Volcano* previous = goalObject;
    goalObject = nullptr;
    double best = threshold;
    for (Volcano* v : volcanoes) {
        const double n = v->goldCount;
        double w = n * n / std::sqrt(double(GroundDistanceSq(*map, v->position, P)));
        int row, column;
        if (CellOf(v->position.x, v->position.z, row, column)) w /= EnemyDangerAt(row, column) + 1;
        if (w > best) {
            best = w;
            goalObject = v;
            aiState = kStateGathering;
        }
    }
    if (!goalObject) {
        aiState = kStateIdle;
        return;
    }
    // ComputeSteering may call this on every step, so an unchanged choice keeps its path and costs
    // no new search.
    if (goalObject == previous) return;
    int row, column;
    if (!CellOf(goalObject->position.x, goalObject->position.z, row, column)) return;
    if (goalObject->goldCount <= 6 && gold > 10 && FriendlyDangerAt(row, column) >= 1.5f) {
        // The own side already guards this one: the least guarded volcano needs the tank more.
        Volcano* lonely = nullptr;
        float lowest = 9999;
        for (Volcano* v : volcanoes) {
            int r, c;
            if (!CellOf(v->position.x, v->position.z, r, c)) continue;
            // Own cover counts double: a volcano with friendly danger 2 scores 4 and loses to one
            // with enemy danger 3 and no cover.
            const float value = 2 * FriendlyDangerAt(r, c) + EnemyDangerAt(r, c);
            if (value < lowest) {
                lowest = value;
                lonely = v;
            }
        }
        if (lonely) {
            goalObject = lonely;
            aiState = kStateGathering;
        }
    }
    goalPoint = goalObject->position;
    FindPath(P, goalPoint, kSafePath);
}

void TankController::TargetEnemyBuilding(const std::list<Base*>& bases) {
    if (!tank || !map) return;
    const int enemies = CountEnemies(bases);
    if (enemies == 0) return;
    // The minimum keeps the index valid should the random number come out as 1. The index counts
    // enemy bases alone, as the loop below does.
    const int k = std::min(int(FRand() * float(enemies)), enemies - 1);
    int i = 0;
    for (Base* b : bases) {
        if (b->team == tank->team) continue;
        if (i++ != k) continue;
        aiState = kStateAttackingBase;
        goalPoint = b->position;
        FindPath(tank->position, b->position, kSafePath);
        if (turretsResearched) tank->SetMode(1);
        return;
    }
}

// Fills `path` with the nodes from start to end, both included. Costs spread from the end, so the
// walk from the start can read the way forward without reversing it. The path holds plain pointers
// to nodes the map owns, so it must not be used after the waypoints are replaced.
void TankController::FindPath(const math::Vec3& from, const math::Vec3& to, int mode) {
    if (!map) return;
    // Scratch lists kept from search to search, so a search allocates nothing once they have grown.
    static thread_local std::vector<NavNode*> nodes;
    static thread_local std::vector<std::pair<float, uint32_t>> reachable;  // distance and place in nodes
    nodes.clear();
    for (const auto& node : map->waypoints)
        if (node) nodes.push_back(node.get());
    if (nodes.empty()) return;
    // The node for a point: the nearest whose circle holds it, else the nearest in sight of it
    // within reach, else the nearest of all.
    auto nodeFor = [&](const math::Vec3& p) {
        NavNode* inside = nullptr;
        float insideBest = 0;
        NavNode* nearest = nullptr;
        float nearestBest = 0;
        reachable.clear();
        for (uint32_t i = 0; i < nodes.size(); ++i) {
            NavNode* n = nodes[i];
            const math::Vec3 at = NodePosition(*map, *n);
            const float d2 = GroundDistanceSq(*map, at, p);
            if (d2 < RadiusSq(*n) && (!inside || d2 < insideBest)) {
                inside = n;
                insideBest = d2;
            }
            if (!nearest || d2 < nearestBest) {
                nearest = n;
                nearestBest = d2;
            }
            if (d2 < 99999) reachable.emplace_back(d2, i);
        }
        if (inside) return inside;
        // Nearest first; equal distances in the nodes' order (a sort that needs no buffer).
        std::sort(reachable.begin(), reachable.end());
        for (const auto& [d2, i] : reachable)
            if (map->IsPathClear(NodePosition(*map, *nodes[i]), p, nullptr, nullptr)) return nodes[i];
        return nearest;
    };
    NavNode* start = nodeFor(from);
    NavNode* end = nodeFor(to);
    if (start == end) return;
    path.clear();
    // The costs are stored in the map's own nodes, which other searches write too, so each search
    // starts by overwriting them.
    for (NavNode* n : nodes) n->searchCost = kUnreached;
    // Costs run from the end back toward the start; in the safe mode each node taken from the
    // queue costs its own danger.
    struct Entry {
        NavNode* node;
        // The cost when the entry was queued. A node that gets cheaper later is queued again, and
        // the test on searchCost sorts out the older entry's dearer offers.
        float cost;
    };
    // First in, first out: entries are taken from `head` on and appended at the end.
    static thread_local std::vector<Entry> queue;
    queue.clear();
    queue.push_back({end, 0});
    end->searchCost = 0;
    size_t head = 0;
    const NavNode* taken = nullptr;
    int takenCount = 0;
    while (taken != start && head < queue.size()) {
        if (takenCount++ >= kSearchLimit) return;
        const Entry e = queue[head++];
        taken = e.node;
        float step = 1;
        if (mode == kSafePath) {
            // The added 0.1 makes length count on calm ground: ten nodes without danger cost as
            // much as one with danger 0.9. A node outside the grid costs 1e9, which lifts the
            // nodes behind it to the walk's ceiling and closes that way.
            step = InGrid(e.node->x, e.node->z) ? EnemyDangerAt(e.node->x, e.node->z) + 0.1f : 1e9f;
        }
        for (NavNode* n : e.node->links) {
            if (!n) continue;
            const float cost = e.cost + step;
            // Strictly cheaper: with steps above 0, a loop of links cannot queue its nodes for
            // ever.
            if (cost < n->searchCost) {
                n->searchCost = cost;
                queue.push_back({n, cost});
            }
        }
    }
    // Downhill from the start. A simple path visits each node once at most, so a walk longer than
    // the graph has nodes goes round in circles, as on a graph whose links run one way only.
    const size_t walkLimit = std::min<size_t>(kSearchLimit, nodes.size());
    NavNode* current = start;
    static thread_local std::vector<NavNode*> walked;
    walked.clear();
    while (walked.size() < walkLimit) {
        walked.push_back(current);
        NavNode* next = nullptr;
        float lowest = kWalkCeiling;
        for (NavNode* n : current->links) {
            if (n && n->searchCost < lowest) {
                lowest = n->searchCost;
                next = n;
            }
        }
        // No way on: the start lies apart from the end.
        if (!next) return;
        if (next == end) {
            walked.push_back(end);
            // Into the emptied path, whose storage stays.
            path.assign(walked.begin(), walked.end());
            return;
        }
        current = next;
    }
}

// Adds up pushes from buildings, tanks and ships and pulls from pickups, path and goal. The caller
// scales the sum, so the strengths matter only in relation to one another.
math::Vec3 TankController::ComputeSteering(const std::list<Turret*>& turrets, const std::vector<Tank*>& tanks,
                                           const std::list<Base*>& bases, const std::vector<Factory*>& factories,
                                           const std::list<Ship*>& ships, const PooledList<Mineral*>& gold,
                                           const std::list<Crate*>& crates, const std::vector<Volcano*>& volcanoes) {
    math::Vec3 v;
    if (!tank || !map) return v;
    const math::Vec3 P = tank->position;
    // Within 2 units of the goal the tank rests, unless it is gathering.
    if (!(GroundDistanceSq(*map, goalPoint, P) > 4 || aiState == kStateGathering)) return v;
    // An inverse-cube push away from the object, or a pull for a negative k.
    auto push = [&](const GameObject& o, float d2, float k) {
        const float d = std::sqrt(d2);
        // The delta has length d itself, so the push comes to k / d²: an enemy turret at 25 units
        // pushes with 1250 / 625 = 2, an own one with 16.
        if (d > 0) v += k / (d * d * d) * map->ShortestDeltaXZ(P, o.position);
    };
    for (const Turret* t : turrets) {
        const float d2 = GroundDistanceSq(*map, t->position, P);
        if (d2 > 0 && d2 < 10000) push(*t, d2, t->team != tank->team ? 1250.0f : 10000.0f);
    }
    for (const Base* b : bases) {
        const float d2 = GroundDistanceSq(*map, b->position, P);
        if (d2 > 0 && d2 < 10000) push(*b, d2, 2000);
    }
    for (const Factory* f : factories) {
        const float d2 = GroundDistanceSq(*map, f->position, P);
        if (d2 > 0 && d2 < 10000) push(*f, d2, 2000);
    }
    for (const Tank* t : tanks)
        if (t->team != tank->team && !t->menuOpen)
            push(*t, GroundDistanceSq(*map, t->position, P), aiState == kStateGoingHome ? -10000.0f : 70000.0f);
    for (const Ship* s : ships)
        if (s->team != tank->team) push(*s, GroundDistanceSq(*map, s->position, P), 20000);
    const math::Vec3 pickup = SteerToPickup(gold, crates, tank->weapon);
    // A zero vector means no pickup to go for. ChooseGoalPoint may then replace goal and path, so
    // this has to come before the path is read below.
    if (pickup.x != 0 || pickup.y != 0 || pickup.z != 0)
        v += pickup;
    else
        ChooseGoalPoint(volcanoes, -1.0);
    if (aiState == kStateIdle && path.empty()) return v;
    if (!path.empty()) {
        while (!path.empty()) {
            const NavNode& front = *path.front();
            const float d2 = GroundDistanceSq(*map, NodePosition(*map, front), P);
            // Nodes already reached, by their circle or within 10 units, are dropped until one
            // lies ahead. This also keeps the distance used in the division below at 10 or more.
            if (d2 < RadiusSq(front) || d2 < 100) {
                path.pop_front();
                continue;
            }
            // The distance cancels out, leaving a steady pull of 5000. An enemy tank's push of
            // 70000 / d² outweighs it from about 3.7 units inward.
            v += (-5000 / std::sqrt(d2)) * map->ShortestDeltaXZ(P, NodePosition(*map, front));
            break;
        }
    } else {
        const float d2 = GroundDistanceSq(*map, goalPoint, P);
        // The last leg pulls with 1000, a fifth of the path's strength, so obstacles near the goal
        // turn the tank aside more easily.
        if (d2 > 0) v += (-1000 / std::sqrt(d2)) * map->ShortestDeltaXZ(P, goalPoint);
    }
    return v;
}
