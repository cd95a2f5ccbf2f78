// The 2D layer over the world: building health bars, floating money and respawn countdowns, then
// the minimap over them, the colour bars, player panels with the upgrade menu, the chat line, and
// messages, the score, the scoreboard and victory line, and the round's clocks with the map's timed
// messages.
#include "frontend/hud.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/front_end_menu.h"
#include "frontend/game_view.h"
#include "frontend/screen_fractions.h"
#include "platform/os/numbers.h"
#include "platform/os/tick.h"
#include "shell/colours.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"
#include "world/ai/tank_controller.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/factory.h"
#include "world/objects/floating_text.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/tuning/tuning.h"

namespace {

// Entries of the shared texture table, which the draw helpers look up. The tank colours are
// entries too: DrawBar is handed a colour as it is.
constexpr int kHealthBarBack = 10;
constexpr int kHealthBarFill = 11;
constexpr int kBuildingBarTexture = 12;
constexpr int kGoldIcon = 19;
constexpr int kTurretIcon = 21;
constexpr int kMagnetIcon = 53;
constexpr int kLineTexture = 17;
constexpr int kScoreboardTexture = 84;
// Stands in for the owner's name in a network game when no session player matches.
constexpr const char* kNobody = "Captain Maltrov";
// Countdowns further ahead than this belong to tanks that are out for good.
constexpr int32_t kCountdownHorizonMs = 100000;

float Width() { return float(globalState.screenWidth); }
float Height() { return float(globalState.screenHeight); }

// Edges are fractions of the screen, 0 to 1 from the top left, unlike the text positions that
// Write takes.
void DrawBar(int entry, float left, float top, float right, float bottom) {
    DrawFractions(entry, left, top, right, bottom, 0, 0, 0.1f, 0.1f, 1);
}
void DrawLine(float left, float top, float right, float bottom) {
    DrawFractions(kLineTexture, left, top, right, bottom, 0, 0, 0.1f, 1, 1);
}
// Each line is 0.004 high and centred on the inner edge of a colour bar, at 0.05 and 0.95, so it
// has to be drawn after the bars to cover their edges.
void DrawSeparators() {
    DrawLine(0, 0.048f, 1, 0.052f);
    DrawLine(0, 0.948f, 1, 0.952f);
}

// Positions run from -1 to 1 with 0 in the middle of the screen. A fraction f of the draw helpers
// becomes 2 * f - 1 here, so 0.05 turns into -0.9.
void Write(float x, float y, float size, gfx::Color colour, std::string_view text, uint32_t flags = 0) {
    DrawTextShadowed(*globalState.font, x, y, 0, size, size, colour, text, flags);
}

// The colour's own alpha is dropped. Clamping comes before the conversion, since a negative float
// has no defined unsigned value and one above 255 would spill out of the top byte. 0xFFFF0000 with
// alpha 128 gives 0x80FF0000.
gfx::Color WithAlpha(gfx::Color colour, float alpha) {
    return (uint32_t(std::clamp(alpha, 0.0f, 255.0f)) << 24) | (colour & 0xFFFFFF);
}

// Guards every index into the two colour tables, which are equally long; the -1 of a player
// without a colour fails here.
bool ValidColour(int colour) { return colour >= 0 && colour < int(kColourNames.size()); }

// The hit points at which a building's bar is full.
int FullHp(const Turret& turret) {
    // RenderHud divides by this result, and so skips a turret for which the settings give zero or
    // less.
    const GameSettings& s = currentTuning.settings;
    return turret.turretKind == TurretKind::Gun ? s.TurretHpPerLevel : s.MagnetTowerHp;
}

}  // namespace

// Called again with the same marks, it walks the values in falling order: 5, 9, 5 gives the
// indices 1, 0, 2. A mark is written even when count is 0, so callers need at least one value.
int PickHighestUnmarked(const float values[], int count, uint8_t marks[]) {
    // The floor of the search: a value at or below it is passed over as if it were marked.
    float best = -100000;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        if (marks[i] == 0 && values[i] > best) {
            best = values[i];
            index = i;
        }
    }
    marks[index] = 1;
    return index;
}

