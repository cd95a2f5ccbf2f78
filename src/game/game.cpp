#include "game/game.h"
#include "game/game_app.h"

#include "frontend/front_end_menu.h"
#include "frontend/intro_logo.h"
#include "net/net_session.h"
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "shell/music/mp3_player.h"
#include "shell/particles/particle_system.h"
#include "world/data/game_data.h"
#include "world/ai/tank_controller.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/floating_text.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/rules/projectile.h"

namespace {

// Deletes every pointee and empties the container, freeing its storage.
template <typename Container>
void DeleteAll(Container& objects) {
    for (auto*& object : objects) {
        delete object;
        object = nullptr;
    }
    Container().swap(objects);
}

}  // namespace

Game::Game(gfx::Window* window, gfx::Driver* driver, gfx::Device* device, int width, int height,
           const char* frameStats, GameApp* app)
    : frameStats(frameStats) {
    InitInputState();
    InitDevice(window, driver, device, width, height);
    this->app = app;
    // The game keeps its settings where the application reads the saved resolution.
    if (app) settings = app->platform.settings;
    menu = new FrontEndMenu(this);
    LoadRegistrySettings();
    if (globalState.effectRendering) CreateShadowMap();
    for (UpgradeMenuItem& item : upgradeMenu) item.enabled = false;
    lastFrameTick = os::TickCount();
}

Game::~Game() {
    ClearObjectLists();
    delete introLogo;
    if (musicOn && music) music->Stop(0);
    // The session goes before the map and the menu it may still refer to.
    if (session) {
        session->Shutdown();
        delete session;
        session = nullptr;
    }
    delete menu;
    DeleteMap();
    ReleaseTextures();
    ReleaseDevices();
}

void Game::ClearWorld() {
    // The order of deletion is fixed: particles, crates, projectiles, turrets, minerals, bases,
    // factories, ships, volcanoes, tanks, controllers.
    DeleteAll(particles);
    DeleteAll(crates);
    DeleteAll(projectiles);
    DeleteAll(turrets);
    DeleteAll(minerals);
    DeleteAll(bases);
    DeleteAll(factories);
    DeleteAll(ships);
    DeleteAll(volcanoes);
    DeleteAll(tanks);
    DeleteAll(controllers);
    // The grid lists objects just deleted; it stays allocated for the map but lists nothing.
    spatialGrid.Clear();
    localTank = nullptr;
}

void Game::ClearObjectLists() {
    ClearWorld();
    DeleteAll(floatingTexts);
}

std::pair<TankController*, int> Game::FindControllerByTankId(int id) const {
    for (size_t i = 0; i < controllers.size(); ++i) {
        TankController* c = controllers[i];
        if (c->tank && c->tank->id == id) return {c, int(i)};
    }
    if (id < 0 && !teamGame) {
        for (size_t i = 0; i < controllers.size(); ++i) {
            TankController* c = controllers[i];
            if (c->tank && c->tank->colour == ~id) return {c, int(i)};
        }
    }
    return {nullptr, int(controllers.size())};
}
