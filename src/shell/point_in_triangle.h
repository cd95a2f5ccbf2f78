// The 2-D point-in-triangle test shared by walls and the level editor.
#pragma once

// True when (px, py) lies inside or on the edge of the triangle a, b, c. Only triangles whose
// corners run counter-clockwise (x to the right, y up) contain points.
inline bool PointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [&](float sx, float sy, float ex, float ey) { return (py - sy) * (ex - sx) - (px - sx) * (ey - sy); };
    return side(bx, by, cx, cy) >= 0 && side(ax, ay, bx, by) >= 0 && side(cx, cy, ax, ay) >= 0;
}
