// The minimap of scrolling maps: the walk grid's picture in a frame in the top right corner, with
// a blip for every tank and base. On a wrap-around map it scrolls to keep the local tank centred.
#pragma once

class GameMap;
class Tank;

// The minimap position, in screen fractions, of the world point (x, z) on the minimap of half-size
// r around (cx, cy).
void WorldToMinimap(const Tank* local, float x, float z, const GameMap* map, float cx, float cy, float r,
                    float* outX, float* outY);

// A quad of the minimap's picture: its screen rectangle in screen fractions and its source in
// units of 64 texels.
struct MinimapQuad {
    float left, top, right, bottom;
    float sourceLeft, sourceTop, sourceRight, sourceBottom;
};

// The quads that draw the map's picture into the square of half-size r around (cx, cy): one on a
// map that does not wrap, four split around the local tank on one that does. Returns how many
// of `out` were filled.
int MinimapBackgroundQuads(const Tank* local, const GameMap* map, float cx, float cy, float r, MinimapQuad (&out)[4]);
// Draws those quads with the minimap texture.
void DrawMinimapBackground(const Tank* local, const GameMap* map, float cx, float cy, float r);
