// Operations of other subsystems that the game object calls and that are not written yet. Each
// does nothing (or returns the neutral value) until its own file takes it over; the comment above
// each group names the subsystem it belongs to.
#include "frontend/front_end_menu.h"
#include "frontend/intro_logo.h"
#include "net/net_session.h"
#include "world/game/game.h"

// Game data and map loading.
void Game::CreateIntroLogo() {}
void Game::LoadGameData() {}
bool Game::LoadMap(std::string) { return false; }

// Rounds, victory and time limits.
void Game::StartRound() {}
void Game::PopulateWorld() {}
void Game::ResetRoundTimers() {}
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

// Frame render root.
void Game::Render() {}

// Server list and master-server requests.
void FrontEndMenu::FetchServerList() {}
void FrontEndMenu::RegisterWithMasterServer(const std::string&, const std::string&, int) {}

// Intro logo.
void IntroLogo::Render() {}

// Session messages, message dispatch and the network tick.
void NetSession::SendMapName(const std::string&, int) {}
void NetSession::SendLeaving() {}
void NetSession::SendColourChoice(int) {}
void NetSession::OnReceive(int32_t, std::span<const uint8_t>) {}
void Game::HandleNetMessage(NetMessage&) {}
void Game::OnColourRequest(const PlayerRecord&, int) {}
void Game::UpdateNetwork() {}

// Steps of the game object that read or write the map class: hiding a campaign hint, the camera
// following the local tank on scrolling maps, and deleting the map.
void Game::HideHint(MapHint*) {}
void Game::FollowLocalTank() {}
void Game::DeleteMap() {}