std::string GameView::UnitOwnerName(int unitId) {
    if (IsNetworkGame()) {
        // The list is kept in a local because PlayerOfUnit returns a pointer into it; the name is
        // copied out before the list goes.
        const std::vector<SessionPlayer> players = SessionPlayers();
        const SessionPlayer* player = PlayerOfUnit(players, unitId);
        return player ? player->name : kNobody;
    }
    // Outside a network game the name comes from the tank's colour. A unit that no controller
    // drives, or whose colour is outside the table, gets an empty name.
    for (const TankController* controller : controllers)
        if (controller->tank && controller->tank->id == unitId && ValidColour(controller->tank->colour))
            return std::string(kColourNames[size_t(controller->tank->colour)]) + " player";
    return "";
}

// Needs no tank, only the colour, so it can name the owner of a base. In a network game the first
// player in session order with that colour wins.
std::string GameView::ColourOwnerName(int colour) {
    if (IsNetworkGame()) {
        for (const SessionPlayer& player : SessionPlayers())
            if (player.colour == colour) return player.name;
        return kNobody;
    }
    return ValidColour(colour) ? std::string(kColourNames[size_t(colour)]) + " player" : "";
}

// Result i belongs to controllers[i], so callers can use an index picked from the scores on the
// controllers. One without a tank, or whose tank id lies outside the score table, keeps 0 instead
// of being left out, which would shift the rest.
std::vector<float> GameView::ControllerScores(size_t count) const {
    std::vector<float> values(std::min(count, controllers.size()), 0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        const Tank* tank = controllers[i]->tank;
        if (tank && tank->id >= 0 && tank->id < kUnits) values[i] = score[size_t(tank->id)];
    }
    return values;
}

void GameView::DrawVictoryMessage() {
    // With no bases all_of would be true and front() would have nothing to return, hence the test
    // for empty first.
    const bool oneTeam = !bases.empty() && std::all_of(bases.begin(), bases.end(), [&](const Base* b) {
        return b->team == bases.front()->team;
    });
    std::string text;
    int colour = 0;
    if (oneTeam) {
        colour = bases.front()->colour;
        text = ColourOwnerName(colour) + " has won a base victory!";
    } else {
        // Without a base victory the points decide, among as many of the first controllers as the
        // map has start positions. No map means no values and no message, which also keeps the
        // pick below from an empty array.
        const std::vector<float> values = ControllerScores(size_t(std::max(map ? map->startPositionCount : 0, 0)));
        if (values.empty()) return;
        std::vector<uint8_t> marks(values.size(), 0);
        // The marks are fresh, so this is the top score; of equal scores the earlier controller
        // wins.
        const Tank* tank = controllers[size_t(PickHighestUnmarked(values.data(), int(values.size()), marks.data()))]->tank;
        if (!tank) return;
        colour = tank->colour;
        text = UnitOwnerName(tank->id) + " has won a point victory!";
    }
    Write(0, -0.7f, 0.06f, ValidColour(colour) ? kColourArgb[size_t(colour)] : kWhite, text, TextureFont::kCentreX);
}

void GameView::DrawScoreboard() {
    DrawFractions(kScoreboardTexture, 0.25f, 0.25f, 0.75f, 0.65f, 0, 0, 1, 1, 0.4f);
    DrawLine(0.25f, 0.25f, 0.26f, 0.65f);
    DrawLine(0.25f, 0.25f, 0.75f, 0.26333f);
    DrawLine(0.74f, 0.25f, 0.75f, 0.65f);
    DrawLine(0.25f, 0.63666f, 0.75f, 0.65f);
    const std::vector<float> values = ControllerScores(controllers.size());
    std::vector<uint8_t> marks(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        // The marks carry over from row to row, so each pass takes the highest score left and
        // every controller comes up once.
        const int j = PickHighestUnmarked(values.data(), int(values.size()), marks.data());
        const Tank* tank = controllers[size_t(j)]->tank;
        if (!tank) continue;
        // The row follows from i, not from the rows written, so a controller without a tank leaves
        // a gap. The first row at -0.45 is screen fraction 0.275, just inside the frame's top at
        // 0.25.
        const float y = 0.09f * float(i) - 0.45f;
        Write(-0.35f, y, 0.04f, ValidColour(tank->colour) ? kColourArgb[size_t(tank->colour)] : kWhite,
              UnitOwnerName(tank->id));
        Write(0.2f, y, 0.04f, kWhite, os::FormatC("%0.0f", double(values[size_t(j)])));
    }
}

