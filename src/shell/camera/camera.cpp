/*
 * Derives the viewing direction, ground rectangle and orientation from position, yaw and pitch,
 * and decides whether a requested point takes effect now or after a shake. While shakeTimer is
 * above 0, SetTarget and SetPosition write only pendingTarget; UpdateShake scatters target around
 * that point and finally hands it back.
 */
#include "shell/camera/camera.h"

#include <cmath>

#include "platform/math/angles.h"
#include "shell/frand.h"

namespace {
constexpr float kShakeLength = 200;
}  // namespace

void Camera::Recompute() {
    const math::Vec3 direction{std::sin(pitch) * std::sin(yaw), std::cos(pitch), std::sin(pitch) * std::cos(yaw)};
    const float height = position.y;
    // The rectangle is centred under the position and ignores yaw and pitch; at height 10 it
    // reaches about 5.52 to either side.
    viewMinX = position.x - kHalfViewWidth * height;
    viewMaxX = position.x + kHalfViewWidth * height;
    viewMinZ = position.z - kHalfViewDepth * height;
    viewMaxZ = position.z + kHalfViewDepth * height;
    // A pitch of pi / 2 looks along the horizon, and there the X rotation is zero.
    orientation = math::RotationY(yaw) * math::RotationX(pitch - math::kPi / 2);
    lookAt = position + direction;
}

void Camera::SetTargetAndRecompute(float x, float y, float z) {
    target = {x, y, z};
    Recompute();
}

void Camera::MoveBy(float dx, float dy, float dz) {
    position += math::Vec3{dx, dy, dz};
    target = position;
    Recompute();
}

void Camera::SetPosition(float x, float y, float z) {
    if (Shaking()) {
        pendingTarget = {x, y, z};
        return;
    }
    position = target = {x, y, z};
    Recompute();
}

void Camera::SetTarget(float x, float y, float z) {
    if (Shaking())
        pendingTarget = {x, y, z};
    else
        target = {x, y, z};
}

void Camera::StartShake() {
    if (Shaking()) return;
    pendingTarget = position;
    shakeTimer = kShakeLength;
}

void Camera::UpdateShake(float step) {
    if (shakeTimer > 0) {
        shakeTimer -= step;
        // Must precede the draw below, which then sees an expired timer and leaves the restored
        // target alone.
        if (shakeTimer <= 0) target = pendingTarget;
    }
    // Now and then the target jumps to a point within 5 % of the height around the one the
    // shake returns to. The draws come in this order: the chance, then x, then z.
    if (shakeTimer > 0 && FRand() < 0.1f * step) {
        const float height = position.y;
        const float dx = FRand() * 0.1f * height - 0.05f * height;
        const float dz = FRand() * 0.1f * height - 0.05f * height;
        target = {pendingTarget.x + dx, pendingTarget.y, pendingTarget.z + dz};
    }
    Recompute();
}
