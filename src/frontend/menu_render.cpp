// The menu frame: the version lines, the title picture, the current page with its header and
// items, the list pages, and the labels that show settings and names.
#include <algorithm>
#include <cmath>

#include "frontend/front_end_menu.h"
#include "frontend/game_view.h"
#include "frontend/intro_logo.h"
#include "frontend/menu_canvas.h"
#include "platform/os/numbers.h"
#include "platform/os/tick.h"
#include "shell/colours.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/scene_setup.h"

namespace {

constexpr gfx::Color kYellow = 0xFFFFFF00;
constexpr gfx::Color kTitleBlue = 0xFFAABBFF;
constexpr gfx::Color kGrey = 0xFFBBBBBB;
constexpr gfx::Color kLightBlue = 0xFF8888FF;
// An odd number gives a scrolling list a true middle row, with eight rows above and eight below
// it.
constexpr size_t kMaxListRows = 17;
const char* const kVersion = "Tarvok Virudi 1.0b";

// Texture-table entries.
constexpr int kPlayerIcon = 24;
constexpr int kTitlePicture = 82;
constexpr int kScrollIcon = 98;

void Line(float x, float y, float size, gfx::Color colour, std::string_view text, uint32_t flags = 0) {
    MenuCanvas::Current().Text(x, y, size, colour, text, flags, true);
}


// The low 16 bits hold the first number and the high 16 bits the second: 0x04380780 gives
// "1920x1080".
std::string DisplaySizeText(uint32_t packed) { return os::FormatC("%dx%d", int(packed & 0xFFFF), int(packed >> 16)); }

// The sensitivity slider: a '-' for each hundredth up to the value, rounded up, an 'o', then the
// hundredths left up to 0.16.
std::string SensitivitySlider(float sensitivity) {
    // For example, 0.05f times 100 is slightly above 5, and a bare ceil would give 6; taking off
    // 0.001 first gives 5, so the text is five dashes, the 'o' and eleven dashes. The clamp keeps
    // both counts from going negative, which would ask for an enormous string, and keeps the text
    // at 17 characters.
    constexpr int kSteps = 16;
    // Values that steps of 0.01 made are whole hundredths, give or take the float's rounding.
    int before = std::clamp(int(std::ceil(double(sensitivity) * 100 - 1e-3)), 0, kSteps);
    return std::string(size_t(before), '-') + "o" + std::string(size_t(kSteps - before), '-');
}

// The device names of the controls page.
std::string DeviceName(const GameView& game, int device) {
    if (device == 0) return "Keyboard + Mouse";
    if (device == 1) return "Keyboard 2";
    // Device 2 is the first joystick. A number below zero wraps to a very large index here, so it
    // fails the bounds test just as an absent controller does, and both give an empty name.
    size_t controller = size_t(device - 2);
    return controller < game.joysticks.size() ? game.joysticks[controller]->name : std::string();
}

// Each row holds the text and role for both control types, because one menu item stands for a
// different action in each: item 27 is "Move Forward" in basic and "Move Up" in advanced.
// RefreshLabels picks the side by the table's basic flag.
struct BindingLabel {
    int item;
    const char* basicText;
    ControlRole basicRole;
    const char* advancedText;
    ControlRole advancedRole;
};

constexpr BindingLabel kBindingLabels[] = {
    {27, "Move Forward: ", ControlRole::MoveForward, "Move Up: ", ControlRole::MoveUp},
    {28, "Move Reverse: ", ControlRole::MoveReverse, "Move Down: ", ControlRole::MoveDown},
    {30, "Strafe Right: ", ControlRole::StrafeRight, "Move Right: ", ControlRole::MoveRight},
    {29, "Strafe Left: ", ControlRole::StrafeLeft, "Move Left: ", ControlRole::MoveLeft},
    {31, "Rotate clockwise: ", ControlRole::RotateClockwise, "Rotate clockwise: ", ControlRole::RotateClockwise},
    {32, "Rotate counter-clockwise: ", ControlRole::RotateCounterClockwise, "Rotate counter-clockwise: ",
     ControlRole::RotateCounterClockwise},
    {33, "Build: ", ControlRole::Build, "Build: ", ControlRole::Build},
    {34, "Fire: ", ControlRole::Fire, "Fire: ", ControlRole::Fire},
    {35, "Change Secondary Weapon: ", ControlRole::ChangeWeapon, "Change Secondary Weapon: ",
     ControlRole::ChangeWeapon},
};

// Row `i` of `n` rows that keep the selection `selected` of `count` entries in their middle.
size_t ScrolledEntry(int selected, size_t i, size_t n, size_t count) {
    // The remainder of a negative number is negative in C++, hence the second step. With selection
    // 0, five rows and five entries, row 0 gives k = -2, then -2 + 5 = 3, so the entry fourth in
    // the list shows at the top. The count must not be zero.
    int64_t k = int64_t(selected) + int64_t(i) - int64_t(n / 2);
    int64_t c = int64_t(count);
    return size_t(((k % c) + c) % c);
}

}  // namespace