void GameView::DrawPlayerPanel(TankController* controller, float x, float y) {
    const Tank* tank = controller ? controller->tank : nullptr;
    if (!tank) return;
    TextureFont& font = *globalState.font;
    const GameSettings& settings = currentTuning.settings;
    // The anchor is a fraction while text runs from -1 to 1: y = 0.015 gives -0.99.
    const float textY = 2 * (y - 0.01f) - 1;

    // The bar is full from half of lifeValue up: with a lifeValue of 200, 50 hit points give 0.5
    // and 100 or more give 1. A lifeValue of zero shows an empty bar instead of dividing by it.
    const float health =
        controller->lifeValue > 0 ? std::min(2 * tank->hp / float(controller->lifeValue), 1.0f) : 0.0f;
    DrawFractions(kHealthBarBack, x + 0.03f, y - 0.01f, x + 0.1394f, y + 0.02f, 0, 0, 1, 1, 1);
    // Width and texture span shrink together, so the fill is cut off rather than squeezed: at 0.5
    // it is 0.0547 wide and shows half the picture.
    DrawFractions(kHealthBarFill, x + 0.03f, y - 0.01f, x + 0.03f + 0.1094f * health, y + 0.02f, 0, 0, health, 1, 1);
    if (health < 1 && tank->menuOpen) Write(2 * (x + 0.0375f) - 1, 2 * (y - 0.002f) - 1, 0.02f, kWhite, "Rebuilding ship");

    DrawFractions(kGoldIcon, x - 0.04f, y - 0.01f, x - 0.01f, y + 0.03f, 0, 0, 1, 1, 1);
    if (tank->weapon.icon >= 0 && tank->weapon.icon < GlobalState::kTextureCount)
        DrawFractions(tank->weapon.icon, x - 0.005f, y - 0.01f, x + 0.025f, y + 0.03f, 0, 0, 1, 1, 1);
    // The gold is written over its icon, after it, so that the icon does not hide it.
    font.DrawText(2 * (x - 0.0375f) - 1, textY, 0, 0.017f, 0.017f, kWhite, os::FormatC("%0.0f", double(controller->gold)));
    // The ammunition shows only for a weapon other than the team's default. The colour is tested
    // first because it indexes teamDefaultWeapon.
    if (ValidColour(tank->colour) && tank->weapon.kind != teamDefaultWeapon[size_t(tank->colour)])
        Write(2 * x - 1, textY, 0.017f, kWhite, os::FormatC("%d", controller->ammo));

    if (!tank->menuOpen) {
        // What the tank's mode builds, and its price ending at a fixed place.
        std::string cost;
        const int mode = tank->GetMode();
        if (mode == 1 || mode == 2) {
            DrawFractions(mode == 1 ? kTurretIcon : kMagnetIcon, x + 0.4f, y - 0.01f, x + 0.43f, y + 0.03f, 0, 0, 1, 1, 1);
            cost = os::FormatC("Cost %d", mode == 1 ? settings.TurretCost : settings.MagnetTowerCost);
        }
        // The text's width is taken off its end point, 2 * x - 0.2, which is fraction x + 0.4:
        // there the icon begins, so a longer price grows to the left. In other modes the text is
        // empty.
        const float extent = float(font.GetTextExtent(cost).width);
        Write(2 * x - 1 + 0.8f - extent * 0.000485714f, textY, 0.017f, kWhite, cost);
    } else if (!tank->menuDismissed && (!controller->isAi || IsClient())) {
        // The upgrade menu's page of the cursor, the cursor's icon pulsing, and its label.
        const int cursor = controller->upgradeCursor;
        // The cursor indexes upgradeMenu below. Leaving here loses nothing else, as the menu is
        // the last part of the panel.
        if (cursor < 0 || cursor >= kUpgradeMenuItems) return;
        const UpgradeMenuItem& current = upgradeMenu[size_t(cursor)];
        // The size swings between 0.01 and 0.02. 628 ms times 0.01 is 6.28, nearly a full turn of
        // the sine, so the pulse does not jump when the remainder starts again.
        const float pulse = 0.015f + 0.005f * std::sin(0.01f * float(os::TickCount() % 628));
        // The cursor's item is told by its address, which works because current refers into the
        // same table.
        for (const UpgradeMenuItem& item : upgradeMenu)
            if (item.enabled && item.page == current.page)
                item.DrawIcon(x + 0.18f, y + 0.01f, &item == &current ? pulse : 0.015f);
        current.DrawLabel(x + 0.18f, y + 0.01f);
    }
}

