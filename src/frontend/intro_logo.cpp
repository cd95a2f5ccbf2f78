/*
 * Shows a logo made of falling blocks and then fades a picture in over it. The constructor turns a
 * mask file into a grid of block kinds with random drop heights. Start sets the clock and must
 * come before the first Render, which works out every position and fade from the time since then
 * and stores no progress. When the time is up Render only sets finished; ending the intro is left
 * to the caller.
 */
#include "frontend/intro_logo.h"

#include <algorithm>
#include <cmath>

#include "platform/math/angles.h"
#include "platform/math/matrix.h"
#include "platform/os/files.h"
#include "platform/os/random.h"
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "shell/model/model.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"

namespace {

// The timeline, in ms of the intro's clock.
constexpr uint32_t kFallStart = 2000, kFallEnd = 8000;
// The picture starts to appear while the blocks still show and is fully opaque at 8000, just when
// they stop being drawn.
constexpr uint32_t kFadeInStart = 6000, kFadeOutStart = 11000, kEnd = 12000;
// Over the 6000 ms of the fall this makes 720 units, more than the highest drop of 500, so every
// block lands in time.
constexpr double kFallSpeed = 0.12;  // units a millisecond
constexpr float kInverseRandMax = 3.0518509e-05f;

}  // namespace

IntroLogo::IntroLogo()
    : cells_(size_t(kWidth) * kHeight, 0), dropHeights_(size_t(kWidth) * kHeight, 0), logo_(std::make_unique<Sprite2D>()) {
    if (gfx::Device* device = globalState.device) {
        blocks_[0] = std::make_unique<Model>(*device, "Models//0.x", std::span<Sprite2D* const>());
        blocks_[1] = std::make_unique<Model>(*device, "Models//1.x", std::span<Sprite2D* const>());
        logo_->LoadTexture(*device, "Textures//DRV.jpg");
    }
    // The mask is read byte for byte, whatever values its bytes have.
    std::vector<uint8_t> mask;
    os::ReadFile("Textures//DRV_BW.raw", mask);
    for (int i = 0; i < kHeight; ++i) {
        for (int j = 0; j < kWidth; ++j) {
            const size_t at = size_t(i) * kWidth + size_t(j);
            // Bytes 1 to 127 make a block; 0 and those from 128 up, negative when signed, do not.
            // Bytes missing from a short mask count as empty.
            const bool block = at < mask.size() && int8_t(mask[at]) > 0;
            // The field is stored mirrored, and the kinds alternate along the even rows.
            const size_t cell = Index(i, kWidth - 1 - j);
            // On odd rows the sum is even, so all their blocks are kind 1. Row 2 with j = 3 gives
            // 137, hence kind 2.
            cells_[cell] = block ? uint8_t(1 + (16 * i + j * (i + 33)) % 2) : 0;
            // Drawn for empty cells too, so the random sequence does not depend on the mask. A
            // draw of 0 gives height 500, one of 32767 about 310.
            const int u = os::Rand();
            dropHeights_[cell] = 200 + 300 * std::exp(double(-float(u) * kInverseRandMax));
        }
    }
}

IntroLogo::~IntroLogo() = default;

void IntroLogo::Start() { startTick_ = os::TickCount(); }

void IntroLogo::Render() {
    const uint32_t t = os::TickCount() - startTick_;
    gfx::Device* device = globalState.device;
    Camera& camera = globalState.camera;
    // The view is from above, at height 300: blocks that start higher come into sight as they fall
    // past the camera.
    camera.position = {0, 300, 3};
    camera.lookAt = {0, 0, 0};
    SetupLitPass();
    globalState.litProjection = math::PerspectiveFovLH(math::kPi / 4, 1.333333f, 1, 500);
    if (device) device->SetTransform(gfx::TransformType::Projection, globalState.litProjection);

    if (device && t > kFallStart && t < kFallEnd) {
        device->SetRenderState(gfx::RenderState::Lighting, false);
        const double fallen = double(t - kFallStart) * kFallSpeed;
        for (int c = 0; c < kWidth; ++c) {
            for (int r = 0; r < kHeight; ++r) {
                const int k = Kind(r, c);
                if (k == 0 || !blocks_[size_t(k - 1)]) continue;
                const float y = float(std::max(0.0, DropHeight(r, c) - fallen));
                device->SetTransform(gfx::TransformType::World,
                                     math::Translation(float(c - kWidth / 2), y, float(r - kHeight / 2 - 20 * (k - 1))));
                blocks_[size_t(k - 1)]->Render(false);
            }
        }
        device->SetRenderState(gfx::RenderState::Lighting, true);
    }

    if (t > kFadeInStart) {
        // Opacity is 0.5 at 7000, 1 from 8000 to 11000, and 0.5 again at 11500.
        float alpha = 1;
        if (t < kFallEnd)
            alpha = float(t - kFadeInStart) * 0.0005f;
        else if (t > kFadeOutStart)
            alpha = std::max(0.0f, 1 - float(t - kFadeOutStart) * 0.001f);
        const float w = float(globalState.screenWidth), h = float(globalState.screenHeight);
        logo_->Draw(int(0.05f * w), int(0.32f * h), int(0.945f * w), int(0.6f * h), 0, 0, 4, 15.95f, alpha, 0xFFFFFF);
    }
    if (t > kEnd) finished = true;
}
