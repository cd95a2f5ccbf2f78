// The shipped maps as the game reads them from the data folder: they load compiled, what stands
// on them makes a round (a base for every start, starts on open ground within sight of the one
// waypoint graph, textures that exist), and the campaign's levels come in order with their
// missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/os/files.h"
#include "support/temp_dir.h"
#include "voices.h"
#include "world/map/game_map.h"

namespace {

const std::string kData = TV_DATA_DIR;

// Gives the map tests the data folder as working folder, plus helpers to list and load maps by the
// paths the game uses.
class DataMaps : public ::testing::Test {
protected:
    static std::vector<std::string> Paths(const std::string& folder) {
        std::vector<std::string> paths;
        for (const os::DirEntry& e : os::ListDirectory(folder, "*.map")) paths.push_back(folder + "//" + e.name);
        return paths;
    }
    // Reports a failed load with its path and reason but still returns null, because a fatal
    // assertion needs a void function. Callers assert on the result before they use it.
    static std::unique_ptr<GameMap> Load(const std::string& path) {
        std::string error;
        auto map = GameMap::GameMapFromFile(nullptr, path, nullptr, &error);
        EXPECT_TRUE(map) << path << ": " << error;
        return map;
    }

    tvtest::ScopedCwd cwd{kData};
};

// Turns a world position into a grid cell, x giving the row and z the column, and asks whether it
// can be walked on. With MinX at -50, x = -37.5 falls in row 12. A cell outside the grid counts as
// closed.
bool Open(const GameMap& map, float x, float z) {
    const int r = static_cast<int>(x - map.MinX()), c = static_cast<int>(z - map.MinZ());
    return map.walkGrid.Contains(r, c) && map.walkGrid.At(r, c) == 1;
}

TEST_F(DataMaps, EveryMapLoadsCompiledAndReadyForARound) {
    std::vector<std::string> paths = Paths("Maps");
    for (const std::string& p : Paths("Campaigns//Frontier")) paths.push_back(p);
    // Four single maps and three campaign levels at the least; the tests below check the two
    // groups separately. An empty listing would otherwise pass.
    ASSERT_GE(paths.size(), 7u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto map = Load(path);
        ASSERT_TRUE(map);
        EXPECT_TRUE(os::FileExists("Textures/backgrounds/" + map->groundTextureName)) << map->groundTextureName;
        for (int i = 0; i < map->WallCount(); ++i)
            for (const std::string& name : {map->GetWall(i).WallTextureName(), map->GetWall(i).RoofTextureName()})
                EXPECT_TRUE(os::FileExists("Textures/walls/" + name)) << name;

        const float S = map->MapSize();
        // One cell per world unit. A scrolling map has a square grid with MapSize as its side,
        // while the others take theirs from the map's bounds: MinX -40 and MaxX 60 give 100 rows.
        EXPECT_EQ(map->walkGrid.rows, static_cast<int>(map->scrolling ? S : map->MaxX() - map->MinX()));
        EXPECT_EQ(map->walkGrid.columns, static_cast<int>(map->scrolling ? S : map->MaxZ() - map->MinZ()));
        EXPECT_FALSE(map->factoryPlacements.empty());
        EXPECT_FALSE(map->turretPlacements.empty());
        EXPECT_FALSE(map->volcanoPlacements.empty());
        EXPECT_FALSE(map->options.crateWeapons.empty());
        // Codes 4 to 9 are the crate weapons; a lower code would put one of the first four weapon
        // slots in a crate.
        for (int32_t code : map->options.crateWeapons) EXPECT_TRUE(code >= 4 && code <= 9) << code;

        // One graph: every waypoint reaches every other.
        const auto& nodes = map->waypoints;
        // Enough nodes for a real graph, which also makes nodes[0] below valid.
        ASSERT_GT(nodes.size(), 10u);
        // Walks the graph from the first node, with pending as the stack of nodes whose links are
        // still to be followed.
        std::set<const NavNode*> reached{nodes[0].get()};
        std::vector<const NavNode*> pending{nodes[0].get()};
        while (!pending.empty()) {
            const NavNode* n = pending.back();
            pending.pop_back();
            // Null links are skipped. A node is pushed just when the insert is new, so the walk
            // ends even though the links form loops.
            for (const NavNode* l : n->links)
                if (l && reached.insert(l).second) pending.push_back(l);
        }
        // A group of nodes cut off from the rest makes the count fall short: 25 linked nodes and 5
        // apart give 25 against 30.
        EXPECT_EQ(reached.size(), nodes.size());

        // Every start has its colour's base, stands on open ground and sees a waypoint.
        ASSERT_GT(map->startPositionCount, 0);
        for (int i = 0; i < map->startPositionCount; ++i) {
            const StartPosition& s = map->startPositions[size_t(i)];
            // startColour runs parallel to startPositions, so one index serves both.
            const int colour = map->startColour[size_t(i)];
            EXPECT_TRUE(std::any_of(map->basePlacements.begin(), map->basePlacements.end(),
                                    [&](const BasePlacement& b) { return b.colour == colour; }))
                << "colour " << colour;
            EXPECT_TRUE(Open(*map, s.x, s.z)) << "start " << i;
            // The line of sight is tested between grid cells. The start is converted as in Open,
            // while the waypoints already hold grid coordinates.
            const int r = static_cast<int>(s.x - map->MinX()), c = static_cast<int>(s.z - map->MinZ());
            EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(),
                                    [&](const auto& n) { return map->IsLineOfSight(r, c, n->x, n->z); }))
                << "start " << i;
        }
    }
}

