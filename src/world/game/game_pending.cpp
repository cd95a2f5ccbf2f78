// Operations of other subsystems that the game object calls and that are not written yet. Each
// does nothing (or returns the neutral value) until its own file takes it over; the comment above
// each group names the subsystem it belongs to.
#include "frontend/front_end_menu.h"
#include "net/net_session.h"
#include "world/game/game.h"

// Game data and map loading.
void Game::CreateIntroLogo() {}
void Game::LoadGameData() {}
bool Game::LoadMap(std::string) { return false; }

// Rounds, victory and time limits.
void Game::RestartRound() {}
void Game::CheckSkirmishEnd() {}
void Game::CheckMissionEnd() {}
void Game::RunQuitScreen() {}
MapHint* Game::FindTriggeredHint() { return nullptr; }

// Gold, score and the upgrade menu.
void Game::PlayNextGameTrack() {}
void Game::UpdateShipsMenuItem(Tank*) {}
void Game::UpdateUpgradeMenuFlags(const TankController&) {}

// Tank update, world step, client step.
void Game::UpdateTanks(float) {}
void Game::Step(float) {}
void Game::SendSnapshot(NetPlayer*) {}

// Frame render root.
void Game::Render() {}

// Menus and screens.
FrontEndMenu::FrontEndMenu(Game* game) : game(game) {}
void FrontEndMenu::UpdateMainMenu(float) {}
void FrontEndMenu::UpdateColourSelect(float) {}
void FrontEndMenu::UpdatePlayerSetup(float) {}
void FrontEndMenu::BeginGameSetup() {}
void FrontEndMenu::UpdateBriefing(float) {}
void FrontEndMenu::UpdateLevelWon(float) {}
void FrontEndMenu::UpdateLevelLost(float) {}
void FrontEndMenu::UpdatePauseMenu(float) {}

// Steps of the game object that read or write the map class: hiding a campaign hint, the camera
// following the local tank on scrolling maps, and deleting the map.
void Game::HideHint(MapHint*) {}
void Game::FollowLocalTank() {}
void Game::DeleteMap() {}
