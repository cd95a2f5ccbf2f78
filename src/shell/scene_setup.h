// Scene services every pass uses.
#pragma once

// Keeps the screen size in globalState and gives its device the game's projection: a vertical
// field of view of pi/4 at the aspect 4/3 whatever the screen's shape, near 1, far 2000.
void SetScreenSizeAndProjection(int width, int height);
