// The HUD's texts, names, score picks and clocks, on the headless device. Each screen drawn is
// compared with the texts it should hold, drawn directly with the font.
#include "frontend/hud.h"

#include <gtest/gtest.h>

#include "frontend/front_end_menu.h"
#include "frontend/tagged_text.h"
#include "net/net_session.h"
#include "platform/os/numbers.h"
#include "shell/font/texture_font.h"
#include "game/game_fixture.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/tuning/tuning.h"

namespace {

struct Line {
    float x, y, size;
    gfx::Color colour;
    std::string text;
    uint32_t flags = 0;
};

class HudTest : public tvtest::GameFixture {
protected:
    HudTest() {
        EXPECT_TRUE(globalState.font->CreateDeviceObjects(*device));
        EXPECT_TRUE(globalState.font->RestoreDeviceObjects());
    }

    // The vertices of every draw since the last call.
    std::vector<std::vector<uint8_t>> Drawn() {
        std::vector<std::vector<uint8_t>> all;
        for (const gfx::DrawRecord& d : device->Draws()) {
            auto v = d.VerticesAs<gfx::VertexScreenColorTex>();
            const auto* bytes = reinterpret_cast<const uint8_t*>(v.data());
            all.emplace_back(bytes, bytes + v.size() * sizeof(gfx::VertexScreenColorTex));
        }
        device->Present();
        return all;
    }
    // The draws of the lines written with their shadows.
    std::vector<std::vector<uint8_t>> Expected(const std::vector<Line>& lines) {
        Drawn();
        for (const Line& l : lines)
            DrawTextShadowed(*globalState.font, l.x, l.y, 0, l.size, l.size, l.colour, l.text, l.flags);
        auto all = Drawn();
        EXPECT_EQ(all.size(), 2 * lines.size());  // each text over its shadow
        return all;
    }
    // How far the font draws the text at the size of briefings and timed messages.
    float Advance(const std::string& text) { return globalState.font->Advance(text, 0.03f); }
    static void Write(float x, float y, float size, gfx::Color colour, const std::string& text, uint32_t flags = 0) {
        DrawTextShadowed(*globalState.font, x, y, 0, size, size, colour, text, flags);
    }

    void StartNetworkGame() {
        session = new NetSession;
        session->isHost = true;
        game.session = session;
        for (auto [unit, colour, name] : {std::tuple{0, 2, "Ana"}, std::tuple{1, 5, "Bo"}}) {
            PlayerRecord record;
            record.unitId = unit;
            record.colour = colour;
            std::strncpy(record.name, name, sizeof record.name - 1);
            session->players.emplace_back(record);
        }
    }
    ~HudTest() override {
        game.session = nullptr;
        delete session;
    }

    NetSession* session = nullptr;
};

TEST_F(HudTest, PickHighestUnmarkedTakesEachValueOnceAndTiesInOrder) {
    const float values[] = {3, 7, 7, -200000, 1};
    uint8_t marks[5] = {};
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) order.push_back(PickHighestUnmarked(values, 5, marks));
    // Below the start value nothing is taken: index 0 again, then 0 once all are marked.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 4, 0, 0}));
}

TEST_F(HudTest, OwnersAreColourPlayersOfflineAndNetworkPlayersOnline) {
    AddTank(3, 3, true);
    EXPECT_EQ(game.UnitOwnerName(3), "Yellow player");
    EXPECT_EQ(game.UnitOwnerName(4), "");
    EXPECT_EQ(game.ColourOwnerName(7), "Cyan player");
    EXPECT_EQ(game.ColourOwnerName(8), "");
    StartNetworkGame();
    EXPECT_EQ(game.UnitOwnerName(1), "Bo");
    EXPECT_EQ(game.UnitOwnerName(3), "Captain Maltrov");
    EXPECT_EQ(game.ColourOwnerName(2), "Ana");
    EXPECT_EQ(game.ColourOwnerName(3), "Captain Maltrov");
}

