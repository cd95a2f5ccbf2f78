// What the menu frame draws: the page's header and items with the selected one pulsing, the
// labels that show settings and names, and the list pages.
#include <gtest/gtest.h>

#include "frontend/menu_canvas.h"
#include "menu_fixture.h"
#include "net/net_session.h"
#include "net/text_field.h"
#include "platform/session/loopback.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "game/game.h"
#include "game/game_app.h"
#include "world/map/game_map.h"

namespace {

using namespace menutest;

// One text call as recorded. The string is a copy, because the view passed to the canvas need not
// outlive the call.
struct DrawnText {
    float x, y, size;
    gfx::Color colour;
    std::string text;
    bool centred;
};
// One picture call as recorded, with its edges in pixels. The edges are kept as given, so a
// mirrored picture has left greater than right or top greater than bottom. The white tint stands
// for calls that pass none.
struct DrawnPicture {
    int texture;
    int left, top, right, bottom;
    float alpha;
    gfx::Color tint = 0xFFFFFF;
};

// Takes the place of the real canvas and keeps each call in drawing order, so tests can pick
// entries by index. Texts and pictures go into separate lists, so the order between a text and a
// picture is not known afterwards.
class RecordingCanvas : public MenuCanvas {
public:
    void Text(float x, float y, float size, gfx::Color colour, std::string_view text, uint32_t flags, bool) override {
        texts.push_back({x, y, size, colour, std::string(text), (flags & TextureFont::kCentreX) != 0});
    }
    void Picture(int texture, int left, int top, int right, int bottom, float, float, float, float,
                 float alpha) override {
        // The four unnamed floats are not recorded, so a test cannot tell from this list which
        // part of the texture was used.
        pictures.push_back({texture, left, top, right, bottom, alpha});
    }
    void WholePicture(int texture, int left, int top, int right, int bottom, float alpha, gfx::Color tint) override {
        pictures.push_back({texture, left, top, right, bottom, alpha, tint});
    }
    std::vector<int> Textures() const {
        std::vector<int> out;
        for (const DrawnPicture& p : pictures) out.push_back(p.texture);
        return out;
    }
    // Gives the first text that matches exactly, or null. The pointer leads into the recorded
    // list, so it must not be used after the canvas is cleared or drawn on again.
    const DrawnText* Find(const std::string& text) const {
        for (const DrawnText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    // Collects one column of a list from top to bottom as drawn. The x is compared exactly, which
    // works because callers pass the same literal the menu draws with. Centred texts and those at
    // y 0.9 or beyond are left out.
    std::vector<std::string> TextsAt(float x) const {
        std::vector<std::string> out;
        for (const DrawnText& t : texts)
            if (!t.centred && t.x == x && t.y < 0.9f) out.push_back(t.text);
        return out;
    }
    std::vector<DrawnText> texts;
    std::vector<DrawnPicture> pictures;
};

class MenuRender : public MenuFixture {
protected:
    // Pixel positions in these tests rest on this size: half the width is 400 and half the height
    // is 300.
    MenuRender() {
        globalState.screenWidth = 800;
        globalState.screenHeight = 600;
    }
    void Draw() {
        // The canvas is emptied by assignment instead of being replaced by another object, since
        // useCanvas holds a reference to this one. Each draw thus starts with no earlier calls
        // recorded.
        canvas = RecordingCanvas();
        menu.Render();
    }
    // The pulse is 1 when (tick / 3) mod 628 is 0.
    void StillPulse() { clock.Set(3 * 628 * 100); }
    // Adds a quarter of the 628-step cycle: the tick is 188871, a third of it is 62957, and that
    // modulo 628 is 157. Here the selected line is at its largest, 1.2 times the normal size, so a
    // pulse cannot be missed.
    void MovingPulse() { clock.Set(3 * 628 * 100 + 3 * 157); }
    // Refreshes the labels without drawing and returns one of them. Page settings are rewritten
    // only for the page of the current item, so set currentItem first or the old text comes back.
    std::string Label(int item) {
        menu.RefreshLabels();
        return menu.items[size_t(item)].label;
    }

    RecordingCanvas canvas;
    // Must stay declared after the canvas: it binds to it on construction and is destroyed before
    // it.
    ScopedMenuCanvas useCanvas{canvas};
};

TEST_F(MenuRender, APageShowsItsHeaderAndItemsWithTheSelectedOnePulsing) {
    MovingPulse();
    menu.currentItem = 13;
    Draw();
    // Sizes are checked as multiples of the global text scale, so the test holds whatever that
    // scale is.
    const float scale = globalState.textScale;
    const DrawnText* header = canvas.Find("Options");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->y, -0.15f);
    EXPECT_FLOAT_EQ(header->size, scale * 1.1f);
    EXPECT_EQ(header->colour, 0xFFAABBFFu);
    const DrawnText* selected = canvas.Find("Setup Graphics");
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->centred);
    EXPECT_EQ(selected->y, 0.2f);
    EXPECT_FLOAT_EQ(selected->size, scale * 1.2f);
    const DrawnText* other = canvas.Find("Setup Sound");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->size, scale);
    EXPECT_EQ(canvas.Find("Play Campaign"), nullptr) << "another page";
    EXPECT_NE(canvas.Find("Tarvok Virudi 1.0b"), nullptr);
}

