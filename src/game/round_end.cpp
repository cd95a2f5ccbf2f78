// How a round ends: base victory, the time limit and sudden death, a campaign mission's own
// conditions; and the credits before the program ends, campaign hints, and forgetting a dying
// object.
#include <algorithm>

#include "frontend/front_end_menu.h"
#include "net/net_event.h"
#include "net/net_session.h"
#include "platform/os/tick.h"
#include "shell/framework/d3d_application.h"
#include "shell/music/mp3_player.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "game/game_app.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/object_models.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"

bool creditsMusicPending = true;

namespace {

constexpr int kKeyEscape = 0x01;
constexpr uint8_t kKeyDown = 0x80;
constexpr int kSuddenDeathWarningSound = 25;
constexpr int64_t kWarningLeadMs = 2500;
const char* const kSuddenDeathMusic = "Music//suddendeath.mp3";
const char* const kCreditsMusic = "Music//credits.mp3";

using BaseCounts = std::array<int, kMapColours>;

// The number of bases of each colour.
BaseCounts CountPerColour(const std::list<Base*>& bases) {
    BaseCounts counts{};
    for (const Base* base : bases)
        if (objmodels::ValidColour(base->colour)) ++counts[size_t(base->colour)];
    return counts;
}

// Every base belongs to one team; a map without bases has no base victory.
bool AllBasesOneTeam(const std::list<Base*>& bases) {
    return !bases.empty() &&
           std::all_of(bases.begin(), bases.end(), [&](const Base* b) { return b->team == bases.front()->team; });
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

void Game::EndRound(uint32_t now) {
    // Offline, a round that a player took part in moves on to the next map; computer players
    // alone play the same map again.
    if (!IsNetworkGame() &&
        std::any_of(tanks.begin(), tanks.end(), [](const Tank* t) { return t->controller && !t->controller->isAi; }))
        nextMapRequested = true;
    if (menu->rotation.mapListFlag) nextMapRequested = true;
    stateChangeTick = now;
    state = GameState::RoundOver;
    roundOver = true;
    if (!IsNetworkGame()) return;
    scoreboardShown = true;
    NetEvent* event = new NetEvent;
    event->words[0] = NetEvent::kRoundControl;
    event->words[1] = 1;
    session->eventsToAll.push_back(event);
}

void Game::CheckSkirmishEnd() {
    const uint32_t now = os::TickCount();
    if (AllBasesOneTeam(bases)) {
        EndRound(now);
        return;
    }
    if (!map) return;
    const int64_t elapsed = int32_t(now - roundStartTick);
    const int64_t limit = int64_t(map->options.timeLimit) * 1000;
    if (!IsNetworkGame() && limit < elapsed + kWarningLeadMs && !timeWarningPlayed) {
        if (soundOn) PlaySound(kSuddenDeathWarningSound);
        timeWarningPlayed = true;
    }
    if (limit < elapsed && !suddenDeath) {
        // Sudden death ends in a base victory, which a round without bases cannot have: such a
        // round ends on points as a network round does.
        if (IsNetworkGame() || bases.empty())
            EndRound(now);
        else
            StartSuddenDeath();
    }
}

void Game::CheckMissionEnd() {
    const uint32_t now = os::TickCount();
    if (!map) return;
    const MapCampaign& mission = map->campaign;
    if (localTank && localTank->controller && mission.winCondition == kWinGather &&
        float(mission.goldTarget) <= localTank->controller->gold) {
        state = GameState::MissionEnding;
        missionWon = true;
        stateChangeTick = now;
        return;
    }
    const int64_t elapsed = int32_t(now - roundStartTick);
    const int64_t limit = int64_t(map->options.timeLimit) * 1000;
    if (!IsNetworkGame() && limit < elapsed + kWarningLeadMs && !timeWarningPlayed &&
        mission.winTarget != kTargetAllEnemyBasesOrTime) {
        if (soundOn) PlaySound(kSuddenDeathWarningSound);
        timeWarningPlayed = true;
    }
    if (!(limit < elapsed) || suddenDeath) return;
    if (IsNetworkGame()) {
        EndRound(now);
    } else if (mission.winCondition == kWinTimeRunsOut || mission.winTarget == kTargetAllEnemyBasesOrTime) {
        state = GameState::MissionEnding;
        missionWon = true;
        stateChangeTick = now;
    } else if (mission.loseCondition == kLoseOutOfTime) {
        state = GameState::MissionEnding;
        missionWon = false;
        stateChangeTick = now;
    } else {
        StartSuddenDeath();
    }
}

bool Game::CheckMissionWon() {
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

bool Game::CheckMissionLost() {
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

void Game::StartSuddenDeath() {
    for (TankController* c : controllers) c->suddenDeath = true;
    suddenDeath = true;
    for (Base* base : bases) base->hp = 1;
    if (musicOn && music) music->Play(kSuddenDeathMusic, 0);
}

void Game::RunQuitScreen() {
    if (creditsMusicPending) {
        creditsMusicPending = false;
        creditsStartTick = os::TickCount();
        if (musicOn && music) music->Play(kCreditsMusic, 0);
    }
    state = GameState::Credits;
    const bool latched = keyReleased[kKeyEscape] != 0;
    keyReleased[kKeyEscape] = 0;
    if (((keyState[kKeyEscape] & kKeyDown) || latched) && app) app->PostCommand(kCommandExit);
}

MapHint* Game::FindTriggeredHint() {
    if (!map) return nullptr;
    for (MapHint& hint : map->hints) {
        float sx, sy;
        if (hint.visible && WorldToScreen(sx, sy, hint.x, hint.z)) return &hint;
    }
    return nullptr;
}

void Game::ForgetObject(GameObject* object) {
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
