// Map headers and map-list files, the single-map and campaign lists built from a folder of them,
// campaign levels by number and the campaign progress file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "menu_fixture.h"
#include "platform/os/files_testing.h"
#include "platform/os/message_box.h"
#include "game/game.h"
#include "world/map/game_map.h"
#include "world/map/map_file.h"

namespace {

using namespace menutest;

// Writes small map, map-list and progress files into a scratch directory, lets the menu or the
// reading functions work on them and compares the resulting lists, levels and bytes. The working
// directory of the menu tests is that scratch directory, so the relative Maps and Campaigns paths
// used by the menu end up there. Files have to be written before the page that lists them is
// activated, because the list is built at that moment. Stored progress is the level number as four
// raw bytes in the machine's own order.
std::string Progress(int32_t level) { return std::string(reinterpret_cast<const char*>(&level), 4); }

// A whole map file that the header reader of the game's map accepts.
std::string WholeMap(const std::string& title, std::vector<int32_t> startColours) {
    MapFile file;
    file.options.title = title;
    for (int32_t colour : startColours) file.starts.push_back({{}, colour});
    // The extent and the size have to agree: from -50 to 50 is 100. Likewise the grid of 2 by 2
    // gets exactly 4 cells.
    file.minX = file.minZ = -50;
    file.maxX = file.maxZ = 50;
    file.mapSize = 100;
    file.walkGrid.rows = file.walkGrid.columns = 2;
    file.walkGrid.cells.assign(4, 0);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeMap(file, bytes, error)) << error;
    return {bytes.begin(), bytes.end()};
}

TEST(ReadMapHeader, ReadsEachVersionsFieldsAndMapListFiles) {
    tvtest::TempDir dir;
    // A header that is not accepted leaves the defaults: "Untitled", 4 players, level 0. cut.map
    // ends at byte 20, inside the player count that follows 8 bytes of version, 4 of length and 6
    // of title, and even the title already read is dropped. Nine players are refused while eight
    // pass. Version 0.75 has no level or flag, so both read as 0. In a map list the count need not
    // match the names, a count that is no number gives 0 players and no names, and titles are cut
    // to 59 characters.
    struct Case {
        const char* name;
        std::string content;
        std::string title;
        int32_t players, level;
        uint8_t flag, mapList;
        std::vector<std::string> names;
    } cases[] = {
        {"v075.map", MapHeader(0.75f, "Plains", 3, 9, 1), "Plains", 3, 0, 0, 0, {}},
        {"v066.map", MapHeader(0.66f, "", 0), "Untitled", 4, 0, 0, 0, {}},
        {"v105.map", MapHeader(1.05f, "Both", 2, 4, 1), "Both", 2, 4, 1, 0, {}},
        {"v111.map", MapHeader(1.11f, "Scroll", 8, 2, 1), "Scroll", 8, 2, 1, 0, {}},
        {"cut.map", MapHeader(1.11f, "Scroll", 8, 2, 1).substr(0, 20), "Untitled", 4, 0, 0, 0, {}},
        {"nine.map", MapHeader(1.11f, "Crowd", 9, 2, 1), "Untitled", 4, 0, 0, 0, {}},
        {"empty.map", "", "Untitled", 4, 0, 0, 0, {}},
        {"tour.map", "maplist anything at all\nTour\n4\narena desert\n", "Tour", 4, 1, 0, 1, {"arena", "desert"}},
        {"crlf.map", "  maplist x\r\nTour\r\n2\r\narena\r\n", "Tour", 2, 1, 0, 1, {"arena"}},
        {"nocount.map", "maplist x\nTour\nmany arena desert\n", "Tour", 0, 1, 0, 1, {}},
        {"long.map", "maplist x\n" + std::string(80, 'T') + "\n3 a\n", std::string(59, 'T'), 3, 1, 0, 1, {"a"}},
        {"word.map", "maplists x\nTour\n4 a\n", "Untitled", 4, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapInfo info;
        // Leftover values show that the reader overwrites what it is given and does not rely on a
        // fresh object.
        info.mapNames = {"stale"};
        int32_t level = -5;
        ReadMapHeader(dir.Write(c.name, c.content), level, info);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.maxPlayers, c.players);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(info.headerFlag, c.flag);
        EXPECT_EQ(info.mapListFlag, c.mapList);
        // The names are compared for map lists only; for plain maps nothing is claimed about the
        // leftover entry.
        if (c.mapList) {
            EXPECT_EQ(info.mapNames, c.names);
        }
    }
    MapInfo missing;
    int32_t level = 3;
    ReadMapHeader(dir / "missing.map", level, missing);
    EXPECT_EQ(missing.title, "Untitled");
    EXPECT_EQ(level, 0);
}

class MapLists : public MenuFixture {
protected:
    // The title repeats the file name, so a list read back by title shows which file each row came
    // from.
    void Campaign(const std::string& folder, std::vector<std::pair<std::string, int32_t>> levels) {
        for (auto& [name, level] : levels)
            dir.Write("Campaigns/" + folder + "/" + name, MapHeader(1.11f, "Level " + name, 2, level));
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const MapInfo& info : menu.mapList) titles.push_back(info.title);
        return titles;
    }
};

