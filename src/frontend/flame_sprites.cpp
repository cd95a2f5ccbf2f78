/*
 * Turns a list of flames into one vertex buffer of coloured points and draws it in a single call.
 * For each flame, DrawFlameSprites takes the place from FlamePosition, which handles the map's
 * repetition, and the colour from FlameColour, then writes both as one vertex.
 */
#include "frontend/flame_sprites.h"

#include <cstring>

#include "platform/gfx/device.h"
#include "shell/camera/camera.h"
#include "shell/sprite/sprite_2d.h"

// Each range fades one channel: age 10 gives blue 132, age 40 gives green 96 and age 80 gives red
// 140.
gfx::Color FlameColour(float age) {
    const int a = static_cast<int>(age);
    if (a < 32) return gfx::MakeArgb(255, 252, 255, uint32_t(192 - 6 * a));
    if (a < 64) return gfx::MakeArgb(255, 252, uint32_t(256 - 4 * a), 0);
    return gfx::MakeArgb(255, uint32_t(700 - 7 * a), 0, 0);  // MakeArgb keeps the low byte
}

// With S = 100 and a view from x = 60 to 160, a flame at x = -20 is drawn at 80, provided its z is
// in view. The last image is returned untested, so there is always a result.
math::Vec3 FlamePosition(const math::Vec3& p, const Camera& camera, float S) {
    const float images[4][2] = {{0, 0}, {S, 0}, {-S, 0}, {0, -S}};
    for (const auto& d : images) {
        const float x = p.x + d[0], z = p.z + d[1];
        if (camera.viewMinX < x && x < camera.viewMaxX && camera.viewMinZ < z && z < camera.viewMaxZ)
            return {x, p.y, z};
    }
    return {p.x, p.y, p.z + S};
}

void DrawFlameSprites(gfx::Device& device, const Sprite2D* texture, std::span<const Flame> flames,
                      const Camera& camera, float mapSize) {
    if (flames.empty()) return;
    const auto bytes = uint32_t(flames.size() * sizeof(gfx::VertexPosColor));
    std::unique_ptr<gfx::VertexBuffer> buffer = device.CreateVertexBuffer(
        bytes, gfx::kUsageDynamic | gfx::kUsageWriteOnly | gfx::kUsagePoints, gfx::Pool::Default);
    if (!buffer) return;
    device.SetStreamSource(buffer.get(), 0, sizeof(gfx::VertexPosColor));
    device.SetVertexFormat(gfx::kFormatPosColor);
    if (texture) texture->Bind(device);
    auto* out = static_cast<uint8_t*>(buffer->Lock(0, 0, gfx::kLockDiscard));
    // Without a lock there are no vertices to draw, so the draw call is skipped too.
    if (!out) return;
    for (const Flame& flame : flames) {
        const math::Vec3 p = FlamePosition(flame.position, camera, mapSize);
        const gfx::VertexPosColor v{p.x, p.y, p.z, FlameColour(flame.age)};
        std::memcpy(out, &v, sizeof v);
        out += sizeof v;
    }
    buffer->Unlock();
    device.DrawPrimitive(gfx::PrimitiveType::PointList, 0, uint32_t(flames.size()));
}
