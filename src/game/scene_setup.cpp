// The game object's device side: start-up and teardown, the light, the shadow-map resources, and
// its answers to the device's loss and reset.
#include "platform/gfx/effect.h"
#include "platform/os/tick.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/particles/particle_system.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"
#include "game/game.h"
#include "world/objects/tank.h"

namespace {

// Pixel shaders 2.0 draw the shadow-map effect.
constexpr uint32_t kEffectShaderVersion = 0x200;

// The three go together: CreateShadowMap takes an existing shadowMap as the sign that the whole
// set is there, so releasing only some of them would leave it incomplete.
void ReleaseShadowResources() {
    globalState.shadowMap.reset();
    globalState.shadowDepth.reset();
    globalState.effect.reset();
}

}  // namespace

// A null device skips the capability check and the device states, but window, screen size, sound,
// input and music are still set up.
void Game::InitDevice(gfx::Window* window, gfx::Driver* driver, gfx::Device* device, int width, int height) {
    this->driver = driver;
    globalState.device = device;
    if (device && device->Caps().pixelShaderVersion < kEffectShaderVersion) {
        globalState.effectsUnsupported = true;
        globalState.effectRendering = false;
    }
    this->window = window;
    globalState.screenWidth = width;
    globalState.screenHeight = height;
    if (device) SetSceneDeviceStates(*device);
    for (ControlBindings& table : keyboardBindings) table.isKeyboard = true;
    InitSound();
    InitInput();
    InitMusic();
}

void Game::CreateShadowMap() {
    const int quality = globalState.shadowQuality;
    // Quality 3 gives 2048, 1 gives 256 and every other value 512. The size also picks the effect
    // file, so quality 3 loads "SM2048.fxo".
    const uint32_t size = quality == 3 ? 2048 : quality == 1 ? 256 : 512;
    // An existing map is kept even if the quality has changed since; a new size takes effect only
    // after the resources have been released.
    if (globalState.shadowMap) return;
    gfx::Device* device = globalState.device;
    if (device) {
        globalState.effect = gfx::CreateEffectFromFile(*device, "SM" + std::to_string(size) + ".fxo");
        globalState.shadowMap =
            device->CreateTexture(size, size, 1, gfx::kUsageRenderTarget, gfx::Format::R32F, gfx::Pool::Default);
        globalState.shadowDepth = device->CreateDepthStencilSurface(size, size, device->Params().autoDepthStencilFormat);
    }
    // All or nothing: if one of the three is missing, or there is no device, the others are
    // dropped too and effects are switched off, so RestoreDeviceObjects does not try again after
    // each reset.
    if (!globalState.effect || !globalState.shadowMap || !globalState.shadowDepth) {
        ReleaseShadowResources();
        globalState.effectRendering = false;
        globalState.effectsUnsupported = true;
    }
}

void Game::SetupLight() {
    gfx::Device* device = globalState.device;
    if (!map || !device) return;
    SetupSceneLight(*device);
}

void Game::InvalidateDeviceObjects() {
    // Also when effect rendering was switched off since they were made: a reset needs every
    // default-pool resource released.
    ReleaseShadowResources();
    for (ParticleSystem* system : particles) system->InvalidateDeviceObjects();
    for (Sprite2D* sprite : globalState.textures)
        if (sprite) sprite->ReleaseSprite();
    if (mouse) mouse->Acquire();
    if (globalState.font) globalState.font->InvalidateDeviceObjects();
}

void Game::RestoreDeviceObjects() {
    if (globalState.device) SetSceneDeviceStates(*globalState.device);
    SetupLight();
    // Round clocks and respawns do not run on while the device was lost.
    const uint32_t now = os::TickCount();
    // If the last frame was at 10000 and it is now 14000, the round start moves on by 4000 and the
    // round's elapsed time is unchanged. Unsigned subtraction stays right when the tick count
    // wraps.
    const uint32_t lost = now - lastFrameTick;
    roundStartTick += lost;
    for (Tank* tank : tanks)
        if (tank->respawnTick != 0) tank->respawnTick += lost;
    lastFrameTick = now;
    for (ParticleSystem* system : particles) system->RestoreDeviceObjects();
    if (globalState.font) globalState.font->RestoreDeviceObjects();
    if (globalState.effectRendering) CreateShadowMap();
}

void Game::ReleaseDevices() {
    ReleaseShadowResources();
    ReleaseSound();
    ReleaseInput();
}