TEST_F(MenuRender, ANameBeingTypedIsYellowAndStill) {
    MovingPulse();
    game.network = std::make_shared<session::LoopbackNetwork>();
    // The network has to be in place before item 3 is activated, because that opens the session
    // the name page works with. Activating item 8, which is editable, then starts text entry.
    Activate(3);
    Activate(8);
    ASSERT_TRUE(game.textEntryActive);
    Draw();
    const DrawnText* name = canvas.Find("Player Name: Joe Schmoe");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->colour, 0xFFFFFF00u);
    // At this tick a pulsing item would be 1.2 times as large, so the plain scale proves that the
    // name stands still while it is typed.
    EXPECT_EQ(name->size, globalState.textScale);
    game.EndTextEntry(false);
    Draw();
    EXPECT_EQ(canvas.Find("Player Name: Joe Schmoe")->colour, 0xFFFFFFFFu);
}

TEST_F(MenuRender, LabelsShowTheSettingsOfTheirPage) {
    // The rows run in order on one game and nothing is undone between them. The default bindings
    // set in the first row for item 27 serve the rows below it, clearing "basic" there also gives
    // "Advanced" later, and the chosen controls device stays for the last row. Reordering rows can
    // therefore change what they expect.
    struct Case {
        int page, item;
        std::function<void()> set;
        std::string label;
    } cases[] = {
        {9, 42, [&] { game.soundOn = true; }, "Sound Effects: ON"},
        {9, 43, [&] { game.musicOn = false; }, "Music: OFF"},
        {7, 18, [&] { globalState.effectRendering = true; }, "Shadows Enabled"},
        {7, 18, [&] { globalState.effectRendering = false, globalState.effectsUnsupported = true; },
         "Shadows not available"},
        {7, 19, [&] { globalState.shadowQuality = 2; }, "Medium Shadow Quality"},
        {8, 27, [&] { game.SetDefaultBindings(); }, "Move Forward: up"},
        {8, 27, [&] { game.keyboardBindings[0].basic = false; }, "Move Up: up"},
        {8, 31, [&] {}, "Rotate clockwise: right + mouse X-axis"},
        {8, 35, [&] {}, "Change Secondary Weapon: end + mouse wheel"},
        {8, 37, [&] {}, "Control type: Advanced"},
        {8, 36, [&] { globalState.mouseSensitivity = 0.05f; }, "Mouse Sensitivity: -----o-----------"},
        {8, 36, [&] { globalState.mouseSensitivity = 0.16f; }, "Mouse Sensitivity: ----------------o"},
        {8, 38, [&] {}, "< Input Device: Keyboard + Mouse >"},
        {8, 31, [&] { menu.controlsDevice = 1; }, "Rotate clockwise: d"},
        {8, 38, [&] {}, "< Input Device: Keyboard 2 >"},
    };
    // The sensitivity slider has 17 characters, with its knob placed at a hundred times the
    // setting: 0.05 puts five dashes before it, and 0.16 puts sixteen, which is the far right end.
    for (const Case& c : cases) {
        c.set();
        // Selects an item on the page under test, since only that page's labels are refreshed: 42
        // for sound, 18 for graphics and 27 for controls.
        menu.currentItem = c.page == 9 ? 42 : c.page == 7 ? 18 : 27;
        EXPECT_EQ(Label(c.item), c.label);
    }
    // Labels of another page keep their text.
    menu.currentItem = 1;
    // The first row left this label at "ON". Switching sound off while item 1 is current must not
    // reach it.
    game.soundOn = false;
    EXPECT_EQ(Label(42), "Sound Effects: ON");
}

