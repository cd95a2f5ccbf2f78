// The frame's drawing: the main-menu and credits screens, or the world with its optional shadow
// pass, then the shots, the point sprites, the HUD (with the minimap) and a campaign hint.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "frontend/flame_sprites.h"
#include "frontend/game_view.h"
#include "frontend/hud.h"
#include "frontend/tagged_text.h"
#include "platform/math/matrix.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/model/model.h"
#include "shell/particles/particle_system.h"
#include "shell/scene_setup.h"
#include "world/map/game_map.h"
#include "world/map/wall.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/rules/projectile.h"

namespace {

// Index into globalState.textures of the picture used for flames.
constexpr int kFlameTexture = 9;
constexpr float kLabelSize = 0.02f;
// Off a wrap-around map, images one period away lie far off screen.
constexpr float kNoWrapPeriod = 1000000000.0f;

// The scene pass draws the ground first and over everything, so nothing lower shows.
constexpr float kLowestVisible = -1;

// Factories and crates below this height are still rising out of the ground: no label.
constexpr float kLabelledHeight = -3;

// Null means fixed-function drawing, either because effects are switched off or because no effect
// exists. Render clears the flag partway through a frame to force this.
gfx::Effect* ActiveEffect() { return globalState.effectRendering ? globalState.effect.get() : nullptr; }

}  // namespace

// Without a map, or on one that does not wrap, the period is so large that only an object's own
// position can fall in the view.
float GameView::WrapPeriod() const { return map && map->wrapAround ? map->MapSize() : kNoWrapPeriod; }

// A world frame runs in a fixed order: shadow map, lit world, shots, point sprites, HUD, hint.
// Only the first two use the effect; the shadow map is left out when there is none.
void GameView::Render() {
    gfx::Device* device = globalState.device;
    if (!device) return;
    if (state == GameState::MainMenu) {
        device->BeginScene();
        RenderMenuFrame();
        device->EndScene();
        return;
    }
    if (state == GameState::Credits) {
        RenderCredits();
        return;
    }

    SetupLight();
    gfx::Effect* effect = ActiveEffect();
    if (effect) {
        // This pass opens and closes a scene of its own, so it has to finish before BeginScene
        // below. It also installs the light's set-up, which SetupLitPass then replaces with the
        // lit one.
        RenderShadowMap();
        SetupLitPass();
        effect->SetTexture("shadowTexture", globalState.shadowMap.get());
        math::Mat4 inverseView;
        math::Inverse(globalState.cameraView, inverseView);
        // Read from left to right, the product takes a point from camera space back to the world,
        // then into the light's view and on to its projection, where the shadow map can be looked
        // up.
        effect->SetMatrix("lightProj", inverseView * globalState.lightView * globalState.shadowProjection);
    } else {
        SetupLitPass();
    }
    device->BeginScene();
    // The ground covers the view, but what lies beyond a small map's ground must not show the
    // frame before.
    ClearTarget(0);
    RenderWorld(false);
    // Unbound because the next frame renders into this same texture, which must not be bound for
    // reading at that time.
    if (effect) effect->SetTexture("shadowTexture", nullptr);

    // The rest of the frame is drawn fixed-function.
    const bool effects = globalState.effectRendering;
    // ActiveEffect now returns null. The old value is put back after the point sprites, or the
    // next frame would lose its shadows.
    globalState.effectRendering = false;
    SetupLitPass();
    device->SetRenderState(gfx::RenderState::Lighting, false);
    const Camera& camera = globalState.camera;
    RenderShots(camera.viewMinX, camera.viewMinZ, camera.viewMaxX, camera.viewMaxZ, WrapPeriod());
    SetupLitPass();
    RenderPointSprites();
    globalState.effectRendering = effects;
    RenderHud();
    if (activeHint) DrawTaggedText(activeHint->text.c_str());
    device->EndScene();
}

