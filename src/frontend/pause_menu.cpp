// The in-game pause menu: resume, restart, and quitting to the main menu or leaving the game,
// each of the last two behind a confirmation.
#include "frontend/front_end_menu.h"
#include "frontend/game_view.h"
#include "frontend/menu_canvas.h"
#include "frontend/screen_input.h"
#include "platform/os/tick.h"
#include "shell/colours.h"
#include "shell/global_state.h"
#include "shell/music/mp3_player.h"
#include "world/objects/tank.h"

namespace {

using namespace screens;

// How long the session is serviced one last time on exit, before it is ended.
constexpr uint32_t kLastServiceMs = 100;

// These ids index `items`, whose up and down links move the selection. They must stay contiguous,
// because UpdatePauseMenu accepts any value from kResume to kExitNo as one of its own.
enum PauseItem : int {
    kResume = 45,
    kRestart = 46,
    kQuitToMenu = 47,
    kExit = 48,
    kQuitYes = 49,
    kQuitNo = 50,
    kExitYes = 51,
    kExitNo = 52,
};
constexpr int kPlayCampaignItem = 1;

}  // namespace

// A call either acts on the selected item or moves the selection, not both: without a select it
// returns before the switch.
void FrontEndMenu::UpdatePauseMenu(float step) {
    GameView& g = *game;
    bool up = KeyHeld(g, kKeyUp), down = KeyHeld(g, kKeyDown);
    for (const InputSlot& slot : g.inputSlots) {
        up = up || slot.moveZ > kStickThreshold;
        down = down || slot.moveZ < -kStickThreshold;
    }
    // Return's latch is cleared as it is read, so one press cannot both open a confirmation and
    // answer it on the next call.
    const bool select = TakeLatch(g, kKeyReturn) || AnyFireReleased(g);
    // Any id from outside this menu, such as the 0 left by resuming, becomes Resume, so the menu
    // opens there.
    if (currentItem < kResume || currentItem > kExitNo) currentItem = kResume;

    if (!select) {
        // Letting go of the direction clears the delay, so the next press moves at once instead of
        // waiting out the repeat.
        if (!up && !down && repeatTimer <= kRepeatTicks) repeatTimer = 0;
        if (repeatTimer > 0) {
            repeatTimer -= step;
        } else if (up || down) {
            // With both directions held, down wins.
            auto next = [&](int id) { return down ? items[size_t(id)].down : items[size_t(id)].up; };
            currentItem = next(currentItem);
            // A client cannot restart the host's round.
            if (currentItem == kRestart && g.IsClient()) currentItem = next(currentItem);
            repeatTimer = kRepeatTicks;
        }
        return;
    }

    switch (currentItem) {
        case kResume:
            currentItem = 0;
            pauseMenuShown = false;
            if (!g.IsNetworkGame()) {
                // The world stood still: the round clock and the respawns wait as long.
                const uint32_t paused = os::TickCount() - g.pauseStartTick;
                // Shifting the start keeps the elapsed time unchanged: a round started at tick
                // 2000, paused at 10000 and resumed at 15000 now starts at 7000, so 8000 ticks
                // have still passed.
                g.roundStartTick += paused;
                for (Tank* tank : g.tanks)
                    if (tank->respawnTick > 0) tank->respawnTick += paused;
                g.pauseStartTick = 0;
            }
            break;
        case kRestart:
            // Navigation already skips this item for a client; this guard covers a selection that
            // got here otherwise and leaves the menu open.
            if (g.IsClient()) break;
            g.RestartRound();
            currentItem = 0;
            pauseMenuShown = false;
            break;
        case kQuitToMenu:
            // The confirmation opens on Yes, so selecting twice in a row quits.
            currentItem = kQuitYes;
            break;
        case kExit:
            currentItem = kExitYes;
            break;
        case kQuitNo:
            currentItem = kQuitToMenu;
            break;
        case kExitNo:
            currentItem = kExit;
            break;
        case kQuitYes:
            if (g.IsClient()) {
                g.LeaveHostsGame();
            }
            if (g.campaignLevel >= 1) SaveCampaignProgress();
            currentItem = kPlayCampaignItem;
            pauseMenuShown = false;
            // A latch still set from the pause would otherwise carry over into the main menu.
            g.keyReleased[kKeyEscape] = 0;
            g.state = GameState::MainMenu;
            g.teamGame = false;
            if (g.musicOn && g.music) g.music->Play("Music//menu.mp3", 0);
            break;
        case kExitYes:
            // The notice has to be sent before the last service call below, which gives it time to
            // go out before the session ends.
            if (g.IsClient()) g.SendLeaving();
            if (g.campaignLevel >= 1) SaveCampaignProgress();
            if (g.InSession()) {
                // Whatever is queued still goes out.
                g.ServiceSession(kLastServiceMs);
                g.EndSession();
            }
            g.RunQuitScreen();
            break;
        default:
            break;
    }
}

// The selection alone decides the page: a Yes or No id shows its confirmation, and any other value
// shows the main list.
void FrontEndMenu::DrawPauseMenu() {
    const float scale = globalState.textScale;
    const float pulse = MenuPulse();
    auto line = [&](int item, float y, const char* text) {
        CentredText(y, item == currentItem ? scale * pulse : scale, kWhite, text);
    };
    if (currentItem == kQuitYes || currentItem == kQuitNo) {
        CentredText(-0.35f, scale, kWhite, "Quit to Main Menu");
        CentredText(-0.2f, scale, kWhite, "Are you sure? The game will be lost.");
        line(kQuitYes, 0, "Yes");
        line(kQuitNo, 0.15f, "No");
    } else if (currentItem == kExitYes || currentItem == kExitNo) {
        CentredText(-0.35f, scale, kWhite, "Exit Game");
        CentredText(-0.2f, scale, kWhite, "Are you sure?");
        line(kExitYes, 0, "Yes");
        line(kExitNo, 0.15f, "No");
    } else {
        line(kResume, -0.225f, "Resume Game");
        // The other lines have fixed heights, so a client sees a gap here.
        if (!game->IsClient()) line(kRestart, -0.075f, "Restart Game");
        line(kQuitToMenu, 0.075f, "Quit to Main Menu");
        line(kExit, 0.225f, "Exit Game");
    }
}
