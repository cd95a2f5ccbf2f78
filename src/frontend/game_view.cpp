/*
 * Finds a session player by linear search; the pointer returned lasts only while the caller's
 * vector stays unchanged.
 */
#include "frontend/game_view.h"

#include "frontend/front_end_menu.h"

const SessionPlayer* PlayerOfUnit(const std::vector<SessionPlayer>& players, int unitId) {
    for (const SessionPlayer& player : players)
        if (player.unitId == unitId) return &player;
    return nullptr;
}

bool GameView::PauseMenuUp() const { return menu->pauseMenuShown; }
