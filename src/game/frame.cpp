/*
 * Drives the game from one frame to the next. Frame turns the elapsed milliseconds into a step,
 * reads input and the network, and lets the state pick the screen or simulation that gets the
 * step. In play the step is cut into short slices, and Tick takes each one through hints, pause,
 * end of round, respawns and the world step. Escape and round-over handling run before the state
 * is switched on, so a change they make already decides the branch of the same frame.
 */
#include <algorithm>

#include "frontend/front_end_menu.h"
#include "frontend/intro_logo.h"
#include "net/net_session.h"
#include "platform/os/message_box.h"
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "shell/input/scan_codes.h"
#include "shell/music/mp3_player.h"
#include "shell/particles/particle_system.h"
#include "world/ai/tank_controller.h"
#include "game/frame_step.h"
#include "game/game.h"
#include "game/map_rotation.h"
#include "world/map/camera_update.h"
#include "world/objects/tank.h"
#include "world/round/event_record.h"

float smoothedStep = 5.0f;
uint32_t hintClock = 0;

namespace {

// Keyboard scan codes.
constexpr int kKeyTab = 0x0F;
constexpr uint8_t kKeyDown = 0x80;

constexpr int kIntroSound = 26;
constexpr int kFirstVictoryVoice = 17;  // then one voice per colour
constexpr int kMainMenuFirstItem = 1;
constexpr int kPauseMenuFirstItem = 45;
// The four delays from here on count from stateChangeTick and must be exceeded, not just reached.
constexpr int kRoundOverMs = 10000;
constexpr int kMissionEndingMs = 1000;
constexpr int kFirstVoiceMs = 2000;
constexpr int kSecondVoiceMs = 4000;
const char* const kMenuMusic = "Music//menu.mp3";

// Milliseconds from `then` to `now`; negative when `then` lies ahead.
int32_t Since(uint32_t now, uint32_t then) { return int32_t(now - then); }

// A set latch is cleared as it is read, so one key event is acted on once, by the first caller
// that takes it.
bool TakeLatch(std::array<uint8_t, 256>& latches, int key) {
    if (!latches[key]) return false;
    latches[key] = 0;
    return true;
}

}  // namespace

float FrameStep(float raw, GameState state) {
    if (state == GameState::MainMenu) return raw;
    smoothedStep = smoothedStep * 0.95f + raw * 0.05f;
    return smoothedStep;
}

// The comparison is strict: at now = 25000 with 10 seconds, a message stamped 15000 stays and an
// older one goes.
void ExpireHudMessages(std::vector<HudMessage>& messages, float now, int seconds) {
    std::erase_if(messages, [&](const HudMessage& m) { return now - float(seconds) * 1000.0f > m.time; });
}


void Game::Frame() {
    uint32_t now = os::TickCount();
    uint32_t elapsedMs = now - lastFrameTick;
    lastFrameTick = os::TickCount();
    float step = FrameStep(StepFromMilliseconds(elapsedMs), state);

    ExpireHudMessages(hudMessages, float(os::TickCount()), 10);
    if (map) UpdateCamera(globalState.camera, step, map);
    PollInput();
    if (music) music->PollEvents();

    // While the intro exists it takes the whole frame: the game data is loaded only when RunIntro
    // ends it, so the menu gets its first update on the next frame.
    if (introLogo) {
        RunIntro();
        return;
    }

    if (music && musicOn && !music->playing[0]) {
        if (state == GameState::Playing)
            PlayNextGameTrack();
        else if (state != GameState::Credits)
            music->Restart(0);
    }

    HandleEscape(os::TickCount());

    // The latch is taken before the other tests, so a Tab outside play is used up here and cannot
    // open the scoreboard later.
    if (TakeLatch(keyReleased, kKeyTab) && state == GameState::Playing && session)
        scoreboardShown = !scoreboardShown;

    if (session) {
        session->DoWork(1000);
        UpdateNetwork();
    }

    // This may restart the round, open the setup of the next map or go to the main menu, so it
    // must run before paused and the switch read the state.
    if (state == GameState::RoundOver) RunRoundOver(os::TickCount());

    bool paused = PauseMenuUp();
    switch (state) {
        case GameState::Playing:
        case GameState::MissionEnding:
        case GameState::RoundOver:
            TickSliced(step);
            return;
        case GameState::Credits:
            RunQuitScreen();
            return;
        case GameState::Briefing:
            // With the pause menu up, these screens get no update of their own and the frame falls
            // through to the menu test after the switch.
            if (paused) break;
            menu->UpdateBriefing(step);
            return;
        case GameState::LevelWon:
            if (paused) break;
            menu->UpdateLevelWon(step);
            return;
        case GameState::LevelLost:
            if (paused) break;
            menu->UpdateLevelLost(step);
            return;
        case GameState::ColourSelect:
            if (paused) break;
            // In a network game the ticks go on behind the colour screen; offline they stop there.
            if (IsNetworkGame()) TickSliced(step);
            menu->UpdateColourSelect(step);
            return;
        case GameState::PlayerSetup:
            if (paused) break;
            menu->UpdatePlayerSetup(step);
            return;
        default:
            break;
    }
    // This update is given plain milliseconds, unlike the screens above, which get the step in
    // tick units.
    if (menu->visible) menu->UpdateMainMenu(float(elapsedMs));
}

