// Texture-table pictures drawn over rectangles in screen fractions, as the HUD and the minimap
// place them.
#pragma once

class Sprite2D;

// The texture table's entry; null outside the table or for a texture that did not load.
Sprite2D* TableTexture(int entry);

// Draws the entry's source rectangle (in units of 64 texels) over the rectangle in screen
// fractions; nothing for an entry without a texture.
void DrawFractions(int entry, float left, float top, float right, float bottom, float sourceLeft, float sourceTop,
                   float sourceRight, float sourceBottom, float alpha);
