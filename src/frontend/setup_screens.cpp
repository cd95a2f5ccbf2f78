// The local set-up screens: colour selection, where every input device moves its icon into a
// colour's area, and player set-up, where the teams, lives and computer opponents are chosen;
// the host page's team items, which follow the colours of the previewed map; and the please-wait
// picture shown before the blocking steps of hosting and joining.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "frontend/front_end_menu.h"
#include "frontend/game_view.h"
#include "frontend/menu_canvas.h"
#include "frontend/screen_input.h"
#include "platform/os/tick.h"
#include "shell/global_state.h"
#include "shell/input/control_bindings.h"
#include "shell/input/joystick.h"
#include "shell/scene_setup.h"
#include "shell/sprite/sprite_2d.h"
#include "world/ai/tank_controller.h"
#include "world/map/game_map.h"
#include "world/objects/tank.h"

namespace {

using namespace screens;

constexpr int kTeamGameItem = 56;
constexpr int kFirstTeamItem = 57;
constexpr int kTeams = 4;  // the colours that team play and the set-up screens know
constexpr int kDefaultTeamSize = 2;

constexpr float kIconSpeed = 0.014f;
constexpr int kSetupSlots = 8;
constexpr int kMinLife = 5, kLifeStep = 5;
constexpr int kOpponents = 4;

// The choices of the colour-selection screen: 0 none, then the areas green (top), yellow
// (right), blue (bottom) and red (left).
enum Choice : int { kNoChoice = 0, kGreenArea = 1, kYellowArea = 2, kBlueArea = 3, kRedArea = 4 };
constexpr int kGreen = 0, kBlue = 1, kRed = 2, kYellow = 3;
constexpr int kChoiceColour[] = {-1, kGreen, kYellow, kBlue, kRed};
constexpr float kChoiceTarget[][2] = {{0, 0}, {0, -0.28f}, {0.63f, 0.12f}, {0, 0.5f}, {-0.6f, 0.12f}};

// The binding table of device d (the two keyboard layouts, then the controllers); null when the
// controller is not connected.
const ControlBindings* DeviceBindings(const GameView& game, int d) {
    if (d < 2) return &game.keyboardBindings[size_t(d)];
    const size_t controller = size_t(d - 2);
    return controller < game.joysticks.size() ? &game.joysticks[controller]->bindings : nullptr;
}

// One move on the colour-selection screen from choice `from`; the choice it leads to, or -1.
int ColourMove(int from, bool up, bool down, bool left, bool right, const std::array<bool, 4>& available) {
    if (down) {
        if (from == kGreenArea) return kNoChoice;
        if (from == kNoChoice && available[kBlue]) return kBlueArea;
    }
    if (up) {
        if (from == kBlueArea) return kNoChoice;
        if (from == kNoChoice && available[kGreen]) return kGreenArea;
    }
    if (right) {
        if (from == kNoChoice && available[kYellow]) return kYellowArea;
        if (from == kRedArea) return kNoChoice;
    }
    if (left) {
        if (from == kNoChoice && available[kRed]) return kRedArea;
        if (from == kYellowArea) return kNoChoice;
    }
    return -1;
}

// The cells of the player set-up screen: the start button (0) and, per colour, its opponent,
// life and team cells, walking outward from the centre.
enum Field { kStart, kOpponent, kLife, kTeam };
struct CellAction {
    int to = -1;            // the cell moved to; -1 for a change of the value or nothing
    int toWithHuman = -1;   // the cell moved to instead while the colour has a human player
    int change = 0;         // the value's change
};
struct SetupCell {
    int colour;
    Field field;
    CellAction up, down, left, right;
};
constexpr CellAction Go(int to, int toWithHuman = -1) { return {to, toWithHuman, 0}; }
constexpr CellAction By(int change) { return {-1, -1, change}; }
constexpr CellAction kStay{};
constexpr SetupCell kCells[] = {
    {-1, kStart, Go(1, 2), Go(7, 8), Go(10, 11), Go(4, 5)},
    {kGreen, kOpponent, Go(2), Go(0), By(-1), By(1)},
    {kGreen, kLife, Go(3), Go(1, 0), By(-kLifeStep), By(kLifeStep)},
    {kGreen, kTeam, kStay, Go(2), By(-1), By(1)},
    {kYellow, kOpponent, By(-1), By(1), Go(0), Go(5)},
    {kYellow, kLife, By(kLifeStep), By(-kLifeStep), Go(4, 0), Go(6)},
    {kYellow, kTeam, By(1), By(-1), Go(5), kStay},
    {kBlue, kOpponent, Go(0), Go(8), By(-1), By(1)},
    {kBlue, kLife, Go(7, 0), Go(9), By(-kLifeStep), By(kLifeStep)},
    {kBlue, kTeam, Go(8), kStay, By(-1), By(1)},
    {kRed, kOpponent, By(-1), By(1), Go(11), Go(0)},
    {kRed, kLife, By(kLifeStep), By(-kLifeStep), Go(12), Go(10, 0)},
    {kRed, kTeam, By(1), By(-1), kStay, Go(11)},
};
// The colour of each arm of the start cell: up, down, left, right.
constexpr int kStartArm[] = {kGreen, kBlue, kRed, kYellow};

// Where the set-up screens draw: the colour areas in screen fractions, the fields in font
// coordinates.
struct Area {
    float left, top, right, bottom;
};
constexpr Area kCentreArea{0.35f, 0.45f, 0.65f, 0.65f};
constexpr Area kColourArea[] = {
    {0.35f, 0.25f, 0.65f, 0.45f},  // green
    {0.35f, 0.65f, 0.65f, 0.85f},  // blue
    {0.05f, 0.45f, 0.35f, 0.65f},  // red
    {0.65f, 0.45f, 0.95f, 0.65f},  // yellow
};
struct FieldSpot {
    float labelX, labelY, valueX, valueY;
};
struct ColourFields {
    FieldSpot team, life, cpu;
    int firstCell;  // the opponent cell; life and team follow
};
constexpr ColourFields kFields[] = {
    {{-0.12f, -0.34f, 0.07f, -0.34f}, {-0.12f, -0.27f, 0.07f, -0.27f}, {-0.2f, -0.2f, -0.1f, -0.2f}, 1},
    {{-0.12f, 0.61f, 0.07f, 0.61f}, {-0.12f, 0.54f, 0.07f, 0.54f}, {-0.2f, 0.47f, -0.1f, 0.47f}, 7},
    {{-0.84f, 0.08f, -0.72f, 0.08f}, {-0.66f, 0.08f, -0.57f, 0.08f}, {-0.43f, 0.08f, -0.84f, 0.2f}, 10},
    {{0.7f, 0.08f, 0.82f, 0.08f}, {0.51f, 0.08f, 0.6f, 0.08f}, {0.33f, 0.08f, 0.33f, 0.2f}, 4},
};
const char* const kOpponentNames[] = {"Drunken Fennick", "Attack-Jack", "Sneaky Sandy", "Captain Maltrov"};

// Texture-table entries.
constexpr int kFrameTexture = 17, kArrowUp = 22, kArrowRight = 23, kCentreTexture = 25;
constexpr int kGamepadIcon = 51, kKeyboardIcon = 52;

int PixelX(float fraction) { return int(fraction * float(globalState.screenWidth)); }
int PixelY(float fraction) { return int(fraction * float(globalState.screenHeight)); }

void DrawArea(int texture, const Area& a, float alpha) {
    MenuCanvas::Current().WholePicture(texture, PixelX(a.left), PixelY(a.top), PixelX(a.right), PixelY(a.bottom), alpha,
                                       0xFFFFFF);
}

// The whole texture over a rectangle in font coordinates, given from its start to its end.
void DrawInFont(int texture, float x1, float y1, float x2, float y2, gfx::Color argb) {
    MenuCanvas::Current().WholePicture(texture, FontToPixelX(x1), FontToPixelY(y1), FontToPixelX(x2), FontToPixelY(y2),
                                       float(argb >> 24) / 255, argb & 0xFFFFFF);
}

void FieldText(float x, float y, const std::string& text) {
    MenuCanvas::Current().Text(x, y, 0.03f, 0xFFFFFFFF, text, 0, true);
}

int Wrap(int value, int low, int high) {
    const int span = high - low + 1;
    return ((value - low) % span + span) % span + low;
}

}  // namespace

