// Operations of other subsystems that the game object calls and that are not written yet. Each
// does nothing (or returns the neutral value) until its own file takes it over; the comment above
// each group names the subsystem it belongs to. The few marked "(least)" do the least their
// callers need to stay sound: the world step deletes objects and pays out gold and score.
#include "frontend/front_end_menu.h"
#include "net/net_session.h"
#include "world/ai/tank_controller.h"
#include "world/game/game.h"
#include "world/objects/base.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/rules/projectile.h"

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
bool Game::CheckMissionWon() { return false; }
bool Game::CheckMissionLost() { return false; }
// (least) The targets that point at the object.
void Game::ForgetObject(GameObject* object) {
    for (Projectile* p : projectiles)
        if (p->target == object) p->target = nullptr;
    for (TankController* c : controllers)
        if (c->target == object) c->target = nullptr;
    for (Turret* t : turrets)
        if (t->target == object) t->target = nullptr;
    for (Base* b : bases)
        if (b->target == object) b->target = nullptr;
    for (Ship* s : ships)
        if (s->target == object) s->target = nullptr;
    for (Tank* t : tanks)
        if (t->base == object) t->base = nullptr;
}

// Gold, score and the upgrade menu.
void Game::PlayNextGameTrack() {}
void Game::UpdateShipsMenuItem(Tank*) {}
void Game::UpdateUpgradeMenuFlags(const TankController&) {}
void Game::HandleUpgradeMenu(Tank*) {}
// (least) A tank's controller, or a team's tanks' in equal shares.
void Game::AddGold(int index, float amount) {
    if (index >= 0 && size_t(index) < tanks.size()) {
        if (tanks[size_t(index)]->controller) tanks[size_t(index)]->controller->gold += amount;
    } else if (index >= -9 && index < 0) {
        int n = 0;
        for (Tank* t : tanks) n += t->colour == ~index;
        for (Tank* t : tanks)
            if (t->colour == ~index && t->controller) t->controller->gold += amount / float(n);
    }
}
// (least) The score of a unit; no money text.
void Game::AddScore(int index, float amount, float, float) {
    if (index >= 0 && index < kUnits) score[size_t(index)] += amount;
}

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
