// The editor's frame: the scene, the statistics line and the 2-D overlay with the button panels,
// the tool buttons, the wall-drawing prompt, the tooltip and the refused-corner cross.
#include <algorithm>
#include <array>

#include "editor/editor_controller.h"
#include "platform/gfx/device.h"
#include "shell/colours.h"
#include "shell/font/texture_font.h"
#include "platform/os/numbers.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"
#include "world/map/map_drawing.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"

namespace {

constexpr int kPanelTexture = 84;
constexpr int kPanelEdgeTexture = 17;
constexpr int kButtonDownTexture = 45;
constexpr int kButtonUpTexture = 46;
constexpr int kCrossTexture = 93;
constexpr int kHintIconTexture = 95;

// An entry whose slot in the table is null draws nothing. The source extents come bottom first,
// then right, the reverse of the order used for the rectangle, which matters for unequal pairs
// such as the panel edges' 1 and 0.1.
void DrawEntry(int entry, int left, int top, int right, int bottom, float sourceBottom, float sourceRight) {
    if (Sprite2D* sprite = globalState.textures[size_t(entry)])
        sprite->Draw(left, top, right, bottom, 0, 0, sourceBottom, sourceRight, 1, kWhiteRgb);
}

// A one-pixel strip of the grid's texture at half alpha.
void DrawStrip(int left, int top, int right, int bottom) {
    if (Sprite2D* sprite = globalState.textures[size_t(kPanelTexture)])
        sprite->Draw(left, top, right, bottom, 0, 0, 1, 1, 0.5f, kWhiteRgb);
}

}  // namespace

// The frame is built back to front, so the overlay's panels cover whatever the scene drew beneath
// them. The test of map and device comes before BeginScene, which keeps BeginScene and EndScene
// paired; the methods called from here rely on it and do not test again.
void EditorController::Render() {
    if (!map || !device) return;
    SetupSceneLight(*device);
    device->BeginScene();
    SetupLitPass();
    RenderScene();
    // A height fraction f is 2f - 1 in font coordinates, so -0.9 is 0.05 of the height, the lower
    // edge of the top panel.
    if (showStats && statsText && globalState.font)
        DrawTextShadowed(*globalState.font, -1.0f, -0.9f, 1.0f, 0.02f, 0.02f, 0xFFFFFF00, statsText);
    RenderOverlay();
    device->EndScene();
}

void EditorController::RenderGroundTiledByCamera(const Camera& camera) {
    math::Vec3 offset;
    if (map->scrolling)
        offset = map->UpdateScrollingGround(camera.viewMinX, camera.viewMinZ, camera.viewMaxX, camera.viewMaxZ,
                                            camera.position.y);
    // The last argument is the one in which RenderWalls passes a wall's selection; the ground is
    // never drawn as selected.
    meshDrawer_->Draw(map->GroundMesh(), offset, false);
}

// Draws a wall once for each offset at which it shows in the view. The nine-entry array is shared
// by all the walls: only the first n entries belong to the current wall, and the rest may be left
// over from an earlier one.
void EditorController::RenderWalls(const Camera& camera) {
    std::array<math::Vec3, 9> offsets;
    for (int i = 0; i < map->WallCount(); ++i) {
        const Wall& wall = map->GetWall(i);
        const int n = wall.VisibleOffsets(camera.viewMinX, camera.viewMinZ, camera.viewMaxX, camera.viewMaxZ,
                                          map->MapSize(), map->wrapAround != 0, offsets);
        for (int k = 0; k < n; ++k) meshDrawer_->Draw(wall.Mesh(), offsets[size_t(k)], wall.IsSelected());
    }
}