// Sorted by player count, then by file name: Solo has 1, Duel and Tour have 2, the last has 8. The
// map for 0 players, the text file and the directory named like a map are left out. The index 3 is
// the row of the title that the menu already had as its choice.
TEST_F(MapLists, TheSingleMapListGroupsByPlayersAndPointsAtTheChosenTitle) {
    dir.Write("Maps/a.map", MapHeader(1.11f, "Duel", 2));
    dir.Write("Maps/b.map", MapHeader(1.11f, "Tarvok Super Size", 8));
    dir.Write("Maps/c.map", MapHeader(1.11f, "Solo", 1));
    dir.Write("Maps/d.map", "maplist x\nTour\n2\na b\n");
    dir.Write("Maps/e.map", MapHeader(1.11f, "Empty", 0));
    dir.Write("Maps/notes.txt", "not a map");
    std::filesystem::create_directories(dir / "Maps/folder.map");
    game.campaignLevel = 3;
    Activate(2);
    EXPECT_EQ(menu.currentItem, 22);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Solo", "Duel", "Tour", "Tarvok Super Size"}));
    EXPECT_EQ(menu.mapList[1].entry.name, "a.map");
    EXPECT_EQ(menu.listIndex, 3);
    EXPECT_EQ(game.campaignLevel, 0);
    EXPECT_EQ(game.session, nullptr);
}

