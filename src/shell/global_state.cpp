#include "shell/global_state.h"

GlobalState globalState;

GlobalState::GlobalState()
    : lightDirection(math::Normalize(math::Vec3{-0.6f, -1.0f, -0.5f})),
      shadowProjection(math::OrthoLH(160, 160, 50, 500)) {
    light.diffuse = {1, 1, 1, 0};
    light.specular = {1, 1, 1, 0};
    light.ambient = {0.5f, 0.5f, 0.5f, 0};
    light.direction = lightDirection;
}

GlobalState::~GlobalState() = default;

void GlobalState::ReleaseDeviceResources() {
    effect.reset();
    shadowDepth.reset();
    shadowMap.reset();
    device = nullptr;
}