void FrontEndMenu::UpdateColourSelect(float step) {
    GameView& g = *game;
    GameMap* map = g.map;
    if (!map) return;
    const bool network = g.IsNetworkGame();
    const bool campaign = g.campaignLevel >= 1;
    const int maxChoosers = network || map->scrolling ? 1 : 4;
    auto chosenCount = [&] { return int(std::count_if(deviceChoice.begin(), deviceChoice.end(), [](int c) { return c != 0; })); };
    // The devices there are: the two keyboard layouts and the connected controllers.
    const int devices = std::min(kDevices, 2 + int(g.joysticks.size()));

    for (int d = 0; d < kDevices; ++d) {
        const InputSlot& slot = g.inputSlots[size_t(d)];
        if (slot.fireReleased || TakeLatch(g, kKeyReturn)) {
            if (FinishColourSelect(network, campaign)) return;
        }

        if (d < devices) {
            const ControlBindings* bindings = DeviceBindings(g, d);
            const float vertical = slot.moveZ;
            const float horizontal = bindings && bindings->basic ? slot.turn : slot.moveX;
            const bool up = vertical > kStickThreshold, down = vertical < -kStickThreshold;
            const bool right = horizontal > kStickThreshold, left = horizontal < -kStickThreshold;
            int& choice = deviceChoice[size_t(d)];
            bool& latch = deviceLatch[size_t(d)];
            if (!latch) {
                const int to = ColourMove(choice, up, down, left, right, g.colourSlotAvailable);
                const bool taken = std::any_of(deviceChoice.begin(), deviceChoice.begin() + devices,
                                               [&](int c) { return c == to; });
                if (to == kNoChoice || (to > kNoChoice && !taken && chosenCount() < maxChoosers)) {
                    choice = to;
                    latch = true;
                }
            }
            if (!up && !down && !left && !right) latch = false;
        }

        // The icon glides toward its choice's area, or home to its cell.
        const int choice = deviceChoice[size_t(d)];
        for (size_t axis = 0; axis < 2; ++axis) {
            const float target = choice == kNoChoice
                                     ? (axis == 0 ? 0.1f * deviceIconCell[size_t(d)][0] - 0.05f
                                                  : 0.1f * deviceIconCell[size_t(d)][1] + 0.05f)
                                     : kChoiceTarget[choice][axis];
            float& p = deviceIconPos[size_t(d)][axis];
            p -= (p - target) * step * kIconSpeed;
        }
    }
}

