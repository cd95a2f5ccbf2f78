/*
 * Runs a ship-building factory: Update first raises it, then counts down, opens the door and sets
 * ready. It builds no ship itself; ready stays set until RestartBuild starts the next period.
 */
#include "world/objects/factory.h"

#include <cmath>

#include "shell/point_in_triangle.h"
#include "world/objects/object_models.h"

namespace {

// The trapezoid in the factory's own axes: 4 wide at +z, 12 wide at -z, 12 deep.
constexpr float kLocalCorners[4][2] = {{-2, 6}, {2, 6}, {-6, -6}, {6, -6}};

}  // namespace

std::array<Model*, 2> Factory::TableModels(int colour) {
    return {objmodels::FactoryBody(colour), objmodels::Entry(objmodels::kDoors)};
}

// PlaceFootprint reads yaw, so yaw must be set before the body runs. A buildTime of 1000 gives a
// period of 1200, with the door starting to open about 1000 in.
Factory::Factory(Model* body, Model* door, float x, float y, float z, float yaw, int team, int colour, GameMap* map,
                 int hp, int buildTime, int owner)
    : GameObject(map, owner), buildPeriod(float(buildTime) + kFirstShipTime), hp(hp), yaw(yaw) {
    kind = ObjectKind::Factory;
    models = {body, door};
    this->team = team;
    this->colour = colour;
    radius = 10;
    PlaceFootprint(x, y, z);
}

void Factory::PlaceFootprint(float x, float y, float z) {
    position = {x, y, z};
    const float c = std::cos(yaw), s = std::sin(yaw);
    for (size_t i = 0; i < corners.size(); ++i) {
        const float lx = kLocalCorners[i][0], lz = kLocalCorners[i][1];
        // Turns local +z toward (sin yaw, cos yaw): at yaw pi/2 the corner (-2, 6) lands at (x +
        // 6, z + 2). The farthest corner is about 8.5 units out, inside the box at any yaw.
        corners[i] = {x + lx * c + lz * s, y, z - lx * s + lz * c};
    }
    boxMin = {x - 10, 0, z - 10};
    boxMax = {x + 10, 0, z + 10};
}

bool Factory::HitTest(float x, float, float z) const {
    if (position.y < -5) return false;
    if (!InFootprint(x, z)) return false;
    auto in = [&](const math::Vec3& a, const math::Vec3& b, const math::Vec3& c) {
        return PointInTriangle(x, z, a.x, a.z, b.x, b.z, c.x, c.z);
    };
    // The two triangles share the diagonal from corner 1 to corner 2 and together cover the
    // trapezoid.
    return in(corners[1], corners[0], corners[2]) || in(corners[3], corners[1], corners[2]);
}

void Factory::RestartBuild() {
    countdown = buildPeriod;
    ready = false;
}

void Factory::Update(float dt) {
    if (position.y < 0) {
        PlaceFootprint(position.x, position.y + kRiseSpeed * dt, position.z);
        return;
    }
    if (hitTimer > 0) hitTimer -= dt;
    MoveSlidingDoor(doorOffset, doorSpeed, dt);
    countdown -= dt;
    // Set again on each update, this overrides the reversal at the end of the slide and holds the
    // door open until RestartBuild raises the countdown.
    if (countdown < kFirstShipTime) doorSpeed = -kDoorSpeed;
    if (countdown < 0) ready = true;
}

void Factory::Render(float dx, float dy, float dz) {
    const math::Mat4 m = math::RotationY(yaw) * math::Translation(position + math::Vec3(dx, dy, dz));
    DrawObjectModel(models[0], m, untextured);
    DrawObjectModel(models[1], math::Translation(0, doorOffset, 0) * m, untextured);
}
