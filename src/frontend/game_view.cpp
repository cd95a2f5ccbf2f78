#include "frontend/game_view.h"

const SessionPlayer* PlayerOfUnit(const std::vector<SessionPlayer>& players, int unitId) {
    for (const SessionPlayer& player : players)
        if (player.unitId == unitId) return &player;
    return nullptr;
}