bool FrontEndMenu::FinishColourSelect(bool network, bool campaign) {
    GameView& g = *game;
    GameMap& map = *g.map;
    bool finished = false;
    int colour = -1;
    if (network) {
        for (int d = 0; d < kDevices; ++d) {
            const int choice = deviceChoice[size_t(d)];
            if (choice == kNoChoice) continue;
            g.SetSessionInputSlot(&g.inputSlots[size_t(d)]);
            colour = kChoiceColour[choice];
            finished = true;
        }
    } else {
        map.inputBinding.fill(nullptr);
        for (int d = 0; d < kDevices; ++d) {
            const int choice = deviceChoice[size_t(d)];
            if (choice == kNoChoice) continue;
            map.inputBinding[size_t(kChoiceColour[choice])] = &g.inputSlots[size_t(d)];
            finished = true;
        }
        // A single map that does not scroll may be played by the computer alone.
        if (!campaign && !map.scrolling) finished = true;
    }
    if (!finished) return false;

    if (g.IsClient()) {
        g.SendColourChoice(colour);
        deviceChoice.fill(0);
        deviceLatch.fill(false);
        g.state = GameState::Playing;
        return true;
    }
    setupCursor = 0;
    std::copy(map.inputBinding.begin(), map.inputBinding.end(), savedUnitInputs.begin());
    if (!network) {
        for (TankController* controller : g.controllers)
            if (controller->tank && controller->tank->colour == kGreen) controller->isAi = false;
    }
    g.state = network || (map.scrolling && !campaign) ? GameState::Playing : GameState::PlayerSetup;
    // Offline the round's clocks start with play, as they do from the player set-up: the time
    // spent picking a device counts neither against the time limit nor the start's countdown.
    // A host's lobby keeps the clock its clients share.
    if (!network && g.state == GameState::Playing) g.ResetRoundTimers();
    if (g.teamGame && network) g.ChooseHostColour(colour);
    return true;
}