// The phase runs from 0 to 6.27, almost exactly one full turn of the sine, so the restart at 628
// causes no visible jump. The result swings between 0.8 and 1.2, and one cycle takes 1884
// milliseconds.
float MenuPulse() { return 1.0f + 0.2f * std::sin(0.01f * float((os::TickCount() / 3) % 628)); }

// A disabled item leaves its place empty; the other items keep their own fixed y and do not close
// up.
void MenuItem::Draw(float pulse, gfx::Color colour) const {
    if (!enabled) return;
    CentredText(y, globalState.textScale * scale * pulse, colour, label);
}

void MenuPageHeader::Draw() const { CentredText(y, globalState.textScale * 1.1f, colour, title); }

// The logo is drawn with effects off, and the setting is put back straight afterwards because the
// same flag decides what the "Shadows" label says and must survive the frame. With the menu
// hidden, the frame ends after the logo and the three lines of text.
void GameView::RenderMenuFrame() {
    ClearTarget(0);
    if (introLogo) {
        bool effects = globalState.effectRendering;
        globalState.effectRendering = false;
        introLogo->Render();
        globalState.effectRendering = effects;
    }
    MenuCanvas& canvas = MenuCanvas::Current();
    canvas.Text(-0.85f, 0.8f, 0.025f, kWhite, kVersion, 0, false);
    canvas.Text(-0.85f, 0.85f, 0.025f, kWhite, "A game by Drevik", 0, false);
    canvas.Text(-0.85f, 0.9f, 0.025f, kWhite, "Arrows or stick to choose, Enter or fire to select, Escape to go back",
                0, false);
    if (!menu->visible) return;
    // The title picture's 2048 x 1024 texels over the whole screen.
    canvas.Picture(kTitlePicture, 0, 0, globalState.screenWidth, globalState.screenHeight, 0, 0, 16, 32, 1);
    menu->Render();
}

