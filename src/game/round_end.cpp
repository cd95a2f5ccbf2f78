// How a round ends: base victory, the time limit and sudden death, a campaign mission's own
// conditions; and the credits before the program ends, campaign hints, and forgetting a dying
// object.
#include <algorithm>

#include "frontend/front_end_menu.h"
#include "net/net_session.h"
#include "platform/os/tick.h"
#include "shell/framework/d3d_application.h"
#include "shell/input/scan_codes.h"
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
#include "world/round/event_record.h"
#include "world/rules/projectile.h"

bool creditsMusicPending = true;

namespace {

constexpr uint8_t kKeyDown = 0x80;
constexpr int kSuddenDeathWarningSound = 25;
constexpr int64_t kWarningLeadMs = 2500;
const char* const kSuddenDeathMusic = "Music//suddendeath.mp3";
const char* const kCreditsMusic = "Music//credits.mp3";

// Every base belongs to one team; a map without bases has no base victory.
bool AllBasesOneTeam(const std::list<Base*>& bases) {
    return !bases.empty() &&
           std::all_of(bases.begin(), bases.end(), [&](const Base* b) { return b->team == bases.front()->team; });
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
    // 1: the round is over.
    session->eventsToAll.push_back(EventRecord(NetEventCode::RoundControl).Int(1).Release());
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
