// The top-down camera of the game and the level editor: it follows a target point smoothly, wraps
// or clamps itself to the map, can shake, and keeps the rectangle of ground the view shows.
#pragma once
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

class Camera {
public:
    // The look point, the visible rectangle and the orientation from position, yaw and pitch.
    void Recompute();
    // Heads for the point (no gliding pending: the view is recomputed at once).
    void SetTargetAndRecompute(float x, float y, float z);
    // Moves by the delta and stays there.
    void MoveBy(float dx, float dy, float dz);
    // The level editor's zoom: the target moves by the delta and the view is recomputed; the
    // camera then glides after it.
    void MoveTargetBy(float dx, float dy, float dz);
    // Jumps to the point; while shaking, only the point the shake returns to changes.
    void SetPosition(float x, float y, float z);
    // The point the camera heads for (while shaking, the point it returns to).
    void SetTarget(float x, float y, float z);
    // Shakes for 200 units of frame step, unless it shakes already.
    void StartShake();

    bool Shaking() const { return shakeTimer > 0; }

    math::Vec3 position;       // y is the height above the ground
    math::Vec3 lookAt;         // position plus the viewing direction
    math::Vec3 target;         // where the camera is heading
    math::Vec3 pendingTarget;  // the target kept while the camera shakes
    float shakeTimer = 0;      // frame-step units; shaking while above 0
    float yaw = 0, pitch = 0;  // radians
    // The ground the view shows.
    float viewMinX = 0, viewMinZ = 0, viewMaxX = 0, viewMaxZ = 0;
    math::Mat4 orientation;

    // Half the ground the view shows across and deep, per unit of height.
    static constexpr float kHalfViewWidth = 0.5522587f;
    static constexpr float kHalfViewDepth = 0.414194f;

    // The steps of a frame after the camera has moved (UpdateCamera, beside the map class): the
    // shake, then Recompute.
    void UpdateShake(float step);
};