// The labels must be refreshed before any item is drawn, since many of them are built from live
// settings and the graph holds only their first text. The test for page >= 0 keeps headers off the
// full-screen lists, whose page is -1.
void FrontEndMenu::Render() {
    RefreshLabels();
    const int c = currentItem;
    const int page = CurrentPage();
    const float scale = globalState.textScale;
    const float pulse = MenuPulse();
    for (const MenuPageHeader& header : headers)
        if (page >= 0 && header.page == page) header.Draw();
    Line(0.4f, 0.92f, 0.03f, kWhite, kVersion);
    for (const MenuItem& item : items) {
        if (item.page != page) continue;
        // While text is being typed into the selected item it turns yellow and stops pulsing, so
        // its size stays still under the typing.
        if (item.id == c && item.editable && game->textEntryActive)
            item.Draw(1, kYellow);
        else if (item.id == c)
            item.Draw(pulse, kWhite);
        else
            item.Draw(1, kWhite);
    }
    if (page == 7) CentredText(0.9f, 0.02f, kYellow, "The settings will be applied on game restart.");

    // The choice is by item, not by page, because the full-screen lists share page -1. Item 17 is
    // the exception: its list is drawn together with the other items of page 7.
    switch (c) {
        case 65: {
            CentredText(-0.4f, scale, kTitleBlue, "Select Game");
            float y = -0.1f;
            for (size_t i = 0; i < serverList.size(); ++i, y += 0.1f)
                DrawServerRow(serverList[i], y, i == selectedServer ? kYellow : kWhite);
            // With no servers the index 0 already equals the size, so "Go Back" is the selected
            // line and pulses.
            bool none = selectedServer >= serverList.size();
            CentredText(0.8f, scale * (none ? pulse : 1), kWhite, "Go Back");
            break;
        }
        case 17: {
            const DisplaySizeList* app = game->DisplaySizes();
            if (!app || app->displaySizes.empty()) break;
            const int count = int(app->displaySizes.size());
            // The index is clamped before use, and the rows wrap around it: with three sizes and
            // the first chosen, row -2 gives (-2 + 3) % 3 = 1. Fewer than five sizes therefore
            // appear more than once.
            const int chosen = std::clamp(app->displaySizeIndex, 0, count - 1);
            for (int row = -2; row <= 2; ++row) {
                uint32_t size = app->displaySizes[size_t(((chosen + row) % count + count) % count)];
                bool middle = row == 0;
                Line(0.4f, 0.15f * float(row), middle ? scale * pulse : scale, middle ? kYellow : kWhite,
                     DisplaySizeText(size));
            }
            break;
        }
        case 22:
        case 23:
            DrawMapList(pulse);
            break;
        case 25: {
            // The empty list has to leave here, because the clamp below would otherwise get an
            // upper bound of -1 under its lower bound of 0, which is undefined. The clamp also
            // corrects the stored listIndex, not just the drawing.
            if (campaignFolders.empty()) break;
            listIndex = std::clamp(listIndex, 0, int(campaignFolders.size()) - 1);
            const int n = int(std::min(kMaxListRows, campaignFolders.size()));
            for (int i = 0; i < n; ++i) {
                bool selected = i == listIndex;
                CentredText(float(i - n / 2 + 1) * 0.1f, selected ? 0.04f * 1.5f * pulse : 0.04f,
                        selected ? kYellow : kWhite, campaignFolders[size_t(i)].name);
            }
            break;
        }
        case 26: {
            const int n = int(std::min(kMaxListRows, mapList.size()));
            for (int i = 0; i < n; ++i) {
                bool selected = i == listIndex;
                // Rows start at 0.1 and step by 0.05, so a full seventeen end at 0.9.
                CentredText(0.05f * float(i) + 0.1f, selected ? 0.02f * 1.5f * pulse : 0.02f, selected ? kYellow : kWhite,
                        mapList[size_t(i)].title);
            }
            break;
        }
        default:
            break;
    }
}

// Serves both the single-map and the host-map list. The selection stays on the middle row while
// the entries move past it: with seventeen rows that is row 8, at y = 0.05 * 8 - 0.25 = 0.15.
void FrontEndMenu::DrawMapList(float pulse) {
    if (mapList.empty()) return;
    const bool network = game->InSession();
    const size_t n = std::min(kMaxListRows, mapList.size());
    // One row with offset 0 reduces the call to a plain wrap, so this is the entry listIndex
    // stands for even when the index lies outside the list.
    const size_t selected = ScrolledEntry(listIndex, 0, 1, mapList.size());
    for (size_t i = 0; i < n; ++i) {
        const size_t k = ScrolledEntry(listIndex, i, n, mapList.size());
        const MapInfo& entry = mapList[k];
        const bool isSelected = k == selected;
        const float y = 0.05f * float(i) - 0.25f;
        gfx::Color colour = kWhite;
        float f = 1;
        // Within a session an entry with mapListFlag stays grey and small even when selected.
        // Outside one it is light blue, and becomes yellow and pulsing on selection like any
        // other.
        if (isSelected && (!entry.mapListFlag || !network)) {
            colour = kYellow;
            f = 1.5f * pulse;
        } else if (entry.mapListFlag) {
            colour = network ? kGrey : kLightBlue;
        }
        CentredText(y, 0.02f * f, colour, entry.title);

        const float alpha = isSelected ? 1.0f : 0.5f;
        const int top = FontToPixelY(y), bottom = FontToPixelY(y + 0.04f);
        // One icon for each player the map takes: the first spans 0.24 to 0.27, the second 0.276
        // to 0.306. Eight of them end at 0.522, short of the scroll icon at 0.558.
        for (int j = 0; j < entry.maxPlayers; ++j)
            MenuCanvas::Current().Picture(kPlayerIcon, FontToPixelX(0.006f * float(40 + 6 * j)), top,
                                          FontToPixelX(0.006f * float(45 + 6 * j)), bottom, 0, 0, 1, 1, alpha);
        if (!entry.mapListFlag && entry.headerFlag)
            MenuCanvas::Current().Picture(kScrollIcon, FontToPixelX(0.558f), top, FontToPixelX(0.588f), bottom, 0, 0, 1,
                                          1, alpha);
    }
}

