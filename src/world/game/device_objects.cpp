// The game object's answers to the device's loss and reset.
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "world/game/game.h"
#include "world/objects/tank.h"

void Game::InvalidateDeviceObjects() {
    // Also when effect rendering was switched off since they were made: a reset needs every
    // default-pool resource released.
    globalState.shadowMap.reset();
    globalState.shadowDepth.reset();
    globalState.effect.reset();
}

void Game::RestoreDeviceObjects() {
    SetupLight();
    const uint32_t now = os::TickCount();
    const uint32_t lost = now - lastFrameTick;
    roundStartTick += lost;
    for (Tank* tank : tanks)
        if (tank->respawnTick != 0) tank->respawnTick += lost;
    lastFrameTick = now;
    if (globalState.effectRendering) CreateShadowMap();
}