void Game::RunIntro() {
    // Either key skips the intro; both latches are taken.
    bool skipped = TakeLatch(keyReleased, kKeyReturn);
    // The call stands left of the || so that a Return already taken cannot short-circuit it.
    skipped = TakeLatch(keyReleased, kKeyEscape) || skipped;
    if (skipped) introLogo->finished = true;
    if (!introLogo->finished) return;
    StopSound(kIntroSound);
    delete introLogo;
    introLogo = nullptr;
    LoadGameData();
    menu->visible = true;
    menu->repeatTimer = FrontEndMenu::kRepeatMs;
    if (musicOn && music) music->Play(kMenuMusic, 0);
}

void Game::HandleEscape(uint32_t now) {
    switch (state) {
        case GameState::Briefing:
        case GameState::ColourSelect:
        case GameState::PlayerSetup:
        case GameState::Playing:
            break;
        default:
            return;
    }
    // The latch is taken only after the state test, so in the states that returned above this
    // method leaves Escape untouched.
    if (!TakeLatch(keyReleased, kKeyEscape)) return;
    scoreboardShown = false;
    if (state == GameState::PlayerSetup) {
        state = GameState::ColourSelect;
    } else if (state == GameState::Playing) {
        // Escape while paused keeps the pause's start, so that resuming gives back all of it.
        if (!menu->pauseMenuShown) pauseStartTick = now;
        menu->currentItem = kPauseMenuFirstItem;
        // The pause menu counts its repeat in tick units.
        menu->repeatTimer = FrontEndMenu::kRepeatTicks;
        menu->pauseMenuShown = true;
        if (activeHint) {
            HideHint(activeHint);
            activeHint = nullptr;
        }
    } else {
        ReturnToMainMenu();
    }
    // A fire release noted before Escape must not carry over into the screen that has just come
    // up.
    for (int i = 0; i < 4; ++i) inputSlots[i].fireReleased = 0;
}

void Game::ReturnToMainMenu() {
    state = GameState::MainMenu;
    menu->currentItem = kMainMenuFirstItem;
    if (musicOn && music) music->Play(kMenuMusic, 0);
}

void Game::RunRoundOver(uint32_t now) {
    // A state-change tick of 0 (a retried mission) restarts at once.
    if (stateChangeTick != 0 && Since(now, stateChangeTick) <= kRoundOverMs) return;
    if (!nextMapRequested) {
        RestartRound();
        return;
    }
    // The request is cleared before the load is tried, so a failed load does not leave it set for
    // a later round.
    nextMapRequested = false;
    std::string path;
    bool allowed = NextRotationMap(menu->rotation, menu->mapList, path);
    // The clients are told the map only once the host has it.
    if (allowed && LoadMap(path)) {
        if (session) session->SendMapName(path, NetSession::kAllPlayers);
        menu->BeginGameSetup();
        return;
    }
    if (!allowed) os::MessageBox("Tarvok", "Cannot load map " + path, os::MessageIcon::Error);
    // No round can start without the map: nothing of the old world may outlive it.
    ClearWorld();
    ReturnToMainMenu();
}

// A step of 12 runs Tick with 5, 5 and 2; a step of 10 runs it with 5, 5 and 0. The state can
// change between slices, so Tick tests it afresh each time.
void Game::TickSliced(float step) {
    ForEachTickSlice(step, [this](float dt) { Tick(dt); });
}

