/*
 * Draws the front end's text and pictures through one replaceable canvas. Current returns the
 * canvas that was set, else a screen canvas made on first use, which draws with the shared font
 * and texture table. A missing font or texture, or an index outside the table, draws nothing.
 * CentredText goes through Current, so a replacement canvas receives it too.
 */
#include "frontend/menu_canvas.h"

#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"

MenuCanvas* MenuCanvas::current_ = nullptr;

MenuCanvas& MenuCanvas::Current() {
    static MenuCanvas screen;
    return current_ ? *current_ : screen;
}

void MenuCanvas::Text(float x, float y, float size, gfx::Color colour, std::string_view text, uint32_t flags,
                      bool shadow) {
    TextureFont* font = globalState.font;
    if (!font) return;
    if (shadow)
        DrawTextShadowed(*font, x, y, 0, size, size, colour, text, flags);
    else
        font->DrawText(x, y, 0, size, size, colour, text, flags);
}

void MenuCanvas::Picture(int texture, int left, int top, int right, int bottom, float sourceTop, float sourceLeft,
                         float sourceBottom, float sourceRight, float alpha) {
    if (texture < 0 || texture >= GlobalState::kTextureCount) return;
    Sprite2D* sprite = globalState.textures[size_t(texture)];
    if (sprite) sprite->Draw(left, top, right, bottom, sourceTop, sourceLeft, sourceBottom, sourceRight, alpha, 0xFFFFFF);
}

void CentredText(float y, float size, gfx::Color colour, std::string_view text) {
    if (text.empty()) return;
    MenuCanvas::Current().Text(0, y, size, colour, text, TextureFont::kCentreX, true);
}

void MenuCanvas::WholePicture(int texture, int left, int top, int right, int bottom, float alpha, gfx::Color tint) {
    if (texture < 0 || texture >= GlobalState::kTextureCount) return;
    Sprite2D* sprite = globalState.textures[size_t(texture)];
    const gfx::Texture* t = sprite ? sprite->GetTexture() : nullptr;
    if (!t) return;
    // The source size is in units of 64 texels: a texture 256 wide and 128 high gives 4 for the
    // right and 2 for the bottom.
    sprite->Draw(left, top, right, bottom, 0, 0, float(t->Height()) / 64, float(t->Width()) / 64, alpha, tint);
}

// On a screen 800 wide, -1 gives 0, 0 gives 400 and 1 gives 800, just past the last pixel.
int FontToPixelX(float x) { return int(float(globalState.screenWidth) / 2 * (1 + x)); }
int FontToPixelY(float y) { return int(float(globalState.screenHeight) / 2 * (1 + y)); }
