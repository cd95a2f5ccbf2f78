// The game program's application: it decides which devices the game accepts, lists the display
// sizes the options menu offers, owns the game object and hands it the framework's device and
// frame operations, and on the first frame switches to fullscreen and plays the intro sound.
#pragma once
#include <cstdint>
#include <vector>

#include "frontend/game_view.h"
#include "shell/framework/d3d_application.h"

class Game;

class GameApp : public D3DApplication, public DisplaySizeList {
public:
    GameApp();
    ~GameApp() override;

    int32_t CheckDeviceCaps(const gfx::DeviceCaps& caps, uint32_t behaviourFlags, gfx::Format adapterFormat,
                            gfx::Format backBufferFormat) override;
    int32_t InitializeScene() override;
    int32_t CreateDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t UpdateFrame() override;
    int32_t Render() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DestroyDeviceObjects() override;
    int32_t Cleanup() override;

    static uint32_t PackDisplaySize(uint32_t width, uint32_t height) { return width | height << 16; }

    Game* game = nullptr;  // owned; exists while the device objects do
};
