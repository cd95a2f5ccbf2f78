#include "shell/scene_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/gfx/headless.h"
#include "platform/math/matrix.h"
#include "shell/global_state.h"

namespace {

using gfx::TransformType;

constexpr float kPi = 3.14159265f;

void ExpectNear(const math::Vec4& a, const math::Vec4& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// Where the projection puts a point of view space, as depth 0..1 and x, y -1..1.
math::Vec3 Project(const math::Mat4& projection, float x, float y, float z) {
    return math::TransformCoord({x, y, z}, projection);
}

class SceneSetupTest : public ::testing::Test {
protected:
    SceneSetupTest() {
        globalState.device = device.get();
        globalState.camera.position = {30, 150, -40};
        globalState.camera.lookAt = {30, 149, -39.9999f};
        gfx::EffectDesc desc;
        desc.params = {{"camProj", gfx::EffectParamType::Matrix},
                       {"lightPos", gfx::EffectParamType::Vector},
                       {"lightDir", gfx::EffectParamType::Vector}};
        desc.techniques = {{"RenderScene", {{"v", "f"}}}};
        effect = device->CreateEffect(desc);
    }
    ~SceneSetupTest() override {
        globalState.effect.reset();
        globalState.effectRendering = false;
        globalState.device = nullptr;
    }

    void UseEffect() {
        globalState.effect = std::move(effect);
        globalState.effectRendering = true;
    }
    math::Vec4 Vector(const char* name) {
        const auto& params = globalState.effect->Desc().params;
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == name) {
                const auto& f = globalState.effect->Values()[i].f;
                return {f[0], f[1], f[2], f[3]};
            }
        ADD_FAILURE() << name;
        return {};
    }
    math::Mat4 Matrix(const char* name) {
        math::Mat4 m;
        const auto& params = globalState.effect->Desc().params;
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == name) std::memcpy(m.m, globalState.effect->Values()[i].f.data(), sizeof m.m);
        return m;
    }

    // The effect in use, a 2048-texel shadow map as the render target and the camera's view of the
    // ground 150 below it; the map is returned to be kept while it is bound.
    std::unique_ptr<gfx::Texture> UseShadowMapUnderTheCamera() {
        UseEffect();
        auto map = device->CreateTexture(kShadowMap, kShadowMap, 1, gfx::kUsageRenderTarget, gfx::Format::R32F,
                                         gfx::Pool::Default);
        EXPECT_TRUE(map);
        if (map) device->SetRenderTarget(map->SurfaceLevel(0));
        Camera& camera = globalState.camera;
        camera.viewMinX = 30 - Camera::kHalfViewWidth * 150, camera.viewMaxX = 30 + Camera::kHalfViewWidth * 150;
        camera.viewMinZ = -40 - Camera::kHalfViewDepth * 150, camera.viewMaxZ = -40 + Camera::kHalfViewDepth * 150;
        return map;
    }
    static constexpr uint32_t kShadowMap = 2048;

    // The light 1.2 camera heights back along its direction from the ground below the camera.
    math::Vec3 ExpectedLight() const {
        const math::Vec3 d = globalState.lightDirection;
        return {30 - 180 * d.x, -180 * d.y, -40 - 180 * d.z};
    }

    std::unique_ptr<gfx::HeadlessDevice> device = gfx::CreateHeadlessDevice();
    std::unique_ptr<gfx::Effect> effect;
};

TEST_F(SceneSetupTest, ScreenProjectionIsFourThirdsWhateverTheScreen) {
    SetScreenSizeAndProjection(1280, 720);
    EXPECT_EQ(globalState.screenWidth, 1280);
    EXPECT_EQ(globalState.screenHeight, 720);
    const math::Mat4& p = device->GetTransform(TransformType::Projection);
    const float t = std::tan(kPi / 8);
    EXPECT_NEAR(Project(p, 0, 10 * t, 10).y, 1, 1e-4);
    EXPECT_NEAR(Project(p, 10 * t * 4 / 3, 0, 10).x, 1, 1e-4);
    EXPECT_NEAR(Project(p, 0, 0, 1).z, 0, 1e-4);
    EXPECT_NEAR(Project(p, 0, 0, 2000).z, 1, 1e-4);
}

