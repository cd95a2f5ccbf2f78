// Where the front end's screens draw: text in the game's font and pictures of the texture table.
// Tests put a canvas of their own in its place to see what a screen draws.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/gfx/types.h"

class MenuCanvas {
public:
    virtual ~MenuCanvas() = default;

    // Text from (x, y) in font coordinates, its height `size` times the screen's; flags as
    // TextureFont::DrawText's. With `shadow` a black copy goes under it, as every menu line has.
    virtual void Text(float x, float y, float size, gfx::Color colour, std::string_view text, uint32_t flags,
                      bool shadow);
    // Entry `texture` of the texture table: the source rectangle, in units of 64 texels, into the
    // pixel rectangle, at the opacity.
    virtual void Picture(int texture, int left, int top, int right, int bottom, float sourceTop, float sourceLeft,
                         float sourceBottom, float sourceRight, float alpha);

    // The whole of entry `texture` into the pixel rectangle, tinted by 0xRRGGBB at the opacity; a
    // rectangle given right to left or bottom to top mirrors the picture.
    virtual void WholePicture(int texture, int left, int top, int right, int bottom, float alpha, gfx::Color tint);

    // The canvas in use: the game's font and texture table unless a ScopedMenuCanvas set another.
    static MenuCanvas& Current();

private:
    friend class ScopedMenuCanvas;
    static MenuCanvas* current_;
};

// Draws on `canvas` for the scope.
class ScopedMenuCanvas {
public:
    explicit ScopedMenuCanvas(MenuCanvas& canvas) : saved_(MenuCanvas::current_) { MenuCanvas::current_ = &canvas; }
    ~ScopedMenuCanvas() { MenuCanvas::current_ = saved_; }
    ScopedMenuCanvas(const ScopedMenuCanvas&) = delete;
    ScopedMenuCanvas& operator=(const ScopedMenuCanvas&) = delete;

private:
    MenuCanvas* saved_;
};

// A menu line (with its shadow) centred across the screen at y; nothing for an empty text.
void CentredText(float y, float size, gfx::Color colour, std::string_view text);

// Font coordinates (-1 to 1 across the screen) in pixels.
int FontToPixelX(float x);
int FontToPixelY(float y);
