/*
 * Checks how NextRotationMap picks the next map's path: a map list steps through its own names,
 * any other rotation draws at random from the given maps that are not lists, and with none to draw
 * from its own file is used. The path is the name between "Maps//" and ".map".
 */
#include <gtest/gtest.h>

#include "platform/os/random.h"
#include "game/map_rotation.h"

namespace {

MapInfo Map(const std::string& file, bool isList = false) {
    MapInfo info;
    info.entry.name = file;
    info.mapListFlag = isList;
    return info;
}

TEST(MapRotationTest, AMapListPlaysItsNamesInTurn) {
    MapInfo rotation = Map("tour.map", true);
    rotation.mapNames = {"arena", "desert", "ice"};
    // Each call reads the name at current and then moves it on, so from 1 the four calls read 1,
    // 2, 0 and 1.
    rotation.current = 1;
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        std::string path;
        EXPECT_TRUE(NextRotationMap(rotation, {}, path));
        paths.push_back(path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"Maps//desert.map", "Maps//ice.map", "Maps//arena.map", "Maps//desert.map"}));

    // A position past the end starts the list again.
    rotation.current = 7;
    std::string path;
    NextRotationMap(rotation, {}, path);
    EXPECT_EQ(path, "Maps//arena.map");
}

TEST(MapRotationTest, OtherwiseARandomMapThatIsNotAList) {
    os::Random random(1);  // rand() gives 41, 18467, ...: RandInt(3) gives 0, then 2
    os::ScopedRandom use(random);
    std::vector<MapInfo> maps = {Map("tour.map", true), Map("arena.map"), Map("desert.map")};
    MapInfo single = Map("ice.map");
    std::string path;
    EXPECT_TRUE(NextRotationMap(single, maps, path));
    // Draw 0 lands on the tour list and is passed over; draw 2 is the desert map.
    EXPECT_EQ(path, "Maps//desert.map");

    // An empty map list counts as a single map.
    MapInfo emptyList = Map("empty.map", true);
    for (int seed = 2; seed < 40; ++seed) {
        random.Seed(uint32_t(seed));
        NextRotationMap(emptyList, maps, path);
        EXPECT_TRUE(path == "Maps//arena.map" || path == "Maps//desert.map") << path;
    }
}

TEST(MapRotationTest, FallsBackToTheRotationsOwnFile) {
    MapInfo single = Map("ice.map");
    std::string path;
    EXPECT_TRUE(NextRotationMap(single, {}, path));
    EXPECT_EQ(path, "Maps//ice.map");
    // Having only lists to draw from counts as having nothing, since drawing until a single map
    // came up would never end.
    EXPECT_TRUE(NextRotationMap(single, {Map("a.map", true), Map("b.map", true)}, path));
    EXPECT_EQ(path, "Maps//ice.map");
}

TEST(MapRotationTest, RefusesNamesOutsideTheMapsFolder) {
    for (const char* name : {"../x", "sub/arena", "sub\\arena", ".."}) {
        MapInfo rotation = Map("tour.map", true);
        rotation.mapNames = {name, "arena"};
        std::string path;
        EXPECT_FALSE(NextRotationMap(rotation, {}, path)) << name;
        // The path is filled in even on refusal, so a caller must go by the return value.
        EXPECT_EQ(path, "Maps//" + std::string(name) + ".map");
        EXPECT_EQ(rotation.current, 1u);  // the list still moves on
    }
}

}  // namespace
