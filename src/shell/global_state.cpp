/*
 * Sets up the light, shadow projection and font, and tears the state down in two steps:
 * ReleaseDeviceResources runs while the device exists, the destructor later deletes the font and
 * models.
 */
#include "shell/global_state.h"

#include "shell/font/texture_font.h"
#include "shell/model/model.h"

GlobalState globalState;

GlobalState::GlobalState()
    : lightDirection(math::Normalize(math::Vec3{-0.6f, -1.0f, -0.5f})),
      shadowProjection(math::OrthoLH(160, 160, 50, 500)) {
    font = new TextureFont("Arial", 32, TextureFont::kBold);
    light.diffuse = {1, 1, 1, 0};
    light.specular = {1, 1, 1, 0};
    light.ambient = {0.5f, 0.5f, 0.5f, 0};
    // Copied once; changing lightDirection later does not change the light.
    light.direction = lightDirection;
}

GlobalState::~GlobalState() {
    delete font;
    for (Model*& model : models) {
        delete model;
        model = nullptr;
    }
}

void GlobalState::ReleaseDeviceResources() {
    font->InvalidateDeviceObjects();
    font->DestroyDeviceObjects();
    effect.reset();
    shadowDepth.reset();
    shadowMap.reset();
    device = nullptr;
}
