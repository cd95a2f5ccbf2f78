/*
 * Replaces the tuning and the teams' default weapons together, or neither when loading fails.
 */
#include "world/game/game.h"
#include "world/tuning/tuning_file.h"

void Game::LoadGameSettings(std::string path) {
    std::optional<TuningFile> file = LoadTuningFile(path);
    if (!file) return;
    currentTuning = file->tuning;
    teamDefaultWeapon = file->defaultWeapons;
}