TEST_F(HudTest, TagsColourTheirRunAndTheLineIsCentredWithoutThem) {
    clock.Set(628 * 200);  // the pulse at its base size
    DrawTaggedText("<r>Red<w> text");
    const auto drawn = Drawn();
    const float x0 = -Advance("Red text") / 2;
    const float x1 = x0 + 0.01f + Advance("Red") + 0.01f;
    const float y = -0.03f;  // one line
    EXPECT_EQ(drawn, Expected({
                         {x0 + 0.01f, y, 0.03f, 0xFFFF0000, "Red"},
                         {x1, y, 0.03f, 0xFFFFFFFF, " text"},
                         {0, y + 0.05f, 0.03f, 0xFFFFFFFF, "Press enter to continue", TextureFont::kCentreX},
                     }));

    // Two lines; an unknown tag keeps the colour.
    DrawTaggedText("<g>a\n<q>b");
    const auto twoLines = Drawn();
    EXPECT_EQ(twoLines, Expected({
                           {-Advance("a") / 2 + 0.01f, -0.06f, 0.03f, 0xFF00FF00, "a"},
                           {-Advance("b") / 2 + 0.01f, -0.01f, 0.03f, 0xFF00FF00, "b"},
                           {0, 0.04f, 0.03f, 0xFFFFFFFF, "Press enter to continue", TextureFont::kCentreX},
                       }));
}

