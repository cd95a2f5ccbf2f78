/*
 * Draws texture-table pictures by turning screen fractions into pixels, after a lookup that makes
 * a bad entry draw nothing.
 */
#include "frontend/screen_fractions.h"

#include <cstddef>

#include "shell/colours.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"

Sprite2D* TableTexture(int entry) {
    // The signed test comes first, as a negative entry cast to size_t would become huge.
    return entry >= 0 && entry < GlobalState::kTextureCount ? globalState.textures[size_t(entry)] : nullptr;
}

void DrawFractions(int entry, float left, float top, float right, float bottom, float sourceLeft, float sourceTop,
                   float sourceRight, float sourceBottom, float alpha) {
    Sprite2D* sprite = TableTexture(entry);
    if (!sprite) return;
    const float w = float(globalState.screenWidth), h = float(globalState.screenHeight);
    // The source rectangle goes in top before left, unlike the destination.
    sprite->Draw(int(left * w), int(top * h), int(right * w), int(bottom * h), sourceTop, sourceLeft, sourceBottom,
                 sourceRight, alpha, kWhiteRgb);
}
