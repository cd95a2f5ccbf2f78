// Where a ground point shows on the screen of a camera, with the wrap images of a scrolling map.
#pragma once

class Camera;
class GameMap;

// (x, z) projected through the camera's visible ground rectangle onto a width x height screen:
// world x runs left to right, world z bottom to top. True when the point, or on a scrolling map
// the first of its images shifted by the map size, lies on screen (0 <= sx < width, 0 <= sy <
// height); (sx, sy) then hold that position, else the position of the last image tried.
bool ProjectGroundPoint(const Camera& camera, const GameMap* map, int width, int height, float& sx, float& sy,
                        float x, float z);