void FrontEndMenu::UpdatePlayerSetup(float step) {
    GameView& g = *game;
    GameMap* map = g.map;
    if (!map) return;
    if (g.campaignLevel >= 1) {
        // A campaign level starts at once, with its own teams.
        g.state = GameState::Playing;
        for (TankController* controller : g.controllers) {
            controller->lifeValue = 100;
            if (controller->tank) controller->tank->hp = 50;
        }
        map->team = map->campaign.team;
        g.PopulateWorld();
        g.ResetRoundTimers();
        if (g.musicOn) g.PlayNextGameTrack();
        return;
    }
    if (g.IsClient() || map->scrolling) return;

    for (int d = 0; d < kSetupSlots; ++d) {
        const InputSlot& slot = g.inputSlots[size_t(d)];
        if ((slot.fireReleased || TakeLatch(g, kKeyReturn)) && setupCursor == 0) {
            g.state = GameState::Playing;
            g.PopulateWorld();
            g.ResetRoundTimers();
            for (TankController* controller : g.controllers) {
                Tank* tank = controller->tank;
                if (!tank || tank->colour < 0 || tank->colour >= int(map->life.size())) continue;
                controller->lifeValue = map->life[size_t(tank->colour)];
                tank->hp = float(controller->lifeValue) / 2;
            }
            return;
        }
        if (repeatTimer > 0) {
            repeatTimer -= step;
            continue;
        }
        const bool up = slot.moveZ > kStickThreshold, down = slot.moveZ < -kStickThreshold;
        const bool right = slot.moveX > kStickThreshold || slot.turn > kStickThreshold;
        const bool left = slot.moveX < -kStickThreshold || slot.turn < -kStickThreshold;
        if (!up && !down && !left && !right) continue;
        repeatTimer = kRepeatTicks;
        MoveSetupCursor(up ? 0 : down ? 1 : left ? 2 : 3);
    }
}

void FrontEndMenu::MoveSetupCursor(int direction) {
    GameMap& map = *game->map;
    const int cursor = std::clamp(setupCursor, 0, int(std::size(kCells)) - 1);
    const SetupCell& cell = kCells[cursor];
    const CellAction& action = direction == 0 ? cell.up : direction == 1 ? cell.down : direction == 2 ? cell.left : cell.right;
    // The start cell leads only to the colours in play.
    const int colour = cell.field == kStart ? kStartArm[direction] : cell.colour;
    const bool human = map.inputBinding[size_t(colour)] != nullptr;
    if (action.to >= 0) {
        if (cell.field == kStart && !game->colourSlotAvailable[size_t(colour)]) return;
        setupCursor = human && action.toWithHuman >= 0 ? action.toWithHuman : action.to;
        return;
    }
    if (action.change == 0) return;
    const size_t c = size_t(colour);
    switch (cell.field) {
        case kOpponent:
            map.aiKind[c] = Wrap(map.aiKind[c] + action.change, 1, kOpponents);
            break;
        case kLife:
            map.life[c] = std::max(kMinLife, map.life[c] + action.change);
            break;
        case kTeam:
            map.team[c] = Wrap(map.team[c] + action.change, 0, kTeams - 1);
            break;
        case kStart:
            break;
    }
}

