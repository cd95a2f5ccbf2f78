// The start of a round: the world built from the loaded map, the round clocks, and the restart.
#include <algorithm>

#include "net/net_session.h"
#include "platform/os/tick.h"
#include "shell/frand.h"
#include "shell/global_state.h"
#include "world/ai/tank_controller.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/object_models.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/round/event_record.h"
#include "world/tuning/tuning.h"

namespace {

// The team branch of PopulateWorld uses a start's colour as its team number and takes 0 to 3
// alone; starts of other colours get no tank there.
constexpr int kTeams = 4;  // a team game's teams, which are also its tanks' colours
constexpr float kStartHeight = Tank::kRideHeight;
constexpr int kNetworkStartDelay = 10;  // seconds
constexpr int kOfflineStartDelay = 2;

// The set-up team of a colour; a team outside 0-7 falls back to the colour's own.
int TeamOf(const GameMap& map, int colour) {
    // The lookup itself is not range checked, so callers must pass a colour that map.team covers.
    // If team[2] is 5, colour 2 plays for team 5; if it is -1 or 9, colour 2 plays for team 2.
    int team = map.team[size_t(colour)];
    return objmodels::ValidColour(team) ? team : colour;
}

// A computer player's kind; anything but 1 to 4 (a human or no choice) plays as the hard kind.
int Personality(int32_t kind) { return kind >= kPlayerEasy && kind <= kPlayerHard ? kind : kPlayerHard; }

const WeaponDef& DefaultWeapon(const std::array<int, Game::kUnits>& defaults, int colour) {
    int index = defaults[size_t(colour)];
    // Clamped because the index comes from a settings array: -1 picks entry 0, and anything from
    // kWeaponTableSize up picks the last entry.
    return currentTuning.weapons[size_t(std::clamp(index, 0, kWeaponTableSize - 1))];
}

}  // namespace

// The order matters. Ids are reset before PopulateWorld creates objects, FindLocalTank needs the
// new tank list, and ResetRoundTimers comes last because the offline camera may aim at the local
// tank.
void Game::StartRound() {
    localTank = nullptr;
    ResetObjectIds();
    BuildUpgradeMenu(upgradeMenu, map);
    PopulateWorld();
    score.fill(0);
    FindLocalTank();
    if (musicOn && music) PlayNextGameTrack();
    ResetRoundTimers();
}