// The first name must exist and be a bare file name, so a path that climbs up or starts at the
// root is refused. "missing" is accepted as a name although there is no such file, which the
// rotation reveals even though the menu does not move on.
TEST_F(MapLists, StartingARowRefusesMapListsWithoutABareFirstMapAndKeepsTheRotation) {
    struct Case {
        std::string content;
        bool started;
    } cases[] = {
        {"maplist x\nTour\n2\n", false},
        {"maplist x\nTour\n2\n../../etc/passwd desert\n", false},
        {"maplist x\nTour\n2\n/abs desert\n", false},
        {"maplist x\nTour\n2\nmissing desert\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        dir.Write("Maps/tour.map", c.content);
        Activate(2);
        ASSERT_EQ(menu.mapList.size(), 1u);
        // Emptied for each row, so a rotation taken over in an earlier row cannot pass for this
        // one's.
        menu.rotation = MapInfo();
        Activate(22);
        // The map it names is not there, so the list stays either way.
        EXPECT_EQ(menu.currentItem, 22);
        EXPECT_EQ(menu.rotation.mapListFlag, c.started ? 1 : 0);
        if (c.started) {
            // Entry 0 is the map being started, so the rotation already points at the one after
            // it.
            EXPECT_EQ(menu.rotation.current, 1u);
        }
    }
    menu.mapList.clear();
    Activate(22);
    EXPECT_EQ(menu.currentItem, 22) << "an empty list starts nothing";
}

TEST_F(MapLists, TheHostListTakesMapsAndPreviewsTheChosenOne) {
    // A bare header would do for the list, but choosing the map loads it for the preview, so this
    // file has to be complete.
    dir.Write("Maps/arena.map", WholeMap("Arena", {0, 1, 5}));
    dir.Write("Maps/tour.map", "maplist x\nTour\n3\narena\n");
    Activate(54);
    EXPECT_EQ(menu.currentItem, 23);
    ASSERT_EQ(menu.mapList.size(), 2u);
    menu.listIndex = 1;
    Activate(23);
    EXPECT_EQ(menu.currentItem, 23) << "a map list cannot be hosted";
    // The refused choice leaves the earlier map path in place.
    EXPECT_EQ(menu.mapPath, "Maps//supersize.map");

    menu.listIndex = 0;
    Activate(23);
    EXPECT_EQ(menu.currentItem, 54);
    EXPECT_EQ(menu.mapPath, "Maps//arena.map");
    EXPECT_EQ(menu.mapTitle, "Arena");
    ASSERT_NE(game.map, nullptr);
    EXPECT_EQ(game.map->options.title, "Arena");
    EXPECT_EQ(game.map->startPositionCount, 3);
}

// Frontier has progress 2, so level 3 is not listed, and of the two files for level 2 only b.map,
// the first by name, appears. Broken claims progress 5 but has no level 3: the list ends after
// level 2 and the game starts again from level 1.
TEST_F(MapLists, CampaignFoldersAndTheirLevelsUpToTheStoredProgress) {
    Campaign("Frontier", {{"b.map", 2}, {"a.map", 1}, {"c.map", 3}, {"d.map", 2}});
    Campaign("Broken", {{"one.map", 1}, {"two.map", 2}, {"four.map", 4}});
    dir.Write("Campaigns/Frontier/save.dat", Progress(2));
    dir.Write("Campaigns/Broken/save.dat", Progress(5));
    dir.Write("Campaigns/readme", "not a folder");
    Activate(1);
    EXPECT_EQ(menu.currentItem, 25);
    ASSERT_EQ(menu.campaignFolders.size(), 2u);
    EXPECT_EQ(menu.campaignFolders[0].name, "Broken");
    EXPECT_FALSE(menu.setupDone);

    struct Case {
        int folder;
        std::vector<std::string> titles;
        int level, listIndex;
    } cases[] = {
        {1, {"1. Level a.map", "2. Level b.map"}, 2, 1},
        {0, {"1. Level one.map", "2. Level two.map"}, 1, 0},  // level 3 is missing: start over
    };
    for (const Case& c : cases) {
        menu.listIndex = c.folder;
        Activate(25);
        EXPECT_EQ(menu.currentItem, 26);
        EXPECT_EQ(menu.campaignFolder, menu.campaignFolders[size_t(c.folder)].name);
        EXPECT_EQ(Titles(), c.titles);
        EXPECT_EQ(game.campaignLevel, c.level);
        EXPECT_EQ(menu.listIndex, c.listIndex);
    }

    // Without a level to start the menu goes back to "Play Campaign".
    dir.Write("Campaigns/Broken/one.map", "gone");
    // Set to another state first, so that the return to the main menu can be seen.
    game.state = GameState::RoundOver;
    Activate(26);
    EXPECT_EQ(game.state, GameState::MainMenu);
    EXPECT_EQ(menu.currentItem, 1);
    EXPECT_EQ(game.campaignLevel, 1);
}

// Two files carry level 2, and a2.map wins by name although b.map was written first. The directory
// named like a map is passed over. The last row names a folder that does exist, but by a path
// through its parent, and is refused. A failed search leaves the path empty.
TEST_F(MapLists, CampaignLevelsAreFoundByNumberInListingOrder) {
    Campaign("Frontier", {{"b.map", 2}, {"a2.map", 2}, {"c.map", 3}});
    std::filesystem::create_directories(dir / "Campaigns/Frontier/nested.map");
    struct Case {
        int32_t level;
        std::string folder;
        bool found;
        std::string path;
    } cases[] = {
        {2, "Frontier", true, "Campaigns//Frontier//a2.map"},
        {3, "Frontier", true, "Campaigns//Frontier//c.map"},
        {1, "Frontier", false, ""},
        {2, "Nowhere", false, ""},
        {2, "../Campaigns/Frontier", false, ""},
    };
    for (const Case& c : cases) {
        std::string path;
        EXPECT_EQ(FindCampaignLevel(c.level, c.folder, path), c.found) << c.level << c.folder;
        EXPECT_EQ(path, c.path);
    }
}

// Loading gives 1 for a missing or short file and for levels below 1, and bytes after the first
// four are ignored. Saving writes the higher of the stored and the played level, so 3 stored and 2
// played stays 3. A stored 1500 loads as it is but does not count as higher when saving, so 2
// replaces it.
TEST_F(MapLists, ProgressKeepsTheHighestLevelAndSurvivesDamagedFiles) {
    menu.campaignFolder = "Frontier";
    const std::string file = "Campaigns/Frontier/save.dat";
    struct Case {
        std::optional<std::string> stored;
        int loaded;  // the level loading gives
        int playing;  // the game's level when saving
        int32_t saved;
    } cases[] = {
        {Progress(3), 3, 2, 3},
        {Progress(3), 3, 5, 5},
        {Progress(1500), 1500, 2, 2},
        {Progress(-7), 1, 2, 2},
        {Progress(0), 1, 1, 1},
        {std::string("\x03\x00", 2), 1, 2, 2},
        {Progress(4) + std::string(1 << 16, 'x'), 4, 2, 4},
        {std::nullopt, 1, 2, 2},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "Campaigns");
        std::filesystem::create_directories(dir / "Campaigns/Frontier");
        if (c.stored) dir.Write(file, *c.stored);
        game.campaignLevel = 9;
        EXPECT_TRUE(menu.LoadCampaignProgress());
        EXPECT_EQ(game.campaignLevel, c.loaded) << c.saved;
        game.campaignLevel = c.playing;
        menu.SaveCampaignProgress();
        // Saving also raises the level in the game to the one written: with 3 stored and 2 played
        // it is 3 afterwards.
        EXPECT_EQ(game.campaignLevel, c.saved);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(os::ReadFile(dir / file, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Progress(c.saved));
        // The save file must be the only entry, so saving leaves no temporary file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Campaigns/Frontier"), {}), 1);
    }

    // A write that fails says so, tells the player once and leaves the stored progress as it was.
    std::vector<std::string> told;
    auto hook = os::SetMessageBoxHook([&](const std::string&, const std::string& text, os::MessageIcon) {
        told.push_back(text);
    });
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Set again on each pass because it covers only the next write. The loop above ended with
        // level 2 stored, which is what loading must still give after both failures.
        os::testing::FailNextWriteAfter(2);
        game.campaignLevel = 7;
        EXPECT_FALSE(menu.SaveCampaignProgress());
        menu.LoadCampaignProgress();
        EXPECT_EQ(game.campaignLevel, 2);
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("save.dat"), std::string::npos) << told[0];
    game.campaignLevel = 7;
    EXPECT_TRUE(menu.SaveCampaignProgress());
    // The hook refers to a local vector, so the previous one is put back before that vector is
    // gone.
    os::SetMessageBoxHook(hook);
}

}  // namespace