TEST_F(SceneSetupTest, LitPassNearAndFarPlanesFollowTheCameraHeight) {
    struct Case {
        float height, nearPlane, farPlane;
    } cases[] = {{50, 1, 500}, {100, 1, 500}, {101, 1, 500}, {150, 50, 500}, {400, 300, 500},
                 {450, 350, 550}, {800, 700, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        globalState.camera.position.y = c.height;
        globalState.camera.lookAt.y = c.height - 1;
        device->SetTransform(TransformType::World, math::Translation(1, 2, 3));
        SetupLitPass();
        EXPECT_EQ(device->GetTransform(TransformType::World).m[3][0], 0);
        const math::Mat4& p = device->GetTransform(TransformType::Projection);
        EXPECT_EQ(p.m[0][0], globalState.litProjection.m[0][0]);
        EXPECT_NEAR(Project(p, 0, 0, c.nearPlane).z, 0, 1e-4);
        EXPECT_NEAR(Project(p, 0, 0, c.farPlane).z, 1, 1e-4);
        // The view puts the camera at the origin looking down +z.
        const math::Mat4& v = device->GetTransform(TransformType::View);
        EXPECT_NEAR(math::TransformCoord(globalState.camera.position, v).z, 0, 1e-3);
        EXPECT_GT(math::TransformCoord({30, 0, -40}, v).z, 0);
        EXPECT_EQ(v.m[3][1], globalState.cameraView.m[3][1]);
    }
}

TEST_F(SceneSetupTest, LitPassWithEffectsFillsTheEffectAndLeavesTheDevice) {
    UseEffect();
    const math::Mat4 before = math::Translation(7, 7, 7);
    device->SetTransform(TransformType::View, before);
    device->SetTransform(TransformType::Projection, before);
    SetupLitPass();
    EXPECT_EQ(device->GetTransform(TransformType::View).m[3][0], 7);
    EXPECT_EQ(device->GetTransform(TransformType::Projection).m[3][0], 7);
    EXPECT_EQ(Matrix("camProj").m[2][2], globalState.litProjection.m[2][2]);
    EXPECT_EQ(globalState.effectView.m[3][2], globalState.cameraView.m[3][2]);

    const math::Vec3 light = ExpectedLight();
    ExpectNear(Vector("lightPos"), math::Transform(light, globalState.cameraView), 1e-2f);
    // The light looks at the ground below the camera.
    const math::Vec3 forward = math::Normalize(math::Vec3{30, 0, -40} - light);
    const math::Vec3 inView = math::Normalize(math::TransformNormal(forward, globalState.cameraView));
    ExpectNear(Vector("lightDir"), {inView.x, inView.y, inView.z, 0});
}

TEST_F(SceneSetupTest, ShadowPassLooksFromTheLightOverOneAndAHalfHeights) {
    SetupShadowPass();
    const math::Mat4 v = device->GetTransform(TransformType::View);
    const math::Mat4 p = device->GetTransform(TransformType::Projection);
    // The light at the origin of its view, the ground below the camera straight ahead.
    const math::Vec3 light = math::TransformCoord(ExpectedLight(), v);
    EXPECT_NEAR(math::Length(light), 0, 1e-2);
    const math::Vec3 ground = math::TransformCoord({30, 0, -40}, v);
    EXPECT_NEAR(ground.x, 0, 1e-3);
    EXPECT_NEAR(ground.y, 0, 1e-3);
    EXPECT_NEAR(Project(p, 112.5f, -112.5f, 10).x, 1, 1e-4);   // 1.5 x 150 across
    EXPECT_NEAR(Project(p, 112.5f, -112.5f, 10).y, -1, 1e-4);
    EXPECT_NEAR(Project(p, 0, 0, 10).z, 0, 1e-4);
    EXPECT_NEAR(Project(p, 0, 0, 300).z, 1, 1e-4);
    EXPECT_EQ(globalState.shadowProjection.m[0][0], p.m[0][0]);

    // With effects the same in the effect, with the light's place and direction in its own view.
    UseEffect();
    device->SetTransform(TransformType::View, math::Mat4::Identity());
    SetupShadowPass();
    EXPECT_EQ(device->GetTransform(TransformType::View).m[3][2], 0);
    EXPECT_EQ(Matrix("camProj").m[0][0], p.m[0][0]);
    EXPECT_EQ(globalState.effectView.m[3][2], v.m[3][2]);
    ExpectNear(Vector("lightPos"), {0, 0, 0, 1}, 1e-2f);
    ExpectNear(Vector("lightDir"), {0, 0, 1, 0});
}

// The shadow pass drawn only where the scene can read: every point the camera sees between the
// lowest and the highest height falls inside the fitted viewport, with the scene filter's margin,
// and the viewport is narrower than the light's view of the ground rectangle's box between the
// heights (a camera 150 up sees less at 60 up than at the ground).
TEST_F(SceneSetupTest, TheFittedShadowPassHoldsWhatTheCameraSeesBetweenTheHeights) {
    constexpr uint32_t kMap = kShadowMap;
    constexpr float kBottom = -1, kTop = 60;
    const auto map = UseShadowMapUnderTheCamera();
    ASSERT_TRUE(map);
    const Camera& camera = globalState.camera;
    SetupLitPass();
    math::Mat4 unproject;
    ASSERT_TRUE(math::Inverse(globalState.cameraView * globalState.litProjection, unproject));
    SetupShadowPass();
    FitShadowPassToView(camera.viewMinX, camera.viewMinZ, camera.viewMaxX, camera.viewMaxZ, kBottom, kTop);
    const gfx::Viewport part = device->GetViewport();
    const math::Mat4 toLight = globalState.lightView * globalState.shadowProjection;
    auto texel = [&](const math::Vec3& p) {
        const math::Vec3 c = math::TransformCoord(p, toLight);
        return std::pair{(c.x + 1) * 0.5f * kMap, (1 - c.y) * 0.5f * kMap};
    };
    // Points on the screen's edges and inside, at heights through the whole range.
    int inside = 0, points = 0;
    for (float sx = -1; sx <= 1.001f; sx += 0.25f)
        for (float sy = -1; sy <= 1.001f; sy += 0.25f) {
            const math::Vec3 nearPoint = math::TransformCoord({sx, sy, 0}, unproject);
            const math::Vec3 farPoint = math::TransformCoord({sx, sy, 1}, unproject);
            for (float y = kBottom; y <= kTop; y += 6.1f) {
                const float t = (y - nearPoint.y) / (farPoint.y - nearPoint.y);
                const auto [u, v] = texel(nearPoint + (farPoint - nearPoint) * t);
                ++points;
                if (u >= float(part.x) + 1 && u <= float(part.x + part.width) - 1 && v >= float(part.y) + 1 &&
                    v <= float(part.y + part.height) - 1)
                    ++inside;
            }
        }
    EXPECT_EQ(inside, points);
    float u0 = kMap, v0 = kMap, u1 = 0, v1 = 0;
    for (float x : {camera.viewMinX, camera.viewMaxX})
        for (float y : {kBottom, kTop})
            for (float z : {camera.viewMinZ, camera.viewMaxZ}) {
                const auto [u, v] = texel({x, y, z});
                u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
            }
    EXPECT_LT(float(part.width) * float(part.height), 0.9f * (u1 - u0) * (v1 - v0));
    EXPECT_LT(part.width * part.height, kMap * kMap);
}

// A box reaches the fitted shadow pass when the light sees it over the pass's texels: one under
// the camera does, one far beyond the view's far corner does not, nor do boxes a few texels
// beyond the viewport's sides, while boxes a texel inside them do. Before the fit every box does.
TEST_F(SceneSetupTest, ABoxReachesTheFittedShadowPassWhereTheLightSeesItOverItsTexels) {
    constexpr uint32_t kMap = kShadowMap;
    const auto map = UseShadowMapUnderTheCamera();
    ASSERT_TRUE(map);
    const Camera& camera = globalState.camera;
    SetupShadowPass();
    const math::Vec3 far{camera.viewMaxX + 60, 0, camera.viewMaxZ + 60};
    EXPECT_TRUE(ShadowPassReaches(far, far + math::Vec3{2, 5, 2}));
    FitShadowPassToView(camera.viewMinX, camera.viewMinZ, camera.viewMaxX, camera.viewMaxZ, -1, 10);
    const gfx::Viewport part = device->GetViewport();
    ASSERT_LT(part.width * part.height, kMap * kMap);
    EXPECT_TRUE(ShadowPassReaches({29, 0, -41}, {31, 5, -39}));
    EXPECT_FALSE(ShadowPassReaches(far, far + math::Vec3{2, 5, 2}));
    // The ground point the light sees at a texel, and a small box there.
    math::Mat4 fromLight;
    ASSERT_TRUE(math::Inverse(globalState.lightView * globalState.shadowProjection, fromLight));
    auto boxAt = [&](float u, float v) {
        const math::Vec3 a = math::TransformCoord({2 * u / kMap - 1, 1 - 2 * v / kMap, 0.2f}, fromLight);
        const math::Vec3 b = math::TransformCoord({2 * u / kMap - 1, 1 - 2 * v / kMap, 0.8f}, fromLight);
        const math::Vec3 p = a + (b - a) * (a.y / (a.y - b.y));
        return std::pair{p - math::Vec3{0.01f, 0, 0.01f}, p + math::Vec3{0.01f, 0, 0.01f}};
    };
    const float left = float(part.x), right = float(part.x + part.width);
    const float top = float(part.y), bottom = float(part.y + part.height), mid = top + float(part.height) / 2;
    const float centre = left + float(part.width) / 2;
    for (auto [u, v, reaches] : {std::tuple{left - 3, mid, false}, std::tuple{left + 1, mid, true},
                                 std::tuple{right + 3, mid, false}, std::tuple{right - 1, mid, true},
                                 std::tuple{centre, top - 3, false}, std::tuple{centre, top + 1, true},
                                 std::tuple{centre, bottom + 3, false}, std::tuple{centre, bottom - 1, true}}) {
        const auto [lo, hi] = boxAt(u, v);
        EXPECT_EQ(ShadowPassReaches(lo, hi), reaches) << u << ", " << v;
    }
}

TEST_F(SceneSetupTest, ClearTargetClearsColourAndDepth) {
    ClearTarget(0xFF102030);
    ASSERT_EQ(device->Clears().size(), 1u);
    const gfx::ClearRecord& c = device->Clears()[0];
    EXPECT_EQ(c.flags, uint32_t(gfx::kClearTarget | gfx::kClearZBuffer));
    EXPECT_EQ(c.color, 0xFF102030u);
    EXPECT_EQ(c.z, 1.0f);
    EXPECT_EQ(c.stencil, 0u);
}

}  // namespace