void Game::PopulateWorld() {
    // Cleared before the map check, so a round without a map does not keep the last round's
    // objects.
    ClearObjectLists();
    if (!map) return;
    GameMap& m = *map;
    const GameSettings& tuning = currentTuning.settings;
    // Both are reset for this map before the loops below add objects to them; a later reset would
    // lose those entries.
    spatialGrid.Reset(m);
    magnetFields.Reset(m);
    for (MapHint& hint : m.hints) hint.visible = 1;

    for (const VolcanoPlacement& p : m.volcanoPlacements) {
        Volcano* volcano = new Volcano(&m, objmodels::Entry(objmodels::kVolcano), p.yaw, p.x, p.y, p.z);
        spatialGrid.Insert(*volcano);
        volcanoes.push_back(volcano);
    }
    // A client receives the rest from the host.
    if (IsClient()) return;

    for (const TurretPlacement& p : m.turretPlacements) {
        // Exactly 1 makes a magnetic tower; 0, 2 or any other value makes a gun turret.
        const bool magnetic = p.magnetic == 1;
        // ~p.colour is -1 for colour 0 and -4 for colour 3, so it is negative for every colour
        // from 0 up. Factories and bases are given the same value.
        Turret* turret = new Turret(&m, p.colour, TeamOf(m, p.colour), p.x, p.y, p.z, p.heading,
                                    magnetic ? TurretKind::MagneticTower : TurretKind::Gun, 0, 0, ~p.colour);
        if (magnetic) magnetFields.Add(m, *turret, tuning.MagnetFieldStrength);
        spatialGrid.Insert(*turret);
        turrets.push_back(turret);
    }
    for (const FactoryPlacement& p : m.factoryPlacements) {
        auto [body, door] = Factory::TableModels(p.colour);
        Factory* factory = new Factory(body, door, p.x, p.y, p.z, p.yaw, TeamOf(m, p.colour), p.colour, &m,
                                       tuning.FactoryHp, tuning.FactoryBuildTime, ~p.colour);
        spatialGrid.Insert(*factory);
        factories.push_back(factory);
    }
    for (const BasePlacement& p : m.basePlacements) {
        Base* base = new Base(Base::TableModels(p.colour), p.x, p.y, p.z, TeamOf(m, p.colour), p.colour, &m,
                              tuning.BaseHp, tuning.BaseRange, ~p.colour);
        spatialGrid.Insert(*base);
        bases.push_back(base);
    }

    // The count comes from the map and bounds the indexing of startPositions and startColour
    // below, so a negative count gives no tanks and a large one stops at the arrays' limit.
    const int starts = std::clamp(m.startPositionCount, 0, kMaxStartPositions);
    // Appends one tank and one controller, so both lists stay in the same order. The controller is
    // returned because gold and personality depend on the kind of game; life, hit points and id
    // are filled in by the last loop of PopulateWorld.
    auto addTank = [&](const StartPosition& s, int colour, int team, bool ai) {
        Tank* tank = new Tank(&m, s.x, kStartHeight, s.z, colour, team, s.heading);
        tanks.push_back(tank);
        TankController* controller = new TankController(tank, ai, &m);
        controller->SetWeapon(DefaultWeapon(teamDefaultWeapon, colour));
        controllers.push_back(controller);
        return controller;
    };
    // A unit beyond the input table counts as a computer player instead of being read out of
    // range.
    auto human = [&](size_t unit) { return unit < m.inputBinding.size() && m.inputBinding[unit]; };
    const bool network = IsNetworkGame();

    if (teamGame) {
        // Each team's tanks are shared out over the starts of its colour in start order, and the
        // unit ids (vector positions) stay within the eight units.
        std::array<int, kTeams> startsOfTeam{}, seen{};
        // The first pass counts each team's starts, because the second must know the total before
        // it can divide the tanks.
        for (int s = 0; s < starts; ++s) {
            int t = m.startColour[size_t(s)];
            if (t >= 0 && t < kTeams) ++startsOfTeam[size_t(t)];
        }
        for (int s = 0; s < starts; ++s) {
            int t = m.startColour[size_t(s)];
            if (t < 0 || t >= kTeams) continue;
            // The share cannot be zero here: this very start was counted in the first pass. A
            // negative tank count is taken as zero.
            const int size = std::max(tanksPerTeam[size_t(t)], 0), share = startsOfTeam[size_t(t)];
            // The first starts of a team take the remainder. Five tanks over two starts: 5 / 2 is
            // 2 with 1 left over, so the first start gets 3 and the second 2. One tank over three
            // starts gives 1, 0 and 0.
            const int here = size / share + (seen[size_t(t)]++ < size % share ? 1 : 0);
            for (int k = 0; k < here && tanks.size() < size_t(kUnits); ++k) {
                // tanks.size() is read before addTank appends, so it is the position the new tank
                // will take. Tanks that share a start are all placed on the same spot.
                TankController* c = addTank(m.startPositions[size_t(s)], t, t, !human(tanks.size()));
                c->gold = 0;
                c->personality = Personality(m.aiKind[size_t(t)]);
            }
        }
    } else {
        // The input table is indexed by unit id, which in a network game is the vector position.
        for (int colour = 0; colour < kMapColours; ++colour)
            for (int s = 0; s < starts; ++s) {
                if (m.startColour[size_t(s)] != colour) continue;
                // Offline the input table is looked up by colour, in a network game by the
                // position the new tank is about to take.
                const bool ai = !human(network ? tanks.size() : size_t(colour));
                TankController* c = addTank(m.startPositions[size_t(s)], colour, TeamOf(m, colour), ai);
                if (ai)
                    c->personality = Personality(campaignLevel > 0 ? m.campaign.playerKind[size_t(colour)]
                                                                   : m.aiKind[size_t(colour)]);
                c->gold = float(m.options.startingGold);
            }
        // Runs after all tanks are made, so that every controller learns of every turret and base,
        // those of its own colour included.
        for (TankController* c : controllers) {
            for (Turret* turret : turrets) c->AddDanger(turret);
            for (Base* base : bases) c->AddDanger(base);
        }
    }

    for (size_t i = 0; i < tanks.size(); ++i) {
        Tank* tank = tanks[i];
        tank->controller->lifeValue = m.life[size_t(tank->colour)];
        // A tank starts with half its life value as hit points, worked out in float so that odd
        // values keep their half: 75 gives 37.5.
        tank->hp = float(tank->controller->lifeValue) * 0.5f;
        // Network peers name a tank by its list position, offline play by its colour.
        // FindLocalTank runs only after these ids are set.
        tank->id = network ? int(i) : tank->colour;
    }
}

void Game::ResetRoundTimers() {
    const uint32_t now = os::TickCount();
    // Both clocks take the same reading, so the round starts with no time elapsed between them.
    lastFrameTick = roundStartTick = now;
    stateChangeTick = pauseStartTick = 0;
    firstVictoryVoicePlayed = secondVictoryVoicePlayed = false;
    scoreboardShown = roundOver = suddenDeath = timeWarningPlayed = false;
    startDelay = IsNetworkGame() ? kNetworkStartDelay : kOfflineStartDelay;
    // A map without starts spreads the crates as one with a single start would.
    const int starts = map ? std::max(map->startPositionCount, 1) : 1;
    // More starts bring crates sooner. With an interval of 40 and 4 starts, an FRand of 0.5 gives
    // 1.5 * 40 / 4 = 15.
    crateCountdown = (FRand() + 1) * float(currentTuning.settings.CrateInterval) / float(starts);

    Camera& camera = globalState.camera;
    const float height = map ? map->gameViewHeight : 0;
    if (IsNetworkGame() && map) {
        camera.SetPosition(0, height, 0);
    } else {
        // Position and shake are cleared first, then the camera is aimed: at the local tank on a
        // scrolling map that has one, else at the middle of the map.
        camera.SetPosition(0, 0, 0);
        camera.shakeTimer = 0;
        if (map && map->scrolling && localTankId >= 0 && localTank)
            camera.SetTarget(localTank->position.x, height, localTank->position.z);
        else
            camera.SetTargetAndRecompute(0, height, 0);
    }
    camera.yaw = 0;
    camera.pitch = globalState.pi - 0.0001f;
}

// The restart event is queued before the world is rebuilt and the snapshots after it, since
// SendSnapshot reads the live lists and must describe the new round's objects.
void Game::RestartRound() {
    if (IsHost()) {
        // 0: the round starts again.
        session->eventsToAll.push_back(EventRecord(NetEventCode::RoundControl).Int(0).Release());
    }
    StartRound();
    if (IsHost())
        for (NetPlayer& player : session->players)
            if (player.info.playerId != -1) SendSnapshot(&player);
    scoreboardShown = roundOver = false;
    state = GameState::Playing;
}
