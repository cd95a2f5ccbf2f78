#include "game/game_app.h"

#include <algorithm>

#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "game/game.h"

namespace {
constexpr int kIntroSound = 26;
constexpr const char* kIntroSoundFile = "Sounds//intro.wav";
}  // namespace

GameApp::GameApp() {
    title_ = "Tarvok Virudi";
    enumeration_.usesDepthBuffer = true;
}

GameApp::~GameApp() {
    // A window still open (the loop never ran to its end) is closed while this object can still
    // answer the device operations.
    if (Window()) Close();
}

int32_t GameApp::CheckDeviceCaps(const gfx::DeviceCaps& caps, uint32_t behaviourFlags, gfx::Format, gfx::Format) {
    return CheckProgramDeviceCaps(caps, behaviourFlags);
}

int32_t GameApp::InitializeScene() {
    const DeviceChoice& fullscreen = Settings().fullscreenChoice;
    if (!fullscreen.adapter) return app::kOk;
    const gfx::DisplayMode& chosen = fullscreen.displayMode;
    for (const gfx::DisplayMode& mode : fullscreen.adapter->modes) {
        if (mode.format != chosen.format) continue;
        const uint32_t size = PackDisplaySize(mode.width, mode.height);
        auto it = std::find(displaySizes.begin(), displaySizes.end(), size);
        const int position = int(it - displaySizes.begin());
        if (it == displaySizes.end()) displaySizes.push_back(size);
        // Modes that differ only in refresh rate share one entry: the index is that entry's.
        if (mode.width == chosen.width && mode.height == chosen.height) displaySizeIndex = position;
    }
    return app::kOk;
}

int32_t GameApp::CreateDeviceObjects() {
    game = new Game(Window(), Driver(), Device(), int(CreationWidth()), int(CreationHeight()), FrameStats(), this);
    game->CreateIntroLogo();
    return app::kOk;
}

int32_t GameApp::RestoreDeviceObjects() {
    if (!game) return app::kOk;
    SetScreenSizeAndProjection(int(BackBufferDesc().width), int(BackBufferDesc().height));
    game->RestoreDeviceObjects();
    return app::kOk;
}

int32_t GameApp::InvalidateDeviceObjects() {
    if (game) game->InvalidateDeviceObjects();
    return app::kOk;
}

int32_t GameApp::DestroyDeviceObjects() {
    delete game;
    game = nullptr;
    // What the game object left in the shared state goes while the device still exists.
    globalState.ReleaseDeviceResources();
    return app::kOk;
}

int32_t GameApp::Render() {
    if (game) game->Render();
    return app::kOk;
}

int32_t GameApp::Cleanup() {
    std::vector<uint32_t>().swap(displaySizes);
    return app::kOk;
}

int32_t GameApp::UpdateFrame() {
    // The program starts windowed and goes fullscreen on its first frame.
    if (Settings().windowed) {
        Pause(true);
        const int32_t code = ToggleFullscreen();
        if (app::Failed(code)) {
            // The switch has shown its fatal message: the program is closing.
            Pause(false);
            return code;
        }
        os::Sleep(1000);
        if (game && game->musicOn) {
            const int32_t loaded = game->LoadSound(kIntroSound, kIntroSoundFile);
            if (app::Failed(loaded)) {
                Pause(false);
                return loaded;
            }
            game->PlaySound(kIntroSound);
        }
        Pause(false);
    }
    if (game) game->Frame();
    return app::kOk;
}

DisplaySizeList* Game::DisplaySizes() const { return app; }

bool Game::ChosenDisplaySize(uint32_t& packed) const {
    if (!app || app->displaySizeIndex < 0 || size_t(app->displaySizeIndex) >= app->displaySizes.size()) return false;
    packed = app->displaySizes[size_t(app->displaySizeIndex)];
    return true;
}