// Renders the world from the light into the shadow map, then restores the caller's render target
// and depth surface, which the main scene draws into.
void GameView::RenderShadowMap() {
    gfx::Device& device = *globalState.device;
    gfx::Surface* target = device.GetRenderTarget();
    gfx::Surface* depth = device.GetDepthStencilSurface();
    if (gfx::Surface* shadow = globalState.shadowMap ? globalState.shadowMap->SurfaceLevel(0) : nullptr)
        device.SetRenderTarget(shadow);
    if (depth && globalState.shadowDepth) device.SetDepthStencilSurface(globalState.shadowDepth.get());
    SetupShadowPass();
    const Camera& camera = globalState.camera;
    // The pass is fitted to the view rectangle between the lowest visible ground and the highest
    // thing drawn, so the shadow map is not spent on empty space.
    FitShadowPassToView(camera.viewMinX, camera.viewMinZ, camera.viewMaxX, camera.viewMaxZ, kLowestVisible,
                        SceneTop());
    device.BeginScene();
    RenderWorld(true);
    device.EndScene();
    device.SetDepthStencilSurface(depth);
    device.SetRenderTarget(target);
}

// Returns the greatest height reached by a visible object or wall, and at least 0. An object at
// height 2 whose mesh reaches 3 and a wall of height 4 standing at 0 give 5. A kind of object
// added to RenderWorld has to be added here too.
float GameView::SceneTop() const {
    // The scene reads the shadow map only where it draws, so only what it draws counts: the
    // objects and walls it finds in the view, as RenderWorld finds them.
    const Camera& camera = globalState.camera;
    const float x0 = camera.viewMinX, z0 = camera.viewMinZ, x1 = camera.viewMaxX, z1 = camera.viewMaxZ;
    const float period = WrapPeriod();
    float top = 0;
    auto reach = [&](const GameObject& o) {
        if (!o.AnyImageVisible(x0, z0, x1, z1, period)) return;
        for (const Model* model : o.models)
            if (model && model->GetMesh()) top = std::max(top, o.position.y + model->GetMesh()->Reach());
    };
    auto all = [&reach](const auto& objects) {
        for (const GameObject* o : objects) reach(*o);
    };
    // RenderWorld skips tanks waiting to respawn, so they must not raise the top.
    for (const Tank* tank : tanks)
        if (tank->respawnTick == 0) reach(*tank);
    all(volcanoes), all(minerals), all(turrets), all(ships), all(bases), all(factories), all(crates);
    if (map) {
        std::array<math::Vec3, 9> offsets;
        for (int i = 0; i < map->WallCount(); ++i) {
            const Wall& wall = map->GetWall(i);
            if (!wall.Mesh().Empty() && wall.VisibleOffsets(x0, z0, x1, z1, map->MapSize(), map->wrapAround != 0, offsets) > 0)
                top = std::max(top, wall.Elevation() + wall.Height());
        }
    }
    return top;
}

