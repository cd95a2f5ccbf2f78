// The host page's team items, which follow the colours of the previewed map, and the please-wait
// picture shown before the blocking steps of hosting and joining.
#include <algorithm>

#include "frontend/front_end_menu.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"
#include "world/game/game.h"
#include "world/map/game_map.h"

namespace {

constexpr int kTeamGameItem = 56;
constexpr int kFirstTeamItem = 57;
constexpr int kTeams = 4;
constexpr int kDefaultTeamSize = 2;

}  // namespace

void FrontEndMenu::EnableTeamItems() {
    for (int t = 0; t < kTeams; ++t) items[size_t(kFirstTeamItem + t)].enabled = false;
    game->tanksPerTeam.fill(kDefaultTeamSize);
    items[kTeamGameItem].enabled = true;
    if (const GameMap* map = game->map) {
        const int starts = std::min(map->startPositionCount, int(map->startColour.size()));
        for (int i = 0; i < starts; ++i) {
            const int colour = map->startColour[size_t(i)];
            if (colour >= 0 && colour < kTeams)
                items[size_t(kFirstTeamItem + colour)].enabled = true;
            else if (colour >= kTeams)
                items[kTeamGameItem].enabled = false;  // team play knows only the first four colours
        }
    }
    if (items[kTeamGameItem].enabled && game->teamGame) return;
    game->teamGame = false;
    for (int t = 0; t < kTeams; ++t) items[size_t(kFirstTeamItem + t)].enabled = false;
}

void DrawPleaseWaitScreen() {
    gfx::Device* device = globalState.device;
    if (!device) return;
    Sprite2D picture;
    picture.LoadTexture(*device, "Textures//pleasewait.jpg");
    if (!device->BeginScene()) return;
    ClearTarget(0);
    const int w = globalState.screenWidth, h = globalState.screenHeight;
    // 1024 x 512 texels over the middle half of the screen's height.
    picture.Draw(0, h / 4, w, h * 3 / 4, 0, 0, 8, 16, 1, 0xFFFFFF);
    device->EndScene();
    device->Present();
}
