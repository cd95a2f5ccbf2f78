// The game's side of the device: what it sets up on the new device and what it releases at the end.
#include "platform/gfx/device.h"
#include "shell/global_state.h"
#include "world/game/game.h"

// Takes over the window, the driver and the device, then starts sound, input and music. A null
// device skips the render states, but everything else is still stored and started.
void Game::InitDevice(gfx::Window* window, gfx::Driver* driver, gfx::Device* device, int width, int height) {
    this->driver = driver;
    globalState.device = device;
    // Below 0x200 effect rendering goes off, and with it the shadow map that RestoreDeviceObjects
    // would otherwise create.
    if (device && device->Caps().pixelShaderVersion < 0x200) {
        globalState.effectsUnsupported = true;
        globalState.effectRendering = false;
    }
    this->window = window;
    globalState.screenWidth = width;
    globalState.screenHeight = height;

    if (device) {
        using gfx::RenderState;
        device->SetRenderState(RenderState::ZEnable, 1u);
        device->SetRenderState(RenderState::Ambient, 0x00202020u);
        device->SetRenderState(RenderState::CullMode, gfx::Cull::CCW);
        device->SetRenderState(RenderState::Lighting, 1u);
        // Equal depth passes, so a surface drawn later at the same depth covers the earlier one.
        device->SetRenderState(RenderState::ZFunc, gfx::CompareFunc::LessEqual);
        device->SetRenderState(RenderState::Clipping, 1u);
        device->SetRenderState(RenderState::ClipPlaneEnable, 0u);

        using gfx::TextureStageState;
        // Stage 0 multiplies texture and lit vertex colour, in colour and in alpha: 0.5 times 0.5
        // shows as 0.25.
        device->SetTextureStageState(0, TextureStageState::ColorArg1, gfx::TextureArg::Texture);
        device->SetTextureStageState(0, TextureStageState::ColorArg2, gfx::TextureArg::Diffuse);
        device->SetTextureStageState(0, TextureStageState::ColorOp, gfx::TextureOp::Modulate);
        device->SetTextureStageState(0, TextureStageState::AlphaArg1, gfx::TextureArg::Texture);
        device->SetTextureStageState(0, TextureStageState::AlphaArg2, gfx::TextureArg::Diffuse);
        device->SetTextureStageState(0, TextureStageState::AlphaOp, gfx::TextureOp::Modulate);
        // Disabling stage 1 ends the blending there, so the product from stage 0 is the final
        // pixel.
        device->SetTextureStageState(1, TextureStageState::ColorOp, gfx::TextureOp::Disable);
        device->SetTextureStageState(1, TextureStageState::AlphaOp, gfx::TextureOp::Disable);
        device->SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::Filter::Point);
        device->SetVertexFormat(gfx::kFormatPosNormalTex);
    }

    for (ControlBindings& layout : keyboardBindings) layout.isKeyboard = true;
    InitSound();
    InitInput();
    InitMusic();
}

// Drops the same three graphics resources as InvalidateDeviceObjects, then sound and input.
void Game::ReleaseDevices() {
    globalState.effect.reset();
    globalState.shadowMap.reset();
    globalState.shadowDepth.reset();
    ReleaseSound();
    ReleaseInput();
}
