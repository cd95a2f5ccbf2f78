// Scene services every pass uses.
#pragma once
#include "platform/gfx/device.h"
#include "platform/gfx/types.h"
#include "platform/math/vector.h"

// The render states, texture stages, sampler and vertex format every pass of both programs starts
// from; a device reset puts Direct3D's defaults back, so they are set again after each.
void SetSceneDeviceStates(gfx::Device& device);
// Light 0 is the scene's light (globalState.light) and the other lights are off.
void SetupSceneLight(gfx::Device& device);

// Keeps the screen size in globalState and gives its device the game's projection: a vertical
// field of view of pi/4 at the aspect 4/3 whatever the screen's shape, near 1, far 2000.
void SetScreenSizeAndProjection(int width, int height);

// Before the scene pass: the camera's view and the lit projection (near plane 100 below the
// camera, at least 1; far 500), on the device, or with effect rendering as the effect's "camProj"
// with the light's place and direction in view space ("lightPos", "lightDir").
void SetupLitPass();
// Before the shadow pass: the view from the light onto the ground below the camera and an
// orthographic projection over 1.5 times the camera's height, on the device or the effect.
void SetupShadowPass();
// After SetupShadowPass with the shadow map bound and effect rendering on: narrows the pass to
// the texels the scene pass can read, those under the ground rectangle (minX, minZ)-(maxX, maxZ)
// between the heights bottom and top as the light sees them, with a margin for the scene's
// filter. The viewport covers just them and the effect's "camProj" maps the light's view onto it
// so that every texel keeps its place (globalState.shadowProjection stays the whole map's).
// Nothing changes when the texels cover the whole map.
void FitShadowPassToView(float minX, float minZ, float maxX, float maxZ, float bottom, float top);
// During the shadow pass: whether a box of the world can put a texel into the pass's viewport
// (as the light sees it). Always true without effect rendering or while the viewport is the
// whole map.
bool ShadowPassReaches(const math::Vec3& boxMin, const math::Vec3& boxMax);
// Clears the whole render target to the colour and the depth buffer to 1, whatever part of it
// the viewport covers; the viewport stays as it was.
void ClearTarget(gfx::Color colour);