TEST_F(DataMaps, SingleMapsSeatEightColoursOnMapsOfTheirOwn) {
    const std::vector<std::string> paths = Paths("Maps");
    ASSERT_GE(paths.size(), 4u);
    std::set<std::pair<int, int>> sizes;
    bool wrapping = false, raised = false;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto map = Load(path);
        ASSERT_TRUE(map);
        // Just the first startPositionCount entries are in use, so the rest of the array stays out
        // of the set.
        std::set<int> colours(map->startColour.begin(), map->startColour.begin() + map->startPositionCount);
        EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(map->basePlacements.size(), 8u);
        sizes.insert({map->walkGrid.rows, map->walkGrid.columns});
        // One map has to have both flags at once; one that wraps and another that scrolls would
        // not do.
        wrapping = wrapping || (map->wrapAround && map->scrolling);
        for (int i = 0; i < map->WallCount(); ++i) {
            const Wall& w = map->GetWall(i);
            // Walls up to this height stand on the ground and block it, so the check beneath does
            // not apply to them.
            if (w.Elevation() <= Wall::kRaisedElevation) continue;
            raised = true;
            // Tanks pass beneath: the ground under a deck is open but for its pillars.
            int under = 0, open = 0;
            // Steps through the wall's bounding box one unit at a time. Contains then keeps the
            // points within the wall itself, and the grid test drops those beyond the map.
            for (float x = std::floor(w.BoxMin().x); x <= w.BoxMax().x; ++x)
                for (float z = std::floor(w.BoxMin().z); z <= w.BoxMax().z; ++z)
                    if (w.Contains(x, z) && map->walkGrid.Contains(int(x - map->MinX()), int(z - map->MinZ()))) {
                        ++under;
                        open += Open(*map, x, z);
                    }
            // More than half must be open: of 41 points under the deck, 41 / 2 gives 20, so 21
            // open ones pass. A deck that covers no point fails, as 0 is not above 0.
            EXPECT_GT(open, under / 2) << "wall " << i;
        }
    }
    // The set drops duplicates, so two maps with the same rows and columns make it smaller than
    // the list.
    EXPECT_EQ(sizes.size(), paths.size());
    EXPECT_TRUE(wrapping);
    EXPECT_TRUE(raised);

    // The front end hosts this one unless told otherwise.
    MapSummary summary;
    ASSERT_TRUE(ReadMapSummaryFile("Maps//supersize.map", summary));
    EXPECT_EQ(summary.title, "Tarvok Super Size");
    EXPECT_EQ(summary.maxPlayers, 8);
}