void EditorController::RenderScene() {
    const Camera& camera = globalState.camera;
    const int w = globalState.screenWidth, h = globalState.screenHeight;
    // The back buffer holds nothing defined after a present: where the ground does not reach
    // (a map that does not scroll, zoomed out), the view is black.
    ClearTarget(0);
    if (meshDrawer_) {
        // The ground passes the depth test whatever the depth buffer holds, so it must come first:
        // drawn after the walls it would paint over them. LessEqual then stays set for the walls
        // and the objects that follow.
        device->SetRenderState(gfx::RenderState::ZFunc, gfx::CompareFunc::Always);
        RenderGroundTiledByCamera(camera);
        device->SetRenderState(gfx::RenderState::ZFunc, gfx::CompareFunc::LessEqual);
        RenderWalls(camera);
        meshDrawer_->EndFrame();
    }

    // The grid: for each line the point where it crosses the camera's column or row.
    if (gridShown && gridSpacing > 0) {
        const float s = map->MapSize(), g = float(gridSpacing);
        float sx = 0, sy = 0;
        // Both loops start at 0 and stop short of half the map size: size 100 and spacing 20 give
        // 0, 20, 40 and then 0, -20, -40. The middle line so gets two half-alpha strips. A spacing
        // of 0 would never end, hence the test above.
        auto lines = [&](auto draw) {
            for (float v = 0; v < s / 2; v += g) draw(v);
            for (float v = 0; v > -s / 2; v -= g) draw(v);
        };
        lines([&](float z) {
            if (ScreenPoint(camera.position.x, z, sx, sy)) DrawStrip(0, int(sy), w, int(sy) + 1);
        });
        lines([&](float x) {
            if (ScreenPoint(x, camera.position.z, sx, sy))
                DrawStrip(int(sx), int(0.05f * float(h)), int(sx) + 1, int(0.95f * float(h)));
        });
    }

    // The sides run from corner to corner, so opposite sides have opposite directions: a band from
    // (100, 100) to (200, 150) gives the third strip top 150 and bottom 100. This relies on
    // Sprite2D::Draw accepting reversed edges.
    if (rubberBandActive) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ScreenPoint(rubberBandStart.x, rubberBandStart.z, x1, y1);
        ScreenPoint(rubberBandEnd.x, rubberBandEnd.z, x2, y2);
        const int sx1 = int(x1), sy1 = int(y1), sx2 = int(x2), sy2 = int(y2);
        DrawStrip(sx1, sy1, sx1 + 1, sy2);
        DrawStrip(sx1, sy2, sx2, sy2 + 1);
        DrawStrip(sx2, sy2, sx2 + 1, sy1);
        DrawStrip(sx2, sy1, sx1, sy1 + 1);
    }

    // Without wrap-around the period is so large that a copy shifted by it lands far outside the
    // view.
    const float period = map->wrapAround ? map->MapSize() : 1e9f;
    auto draw = [&](GameObject* object) {
        object->DrawWrapped(camera.viewMinX, camera.viewMinZ, camera.viewMaxX, camera.viewMaxZ, period);
    };
    for (Volcano* v : volcanoes) draw(v);
    device->SetRenderState(gfx::RenderState::SpecularEnable, true);
    for (Tank* t : tankStarts) draw(t);
    for (Turret* t : turrets) draw(t);
    for (Base* b : bases) draw(b);
    for (Factory* f : factories) draw(f);
    device->SetRenderState(gfx::RenderState::SpecularEnable, false);
    if (toolMode == ToolMode::DrawWalls)
        for (Turret* post : cornerPosts) draw(post);

    // The progress is printed as it stands, so it must already be a percentage: 12.5 shows as
    // [12.50 %].
    if (saveState != SaveState::Idle && globalState.font) {
        const float scale = globalState.textScale;
        DrawTextShadowed(*globalState.font, 0, -0.1f, 1.0f, scale, scale, 0xFFFFFFFF, "Please wait while compiling map", 1);
        DrawTextShadowed(*globalState.font, 0, 0.05f, 1.0f, scale, scale, 0xFFFFFFFF, "May take several minutes", 1);
        DrawTextShadowed(*globalState.font, 0, 0.3f, 1.0f, scale, scale, 0xFFFFFFFF,
                         os::FormatC("[%0.2f %%]", saveProgress), 1);
    }
}

void EditorController::RenderHintLabels() {
    for (const MapHint& hint : map->hints) {
        float sx = 0, sy = 0;
        if (!hint.visible || !ScreenPoint(hint.x, hint.z, sx, sy)) continue;
        // The hint's point is the lower right corner of its label, and its size is in pixels here,
        // unlike the screen fractions of a ToolButton: a 40 by 30 hint at (300, 200) covers (260,
        // 170) to (300, 200).
        const int left = int(sx - hint.width), top = int(sy - hint.height), right = int(sx), bottom = int(sy);
        DrawEntry(hint.pressed ? kButtonDownTexture : kButtonUpTexture, left, top, right, bottom, 1, 1);
        DrawEntry(kHintIconTexture, left, top, right, bottom, 2, 2);
    }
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
        // The icon is inset by 0.005 of the screen on each side, about 4 pixels across and 3 down
        // at 800 by 600, so the button's face stays visible as a border.
        if (b.sprite)
            b.sprite->Draw(int((b.x + 0.005f) * fw), int((b.Y() + 0.005f) * fh), int((b.x + b.width - 0.005f) * fw),
                           int((b.Y() + b.height - 0.005f) * fh), 0, 0, 1, 1, 1, kWhiteRgb);
    }

    if (!tooltip.empty() && globalState.font && w > 0 && h > 0) {
        // The text starts no further than seven eighths across and down, which leaves it room near
        // the right and bottom borders. At width 800 the limit is 700, or 0.75 in font
        // coordinates. Subtracting 0.94 instead of 1 places it slightly below the cursor.
        const int tx = std::min(int(cursorX), w - w / 8), ty = std::min(int(cursorY), h - h / 8);
        DrawTextShadowed(*globalState.font, 2.0f * float(tx) / fw - 1, 2.0f * float(ty) / fh - 0.94f, 1.0f, 0.03f,
                         0.03f, 0xFFFFFFFF, tooltip);
    }

    if (cornerBlocked)
        DrawEntry(kCrossTexture, int(cursorX) - 20, int(cursorY) - 20, int(cursorX) + 10, int(cursorY) + 10, 1, 1);
}
