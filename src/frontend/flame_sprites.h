// The flamethrower's shots, drawn as coloured point sprites that cool from white through yellow to
// red as they age.
#pragma once
#include <span>

#include "platform/gfx/types.h"
#include "platform/math/vector.h"

class Camera;
class Sprite2D;

namespace gfx {
class Device;
}  // namespace gfx

struct Flame {
    math::Vec3 position;
    float age = 0;  // since it was fired
};

// The colour of a flame of that age (truncated to whole units); alpha is always 255.
gfx::Color FlameColour(float age);
// Where a flame at `position` is drawn: the first of its place and its images one map size S
// right, left and down that lies strictly inside the camera's view, else its image one S up.
math::Vec3 FlamePosition(const math::Vec3& position, const Camera& camera, float mapSize);
// Draws the flames as one point list with the texture, from a vertex buffer made for this draw.
void DrawFlameSprites(gfx::Device& device, const Sprite2D* texture, std::span<const Flame> flames,
                      const Camera& camera, float mapSize);
