#include "shell/scene_setup.h"

#include <algorithm>
#include <cmath>

#include "platform/math/angles.h"
#include "platform/math/matrix.h"
#include "shell/global_state.h"

namespace {

constexpr math::Vec3 kUp{0, 1, 0};

// The light stands 1.2 camera heights back along its direction from the ground below the camera.
math::Vec3 LightPosition() {
    const Camera& camera = globalState.camera;
    const math::Vec3& d = globalState.lightDirection;
    const float b = 1.2f * camera.position.y;
    return {camera.position.x - b * d.x, -b * d.y, camera.position.z - b * d.z};
}

math::Vec3 GroundBelowCamera() { return {globalState.camera.position.x, 0, globalState.camera.position.z}; }

// The lit pass's field of view and aspect.
constexpr float kAspect = 4.0f / 3.0f;
float HalfFieldOfView() { return globalState.pi / 8; }

// Where the four edge rays of the lit pass's view meet the plane at height y, in `out`; false
// when one of them does not come down to it (a camera below the plane or looking up).
bool ViewCornersAt(float y, math::Vec3 out[4]) {
    const Camera& camera = globalState.camera;
    math::Mat4 inverse;
    if (!math::Inverse(math::LookAtLH(camera.position, camera.lookAt, kUp), inverse)) return false;
    const float ty = std::tan(HalfFieldOfView()), tx = ty * kAspect;
    int i = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const math::Vec3 d = math::TransformNormal({sx * tx, sy * ty, 1}, inverse);
            const float t = (y - camera.position.y) / d.y;
            if (!(d.y < 0) || !(t > 0) || !std::isfinite(t)) return false;
            out[i++] = camera.position + d * t;
        }
    return true;
}

// Gives the effect the light's place and the way it looks, both in the space of `view`.
void SetLightParameters(gfx::Effect& effect, const math::Vec3& lightPosition, const math::Mat4& view) {
    effect.SetVector("lightPos", math::Transform(lightPosition, view));
    math::Mat4 inverse;
    math::Inverse(globalState.lightView, inverse);
    const math::Vec4 forward{inverse(2, 0), inverse(2, 1), inverse(2, 2), 0};
    effect.SetVector("lightDir", math::Normalize(math::Transform(forward, view)));
}

}  // namespace