void FrontEndMenu::EnableTeamItems() {
    for (int t = 0; t < kTeams; ++t) items[size_t(kFirstTeamItem + t)].enabled = false;
    game->tanksPerTeam.fill(kDefaultTeamSize);
    items[kTeamGameItem].enabled = true;
    if (const GameMap* map = game->map) {
        const int starts = std::min(map->startPositionCount, int(map->startColour.size()));
        for (int i = 0; i < starts; ++i) {
            const int colour = map->startColour[size_t(i)];
            if (colour >= 0 && colour < kTeams)
                items[size_t(kFirstTeamItem + colour)].enabled = true;
            else if (colour >= kTeams)
                items[kTeamGameItem].enabled = false;  // team play knows only the first four colours
        }
    }
    if (items[kTeamGameItem].enabled && game->teamGame) return;
    game->teamGame = false;
    for (int t = 0; t < kTeams; ++t) items[size_t(kFirstTeamItem + t)].enabled = false;
}

void DrawPleaseWaitScreen() {
    gfx::Device* device = globalState.device;
    if (!device) return;
    Sprite2D picture;
    picture.LoadTexture(*device, "Textures//pleasewait.jpg");
    if (!device->BeginScene()) return;
    ClearTarget(0);
    const int w = globalState.screenWidth, h = globalState.screenHeight;
    // 1024 x 512 texels over the middle half of the screen's height.
    picture.Draw(0, h / 4, w, h * 3 / 4, 0, 0, 8, 16, 1, 0xFFFFFF);
    device->EndScene();
    device->Present();
}

