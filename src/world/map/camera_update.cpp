// The camera's frame, which takes the map's wrap-around geometry into account.
#include "world/map/camera_update.h"

#include "shell/camera/camera.h"
#include "world/map/game_map.h"

void UpdateCamera(Camera& camera, float step, const GameMap* map) {
    math::Vec3& position = camera.position;
    const math::Vec3& target = camera.target;
    constexpr float kHalfViewWidth = Camera::kHalfViewWidth, kHalfViewDepth = Camera::kHalfViewDepth;
    // The difference is taken the short way round a wrap-around map.
    const math::Vec3 d = map ? map->ShortestDelta3D(target, position) : target - position;
    position.x += d.x * 0.01f * step;
    position.y += d.y * 0.01f * step;
    position.z += d.z * 0.01f * step;
    if (map) {
        const float size = map->MapSize(), half = size / 2;
        if (map->wrapAround) {
            if (position.x > half) position.x -= size;
            if (position.z > half) position.z -= size;
            if (position.x < -half) position.x += size;
            if (position.z < -half) position.z += size;
        } else if (map->scrolling) {
            // The view's rectangle stays inside the map.
            const float tx = kHalfViewWidth * position.y, tz = kHalfViewDepth * position.y;
            if (position.x + tx > half) position.x = half - tx;
            if (position.z + tz > half) position.z = half - tz;
            if (position.x - tx < -half) position.x = tx - half;
            if (position.z - tz < -half) position.z = tz - half;
        }
    }
    camera.UpdateShake(step);
}
