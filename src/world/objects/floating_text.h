// The short-lived money text that rises from the spot where a player gained score. It is not a
// world object: the HUD draws it over its ground point.
#pragma once
#include <cstdint>
#include <string>

class TextureFont;

class FloatingText {
public:
    static constexpr size_t kMaxText = 100;  // the text and its terminator

    // The text is kept only when it is shorter than kMaxText characters; otherwise it is empty.
    FloatingText(TextureFont* font, const std::string& text, float x, float y, uint32_t colour);

    // Grows, drifts and, once grown, fades.
    void Update(float dt);
    bool IsDead() const { return alpha < 0.001f; }
    // The text's colour at its opacity, and that of its black shadow (0xAARRGGBB); whatever alpha
    // the colour was given with, the opacity replaces it.
    uint32_t TextColour() const;
    uint32_t ShadowColour() const { return TextColour() & 0xFF000000u; }
    // Draws the text with its shadow at (sx, sy), the screen point (-1 ... 1) of its ground point.
    void Render(float sx, float sy) const;

    TextureFont* font;  // not owned
    std::string text;
    float scaleX = 0.02f, scaleY = 0.02f;
    float alpha = 1;
    uint32_t colour;  // 0xRRGGBB
    float x, y;       // the ground point (x and z) it floats over
};