TEST_F(DataMaps, TheCampaignHasThreeLevelsInOrderWithTheirMissions) {
    const std::vector<std::string> paths = Paths("Campaigns//Frontier");
    std::vector<int> levels;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        MapSummary summary;
        ASSERT_TRUE(ReadMapSummaryFile(path, summary));
        // Gathered in whatever order the folder is listed and sorted at the end, so file order
        // does not matter.
        levels.push_back(summary.levelId);
        auto map = Load(path);
        ASSERT_TRUE(map);
        // A map that still has the default text would show the player a briefing not written for
        // its level.
        EXPECT_NE(map->missionBriefing, kDefaultMissionBriefing);
        EXPECT_NE(map->endBriefing, kDefaultEndBriefing);
        EXPECT_FALSE(map->timedMessages.empty());
        EXPECT_FALSE(map->hints.empty());
        const MapCampaign& m = map->campaign;
        // Both checks rely on the order of the constants, so a new condition placed outside these
        // ends needs the range changed here.
        EXPECT_TRUE(m.winCondition >= kWinDestroy && m.winCondition <= kWinEnterBase);
        EXPECT_TRUE(m.loseCondition >= kLoseOutOfTime && m.loseCondition <= kLoseAllFriendlyBases);
        if (m.winCondition == kWinGather) {
            EXPECT_GT(m.goldTarget, 0);
        }
        // The player drives green, and green has a base to lose.
        EXPECT_EQ(m.playerKind[0], kPlayerHuman);
        EXPECT_EQ(map->startColour[0], 0);
        // A named base to destroy belongs to a colour on the map.
        if (m.winCondition == kWinDestroy && m.winTarget >= kTargetBlueBase && m.winTarget <= kTargetYellowShip) {
            // Indexed by the distance from kTargetBlueBase, with a base and a ship for each
            // colour: distance 4 gives 2, red. The table has to keep the order of the target
            // constants.
            const int colour[] = {1, 1, 0, 0, 2, 2, 3, 3};
            const int target = colour[m.winTarget - kTargetBlueBase];
            EXPECT_TRUE(std::any_of(map->basePlacements.begin(), map->basePlacements.end(),
                                    [&](const BasePlacement& b) { return b.colour == target; }));
        }
    }
    std::sort(levels.begin(), levels.end());
    // Must match exactly, so a missing, repeated or extra level number fails.
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));
}

TEST(CampaignVoices, EachLevelSpeaksItsBriefingsWithoutTheirColourTags) {
    // Tags vanish, a run of line breaks and spaces becomes one space, and the space at the end is
    // cut.
    EXPECT_EQ(makedata::SpokenText("<r>Red<w> and\r\n\r\n <b>blue<w> fell. "), "Red and blue fell.");
    EXPECT_EQ(makedata::SpokenText("a < b <x"), "a < b <x");  // no tag: kept as written
    const std::vector<makedata::VoiceFile> voices = makedata::CampaignVoices();
    std::vector<std::string> paths;
    for (const makedata::VoiceFile& v : voices) {
        paths.push_back(v.path);
        EXPECT_EQ(v.words.find('<'), std::string::npos) << v.path;
        EXPECT_GT(v.words.size(), 20u) << v.path;
    }
    // The order counts: for each level the opening voice comes first, then the end voice, whose
    // name has a 2 added, as in level1 and level12.
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "Campaigns//Frontier//level1.mp3", "Campaigns//Frontier//level12.mp3",
                         "Campaigns//Frontier//level2.mp3", "Campaigns//Frontier//level22.mp3",
                         "Campaigns//Frontier//level3.mp3", "Campaigns//Frontier//level32.mp3"}));
    // Index 3 is level22.mp3, the words spoken at the end of level 2.
    EXPECT_EQ(voices[3].words, "The gold is in our vaults. With it we can arm for the last push.");
}

}  // namespace