// The columns begin at fixed positions so that successive rows line up. The third reads like
// "3/8".
void FrontEndMenu::DrawServerRow(const ServerListEntry& entry, float y, gfx::Color colour) {
    Line(-0.8f, y, 0.04f, colour, entry.name);
    Line(-0.1f, y, 0.04f, colour, entry.map);
    Line(0.5f, y, 0.04f, colour, IntToString(entry.numPlayers) + "/" + IntToString(entry.maxPlayers));
    Line(0.7f, y, 0.04f, colour, IntToString(entry.fifthCount));
}

// Writes into the same items and headers that Render draws next. A label whose condition does not
// hold keeps the text it had before, so the session names and team counts change only during a
// session, and a page's settings only while that page is open.
void FrontEndMenu::RefreshLabels() {
    if (game->InSession()) {
        items[8].label = "Player Name: " + game->SessionNameText(SessionName::Player);
        items[53].label = "Game Name: " + game->SessionNameText(SessionName::Server);
        items[54].label = "Map: " + mapTitle;
        items[56].label = game->teamGame ? "Team Game" : "Normal Game";
        const char* const teams[] = {"< Green Players: ", "< Blue Players: ", "< Red Players: ", "< Yellow Players: "};
        // Items 57 to 60 and tanksPerTeam must keep the same team order: green, blue, red, yellow.
        for (size_t t = 0; t < 4; ++t)
            items[57 + t].label = teams[t] + IntToString(game->tanksPerTeam[t]) + " >";
        headers[4].title = virudi ? "Host Virudi Network Game" : "Host Local Network Game";
        headers[2].title = virudi ? "Play Virudi Network Game" : "Play Local Network Game";
    }

    uint32_t size = 0;
    // While the list of sizes is open it shows the size itself, so the label drops it, and the
    // size is not even asked for.
    if (currentItem == 17 || !game->ChosenDisplaySize(size))
        items[16].label = "Resolution";
    else
        items[16].label = "Resolution " + DisplaySizeText(size);

    const int page = CurrentPage();
    if (page == 7) {
        // An enabled effect wins over the unsupported flag, which is looked at only when effects
        // are off.
        items[18].label = globalState.effectRendering     ? "Shadows Enabled"
                          : globalState.effectsUnsupported ? "Shadows not available"
                                                           : "Shadows Disabled";
        const char* const qualities[] = {"Low Shadow Quality", "Medium Shadow Quality", "High Shadow Quality"};
        // The stored quality counts from 1 and the array from 0. The clamp makes 0 read as low and
        // 5 as high instead of reaching outside the array.
        items[19].label = qualities[std::clamp(globalState.shadowQuality, 1, 3) - 1];
    }
    if (page == 8) {
        const ControlBindings* table = EditedBindings();
        // Without a table the binding labels and the control type stay as they were, but the input
        // device below is still refreshed.
        if (table) {
            for (const BindingLabel& row : kBindingLabels) {
                const char* text = table->basic ? row.basicText : row.advancedText;
                ControlRole role = table->basic ? row.basicRole : row.advancedRole;
                std::string& label = items[size_t(row.item)].label;
                label = text + (*table)[role].name;
                // The first layout also turns with the mouse and changes weapon with its wheel.
                if (controlsDevice == 0 && (row.item == 31 || row.item == 32)) label += " + mouse X-axis";
                if (controlsDevice == 0 && row.item == 35) label += " + mouse wheel";
            }
            items[37].label = std::string("Control type: ") + (table->basic ? "Basic" : "Advanced");
        }
        if (controlsDevice == 0)
            items[36].label = "Mouse Sensitivity: " + SensitivitySlider(globalState.mouseSensitivity);
        items[38].label = "< Input Device: " + DeviceName(*game, controlsDevice) + " >";
    }
    if (page == 9) {
        items[42].label = game->soundOn ? "Sound Effects: ON" : "Sound Effects: OFF";
        items[43].label = game->musicOn ? "Music: ON" : "Music: OFF";
    }
}