// health is a fraction of the full bar, which is 0.03 of the screen wide: at 0.5 on a screen of
// 1000 pixels it covers 15. hitTimer sets the opacity, with 400 fully opaque and 200 half.
void GameView::DrawBuildingBar(float x, float z, float health, float hitTimer) {
    float px, py;
    if (!WorldToScreen(px, py, x, z)) return;
    const float w = Width(), h = Height();
    const float left = px - 0.02f * w, top = py + 0.02f * h;
    if (Sprite2D* bar = TableTexture(kBuildingBarTexture))
        bar->Draw(int(left), int(top), int(left + 0.03f * w * health), int(top + 0.01f * h), 0, 0, 1, health,
                  hitTimer * 0.0025f, 0xFFFFFF);
}

void GameView::DrawRespawnCountdowns(uint32_t now) {
    // The tanks that wait with a countdown to show, in tank order.
    std::vector<std::pair<const Tank*, float>> waiting;
    for (const Tank* tank : tanks) {
        // A respawnTick of 0 means that no respawn is due. The difference is read as signed, so it
        // stays right when the tick count wraps around.
        if (tank->respawnTick == 0 || int32_t(tank->respawnTick - now) >= kCountdownHorizonMs) continue;
        // During a pause in a local game the time left is measured from the start of the pause, so
        // the number stands still; a network game runs on.
        const uint32_t from = !IsNetworkGame() && pauseStartTick > 0 ? pauseStartTick : now;
        const float seconds = float(int32_t(tank->respawnTick - from)) / 1000;
        if (seconds > 0) waiting.emplace_back(tank, seconds);
    }
    const float w = Width(), h = Height();
    for (const auto& [tank, seconds] : waiting) {
        const gfx::Color colour = ValidColour(tank->colour) ? kColourArgb[size_t(tank->colour)] : kWhite;
        const std::string text = os::FormatC("%0.1f", double(seconds));
        float px, py;
        if (tank->base) {
            // Tanks waiting at one base share its place, smaller and one under the other.
            int n = 0, k = 0;
            // n counts the tanks waiting at this base and k is this tank's place among them, in
            // the order of the tank list.
            for (const auto& other : waiting) {
                if (other.first->base != tank->base) continue;
                if (other.first == tank) k = n;
                ++n;
            }
            if (!WorldToScreen(px, py, tank->base->position.x, tank->base->position.z)) continue;
            // Three tanks at one base get size 0.02 each, in rows 0.0267 apart, so the group takes
            // about the room of a single countdown.
            const float size = 0.06f / float(n);
            Write(2 * px / w - 1.035f, 2 * py / h - 1.035f + float(k) * 0.08f / float(n), size, colour, text);
        } else if (tank == localTank && WorldToScreen(px, py, tank->position.x, tank->position.z)) {
            // A tank without a base shows its countdown where it stands, and only on the machine
            // of the player who drives it.
            Write(2 * px / w - 1.035f, 2 * py / h - 1.035f, 0.06f, colour, text);
        }
    }
}

