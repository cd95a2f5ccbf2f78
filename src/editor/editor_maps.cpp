// A new, empty map whose bounds fit the view.
#include "editor/editor_controller.h"
#include "platform/gfx/device.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "world/ai/tank_controller.h"

void EditorController::NewMap() {
    map = std::make_unique<GameMap>(nullptr, nullptr);
    for (TankController* controller : tankStartControllers) delete controller;
    tankStartControllers.clear();
    if (device) SetupSceneLight(*device);
    LoadObjectsFromMap();
    Camera& camera = globalState.camera;
    camera.SetPosition(0, map->gameViewHeight, 0);
    SetupLitPass();
    float x = 0, z = 0;
    PickGround(0, 0, x, z);
    map->SetBounds(x, -0.9f * z, -x, 0.9f * z);
}
