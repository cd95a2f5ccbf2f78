// What every drawing and simulating part of the program shares: one instance with static storage.
#pragma once
#include "shell/camera/camera.h"

struct GlobalState {
    bool effectRendering = false;  // shadow maps and the effect are used
    Camera camera;
};

extern GlobalState globalState;
