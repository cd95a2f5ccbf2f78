// Where a ground point shows on a screen that sees the camera's visible ground rectangle: world x
// runs left to right and world z up the screen. The game and the level editor both project.
#pragma once

class Camera;
class GameMap;

// The pixel (sx, sy) of the point on a screen of width x height pixels, and whether it lies on the
// screen (0 <= sx < width, 0 <= sy < height). On a scrolling map the images of the point one map
// size away are tried too, the point itself first, and the first on screen wins; when none is,
// sx and sy hold the last image tried. `map` may be null (no images).
bool ProjectToScreen(const Camera& camera, int width, int height, const GameMap* map, float& sx, float& sy, float x,
                     float z);