void Game::Tick(float dt) {
    uint32_t now = os::TickCount();
    FindLocalTank();

    // A campaign hint holds the round clock until Enter is held.
    if (activeHint) {
        // The round start moves on by exactly the time that passed, so the round's age stands
        // still: with a start of 20000 and hintClock at 50000, a tick at 50016 moves the start to
        // 20016 and the age stays 30000.
        roundStartTick += now - hintClock;
        hintClock = now;
        if (keyState[kKeyReturn] & kKeyDown) {
            HideHint(activeHint);
            activeHint = nullptr;
        }
        return;
    }

    bool paused = PauseMenuUp();
    // Offline, the pause stops the round's clocks: its time is given back when play resumes.
    bool pausedOffline = paused && !IsNetworkGame();
    if (map && campaignLevel > 0 && !paused) {
        activeHint = FindTriggeredHint();
        // The hold begins with the next tick, whose first shift is measured from this moment; the
        // rest of this tick still runs.
        if (activeHint) hintClock = now;
    }

    if (state == GameState::Playing && !pausedOffline) {
        // A client does not judge the end of a skirmish itself.
        if (campaignLevel <= 0 && !IsClient()) CheckSkirmishEnd();
        if (state == GameState::Playing && campaignLevel > 0) CheckMissionEnd();
    }

    // Here a stateChangeTick of 0 keeps the state as it is, whereas in RunRoundOver it ends the
    // wait at once.
    if (state == GameState::MissionEnding && stateChangeTick != 0 && Since(now, stateChangeTick) > kMissionEndingMs)
        state = missionWon ? GameState::LevelWon : GameState::LevelLost;

    if (!IsNetworkGame() && stateChangeTick != 0 && soundOn) {
        int32_t since = Since(now, stateChangeTick);
        // At most one voice starts in a tick, from slot 17 plus the tank's colour, so colour 2
        // plays slot 19. If both are due, the second tank's goes first and the first tank's
        // follows on the next tick.
        if (since > kSecondVoiceMs && tanks.size() >= 2 && !secondVictoryVoicePlayed) {
            PlaySound(kFirstVictoryVoice + tanks[1]->colour);
            secondVictoryVoicePlayed = true;
        } else if (since > kFirstVoiceMs && !tanks.empty() && !firstVictoryVoicePlayed) {
            PlaySound(kFirstVictoryVoice + tanks[0]->colour);
            firstVictoryVoicePlayed = true;
        }
    }

    FollowLocalTank();

    if (state == GameState::Playing && (!paused || IsNetworkGame())) {
        StartChatOnKey();
        UpdateTanks(dt);
    }

    if (localTank) {
        UpdateShipsMenuItem(localTank);
        if (localTank->controller) UpdateUpgradeMenuFlags(*localTank->controller);
    }

    // During an offline pause the clock stands at the pause's start: paused at 60000, it still
    // reads 60000 when now is 75000, so neither the start delay nor a respawn runs out meanwhile.
    uint32_t clock = pausedOffline && pauseStartTick != 0 ? pauseStartTick : now;
    if (Since(clock, roundStartTick) > int64_t(startDelay) * 1000) {
        UpdateRespawns(clock);
        if (state == GameState::Playing && !roundOver) {
            // A host steps the world even with its pause menu up, because the clients play on;
            // offline the pause stops it.
            if (IsClient())
                ClientStep(dt);
            else if (IsHost() || !paused)
                Step(dt);
        }
    }

    if (state == GameState::Playing) UpdateParticles(dt);

    switch (state) {
        case GameState::Briefing:
        case GameState::ColourSelect:
        case GameState::PlayerSetup:
        case GameState::Playing:
        case GameState::RoundOver:
            if (paused) menu->UpdatePauseMenu(dt);
            break;
        default:
            break;
    }
}

void Game::UpdateRespawns(uint32_t now) {
    for (Tank* tank : tanks) {
        if (tank->respawnTick == 0) continue;
        TankController* controller = tank->controller;
        // respawnTick lies ahead while the tank waits, and 0 means that no respawn is pending.
        // Clearing it makes the steps below run once per respawn.
        if (Since(now, tank->respawnTick) > 0) {
            tank->respawnTick = 0;
            if (IsClient()) continue;
            if (IsHost() && controller && !controller->isAi) {
                // The menu stays closed until the tank has left its base.
                tank->menuOpen = false;
                tank->menuDismissed = true;
                // The event carries the tank's id and cursor 0, the same reset that the host makes
                // on its own controller below.
                session->eventsToAllUnreliable.push_back(
                    EventRecord(NetEventCode::UpgradeMenuCursor).Int(tank->id).Int(0).Release());
            }
            if (controller) controller->upgradeCursor = 0;
        } else if (controller) {
            // The tank refills over the last 20 s before it returns.
            float r = float(Since(tank->respawnTick, now));
            // Full strength is half of lifeValue, and r is the milliseconds left. With lifeValue
            // 200, 10000 ms left gives (1 - 0.5) * 100 = 50. At 20 s or more the product is zero
            // or negative, and the floor of 1 applies.
            tank->hp = std::max(1.0f, (1.0f - r * 0.001f * 0.05f) * (float(controller->lifeValue) * 0.5f));
        }
    }
}

void Game::UpdateParticles(float dt) {
    for (auto it = particles.begin(); it != particles.end();) {
        (*it)->Update(dt);
        // The iterator advances only past a living particle; for a dead one, erase already returns
        // the next element. The list owns its particles, so each is deleted before its entry goes.
        if ((*it)->alive) {
            ++it;
        } else {
            delete *it;
            it = particles.erase(it);
        }
    }
}

void Game::FindLocalTank() {
    if (IsClient()) return;  // the network tick sets it
    if (IsHost()) {
        if (localTankId == -1) return;
        // The host looks its tank up by id on each call, so a tank that has left the list yields
        // null, not a stale pointer.
        localTank = nullptr;
        for (Tank* tank : tanks)
            if (tank->id == localTankId) {
                localTank = tank;
                break;
            }
        return;
    }
    // Offline the choice is kept once made; the search below runs only while there is no local
    // tank.
    if (localTank) return;
    // The last human-driven tank, else the last tank of colour 0.
    for (Tank* tank : tanks)
        if (tank->controller && !tank->controller->isAi) localTank = tank;
    if (!localTank)
        for (Tank* tank : tanks)
            if (tank->colour == 0) localTank = tank;
    if (localTank) localTankId = localTank->id;
}