TEST_F(MenuRender, NetworkLabelsFollowTheSessionAndKeepTheirTextWithoutOne) {
    // Without a session there is no name to show, so the label ends at the colon.
    EXPECT_EQ(Label(8), "Player Name:");
    game.network = std::make_shared<session::LoopbackNetwork>();
    Activate(3);
    SetTextField(game.session->serverName, "Den");
    game.teamGame = true;
    // Four different sizes show which team a label reads: green is the first entry and yellow the
    // last.
    game.tanksPerTeam = {1, 2, 3, 4};
    menu.virudi = true;
    menu.mapTitle = "Arena";
    struct Case {
        int item;
        std::string label;
    } cases[] = {{53, "Game Name: Den"}, {54, "Map: Arena"}, {56, "Team Game"}, {57, "< Green Players: 1 >"},
                 {60, "< Yellow Players: 4 >"}};
    // Each call refreshes all network labels, and the page titles with them. The header checks
    // below rely on that, because setting virudi alone changes no text.
    for (const Case& c : cases) EXPECT_EQ(Label(c.item), c.label);
    EXPECT_EQ(menu.headers[4].title, "Host Virudi Network Game");
    EXPECT_EQ(menu.headers[2].title, "Play Virudi Network Game");
    Activate(2);  // offline: the session goes
    game.teamGame = false;
    // Team play is off by now, yet the label still says "Team Game". Network labels are not
    // rewritten once the session is gone.
    EXPECT_EQ(Label(56), "Team Game");
}

TEST_F(MenuRender, TheResolutionListShowsFiveModesAroundTheChosenOne) {
    StillPulse();
    GameApp app;
    app.displaySizes = {GameApp::PackDisplaySize(640, 480), GameApp::PackDisplaySize(800, 600),
                        GameApp::PackDisplaySize(1024, 768)};
    // Index 1 is 800x600, the mode that must end up in the middle of the list.
    app.displaySizeIndex = 1;
    game.app = &app;
    menu.currentItem = 16;
    EXPECT_EQ(Label(16), "Resolution 800x600");
    menu.currentItem = 17;
    Draw();
    EXPECT_EQ(menu.items[16].label, "Resolution");
    // The five rows run from two before the choice to two after it and wrap around. With index 1
    // of three modes the indexes are -1, 0, 1, 2 and 3, which become 2, 0, 1, 2 and 0, so two
    // modes appear twice.
    EXPECT_EQ(canvas.TextsAt(0.4f), (std::vector<std::string>{"1024x768", "640x480", "800x600", "1024x768", "640x480"}));
    EXPECT_EQ(canvas.Find("800x600")->colour, 0xFFFFFF00u);
    EXPECT_NE(canvas.Find("The settings will be applied on game restart."), nullptr);
    // The app lives on this test's stack while the fixture's game lives on, so the pointer has to
    // be cleared before the test returns.
    game.app = nullptr;
}

TEST_F(MenuRender, CampaignAndLevelListsShowAtMost17Rows) {
    StillPulse();
    for (int i = 0; i < 20; ++i) menu.campaignFolders.push_back({"C" + std::to_string(i), true, 0});
    menu.currentItem = 25;
    // Starts beyond the 20 folders to show that drawing itself pulls the index back to the last
    // one.
    menu.listIndex = 25;
    Draw();
    EXPECT_EQ(canvas.texts.size(), 18u) << "17 folders and the version line";
    // The campaign list does not scroll to its selection. Even with index 19 selected, the folders
    // after the first 17 are not drawn.
    EXPECT_EQ(canvas.Find("C17"), nullptr);
    EXPECT_EQ(menu.listIndex, 19) << "held within the list";
    menu.listIndex = 2;
    Draw();
    EXPECT_EQ(canvas.Find("C2")->colour, 0xFFFFFF00u);
    EXPECT_FLOAT_EQ(canvas.Find("C2")->size, 0.06f);
    // Row i is at (i - 7) * 0.1, so the first folder is at -0.7.
    EXPECT_FLOAT_EQ(canvas.Find("C0")->y, float(0 - 8 + 1) * 0.1f);
}

