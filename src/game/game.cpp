/*
 * Builds the game object and takes it apart again. The constructor sets up input and the device,
 * then connects the settings store, makes the menu and loads the stored settings. The destructor
 * empties the object lists and ends the session before it drops the menu, the map, the textures
 * and finally the devices.
 */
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


Game::Game(gfx::Window* window, gfx::Driver* driver, gfx::Device* device, int width, int height,
           const char* frameStats, GameApp* app)
    : frameStats(frameStats) {
    output = this;
    InitInputState();
    InitDevice(window, driver, device, width, height);
    this->app = app;
    // The game keeps its settings where the application reads the saved resolution.
    if (app) settings = app->platform.settings;
    menu = new FrontEndMenu(this);
    LoadRegistrySettings();
    if (globalState.effectRendering) CreateShadowMap();
    for (UpgradeMenuItem& item : upgradeMenu) item.enabled = false;
    // Taken last, so that the time spent in this constructor does not count towards the first
    // frame's step.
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
    // Textures belong to the device, so they are released while it still exists.
    ReleaseTextures();
    ReleaseDevices();
}

