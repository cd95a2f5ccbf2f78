// What every drawing and simulating part of the program shares: one instance with static storage.
#pragma once
#include "shell/camera/camera.h"

struct GlobalState {
    float mouseSensitivity = 0;
    int shadowQuality = 1;            // 1: 256, 2: 512, 3: 2048 texels
    bool effectRendering = false;     // shadow maps and the effect are used
    bool effectsUnsupported = false;  // the device cannot draw the shadow-map effect
    Camera camera;
};

extern GlobalState globalState;
