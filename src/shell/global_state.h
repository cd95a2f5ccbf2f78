// What every drawing and simulating part of the program shares: the device and screen size, the
// shadow-map resources and the matrices of the two render passes, the light, the camera, the
// font, model and texture tables, and the fixed game constants. One instance with static storage;
// each program has its own.
#pragma once
#include <array>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/types.h"
#include "platform/math/angles.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "shell/camera/camera.h"

class Model;
class Sprite2D;
class TextureFont;

struct GlobalState {
    static constexpr int kModelCount = 188;    // eight colours a set
    static constexpr int kTextureCount = 100;  // 8 and 9 are the particle textures

    GlobalState();
    ~GlobalState();
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;

    // Releases the shadow map, its depth surface, the effect and the font's device objects and
    // forgets the device. Called while the device still exists, before it goes; the static
    // destructor does not touch the device.
    void ReleaseDeviceResources();

    float textScale = 0.05f;  // menu and HUD text
    float mouseSensitivity = 0;
    int maxShipsPerTeam = 100;
    // Score points of network games.
    int shipKillReward = 1;
    int tankKillReward = 200;
    int tankDeathPenalty = 10;
    int turretKillReward = 1;
    int factoryCaptureReward = 400;
    int baseCaptureReward = 1000;

    // Filled by the data loading. The models are owned here; the texture table's sprites belong
    // to the game object.
    std::array<Model*, kModelCount> models{};
    std::array<Sprite2D*, kTextureCount> textures{};
    TextureFont* font = nullptr;

    math::Vec3 lightDirection;  // the way the light travels, normalised
    std::unique_ptr<gfx::Texture> shadowMap;
    std::unique_ptr<gfx::Surface> shadowDepth;
    std::unique_ptr<gfx::Effect> effect;
    math::Mat4 shadowProjection;
    math::Mat4 litProjection;
    math::Mat4 cameraView;
    math::Mat4 lightView;
    math::Mat4 effectView;  // the view of the pass being drawn
    int shadowQuality = 1;  // 1: 256, 2: 512, 3: 2048 texels
    gfx::Light light;
    bool effectRendering = false;     // shadow maps and the effect are used
    bool effectsUnsupported = false;  // the device cannot draw the shadow-map effect
    float pi = math::kPi;             // a little below the float nearest to pi
    Camera camera;
    int screenHeight = 0;
    int screenWidth = 0;
    gfx::Device* device = nullptr;
    // Network event 9 records packed for sending and applied.
    int mineralRemovalsSent = 0;
    int mineralRemovalsReceived = 0;
};

extern GlobalState globalState;
