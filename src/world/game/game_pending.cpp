// Operations of other subsystems that the game object calls and that are not written yet. Each
// does nothing (or returns the neutral value) until its own file takes it over; the comment above
// each group names the subsystem it belongs to.
#include "frontend/flame_sprites.h"
#include "frontend/front_end_menu.h"
#include "frontend/intro_logo.h"
#include "net/net_session.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "world/game/game.h"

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
void Game::ClientStep(float) {}

// Screen projection.
bool Game::WorldToScreen(float&, float&, float, float) { return false; }

// Projectiles.
void Game::RenderShots(float, float, float, float, float) {}
std::vector<Flame> Game::VisibleFlames() { return {}; }

// Menu rendering: until the menus draw themselves, the menu frame is a cleared screen with the
// intro over it while it runs.
void Game::RenderMenuFrame() {
    ClearTarget(0);
    if (!introLogo) return;
    const bool effects = globalState.effectRendering;
    globalState.effectRendering = false;
    introLogo->Render();
    globalState.effectRendering = effects;
}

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

// Session messages, message dispatch and the network tick.
void NetSession::SendMapName(const std::string&, int) {}
void NetSession::OnReceive(int32_t, std::span<const uint8_t>) {}
void Game::HandleNetMessage(NetMessage&) {}
void Game::UpdateNetwork() {}

// Steps of the game object that read or write the map class: hiding a campaign hint and the
// camera following the local tank on scrolling maps.
void Game::HideHint(MapHint*) {}
void Game::FollowLocalTank() {}