TEST_F(MenuRender, TheMapListScrollsAroundTheSelectionAndGreysMapListsInANetworkGame) {
    StillPulse();
    for (int i = 0; i < 20; ++i) {
        MapInfo info;
        info.title = "Map " + std::to_string(i);
        info.maxPlayers = 2;
        // One map is marked as a map list and the next one as scrolling, so the two kinds of row
        // can be told apart.
        info.mapListFlag = i == 5;
        info.headerFlag = i == 6;
        menu.mapList.push_back(info);
    }
    menu.currentItem = 23;
    menu.listIndex = 5;
    Draw();
    ASSERT_EQ(canvas.texts.size(), 18u);
    // Entry 0 is not a map, so the rows begin at 1. The first row's index is 5 - 8 = -3, which
    // wraps to 17 in a list of 20.
    EXPECT_EQ(canvas.texts[1].text, "Map 17") << "the first row is 8 before the selection, wrapped";
    const DrawnText* list = canvas.Find("Map 5");
    // The selection is always on row 8, counted from 0, which puts it at y 0.15.
    EXPECT_EQ(list->y, 0.05f * 8 - 0.25f);
    EXPECT_EQ(list->colour, 0xFFFFFF00u) << "offline a map list can be played";
    EXPECT_FLOAT_EQ(list->size, 0.03f);
    EXPECT_EQ(canvas.Find("Map 6")->colour, 0xFFFFFFFFu);
    // Two player icons a row and the scrolling map's marker, full only on the selected row.
    ASSERT_EQ(canvas.pictures.size(), 17u * 2 + 1);
    // Eight rows with two icons each come first, so pictures 0 to 15 belong to them and 16 is the
    // selected row's first icon. Map 6 on the next row has icons 18 and 19, then its marker at 20.
    const DrawnPicture& icon = canvas.pictures[16];
    EXPECT_EQ(icon.texture, 24);
    EXPECT_EQ(icon.alpha, 1.0f);
    // Converts x 0.24 to pixels, with the screen's centre at 400 and each unit 400 pixels wide.
    EXPECT_EQ(icon.left, int(400 * (1 + 0.006f * 40)));
    EXPECT_EQ(canvas.pictures[20].texture, 98);
    EXPECT_EQ(canvas.pictures[20].alpha, 0.5f);

    game.network = std::make_shared<session::LoopbackNetwork>();
    Activate(3);
    // Activating item 3 moved the menu to the network page, so the map list has to be selected
    // again.
    menu.currentItem = 23;
    Draw();
    EXPECT_EQ(canvas.Find("Map 5")->colour, 0xFFBBBBBBu);
    EXPECT_FLOAT_EQ(canvas.Find("Map 5")->size, 0.02f) << "a map list cannot be hosted";
    // With another row selected the map list is still grey, so the colour does not depend on the
    // selection.
    menu.listIndex = 4;
    Draw();
    EXPECT_EQ(canvas.Find("Map 5")->colour, 0xFFBBBBBBu);
}

TEST_F(MenuRender, TheNetworkGameListShowsEveryGameAndGoBack) {
    StillPulse();
    menu.serverList = {{"Alpha", "Desert", "10.0.0.1", 2, 8, 0}, {"Beta", "Arena", "10.0.0.2", 1, 4, 0}};
    menu.selectedServer = 1;
    menu.currentItem = 65;
    Draw();
    EXPECT_EQ(canvas.TextsAt(-0.8f), (std::vector<std::string>{"Alpha", "Beta"}));
    // This column joins each game's two counts, such as 2 and 8 for the first one.
    EXPECT_EQ(canvas.TextsAt(0.5f), (std::vector<std::string>{"2/8", "1/4"}));
    EXPECT_EQ(canvas.Find("Beta")->colour, 0xFFFFFF00u);
    EXPECT_FLOAT_EQ(canvas.Find("Beta")->y, 0.0f);
    EXPECT_EQ(canvas.Find("Go Back")->size, globalState.textScale);
    EXPECT_EQ(canvas.Find("Select Game")->colour, 0xFFAABBFFu);
}

