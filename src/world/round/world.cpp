// The world's own bookkeeping: deleting it, finding a tank's controller, forgetting a dying
// object, and the base conditions of a campaign mission.
#include "world/round/world.h"

#include <algorithm>

#include "shell/particles/particle_system.h"
#include "world/ai/tank_controller.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/floating_text.h"
#include "world/objects/mineral.h"
#include "world/objects/object_models.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/round/event_record.h"
#include "world/rules/projectile.h"

namespace {

// Deletes every pointee and empties the container, freeing its storage.
template <typename Container>
void DeleteAll(Container& objects) {
    for (auto*& object : objects) {
        delete object;
        object = nullptr;
    }
    Container().swap(objects);
}

using BaseCounts = std::array<int, kMapColours>;

// The number of bases of each colour.
BaseCounts CountPerColour(const std::list<Base*>& bases) {
    BaseCounts counts{};
    for (const Base* base : bases)
        if (objmodels::ValidColour(base->colour)) ++counts[size_t(base->colour)];
    return counts;
}

// The colour (0 green, 1 blue, 2 red, 3 yellow) of the base that a win target or a lose
// condition names, or -1 when it names none.
int ColourOfBaseTarget(int32_t target) {
    switch (target) {
        case kTargetGreenBase: return 0;
        case kTargetBlueBase: return 1;
        case kTargetRedBase: return 2;
        case kTargetYellowBase: return 3;
        default: return -1;
    }
}

int ColourOfBaseLoss(int32_t condition) {
    return condition >= kLoseGreenBase && condition <= kLoseYellowBase ? condition - kLoseGreenBase : -1;
}

// The human player's tank: that of the last controller a human drives, else of controller 0.
const Tank* HumanTank(const std::vector<TankController*>& controllers) {
    if (controllers.empty()) return nullptr;
    const TankController* human = controllers.front();
    for (const TankController* c : controllers)
        if (!c->isAi) human = c;
    return human->tank;
}

}  // namespace

void WorldOutput::QueueEvent(NetEvent* event, bool) { delete event; }

void World::ClearWorld() {
    // The order of deletion is fixed: particles, crates, projectiles, turrets, minerals, bases,
    // factories, ships, volcanoes, tanks, controllers.
    DeleteAll(particles);
    DeleteAll(crates);
    DeleteAll(projectiles);
    DeleteAll(turrets);
    DeleteAll(minerals);
    DeleteAll(bases);
    DeleteAll(factories);
    DeleteAll(ships);
    DeleteAll(volcanoes);
    DeleteAll(tanks);
    DeleteAll(controllers);
    // The grid lists objects just deleted; it stays allocated for the map but lists nothing.
    spatialGrid.Clear();
    localTank = nullptr;
}

void World::ClearObjectLists() {
    ClearWorld();
    DeleteAll(floatingTexts);
}

std::pair<TankController*, int> World::FindControllerByTankId(int id) const {
    for (size_t i = 0; i < controllers.size(); ++i) {
        TankController* c = controllers[i];
        if (c->tank && c->tank->id == id) return {c, int(i)};
    }
    if (id < 0 && !teamGame) {
        for (size_t i = 0; i < controllers.size(); ++i) {
            TankController* c = controllers[i];
            if (c->tank && c->tank->colour == ~id) return {c, int(i)};
        }
    }
    return {nullptr, int(controllers.size())};
}

void World::ForgetObject(GameObject* object) {
    for (Projectile* p : projectiles)
        if (p->target == object) p->target = nullptr;
    for (TankController* c : controllers)
        if (c->target == object) c->target = nullptr;
    for (Turret* turret : turrets)
        if (turret->target == object) turret->target = nullptr;
    for (Base* base : bases)
        if (base->target == object) base->target = nullptr;
    for (Ship* ship : ships)
        if (ship->target == object) ship->target = nullptr;
    for (Tank* tank : tanks)
        if (tank->base == object) tank->base = nullptr;
}

bool World::CheckMissionWon() {
    if (!map || map->campaign.winCondition != kWinDestroy) return false;
    const int32_t target = map->campaign.winTarget;
    if (target == kTargetAllEnemyBases || target == kTargetAllEnemyBasesOrTime) {
        const Tank* human = HumanTank(controllers);
        const bool enemyBaseLeft = human && std::any_of(bases.begin(), bases.end(), [&](const Base* b) {
                                       return b->team != human->team;
                                   });
        if (bases.empty() || !enemyBaseLeft) return true;
    }
    const int colour = ColourOfBaseTarget(target);
    return colour >= 0 && CountPerColour(bases)[size_t(colour)] == 0;
}

bool World::CheckMissionLost() {
    if (!map) return false;
    const int32_t condition = map->campaign.loseCondition;
    if (condition == kLoseAllFriendlyBases) {
        const Tank* human = HumanTank(controllers);
        const bool friendlyBaseLeft = human && std::any_of(bases.begin(), bases.end(), [&](const Base* b) {
                                          return b->team == human->team;
                                      });
        if (bases.empty() || !friendlyBaseLeft) return true;
    }
    const int colour = ColourOfBaseLoss(condition);
    return colour >= 0 && CountPerColour(bases)[size_t(colour)] == 0;
}
