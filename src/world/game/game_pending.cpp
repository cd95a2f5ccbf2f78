// Operations of other subsystems that the game object calls and that are not written yet. Each
// does nothing (or returns the neutral value) until its own file takes it over; the comment above
// each group names the subsystem it belongs to. The few marked "(least)" do the least their
// callers need to stay sound: the world step deletes objects and pays out gold and score.
#include "frontend/front_end_menu.h"
#include "frontend/intro_logo.h"
#include "net/net_session.h"
#include "world/ai/tank_controller.h"
#include "world/game/game.h"
#include "world/objects/base.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"

// Server list and master-server requests.
void FrontEndMenu::FetchServerList() {}
void FrontEndMenu::RegisterWithMasterServer(const std::string&, const std::string&, int) {}

// Steps of the game object that read or write the map class: hiding a campaign hint and the
// camera following the local tank on scrolling maps.
void Game::HideHint(MapHint*) {}
void Game::FollowLocalTank() {}
