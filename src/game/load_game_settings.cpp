/*
 * Replaces the game's tuning and team default weapons with a file's.
 */
#include "game/game.h"
#include "world/tuning/tuning_file.h"

void Game::LoadGameSettings(std::string path) {
    const TuningFile file = LoadTuningFile(path);
    currentTuning = file.tuning;
    teamDefaultWeapon = file.defaultWeapons;
}
