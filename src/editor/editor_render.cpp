// The editor's frame: the scene, the statistics line and the 2-D overlay with the button panels,
// the tool buttons, the wall-drawing prompt, the tooltip and the refused-corner cross.
#include <algorithm>

#include "editor/editor_controller.h"
#include "platform/gfx/device.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"

namespace {

constexpr int kPanelTexture = 84;
constexpr int kPanelEdgeTexture = 17;
constexpr int kButtonDownTexture = 45;
constexpr int kButtonUpTexture = 46;
constexpr int kCrossTexture = 93;
constexpr gfx::Color kWhite = 0xFFFFFF;

void DrawEntry(int entry, int left, int top, int right, int bottom, float sourceBottom, float sourceRight) {
    if (Sprite2D* sprite = globalState.textures[size_t(entry)])
        sprite->Draw(left, top, right, bottom, 0, 0, sourceBottom, sourceRight, 1, kWhite);
}

}  // namespace

void EditorController::Render() {
    if (!map || !device) return;
    SetupSceneLight(*device);
    device->BeginScene();
    SetupLitPass();
    RenderScene();
    if (showStats && statsText && globalState.font)
        DrawTextShadowed(*globalState.font, -1.0f, -0.9f, 1.0f, 0.02f, 0.02f, 0xFFFFFF00, statsText);
    RenderOverlay();
    device->EndScene();
}

void EditorController::RenderOverlay() {
    const int w = globalState.screenWidth, h = globalState.screenHeight;
    RenderHintLabels();

    // The two button panels and their inner edges.
    DrawEntry(kPanelTexture, 0, 0, w, int(0.05f * float(h)), 0.1f, 0.1f);
    DrawEntry(kPanelTexture, 0, int(0.95f * float(h)), w, h, 0.1f, 0.1f);
    DrawEntry(kPanelEdgeTexture, 0, int(0.048f * float(h)), w, int(0.052f * float(h)), 1, 0.1f);
    DrawEntry(kPanelEdgeTexture, 0, int(0.948f * float(h)), w, int(0.952f * float(h)), 1, 0.1f);

    if (toolMode == ToolMode::DrawWalls && globalState.font)
        DrawTextShadowed(*globalState.font, 0, -0.98f, 1.0f, 0.03f, 0.03f, 0xFFFFFF33,
                         "Click wall corners on map, right click when done.");

    const float fw = float(w), fh = float(h);
    for (const ToolButton& b : buttons) {
        if (!b.visible) continue;
        DrawEntry(b.pressed ? kButtonDownTexture : kButtonUpTexture, int(b.x * fw), int(b.Y() * fh),
                  int((b.x + b.width) * fw), int((b.Y() + b.height) * fh), 1, 1);
        if (b.sprite)
            b.sprite->Draw(int((b.x + 0.005f) * fw), int((b.Y() + 0.005f) * fh), int((b.x + b.width - 0.005f) * fw),
                           int((b.Y() + b.height - 0.005f) * fh), 0, 0, 1, 1, 1, kWhite);
    }

    if (!tooltip.empty() && globalState.font && w > 0 && h > 0) {
        const int tx = std::min(int(cursorX), w - w / 8), ty = std::min(int(cursorY), h - h / 8);
        DrawTextShadowed(*globalState.font, 2.0f * float(tx) / fw - 1, 2.0f * float(ty) / fh - 0.94f, 1.0f, 0.03f,
                         0.03f, 0xFFFFFFFF, tooltip);
    }

    if (cornerBlocked)
        DrawEntry(kCrossTexture, int(cursorX) - 20, int(cursorY) - 20, int(cursorX) + 10, int(cursorY) + 10, 1, 1);
}
