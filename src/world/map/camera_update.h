// The camera's frame on a map.
#pragma once

class Camera;
class GameMap;

// One frame: the camera moves towards its target by the frame step, keeps itself on the map and
// shakes. `map` may be null.
void UpdateCamera(Camera& camera, float step, const GameMap* map);