// Both passes share this walk over the objects, so whatever is drawn also casts a shadow. They
// differ in how ground, walls and shots are handled, and only the scene pass writes labels.
void GameView::RenderWorld(bool shadowPass) {
    gfx::Device& device = *globalState.device;
    const Camera& camera = globalState.camera;
    const float x0 = camera.viewMinX, z0 = camera.viewMinZ, x1 = camera.viewMaxX, z1 = camera.viewMaxZ;
    const float period = WrapPeriod();
    auto draw = [&](auto& objects) {
        for (GameObject* object : objects) object->DrawWrapped(x0, z0, x1, z1, period);
    };
    if (gfx::Effect* effect = ActiveEffect()) effect->SetTechnique(shadowPass ? "RenderShadow" : "RenderScene");

    if (!shadowPass) {
        // The ground passes the depth test whatever the buffer holds. The normal test must return
        // before the walls, or later objects would paint over nearer ones.
        device.SetRenderState(gfx::RenderState::ZFunc, gfx::CompareFunc::Always);
        if (map) map->RenderGround(x0, z0, x1, z1);
        device.SetRenderState(gfx::RenderState::ZFunc, gfx::CompareFunc::LessEqual);
        if (map) map->RenderWalls(x0, z0, x1, z1);
    } else {
        ClearTarget(0);
        // The light falls from the low corner, so walls beyond the view cast shadows into it.
        if (map) RenderShadowWalls(x0, z0, x1 + 100, z1 + 100);
        // Shots are drawn here only for their shadows; in the scene, Render draws them after the
        // world.
        RenderShots(x0, z0, x1, z1, period);
    }
    const bool labels = !shadowPass && IsNetworkGame();
    // The player list is fetched once per pass, and only when names will be drawn.
    const std::vector<SessionPlayer> players = labels ? SessionPlayers() : std::vector<SessionPlayer>();

    draw(volcanoes);
    // Highlights apply from the tanks through the factories and are switched off again before the
    // crates.
    device.SetRenderState(gfx::RenderState::SpecularEnable, true);
    for (Tank* tank : tanks) {
        if (tank->respawnTick != 0) continue;  // waiting at its base to respawn
        tank->DrawWrapped(x0, z0, x1, z1, period);
        if (!labels) continue;
        for (const SessionPlayer& player : players)
            if (player.unitId == tank->id) DrawLabel(tank->position.x - 1, tank->position.z - 5, player.name);
    }
    draw(minerals);
    draw(turrets);
    draw(ships);
    draw(bases);
    for (Factory* factory : factories) {
        factory->DrawWrapped(x0, z0, x1, z1, period);
        // A factory is named after its owner where its colour alone would not tell whose it is.
        if (!labels || factory->owner < 0 || factory->position.y < kLabelledHeight) continue;
        // With one tank of the colour, the colour already names the owner; from two tanks on, the
        // label is needed.
        if (std::count_if(tanks.begin(), tanks.end(), [&](const Tank* t) { return t->colour == factory->colour; }) < 2)
            continue;
        // No label appears when the owning unit matches no session player.
        if (const SessionPlayer* owner = PlayerOfUnit(players, factory->owner))
            DrawLabel(factory->position.x - 5, factory->position.z - 4, owner->name + "'s factory");
    }
    device.SetRenderState(gfx::RenderState::SpecularEnable, false);
    for (Crate* crate : crates) {
        crate->DrawWrapped(x0, z0, x1, z1, period);
        // Unlike names, crate labels also appear offline.
        if (!shadowPass && crate->position.y >= kLabelledHeight)
            DrawLabel(crate->position.x, crate->position.z + 2, crate->weapon.name);
    }

    // Drawn last, the ground takes no shadow of its own.
    if (shadowPass && map) map->RenderGround(x0, z0, x1, z1);
}

// Draws each wall image whose bounding box the shadow pass can reach. The caller must have checked
// that there is a map.
void GameView::RenderShadowWalls(float minX, float minZ, float maxX, float maxZ) {
    std::array<math::Vec3, 9> offsets;
    for (int i = 0; i < map->WallCount(); ++i) {
        Wall& wall = map->GetWall(i);
        // The box below starts from the first point, so a wall without points has to be skipped.
        if (wall.Mesh().Empty() || wall.Points().empty()) continue;
        const int count = wall.VisibleOffsets(minX, minZ, maxX, maxZ, map->MapSize(), map->wrapAround != 0, offsets);
        if (count == 0) continue;
        math::Vec3 lo{wall.Points()[0].x, wall.Elevation(), wall.Points()[0].z}, hi = lo;
        for (const WallPoint& p : wall.Points()) {
            lo.x = std::min(lo.x, p.x), hi.x = std::max(hi.x, p.x);
            lo.z = std::min(lo.z, p.z), hi.z = std::max(hi.z, p.z);
        }
        // The upper bound must be set first, while lo.y still holds the elevation. For elevation 0
        // and height -3 this gives 0 and then -3; in the other order both would end at -3.
        hi.y = std::max(lo.y, wall.Elevation() + wall.Height());
        lo.y = std::min(lo.y, wall.Elevation() + wall.Height());
        for (int k = 0; k < count; ++k) {
            const math::Vec3& o = offsets[size_t(k)];
            // Each wrapped image is tested on its own, since one copy may cast into the view while
            // another does not.
            if (ShadowPassReaches(lo + o, hi + o)) wall.RenderAt(o.x, o.y, o.z);
        }
    }
}

