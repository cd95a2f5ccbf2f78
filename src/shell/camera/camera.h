// The top-down camera of the game and the level editor: it follows a target point smoothly and
// wraps or clamps itself to the map.
#pragma once

class GameMap;

class Camera {
public:
    // The point the camera heads for (while shaking, the point it returns to).
    void SetTarget(float x, float y, float z);
    // The same, without gliding: the view is recomputed at once.
    void SetTargetAndRecompute(float x, float y, float z);
    // One frame: moves towards the target by the frame step; `map` may be null.
    void Update(float step, const GameMap* map);
};