TEST_F(MenuRender, ThePauseMenuAndItsConfirmationsPulseOnTheCurrentLine) {
    MovingPulse();
    const float scale = globalState.textScale;
    // The pause menu is drawn directly and not through Draw, so the helper clears the canvas
    // itself. It returns the lines in drawing order, while the canvas stays filled for the size
    // checks that follow.
    auto drawPause = [&](int item) {
        canvas = RecordingCanvas();
        menu.currentItem = item;
        menu.DrawPauseMenu();
        std::vector<std::string> out;
        for (const DrawnText& t : canvas.texts) out.push_back(t.text);
        return out;
    };
    EXPECT_EQ(drawPause(46), (std::vector<std::string>{"Resume Game", "Restart Game", "Quit to Main Menu", "Exit Game"}));
    EXPECT_FLOAT_EQ(canvas.Find("Restart Game")->size, scale * 1.2f);
    EXPECT_FLOAT_EQ(canvas.Find("Exit Game")->size, scale);
    EXPECT_FLOAT_EQ(canvas.Find("Exit Game")->y, 0.225f);
    // The current item alone decides which of the three screens appears: 45 to 48 give the pause
    // menu, 49 and 50 the question about quitting to the main menu, and 51 and 52 the one about
    // leaving the game.
    EXPECT_EQ(drawPause(50), (std::vector<std::string>{"Quit to Main Menu", "Are you sure? The game will be lost.", "Yes", "No"}));
    EXPECT_FLOAT_EQ(canvas.Find("No")->size, scale * 1.2f);
    EXPECT_EQ(drawPause(51), (std::vector<std::string>{"Exit Game", "Are you sure?", "Yes", "No"}));

    // A client cannot restart the host's round.
    game.session = new NetSession(std::make_shared<session::LoopbackNetwork>());
    game.session->joined = true;
    // The whole line goes, instead of being greyed out.
    EXPECT_EQ(drawPause(45), (std::vector<std::string>{"Resume Game", "Quit to Main Menu", "Exit Game"}));
}

TEST_F(MenuRender, TheFailedScreenOffersTheNextMapOfAMapList) {
    MovingPulse();
    for (uint8_t mapList : {0, 1}) {
        canvas = RecordingCanvas();
        menu.rotation.mapListFlag = mapList;
        // Choice 1 is the second line, so at this tick it is "Save and exit" that grows and the
        // first line that keeps its plain size, whichever text it has.
        menu.retryChoice = 1;
        menu.DrawMissionFailed();
        const DrawnText* retry = canvas.Find(mapList ? "Play next map" : "Try again");
        ASSERT_NE(retry, nullptr);
        EXPECT_FLOAT_EQ(retry->size, 0.035f);
        EXPECT_FLOAT_EQ(canvas.Find("Save and exit")->size, 0.035f * 1.2f);
        EXPECT_EQ(canvas.Find("Mission Failed")->size, globalState.textScale);
    }
}

