/*
 * Animates a line of text that grows, drifts and fades, and draws it over its own shadow.
 */
#include "world/objects/floating_text.h"

#include "shell/font/texture_font.h"

FloatingText::FloatingText(TextureFont* font, const std::string& text, float x, float y, uint32_t colour)
    : font(font), text(text.size() < kMaxText ? text : std::string()), colour(colour), x(x), y(y) {}

void FloatingText::Update(float dt) {
    scaleX += 0.00007f * dt;
    x -= 0.0003f * dt;
    y += 0.0004f * dt;
    // Growing from 0.02, the scale passes 0.03 after about 143 time units; the fade then takes
    // about 333 more.
    if (scaleX > 0.03f) alpha -= 0.003f * dt;
    scaleY = scaleX;
    // A negative alpha would corrupt the opacity byte in TextColour.
    if (alpha < 0) alpha = 0;
}

uint32_t FloatingText::TextColour() const {
    const uint32_t a = uint32_t(int(alpha * 255));
    return (colour & 0x00FFFFFFu) | (a << 24);
}

void FloatingText::Render(float sx, float sy) const {
    if (!font) return;
    font->DrawText(sx + 0.1f * scaleX + 0.001f, sy + 0.1f * scaleY + 0.001f, 1, scaleX, scaleY, ShadowColour(), text);
    font->DrawText(sx, sy, 1, scaleX, scaleY, TextColour(), text);
}
