// The ground point under a screen point, through the device's view and projection.
#include "editor/editor_controller.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix.h"
#include "shell/global_state.h"

void EditorController::PickGround(float cx, float cy, float& x, float& z) {
    if (!device || globalState.screenWidth <= 0 || globalState.screenHeight <= 0) return;
    const math::Mat4& p = device->GetTransform(gfx::TransformType::Projection);
    const math::Mat4& v = device->GetTransform(gfx::TransformType::View);
    const float vx = (2 * cx / float(globalState.screenWidth) - 1) / p(0, 0);
    const float vy = -(2 * cy / float(globalState.screenHeight) - 1) / p(1, 1);
    math::Mat4 m;
    if (!math::Inverse(v, m)) return;
    const math::Vec3 d{vx * m(0, 0) + vy * m(1, 0) + m(2, 0), vx * m(0, 1) + vy * m(1, 1) + m(2, 1),
                       vx * m(0, 2) + vy * m(1, 2) + m(2, 2)};
    const math::Vec3 o{m(3, 0), m(3, 1), m(3, 2)};
    if (d.y != 0) {
        const float t = -o.y / d.y;
        x = o.x + t * d.x;
        z = o.z + t * d.z;
    }
    if (map && map->wrapAround) {
        const float s = map->MapSize();
        if (x > s / 2) x -= s;
        else if (x < -s / 2) x += s;
        if (z > s / 2) z -= s;
        else if (z < -s / 2) z += s;
    }
}