void GameView::DrawLabel(float x, float z, std::string_view text) {
    float px, py;
    // A point that does not project onto the screen gets no label.
    if (!WorldToScreen(px, py, x, z)) return;
    const float w = float(globalState.screenWidth), h = float(globalState.screenHeight);
    // Pixels become font coordinates running from -1 to 1, less 0.035 on both axes: x 400 on an
    // 800-pixel screen gives 1 - 1.035 = -0.035.
    DrawTextShadowed(*globalState.font, 2 * px / w - 1.035f, 2 * py / h - 1.035f, 0, kLabelSize, kLabelSize,
                     0xFFFFFFFF, text);
}

// Draws flames and particles as additive points, then switches off the states that would disturb
// later drawing.
void GameView::RenderPointSprites() {
    gfx::Device& device = *globalState.device;
    using gfx::RenderState;
    device.SetRenderState(RenderState::PointSpriteEnable, true);
    device.SetRenderState(RenderState::PointScaleEnable, true);
    device.SetRenderStateFloat(RenderState::PointSizeMin, 0);
    // As in Direct3D, the size is divided by the root of A + B*d + C*d*d, so with all three at 1 a
    // sprite at distance 10 shrinks by the root of 111, about 10.5 times.
    device.SetRenderStateFloat(RenderState::PointScaleA, 1);
    device.SetRenderStateFloat(RenderState::PointScaleB, 1);
    device.SetRenderStateFloat(RenderState::PointScaleC, 1);
    // Sprites are still hidden by nearer solid objects, but without depth writes they cannot hide
    // one another.
    device.SetRenderState(RenderState::ZWriteEnable, false);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    // One plus One adds the sprite to the picture, so black texels leave it unchanged and
    // overlapping sprites need no sorting.
    device.SetRenderState(RenderState::SrcBlend, gfx::Blend::One);
    device.SetRenderState(RenderState::DestBlend, gfx::Blend::One);

    // Flames are placed by the map's size even where the map does not wrap.
    RenderFlameSprites(&globalState.camera, map ? map->MapSize() : kNoWrapPeriod);
    for (ParticleSystem* system : particles) system->RenderWrapped(globalState.camera, WrapPeriod());

    device.SetRenderState(RenderState::PointSpriteEnable, false);
    device.SetRenderState(RenderState::PointScaleEnable, false);
    device.SetRenderState(RenderState::ZWriteEnable, true);
    device.SetRenderState(RenderState::AlphaBlendEnable, false);
    device.SetRenderState(RenderState::Lighting, true);
}

void GameView::RenderFlameSprites(Camera* camera, float mapSize) {
    globalState.device->SetRenderStateFloat(gfx::RenderState::PointSize, 8);
    const std::vector<Flame> flames = VisibleFlames();
    DrawFlameSprites(*globalState.device, globalState.textures[kFlameTexture], flames, *camera, mapSize);
}

// Flamethrower shots are left out because RenderPointSprites draws them as flames, collected by
// VisibleFlames. They therefore cast no shadow either.
void GameView::RenderShots(float minX, float minZ, float maxX, float maxZ, float wrapPeriod) {
    for (Projectile* shot : projectiles)
        if (shot->weaponKind != Projectile::kFlamethrower) shot->DrawWrapped(minX, minZ, maxX, maxZ, wrapPeriod);
}

// Visibility is judged from the ground position alone; the projected pixel is discarded and the
// flame's height is ignored.
std::vector<Flame> GameView::VisibleFlames() {
    std::vector<Flame> flames;
    for (const Projectile* shot : projectiles) {
        float px, py;
        if (shot->weaponKind == Projectile::kFlamethrower && WorldToScreen(px, py, shot->position.x, shot->position.z))
            flames.push_back({shot->position, shot->age});
    }
    return flames;
}