void GameView::DrawRoundClocks(uint32_t now) {
    // R is the round's age in ms, held at 0 if the start still lies ahead; D is the start delay in
    // ms.
    const int32_t R = std::max(int32_t(now - roundStartTick), 0);
    const int32_t D = startDelay * 1000;
    const float textScale = globalState.textScale;
    if (R < D) {
        if (R < D - 300) {
            Write(0, 0, textScale, kWhite, "Get Ready", TextureFont::kCentreX);
            // Rounds the time left up to whole seconds: with a delay of 3 s and R = 500 it shows 1
            // + 2500 / 1000 = 3.
            Write(0, 0.15f, textScale, kWhite, os::FormatC("%d", 1 + (D - R) / 1000), TextureFont::kCentreX);
        } else {
            // The last 300 ms before the start fade from opaque to nothing; with 150 ms left the
            // alpha is 127.
            Write(0, 0, 0.1f, WithAlpha(kWhite, 255.0f * float(D - R) / 300), "Go!", TextureFont::kCentreX);
        }
    }
    if (!map) return;
    // In wide numbers: the limit and the messages' times are the map's own.
    const int64_t T = int64_t(map->options.timeLimit) * 1000;
    // Past the limit (in sudden death) the clock counts on below zero.
    const int64_t left = T - R;
    const bool scrolling = map->scrolling != 0;
    // On a one-screen map -0.9 is the lower edge of the top colour bar. A scrolling map has no
    // such bar, so the clock moves up to the screen's edge.
    const float y = scrolling ? -0.98f : -0.9f;
    // From a minute up the clock shows minutes and seconds, 125000 ms as 2:05. Below that it shows
    // seconds alone in the larger text, and -1500 ms past the limit as -1.
    if (left >= 60000)
        Write(0, y, scrolling ? 0.03f : 0.02f, kWhite,
              os::FormatC("%d:%02d", int(left / 60000), int(left / 1000 % 60)), TextureFont::kCentreX);
    else
        Write(0, y, textScale, kWhite, os::FormatC("%lld", static_cast<long long>(left / 1000)),
              TextureFont::kCentreX);

    if (suddenDeath && R >= T && R - T < 2000) {
        // Two seconds in four flashes of 500 ms. The first three each fade from full to half
        // opacity; the last lacks the 128 and fades from half to nothing.
        const int32_t m = (R - T) % 500;
        const float alpha = (R - T < 1500 ? 128 : 0) + 0.256f * float(500 - m);
        globalState.font->DrawText(0, -0.2f, 0, 0.2f, 0.2f, WithAlpha(0xFFFF0000, alpha), "Sudden Death!",
                                   TextureFont::kCentreX);
    }

    // The map's timed messages in their time, each fading in over its first second and out over
    // its last, one under the other.
    if (!menu) return;
    float messageY = -0.8f;
    for (const TimedMessage& message : map->timedMessages) {
        const int64_t from = int64_t(message.start) * 1000, to = (int64_t(message.start) + message.duration) * 1000;
        if (R < from || R > to) continue;
        // a is 1000 for a message in full view. One from second 10 to 15 has 250 at R = 10250, for
        // opacity 0.25, and 600 at R = 14400. The fade-in is tested first, so a message one second
        // long spends its time fading in.
        const int64_t a = R - from < 1000 ? R - from : to - R < 1000 ? to - R : 1000;
        menu->DrawFadingText(message.text, -0.9, messageY, double(a) / 1000);
        // One row more than the text has keeps a gap to the next message: two lines move it down
        // by 0.15.
        const auto lines = std::count(message.text.begin(), message.text.end(), '\n') + 1;
        messageY += float(lines + 1) * 0.05f;
    }
}