void FrontEndMenu::RenderPlayerSetup() {
    const GameView& g = *game;
    const GameMap* map = g.map;
    const float scale = globalState.textScale;
    const bool network = g.IsNetworkGame();
    const bool scrolling = map && map->scrolling;
    const bool campaign = g.campaignLevel >= 1;
    const bool colourSelect = g.state == GameState::ColourSelect, playerSetup = g.state == GameState::PlayerSetup;
    const auto& available = g.colourSlotAvailable;

    if (std::none_of(available.begin(), available.end(), [](bool a) { return a; }))
        CentredText(0.3f, scale, 0xFFFFFFFF, "Server is full");
    CentredText(-0.7f, scale, 0xFFFFFFFF, network || scrolling ? "Select Input Device" : "Select Player Color");

    if (colourSelect || (playerSetup && !campaign)) {
        DrawArea(kCentreTexture, kCentreArea, 0.7f);
        for (int c = 0; c < kTeams; ++c) {
            if (!available[size_t(c)]) continue;
            // Without teams a network player sees the colour of the tank it drives at the top.
            int texture = c;
            if (c == kGreen && network && !g.teamGame && g.localTank) texture = g.localTank->colour;
            const Area& a = kColourArea[c];
            DrawArea(texture, a, 0.5f);
            constexpr float kEdge = 0.01f, kEdgeHigh = 0.01333f;
            DrawArea(kFrameTexture, {a.left, a.top, a.left + kEdge, a.bottom}, 0.5f);
            DrawArea(kFrameTexture, {a.right - kEdge, a.top, a.right, a.bottom}, 0.5f);
            DrawArea(kFrameTexture, {a.left, a.top, a.right, a.top + kEdgeHigh}, 0.5f);
            DrawArea(kFrameTexture, {a.left, a.bottom - kEdgeHigh, a.right, a.bottom}, 0.5f);
        }
    }

    const int devices = std::min(kDevices, 2 + int(g.joysticks.size()));
    if (colourSelect && currentItem == 0) {
        constexpr float kIcon = 0.03f;
        for (int d = 0; d < devices; ++d) {
            const auto& p = deviceIconPos[size_t(d)];
            DrawInFont(d < 2 ? kKeyboardIcon : kGamepadIcon, p[0] - kIcon, p[1] - kIcon, p[0] + kIcon, p[1] + kIcon,
                       0xFFFFFFFF);
        }
    }

    const int chosen = int(std::count_if(deviceChoice.begin(), deviceChoice.end(), [](int c) { return c != 0; }));
    const int maxChoosers = network || scrolling ? 1 : 4;
    if ((colourSelect && chosen < maxChoosers) || !g.InSession() || (playerSetup && g.IsHost())) {
        const float s = std::sin(0.01f * float(os::TickCount() % 628));
        struct Arrow {
            int colour, texture;
            Area rect;
            gfx::Color argb;
        } const arrows[] = {
            {kGreen, kArrowUp, {0.49f, 0.42f + 0.01f * s, 0.51f, 0.47f}, 0xDD9ACCAF},
            {kBlue, kArrowUp, {0.49f, 0.68f - 0.01f * s, 0.51f, 0.63f}, 0xDDA9BCE6},
            {kYellow, kArrowRight, {0.63f, 0.54f, 0.67f - 0.01f * s, 0.56f}, 0xDDFFCC03},
            {kRed, kArrowRight, {0.37f, 0.54f, 0.33f + 0.01f * s, 0.56f}, 0xDDE7735C},
        };
        for (const Arrow& arrow : arrows) {
            if (!available[size_t(arrow.colour)]) continue;
            const bool held = std::any_of(deviceChoice.begin(), deviceChoice.begin() + devices,
                                          [&](int c) { return c != 0 && kChoiceColour[c] == arrow.colour; });
            if (colourSelect && held) continue;
            const Area& r = arrow.rect;
            MenuCanvas::Current().WholePicture(arrow.texture, PixelX(r.left), PixelY(r.top), PixelX(r.right),
                                               PixelY(r.bottom), float(arrow.argb >> 24) / 255, arrow.argb & 0xFFFFFF);
        }
    }

    if (!playerSetup || campaign || currentItem != 0 || !map) return;
    const float pulse = MenuPulse();
    const std::vector<SessionPlayer> players = network ? g.SessionPlayers() : std::vector<SessionPlayer>();
    if (!network || g.IsHost()) CentredText(0.04f, setupCursor == 0 ? scale * pulse : scale, 0xFFFFFFFF, "Start Game");
    for (int c = 0; c < kTeams; ++c) {
        if (!available[size_t(c)]) continue;
        const ColourFields& f = kFields[c];
        const size_t colour = size_t(c);
        FieldText(f.team.labelX, f.team.labelY, "Team");
        FieldText(f.team.valueX, f.team.valueY, std::to_string(map->team[colour] + 1));
        FieldText(f.life.labelX, f.life.labelY, "Life");
        FieldText(f.life.valueX, f.life.valueY, std::to_string(map->life[colour]));
        // A colour that a network player holds, or a local device drives, has no computer opponent.
        const bool networkPlayer =
            network && std::any_of(players.begin(), players.end(), [&](const SessionPlayer& p) { return p.colour == c; });
        if (!networkPlayer && !map->inputBinding[colour]) {
            FieldText(f.cpu.labelX, f.cpu.labelY, "CPU");
            FieldText(f.cpu.valueX, f.cpu.valueY, kOpponentNames[Wrap(map->aiKind[colour], 1, kOpponents) - 1]);
        }
        // The selected value between two arrows: sideways for green and blue, up and down else.
        const int field = setupCursor - f.firstCell;
        if (field < 0 || field > 2) continue;
        const FieldSpot& spot = field == 0 ? f.cpu : field == 1 ? f.life : f.team;
        const float length = 0.03f * pulse, gap = 0.01f;
        constexpr gfx::Color kArrowColour = 0xDDFFFFFF;
        if (c == kGreen || c == kBlue) {
            DrawInFont(kArrowRight, spot.valueX - gap, spot.valueY, spot.valueX - gap - length, spot.valueY + 0.03f,
                       kArrowColour);
            DrawInFont(kArrowRight, spot.valueX + 0.08f, spot.valueY, spot.valueX + 0.08f + length, spot.valueY + 0.03f,
                       kArrowColour);
        } else {
            DrawInFont(kArrowUp, spot.valueX, spot.valueY - gap - length, spot.valueX + 0.03f, spot.valueY - gap,
                       kArrowColour);
            DrawInFont(kArrowUp, spot.valueX, spot.valueY + 0.04f + length, spot.valueX + 0.03f, spot.valueY + 0.04f,
                       kArrowColour);
        }
    }
}