void SetSceneDeviceStates(gfx::Device& device) {
    using gfx::RenderState, gfx::TextureStageState;
    device.SetRenderState(RenderState::ZEnable, true);
    device.SetRenderState(RenderState::Ambient, 0x00202020u);
    device.SetRenderState(RenderState::CullMode, gfx::Cull::CCW);
    device.SetRenderState(RenderState::Lighting, true);
    device.SetRenderState(RenderState::ZFunc, gfx::CompareFunc::LessEqual);
    device.SetRenderState(RenderState::Clipping, true);
    device.SetRenderState(RenderState::ClipPlaneEnable, 0u);
    device.SetTextureStageState(0, TextureStageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetTextureStageState(0, TextureStageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetTextureStageState(0, TextureStageState::ColorOp, gfx::TextureOp::Modulate);
    device.SetTextureStageState(0, TextureStageState::AlphaArg1, gfx::TextureArg::Texture);
    device.SetTextureStageState(0, TextureStageState::AlphaArg2, gfx::TextureArg::Diffuse);
    device.SetTextureStageState(0, TextureStageState::AlphaOp, gfx::TextureOp::Modulate);
    device.SetTextureStageState(1, TextureStageState::ColorOp, gfx::TextureOp::Disable);
    device.SetTextureStageState(1, TextureStageState::AlphaOp, gfx::TextureOp::Disable);
    device.SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::Filter::Point);
    device.SetVertexFormat(gfx::kFormatPosNormalTex);
}

void SetupSceneLight(gfx::Device& device) {
    for (uint32_t i = 0; i < gfx::kMaxLights; ++i) device.LightEnable(i, false);
    device.SetLight(0, globalState.light);
    device.LightEnable(0, true);
}

void SetScreenSizeAndProjection(int width, int height) {
    globalState.screenWidth = width;
    globalState.screenHeight = height;
    if (globalState.device)
        globalState.device->SetTransform(gfx::TransformType::Projection,
                                         math::PerspectiveFovLH(math::kPi / 4, 4.0f / 3.0f, 1, 2000));
}

void SetupLitPass() {
    gfx::Device* device = globalState.device;
    if (!device) return;
    const Camera& camera = globalState.camera;
    device->SetTransform(gfx::TransformType::World, math::Mat4::Identity());
    globalState.cameraView = math::LookAtLH(camera.position, camera.lookAt, kUp);
    const float nearPlane = std::max(1.0f, camera.position.y - 100);
    // The far plane stays 100 units below the ground, so that a camera above 400 (the editor's
    // view of a large scrolling map) still sees it.
    const float farPlane = std::max(500.0f, camera.position.y + 100);
    globalState.litProjection = math::PerspectiveFovLH(2 * HalfFieldOfView(), kAspect, nearPlane, farPlane);
    gfx::Effect* effect = globalState.effect.get();
    if (!globalState.effectRendering || !effect) {
        device->SetTransform(gfx::TransformType::View, globalState.cameraView);
        device->SetTransform(gfx::TransformType::Projection, globalState.litProjection);
        return;
    }
    globalState.effectView = globalState.cameraView;
    const math::Vec3 light = LightPosition();
    globalState.lightView = math::LookAtLH(light, GroundBelowCamera(), kUp);
    SetLightParameters(*effect, light, globalState.cameraView);
    effect->SetMatrix("camProj", globalState.litProjection);
}

void SetupShadowPass() {
    gfx::Device* device = globalState.device;
    if (!device) return;
    const float height = globalState.camera.position.y;
    device->SetTransform(gfx::TransformType::World, math::Mat4::Identity());
    const math::Vec3 light = LightPosition();
    globalState.shadowProjection = math::OrthoLH(1.5f * height, 1.5f * height, 10, 2 * height);
    globalState.lightView = math::LookAtLH(light, GroundBelowCamera(), kUp);
    gfx::Effect* effect = globalState.effect.get();
    if (!globalState.effectRendering || !effect) {
        device->SetTransform(gfx::TransformType::View, globalState.lightView);
        device->SetTransform(gfx::TransformType::Projection, globalState.shadowProjection);
        return;
    }
    effect->SetMatrix("camProj", globalState.shadowProjection);
    globalState.effectView = globalState.lightView;
    SetLightParameters(*effect, light, globalState.lightView);
}

void FitShadowPassToView(float minX, float minZ, float maxX, float maxZ, float bottom, float top) {
    gfx::Device* device = globalState.device;
    gfx::Effect* effect = globalState.effect.get();
    if (!device || !effect || !globalState.effectRendering) return;
    const gfx::Viewport whole = device->GetViewport();
    const float w = float(whole.width), h = float(whole.height);
    if (whole.width == 0 || whole.height == 0) return;
    const math::Mat4 toLight = globalState.lightView * globalState.shadowProjection;
    // What the scene can show lies between the two heights and inside the camera's view: the
    // solid whose corners are the view's edges at either height. A camera that does not look
    // down on both takes the ground rectangle at either height instead.
    math::Vec3 corners[8];
    if (!ViewCornersAt(bottom, corners) || !ViewCornersAt(top, corners + 4)) {
        int i = 0;
        for (float x : {minX, maxX})
            for (float y : {bottom, top})
                for (float z : {minZ, maxZ}) corners[i++] = {x, y, z};
    }
    float u0 = w, v0 = h, u1 = 0, v1 = 0;
    for (const math::Vec3& corner : corners) {
        const math::Vec3 c = math::TransformCoord(corner, toLight);
        const float u = (c.x + 1) * 0.5f * w, v = (1 - c.y) * 0.5f * h;
        if (!std::isfinite(u) || !std::isfinite(v)) return;
        u0 = std::min(u0, u), u1 = std::max(u1, u);
        v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
    // The scene reads the texel under a point and its eight neighbours.
    constexpr float kMargin = 3;
    const float x0 = std::clamp(std::floor(u0) - kMargin, 0.0f, w), x1 = std::clamp(std::ceil(u1) + kMargin, 0.0f, w);
    const float y0 = std::clamp(std::floor(v0) - kMargin, 0.0f, h), y1 = std::clamp(std::ceil(v1) + kMargin, 0.0f, h);
    if (x1 <= x0 || y1 <= y0 || (x0 == 0 && y0 == 0 && x1 == w && y1 == h)) return;
    const gfx::Viewport part{whole.x + uint32_t(x0), whole.y + uint32_t(y0), uint32_t(x1 - x0), uint32_t(y1 - y0),
                             whole.minZ, whole.maxZ};
    // Clip coordinates of the whole map, scaled and moved so the part's viewport puts each texel
    // where the whole viewport would; depth is untouched.
    const float pw = float(part.width), ph = float(part.height);
    math::Mat4 fit = math::Mat4::Identity();
    fit(0, 0) = w / pw;
    fit(1, 1) = h / ph;
    fit(3, 0) = (w - 2 * x0) / pw - 1;
    fit(3, 1) = 1 - h / ph + 2 * y0 / ph;
    device->SetViewport(part);
    effect->SetMatrix("camProj", globalState.shadowProjection * fit);
}

bool ShadowPassReaches(const math::Vec3& boxMin, const math::Vec3& boxMax) {
    gfx::Device* device = globalState.device;
    if (!device || !globalState.effect || !globalState.effectRendering) return true;
    const gfx::Surface* target = device->GetRenderTarget();
    const gfx::Viewport& part = device->GetViewport();
    if (!target) return true;
    const float w = float(target->Desc().width), h = float(target->Desc().height);
    if (part.x == 0 && part.y == 0 && float(part.width) == w && float(part.height) == h) return true;
    const math::Mat4 toLight = globalState.lightView * globalState.shadowProjection;
    float u0 = w, v0 = h, u1 = 0, v1 = 0;
    for (float x : {boxMin.x, boxMax.x})
        for (float y : {boxMin.y, boxMax.y})
            for (float z : {boxMin.z, boxMax.z}) {
                const math::Vec3 c = math::TransformCoord({x, y, z}, toLight);
                const float u = (c.x + 1) * 0.5f * w, v = (1 - c.y) * 0.5f * h;
                if (!std::isfinite(u) || !std::isfinite(v)) return true;
                u0 = std::min(u0, u), u1 = std::max(u1, u);
                v0 = std::min(v0, v), v1 = std::max(v1, v);
            }
    // A texel is drawn where its centre lies inside a triangle: a box that only touches the
    // viewport's edge may still reach it.
    return u1 >= float(part.x) && u0 <= float(part.x + part.width) && v1 >= float(part.y) &&
           v0 <= float(part.y + part.height);
}

void ClearTarget(gfx::Color colour) {
    gfx::Device* device = globalState.device;
    if (!device) return;
    // The device clears the viewport's part; a whole target is what is asked for, and on the
    // software renderer the cheaper clear too, even where the shadow pass draws into part of it.
    const gfx::Viewport viewport = device->GetViewport();
    const gfx::Surface* target = device->GetRenderTarget();
    const bool part = target && (viewport.x != 0 || viewport.y != 0 || viewport.width != target->Desc().width ||
                                 viewport.height != target->Desc().height);
    if (part) device->SetViewport({0, 0, target->Desc().width, target->Desc().height, viewport.minZ, viewport.maxZ});
    device->Clear(gfx::kClearTarget | gfx::kClearZBuffer, colour, 1.0f, 0);
    if (part) device->SetViewport(viewport);
}