TEST_F(MenuRender, TheSetupScreensShowTheFreeColoursDevicesAndFields) {
    StillPulse();  // sin 0 for the arrows' pulse as well
    game.map = new GameMap(nullptr, nullptr);
    // Only green and blue are free, so each list of pictures below has two colours instead of
    // four.
    game.colourSlotAvailable = {true, true, false, false};
    game.state = GameState::ColourSelect;
    menu.currentItem = 0;
    menu.deviceIconPos[1] = {0.05f, 0.05f};
    menu.RenderPlayerSetup();
    EXPECT_EQ(canvas.Find("Select Player Color")->y, -0.7f);
    // The centre, green and blue with their frames, the two keyboards, and an arrow to each colour.
    EXPECT_EQ(canvas.Textures(),
              (std::vector<int>{25, 0, 17, 17, 17, 17, 1, 17, 17, 17, 17, 52, 52, 22, 22}));
    // Picture 0 is the centre and 1 is green. Its four frame pieces follow, then blue at 6 with
    // its own four, the keyboards at 11 and 12, and the arrows at 13 and 14.
    const DrawnPicture& green = canvas.pictures[1];
    EXPECT_EQ((std::array<int, 4>{green.left, green.top, green.right, green.bottom}),
              (std::array<int, 4>{280, 150, 520, 270}));
    EXPECT_EQ(green.alpha, 0.5f);
    const DrawnPicture& keyboard = canvas.pictures[12];
    // The icon reaches 0.03 to each side of its position, so one placed at 0.05 runs from 0.02 to
    // 0.08.
    EXPECT_EQ(keyboard.left, FontToPixelX(0.02f));
    EXPECT_EQ(keyboard.bottom, FontToPixelY(0.08f));
    const DrawnPicture& blueArrow = canvas.pictures[14];
    EXPECT_GT(blueArrow.top, blueArrow.bottom) << "pointing down";
    EXPECT_EQ(blueArrow.tint, 0xA9BCE6u);
    EXPECT_NEAR(blueArrow.alpha, 0xDD / 255.0f, 1e-6f);

    // A colour taken has no arrow.
    canvas = RecordingCanvas();
    menu.deviceChoice[0] = 1;
    menu.RenderPlayerSetup();
    EXPECT_EQ(canvas.Textures().back(), 22);
    EXPECT_EQ(canvas.pictures.back().tint, 0xA9BCE6u);

    // Player set-up: the fields of each colour, the opponent only for a computer player.
    canvas = RecordingCanvas();
    game.state = GameState::PlayerSetup;
    // Gives green an input and blue a computer player, so that each kind of field is on screen
    // once.
    game.map->inputBinding[0] = &game.inputSlots[0];
    game.map->team = {0, 3, 2, 3, 4, 5, 6, 7};
    game.map->life = {25, 40, 0, 0, 0, 0, 0, 0};
    game.map->aiKind[1] = 2;
    menu.setupCursor = 8;  // blue's life
    menu.RenderPlayerSetup();
    EXPECT_EQ(canvas.Find("Start Game")->size, globalState.textScale);
    // Teams are stored from 0 and shown from 1: stored teams 0 and 3 appear as "1" and "4". Each
    // is followed by that colour's life.
    EXPECT_EQ(canvas.TextsAt(0.07f), (std::vector<std::string>{"1", "25", "4", "40"}));
    EXPECT_EQ(canvas.Find("Attack-Jack")->y, 0.47f);
    EXPECT_EQ(canvas.Find("Drunken Fennick"), nullptr);
    int cpuLabels = 0;
    for (const DrawnText& t : canvas.texts) cpuLabels += t.text == "CPU";
    EXPECT_EQ(cpuLabels, 1);
    // Blue's life between a left and a right arrow.
    ASSERT_GE(canvas.pictures.size(), 2u);
    // The arrows are drawn last, so they are the final two pictures. Both can use one texture,
    // with the left one mirrored by swapping its edges.
    const DrawnPicture& left = canvas.pictures[canvas.pictures.size() - 2];
    const DrawnPicture& right = canvas.pictures.back();
    EXPECT_EQ(left.texture, 23);
    EXPECT_GT(left.left, left.right) << "pointing left";
    EXPECT_LT(right.left, right.right);
    EXPECT_LT(left.left, FontToPixelX(0.07f));
    EXPECT_GT(right.left, FontToPixelX(0.07f));

    // Nor for a colour that a network player holds.
    canvas = RecordingCanvas();
    game.session = new NetSession(std::make_shared<session::LoopbackNetwork>());
    game.session->isHost = true;
    // The player record puts a guest on blue. Blue's aiKind is still 2, so the opponent's name and
    // "CPU" disappear because of this record alone.
    game.session->players.emplace_back(PlayerRecord{1, 7, 1, 1, "Guest"});
    menu.RenderPlayerSetup();
    EXPECT_NE(canvas.Find("Start Game"), nullptr);
    EXPECT_EQ(canvas.Find("Attack-Jack"), nullptr);
    EXPECT_EQ(canvas.Find("CPU"), nullptr);

    canvas = RecordingCanvas();
    // With no colour free, the screen shows a message for the player who cannot join.
    game.colourSlotAvailable = {};
    menu.RenderPlayerSetup();
    EXPECT_NE(canvas.Find("Server is full"), nullptr);
}

}  // namespace