TEST_F(HudTest, TheBriefingAndTheEndBriefingAreTheScreensOfStatesOneAndFive) {
    GameMap map{nullptr, nullptr};
    map.missionBriefing = "<y>Gather<w> 400 gold.\r\nGo";
    map.endBriefing = "Well done.";
    game.map = &map;
    clock.Set(628 * 200);  // the pulse at its base size
    const float x0 = -Advance("Gather 400 gold.\r") / 2;
    struct Case {
        GameState state;
        std::vector<Line> lines;
    } cases[] = {
        {GameState::Briefing,
         {{x0 + 0.01f, -0.06f, 0.03f, 0xFFFFFF00, "Gather"},
          {x0 + 0.01f + Advance("Gather") + 0.01f, -0.06f, 0.03f, 0xFFFFFFFF, " 400 gold.\r"},
          {-Advance("Go") / 2, -0.01f, 0.03f, 0xFFFFFFFF, "Go"},
          {0, 0.04f, 0.03f, 0xFFFFFFFF, "Press enter to continue", TextureFont::kCentreX}}},
        {GameState::LevelWon,
         {{-Advance("Well done.") / 2, -0.03f, 0.03f, 0xFFFFFFFF, "Well done."},
          {0, 0.02f, 0.03f, 0xFFFFFFFF, "Press enter to continue", TextureFont::kCentreX}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        game.state = c.state;
        Drawn();
        game.RenderHud();
        const auto hud = Drawn();
        EXPECT_EQ(hud, Expected(c.lines));
        // The pause menu hides it.
        game.menu->pauseMenuShown = true;
        game.RenderHud();
        const auto paused = Drawn();
        game.menu->DrawPauseMenu();
        EXPECT_EQ(paused, Drawn());
        game.menu->pauseMenuShown = false;
    }
    game.map = nullptr;
}

TEST_F(HudTest, FadingTextLeavesOutItsTagsAndMovesOnAsItsSegmentsEnd) {
    // An empty first segment moves nothing, one that ends in a space moves by the comma's width
    // as well, any other by 0.01; an unfinished tag at the end is dropped.
    game.menu->DrawFadingText("<r>Red <g>gold<w>\nx<r><g>y\nend<r", -0.9, -0.8, 0.5);
    const auto drawn = Drawn();
    const float gold = -0.9f + Advance("Red ") + Advance(",");
    EXPECT_EQ(drawn, Expected({
                         {-0.9f, -0.8f, 0.03f, 0x7FFFFFFF, "Red "},
                         {gold, -0.8f, 0.03f, 0x7FFFFFFF, "gold"},
                         {-0.9f, -0.75f, 0.03f, 0x7FFFFFFF, "x"},
                         {-0.9f + Advance("x") + 0.02f, -0.75f, 0.03f, 0x7FFFFFFF, "y"},
                         {-0.9f, -0.7f, 0.03f, 0x7FFFFFFF, "end"},
                     }));
}

TEST_F(HudTest, AColouredWordFollowsALongRunWithOneGapOnAnyScreenShape) {
    // The pixel span of the glyphs of each draw since the last call.
    auto spans = [&] {
        std::vector<std::pair<float, float>> out;
        for (const gfx::DrawRecord& d : device->Draws()) {
            float lo = 1e9f, hi = -1e9f;
            for (const auto& v : d.VerticesAs<gfx::VertexScreenColorTex>()) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
            out.emplace_back(lo, hi);
        }
        device->Present();
        return out;
    };
    const gfx::Viewport saved = device->GetViewport();
    const std::string run = "The outpost holds the dunes to the north-east and its guns cover the pass, so destroy the ";
    for (auto [w, h] : {std::pair{800u, 600u}, std::pair{1280u, 720u}}) {
        SCOPED_TRACE(w);
        device->SetViewport({0, 0, w, h});
        // As the font draws them in one piece: the gap that a space leaves between the glyphs of
        // "the" and "word", and how far a space and a comma move on.
        spans();
        for (const char* text : {"the", "the word", "theword", "the,word"})
            globalState.font->DrawText(0, 0, 0, 0.03f, 0.03f, 0xFFFFFFFF, text);
        const auto plain = spans();
        ASSERT_EQ(plain.size(), 4u);
        const float spaceMove = plain[1].second - plain[2].second, commaMove = plain[3].second - plain[2].second;
        for (bool fading : {false, true}) {
            SCOPED_TRACE(fading);
            if (fading) game.menu->DrawFadingText(run + "<r>word", -0.9, 0, 1);
            else DrawTaggedText((run + "<r>word").c_str());
            const auto drawn = spans();
            // Each segment over its shadow (a long one in several draws), the tagged text's with
            // "Press enter to continue" after them.
            ASSERT_GE(drawn.size(), fading ? 4u : 6u);
            const auto& word = drawn[drawn.size() - (fading ? 1 : 3)];
            const auto& runEnd = drawn[drawn.size() - (fading ? 3 : 5)];
            // From the end of "the" to the start of the coloured word: at least the gap of a
            // space, at most that, a comma's move and a pixel.
            const float gap = word.first - runEnd.second;
            const float spaceGap = (plain[1].second - plain[0].second) - (word.second - word.first);
            EXPECT_GT(spaceMove, 0);
            EXPECT_GE(gap, spaceGap - 0.5f);
            EXPECT_LE(gap, spaceGap + commaMove + 1);
        }
    }
    device->SetViewport(saved);
}

TEST_F(HudTest, ThePanelShowsGoldAmmunitionAndThePriceOrTheRebuilding) {
    Tank* tank = AddTank(1, 1, true);
    TankController& controller = *tank->controller;
    controller.gold = 123.4f;
    controller.ammo = 7;
    controller.lifeValue = 100;
    tank->hp = 25;  // half health
    tank->weapon.kind = 4;  // not the colour's default weapon
    tank->mode = 1;
    const GameSettings saved = currentTuning.settings;
    currentTuning.settings.TurretCost = 25;
    TextureFont& font = *globalState.font;
    struct Case {
        bool inBase;
        std::vector<Line> before, after;  // the lines before and after the gold, which is written over its icon
    } cases[] = {
        {false,
         {},
         {{-0.9f, -0.99f, 0.017f, 0xFFFFFFFF, "7"},
          {-0.9f + 0.8f - float(font.GetTextExtent("Cost 25").width) * 0.000485714f, -0.99f, 0.017f, 0xFFFFFFFF,
           "Cost 25"}}},
        {true, {{-0.825f, -0.974f, 0.02f, 0xFFFFFFFF, "Rebuilding ship"}}, {{-0.9f, -0.99f, 0.017f, 0xFFFFFFFF, "7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inBase);
        tank->menuOpen = c.inBase;
        Drawn();
        game.DrawPlayerPanel(&controller, 0.05f, 0.015f);
        const auto drawn = Drawn();
        auto expected = c.before.empty() ? decltype(Drawn()){} : Expected(c.before);
        font.DrawText(2 * (0.05f - 0.0375f) - 1, -0.99f, 0, 0.017f, 0.017f, 0xFFFFFFFF, "123");
        const auto gold = Drawn();
        ASSERT_EQ(gold.size(), 1u);
        expected.insert(expected.end(), gold.begin(), gold.end());
        const auto rest = Expected(c.after);
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(drawn, expected);
    }
    // At full health with the colour's own weapon, in the base: the gold, then the label of the
    // upgrade menu's cursor entry for a human player only.
    tank->hp = 50;
    tank->weapon.kind = game.teamDefaultWeapon[1];
    tank->menuOpen = true;
    game.upgradeMenu[3].label = "Armour";
    controller.upgradeCursor = 3;
    for (bool ai : {false, true}) {
        SCOPED_TRACE(ai);
        controller.isAi = ai;
        Drawn();
        game.DrawPlayerPanel(&controller, 0.05f, 0.015f);
        const auto drawn = Drawn();
        font.DrawText(2 * (0.05f - 0.0375f) - 1, -0.99f, 0, 0.017f, 0.017f, 0xFFFFFFFF, "123");
        if (!ai) game.upgradeMenu[3].DrawLabel(0.23f, 0.025f);
        EXPECT_EQ(drawn, Drawn());
        EXPECT_EQ(drawn.size(), ai ? 1u : 2u);
    }
    currentTuning.settings = saved;
}

TEST_F(HudTest, TheRoundStartCountsDownThenTheClockShowsMinutesOrSeconds) {
    GameMap map{nullptr, nullptr};
    map.options.timeLimit = 120;
    game.map = &map;
    game.state = GameState::Playing;
    game.startDelay = 10;
    game.roundStartTick = clock.Ticks();
    struct Case {
        uint32_t after;  // ms since the round started
        std::vector<Line> lines;
    } cases[] = {
        {1, {{0, 0, 0.05f, 0xFFFFFFFF, "Get Ready", 1}, {0, 0.15f, 0.05f, 0xFFFFFFFF, "10", 1},
             {0, -0.9f, 0.02f, 0xFFFFFFFF, "1:59", 1}}},
        {9000, {{0, 0, 0.05f, 0xFFFFFFFF, "Get Ready", 1}, {0, 0.15f, 0.05f, 0xFFFFFFFF, "2", 1},
                {0, -0.9f, 0.02f, 0xFFFFFFFF, "1:51", 1}}},
        {9850, {{0, 0, 0.1f, 0x7FFFFFFF, "Go!", 1}, {0, -0.9f, 0.02f, 0xFFFFFFFF, "1:50", 1}}},
        {60000, {{0, -0.9f, 0.02f, 0xFFFFFFFF, "1:00", 1}}},
        {60001, {{0, -0.9f, 0.05f, 0xFFFFFFFF, "59", 1}}},
        {120999, {{0, -0.9f, 0.05f, 0xFFFFFFFF, "0", 1}}},
        // In sudden death the clock counts on below zero; "Sudden Death!" shows for its first 2 s.
        {200000, {{0, -0.9f, 0.05f, 0xFFFFFFFF, "-80", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        clock.Set(game.roundStartTick + c.after);
        game.suddenDeath = c.after >= 200000;
        Drawn();
        game.RenderHud();
        const auto drawn = Drawn();
        EXPECT_EQ(drawn, Expected(c.lines));
    }
    game.map = nullptr;
}

TEST_F(HudTest, TimedMessagesShowInTheirTimeFadingInAndOutOneUnderTheOther) {
    GameMap map{nullptr, nullptr};
    map.options.timeLimit = 600;
    map.timedMessages = {{"Drive into your base.", 5, 8}, {"Two\nlines", 6, 3}, {"Later", 300, 4}};
    game.map = &map;
    game.state = GameState::Playing;
    game.startDelay = 2;
    game.roundStartTick = clock.Ticks();
    struct Shown {
        size_t message;
        float y, alpha;
    };
    struct Case {
        uint32_t after;  // ms since the round started
        std::vector<Shown> shown;
    } cases[] = {
        {4999, {}},
        {5000, {{0, -0.8f, 0}}},
        {5500, {{0, -0.8f, 0.5f}}},
        {6250, {{0, -0.8f, 1}, {1, -0.7f, 0.25f}}},
        {8600, {{0, -0.8f, 1}, {1, -0.7f, 0.4f}}},  // the second's last second
        {9001, {{0, -0.8f, 1}}},
        {12900, {{0, -0.8f, 0.1f}}},
        {13001, {}},
        {301000, {{2, -0.8f, 1}}},  // a message alone starts at the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        clock.Set(game.roundStartTick + c.after);
        Drawn();
        game.RenderHud();
        const auto drawn = Drawn();
        const int left = (600000 - int(c.after)) / 1000;
        Write(0, -0.9f, 0.02f, 0xFFFFFFFF, os::FormatC("%d:%02d", left / 60, left % 60), TextureFont::kCentreX);
        for (const Shown& s : c.shown)
            game.menu->DrawFadingText(map.timedMessages[s.message].text, -0.9, s.y, s.alpha);
        EXPECT_EQ(drawn, Drawn());
    }
    game.map = nullptr;
}

TEST_F(HudTest, TheVictoryLineNamesTheBaseOwnerOrTheHighestScore) {
    GameMap map{nullptr, nullptr};
    map.startPositionCount = 3;
    game.map = &map;
    for (int colour : {0, 1, 2}) AddTank(colour, colour, true);
    game.score = {4, 9, 9};
    game.bases.push_back(new Base({}, 0, 0, 0, 1, 1, &map, 100, 0, ~1));
    Drawn();
    game.DrawVictoryMessage();
    const auto base = Drawn();
    EXPECT_EQ(base, Expected({{0, -0.7f, 0.06f, 0xFF9999FF, "Blue player has won a base victory!", 1}}));

    game.bases.push_back(new Base({}, 0, 0, 0, 2, 2, &map, 100, 0, ~2));
    game.DrawVictoryMessage();
    const auto points = Drawn();
    EXPECT_EQ(points, Expected({{0, -0.7f, 0.06f, 0xFF9999FF, "Blue player has won a point victory!", 1}}));
    game.map = nullptr;
}

TEST_F(HudTest, TheScoreboardListsEveryTankByScore) {
    // Tank ids that are not the controllers' indices: each row keeps its tank's own score.
    for (int colour : {5, 2}) AddTank(colour, colour, true);
    game.score[5] = 1;
    game.score[2] = 8;
    Drawn();
    game.DrawScoreboard();
    // Without the texture table only the rows show: a name and a score per row.
    const auto drawn = Drawn();
    EXPECT_EQ(drawn, Expected({
                         {-0.35f, -0.45f, 0.04f, 0xFFFF4444, "Red player"},
                         {0.2f, -0.45f, 0.04f, 0xFFFFFFFF, "8"},
                         {-0.35f, -0.36f, 0.04f, 0xFFE2C4E6, "Purple player"},
                         {0.2f, -0.36f, 0.04f, 0xFFFFFFFF, "1"},
                     }));
}

}  // namespace

TEST_F(HudTest, ThePauseMenuOrTheMissionFailedScreenIsDrawnOverTheGame) {
    struct Case {
        GameState state;
        bool paused;
    } cases[] = {{GameState::Playing, true}, {GameState::LevelLost, false}, {GameState::LevelLost, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state) * 10 + c.paused);
        game.state = c.state;
        game.menu->pauseMenuShown = c.paused;
        Drawn();
        game.RenderHud();
        const auto hud = Drawn();
        // While the pause menu is up it hides the screen of the state.
        if (c.paused) game.menu->DrawPauseMenu();
        else game.menu->DrawMissionFailed();
        const auto direct = Drawn();
        EXPECT_FALSE(direct.empty());
        EXPECT_EQ(hud, direct);
    }
    game.menu->pauseMenuShown = false;
}