void GameView::RenderHud() {
    // One reading serves the countdowns, the clocks and the chat prompt, so they agree within a
    // frame. What follows is drawn in order from back to front; moving a call changes what covers
    // what.
    const uint32_t now = os::TickCount();
    const float w = Width(), h = Height();
    const GameSettings& settings = currentTuning.settings;
    for (const Turret* turret : turrets)
        if (turret->hitTimer > 0 && FullHp(*turret) > 0)
            DrawBuildingBar(turret->position.x, turret->position.z, float(turret->hp) / float(FullHp(*turret)),
                            turret->hitTimer);
    // The settings' hit points are the divisor, so zero means no bars for this kind of building.
    if (settings.BaseHp > 0)
        for (const Base* base : bases)
            if (base->hitTimer > 0)
                DrawBuildingBar(base->position.x, base->position.z, float(base->hp) / float(settings.BaseHp),
                                base->hitTimer);
    if (settings.FactoryHp > 0)
        for (const Factory* factory : factories)
            if (factory->hitTimer > 0)
                DrawBuildingBar(factory->position.x, factory->position.z,
                                float(factory->hp) / float(settings.FactoryHp), factory->hitTimer);
    for (const FloatingText* text : floatingTexts) {
        float px, py;
        // WorldToScreen gives pixels, which are turned into the -1 to 1 range of text. The text's
        // y is its second ground coordinate, not a height.
        if (WorldToScreen(px, py, text->x, text->y)) text->Render(2 * px / w - 1, 2 * py / h - 1);
    }

    // The pause menu takes the place of the countdowns, the state's screen and the round's clocks,
    // while the panels stay.
    const bool paused = PauseMenuUp();
    if (state == GameState::Playing && !paused) DrawRespawnCountdowns(now);

    // Over the world marks, under the panels and everything after them.
    if (map && map->scrolling) RenderMinimap(localTank, tanks, bases, map);

    const bool scrolling = map && map->scrolling;
    // Three layouts follow: four corner panels on a one-screen map outside a session, the local
    // player's panel between bars of its colour on such a map in a network game, and that panel
    // without bars on a scrolling map.
    if (map && !scrolling && !InSession()) {
        // Split screen: a bar for each of the first four colours.
        DrawBar(0, 0, 0, 0.5f, 0.05f);
        DrawBar(1, 0.5f, 0, 1, 0.05f);
        DrawBar(2, 0, 0.95f, 0.5f, 1);
        DrawBar(3, 0.5f, 0.95f, 1, 1);
        DrawSeparators();
        // The panels of the first four colours, one in each corner.
        constexpr float kPanelAt[4][2] = {{0.05f, 0.015f}, {0.55f, 0.015f}, {0.05f, 0.965f}, {0.55f, 0.965f}};
        for (TankController* controller : controllers) {
            if (!controller->tank) continue;
            // DrawPlayerPanel reads the one upgradeMenu that all panels share, so these updates
            // come right before each controller's own panel and not in a loop ahead of it.
            UpdateShipsMenuItem(controller->tank);
            UpdateUpgradeMenuFlags(*controller);
            const int colour = controller->tank->colour;
            // There are only four corners: a tank of colour 4 or above gets no panel in this
            // layout.
            if (colour >= 0 && colour < 4) DrawPlayerPanel(controller, kPanelAt[colour][0], kPanelAt[colour][1]);
        }
    } else if ((scrolling || IsNetworkGame()) && localTank) {
        if (!scrolling && ValidColour(localTank->colour)) {
            DrawBar(localTank->colour, 0, 0, 1, 0.05f);
            DrawBar(localTank->colour, 0, 0.95f, 1, 1);
            DrawSeparators();
        }
        // A null controller is allowed here: the panel then draws nothing.
        DrawPlayerPanel(localTank->controller, 0.05f, 0.015f);
        // The messages run down in list order, 0.03 apart, so the third lies at -0.84.
        float y = -0.9f;
        for (const HudMessage& message : hudMessages) {
            Write(-0.95f, y, 0.02f, kWhite, message.text);
            y += 0.03f;
        }
    }

    // The chat line lies where a one-screen map has its bottom colour bar: it is written over it.
    if (IsNetworkGame() && textEntryActive) {
        // The prompt blinks, 300 ms on and 300 ms off. The typed text has its own fixed place and
        // does not shift with it.
        if (now / 300 % 2 == 0) Write(-0.97f, 0.9f, 0.04f, kWhite, ">");
        Write(-0.92f, 0.9f, 0.04f, kWhite, ChatInput());
    }

    // Comes after the panels but before the score, the scoreboard and the victory line, which
    // therefore lie over the menu.
    if (paused && menu) menu->DrawPauseMenu();
    // The id is tested because it indexes the score table.
    if (IsNetworkGame() && localTankId >= 0 && localTankId < kUnits)
        Write(0.2f, -0.9f, 0.03f, kWhite, os::FormatC("Score: %0.0f", double(score[size_t(localTankId)])));
    if (scoreboardShown) DrawScoreboard();
    if (roundOver) DrawVictoryMessage();
    // The screen of the state.
    if (!paused && menu) {
        if (state == GameState::ColourSelect || state == GameState::PlayerSetup) menu->RenderPlayerSetup();
        else if (state == GameState::Briefing) menu->DrawBriefing();
        else if (state == GameState::LevelLost) menu->DrawMissionFailed();
        else if (state == GameState::LevelWon) menu->DrawEndBriefing();
    }
    // Last of all, so the clock and the map's timed messages lie over everything else.
    if (state == GameState::Playing && !paused) DrawRoundClocks(now);
}
