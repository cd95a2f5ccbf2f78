#include "world/objects/game_object.h"

#include <cmath>

#include "shell/global_state.h"
#include "shell/model/model.h"
#include "world/map/game_map.h"

int ObjectIdCounter = kFirstObjectId;

GameObject::GameObject(GameMap* map, int owner) : map(map), owner(owner), id(ObjectIdCounter++) {}

void GameObject::Render(float, float, float) {}

void GameObject::SetPosition(float x, float y, float z) {
    position = {x, y, z};
    boxMin = {x - 2, 0, z - 2};
    boxMax = {x + 2, 0, z + 2};
}

float GameObject::DistanceSq(float x, float y, float z) const {
    float dx = position.x - x, dy = position.y - y, dz = position.z - z;
    return dx * dx + dy * dy + dz * dz;
}

float HeadingOf(float dx, float dz) {
    constexpr float pi = math::kExactPi;
    if (dz == 0) return dx > 0 ? pi / 2 : 3 * pi / 2;
    float h = std::atan(dx / dz) + pi;
    if (dz < 0) h -= pi;
    if (h > 2 * pi) h -= 2 * pi;
    if (h < 0) h += 2 * pi;
    return h;
}

float GameObject::HeadingTo(float x, float, float z) const { return HeadingOf(x - position.x, z - position.z); }

namespace {

// The offsets of an object's images, in periods: itself first.
constexpr int kDrawnImages[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Within 5 units of the view rectangle.
bool NearView(float x, float z, float x0, float z0, float x1, float z1) {
    return x > x0 - 5 && x < x1 + 5 && z > z0 - 5 && z < z1 + 5;
}

}  // namespace

void GameObject::DrawAtOffsetIfVisible(float x0, float z0, float x1, float z1, float dx, float dy, float dz) {
    if (NearView(position.x + dx, position.z + dz, x0, z0, x1, z1)) Render(dx, dy, dz);
}

void GameObject::DrawWrapped(float x0, float z0, float x1, float z1, float W) {
    for (const auto& image : kDrawnImages)
        DrawAtOffsetIfVisible(x0, z0, x1, z1, float(image[0]) * W, 0, float(image[1]) * W);
}

bool GameObject::AnyImageVisible(float x0, float z0, float x1, float z1, float W) const {
    for (const auto& image : kDrawnImages)
        if (NearView(position.x + float(image[0]) * W, position.z + float(image[1]) * W, x0, z0, x1, z1)) return true;
    return false;
}

namespace {

// The one of v, v + S and v - S that lies in [lo, hi], in `image`; false for none. Made as the
// image offsets make it, so the same float reaches the hit test.
// Written out rather than as a loop over the factors 0, 1, -1: most points miss, and the miss
// is these six compares. (v + 0.0f, as v + 0 * S made it: -0 becomes +0.)
[[gnu::always_inline]] inline bool ImageInBox(float v, float lo, float hi, float S, float& image) {
    const float w0 = v + 0.0f, w1 = v + S, w2 = v + -S;
    if (w0 >= lo && w0 <= hi) return image = w0, true;
    if (w1 >= lo && w1 <= hi) return image = w1, true;
    if (w2 >= lo && w2 <= hi) return image = w2, true;
    return false;
}

}  // namespace

bool GameObject::HitTestWrapped(float x, float y, float z) const {
    if (!map || !map->wrapAround) return HitTest(x, y, z);
    const float S = map->MapSize();
    // A hit test is never true outside the footprint box, so where the box is well inside the
    // map's size only the one image that falls in the box can hit.
    if (boxMax.x - boxMin.x < S / 2 && boxMax.z - boxMin.z < S / 2) {
        float ix, iz;
        if (!ImageInBox(x, boxMin.x, boxMax.x, S, ix) || !ImageInBox(z, boxMin.z, boxMax.z, S, iz)) return false;
        return HitTest(ix, y, iz);
    }
    if (HitTest(x, y, z)) return true;
    static constexpr int kImages[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& image : kImages)
        if (HitTest(x + float(image[0]) * S, y, z + float(image[1]) * S)) return true;
    return false;
}

namespace {

// Whether v or one of its images v + S, v - S lies within [lo - margin, hi + margin].
bool NearBox(float v, float lo, float hi, float margin, float S) {
    lo -= margin, hi += margin;
    return (v >= lo && v <= hi) || (v + S >= lo && v + S <= hi) || (v - S >= lo && v - S <= hi);
}

}  // namespace

bool GameObject::MayHitNear(float x, float z, float reach) const {
    // Within this range a float is finer than 1/64, so a probe point made as x + d with |d| <=
    // reach lies within reach + 1 of x, and so do its images of those of x.
    constexpr float kFar = 1e5f;
    if (!(std::fabs(x) < kFar && std::fabs(z) < kFar && reach >= 0 && reach < kFar)) return true;
    if (!(std::fabs(boxMin.x) < kFar && std::fabs(boxMin.z) < kFar && std::fabs(boxMax.x) < kFar &&
          std::fabs(boxMax.z) < kFar))
        return true;
    const float margin = reach + 1;
    if (!map || !map->wrapAround)
        return x >= boxMin.x - margin && x <= boxMax.x + margin && z >= boxMin.z - margin && z <= boxMax.z + margin;
    const float S = map->MapSize();
    if (!(S > 0 && S < kFar)) return true;
    return NearBox(x, boxMin.x, boxMax.x, margin, S) && NearBox(z, boxMin.z, boxMax.z, margin, S);
}

bool GameObject::HitTestBoxRadius(float x, float, float z) const {
    if (!InFootprint(x, z)) return false;
    const float dx = x - position.x, dz = z - position.z;
    return dx * dx + dz * dz < radius * radius;
}

float WrapCoordinate(float v, float S) {
    if (v < -S / 2) return v + S;
    if (v > S / 2) return v - S;
    return v;
}

void WrapIntoMap(const GameMap& map, float& x, float& z) {
    if (!map.wrapAround) return;
    x = WrapCoordinate(x, map.MapSize());
    z = WrapCoordinate(z, map.MapSize());
}

float WrapAngle(float angle) {
    if (angle >= kTwoPi) angle -= kTwoPi;
    else if (angle < 0) angle += kTwoPi;
    if (angle >= 0 && angle < kTwoPi) return angle;
    // More than one turn out, as an angle from a file or a record may be.
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0) angle += kTwoPi;
    return angle < kTwoPi ? angle : 0;
}

bool TurnToward(float& angle, float target, float threshold, float step) {
    if (std::fabs(target - angle) <= threshold) return false;
    const bool up = (target - angle < kPi && target > angle) || target + kTwoPi - angle < kPi;
    angle += up ? step : -step;
    return true;
}

void MoveSlidingDoor(float& offset, float& speed, float dt) {
    offset += dt * speed;
    if (offset >= 0) {
        offset = 0;
        speed = 0;
    } else if (offset <= -4) {
        offset = -4;
        speed = kDoorSpeed;
    }
}

void SetObjectWorld(const math::Mat4& world) {
    if (globalState.effectRendering && globalState.effect) {
        globalState.effect->SetMatrix("wView", world * globalState.effectView);
    } else if (globalState.device) {
        globalState.device->SetTransform(gfx::TransformType::World, world);
    }
}

void DrawObjectModel(Model* model, const math::Mat4& world, bool untextured) {
    if (!model) return;
    SetObjectWorld(world);
    model->Render(untextured);
}
