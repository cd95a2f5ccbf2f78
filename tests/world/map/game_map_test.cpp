/*
 * Loads, previews, edits and saves maps through GameMap, using real files in a temporary folder
 * that is also the current directory. MapFolder encodes a MapFile to disk, GameMap reads it by a
 * relative path, and the tests compare its fields or the MapFile that ToMapFile gives back.
 * RecordingGraphics keeps the texture paths and minimaps handed to it, so a test can tell what was
 * loaded and what was not. Tests that look at data alone pass a null graphics pointer, which
 * loading and saving accept.
 */
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "platform/os/files.h"
#include "support/temp_dir.h"
#include "world/map/game_map.h"

namespace {

using maptest::RecordingGraphics;

// A working folder with a map file in it, as the game finds one.
struct MapFolder {
    explicit MapFolder(const MapFile& map = maptest::RichMap()) : cwd(dir.Path()) { Put("Maps/arena.map", map); }
    void Put(const std::string& name, const MapFile& map) {
        std::vector<uint8_t> bytes;
        std::string error;
        // A failed ASSERT returns from this function only, so the calling test carries on without
        // the file.
        ASSERT_TRUE(EncodeMap(map, bytes, error)) << error;
        Put(name, bytes);
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // The folder must be declared before cwd: members are initialised in declaration order and cwd
    // takes its path from dir. Destruction runs the other way, so cwd ends before the folder does.
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd;
};

TEST(GameMap, EmptyMapHasTheDefaults) {
    RecordingGraphics graphics;
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd(dir.Path());
    GameMap map(&graphics, nullptr);
    EXPECT_EQ(map.respawnDelay, 10);
    EXPECT_EQ(map.missionBriefing, "Write the mission briefing here (use CTRL-ENTER for new line)");
    EXPECT_EQ(map.endBriefing, "Write the end briefing here.");
    EXPECT_EQ(map.options, MapGameOptions());
    EXPECT_EQ(map.campaign.loseCondition, kLoseGreenBase);
    EXPECT_EQ(map.campaign.playerKind[0], kPlayerHuman);
    EXPECT_EQ(map.campaign.playerKind[7], kPlayerEasy);
    EXPECT_EQ(map.mapNumber, 1);
    EXPECT_EQ(map.startColour[3], -1);
    EXPECT_EQ(map.team[6], 6);
    EXPECT_EQ(map.voicePath, "");

    // The ground quad covers the view from the default camera height, plus a unit.
    ASSERT_EQ(graphics.loaded, std::vector<std::string>{dir.Path() + "/Textures/backgrounds/floor.jpg"});
    const MeshGeometry& ground = map.GroundMesh();
    ASSERT_EQ(ground.vertices.size(), 4u);
    ASSERT_EQ(ground.FaceCount(), 2u);
    // At the default height of 150 this gives about 84.84 by 63.13. The two factors are the half
    // width and half depth of the view per unit of camera height.
    const float a = 0.5522587f * 150 + 1, c = 0.414194f * 150 + 1;
    EXPECT_EQ(ground.vertices[0].position, math::Vec3(-a, 0, -c));
    EXPECT_EQ(ground.vertices[2].position, math::Vec3(a, 0, c));
    EXPECT_EQ(ground.vertices[1].u, 1);
    EXPECT_EQ(ground.vertices[3].v, 1);
    for (const MeshVertex& v : ground.vertices) EXPECT_EQ(v.normal, math::Vec3(0, 1, 0));
    EXPECT_EQ(ground.subsets[0].texture, map.BackgroundTexture());
}

TEST(GameMap, LoadsAFileWithItsDerivedNamesAndTables) {
    MapFolder folder;
    RecordingGraphics graphics;
    std::string error;
    auto map = GameMap::GameMapFromFile(&graphics, "Maps//arena.map", nullptr, &error);
    ASSERT_TRUE(map) << error;
    const MapFile rich = maptest::RichMap();

    EXPECT_EQ(map->mapPath, "Maps//arena.map");
    EXPECT_EQ(map->voicePath, "Maps//arena.mp3");
    EXPECT_EQ(map->options.settingsFileName, "Maps//arena.map.txt");
    EXPECT_EQ(map->options.title, "Rich");
    EXPECT_EQ(map->options.crateWeapons, rich.options.crateWeapons);
    EXPECT_EQ(map->respawnDelay, 20);
    EXPECT_EQ(map->life, (std::array<int32_t, 8>{200, 200, 200, 200, 200, 200, 200, 200}));
    EXPECT_EQ(map->team, (std::array<int32_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(map->campaign, rich.campaign);
    EXPECT_EQ(map->startPositionCount, 2);
    EXPECT_EQ(map->startPositions[1], (StartPosition{20, 4.5f, 10}));
    // The two starts fill the first two slots with their colours; the six slots without a start
    // hold -1.
    EXPECT_EQ(map->startColour, (std::array<int32_t, 8>{0, 7, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(map->basePlacements.size(), 2u);  // the base on the corner of the bounds stays
    EXPECT_EQ(map->GetTurretPlacement(1), rich.turrets[1]);
    ASSERT_EQ(map->hints.size(), 1u);
    EXPECT_EQ(map->hints[0].icon, &graphics.hintIcon);
    EXPECT_EQ(map->hints[0].kind, 3);
    EXPECT_EQ(map->hints[0].visible, 1);
    ASSERT_EQ(map->WallCount(), 2);
    EXPECT_EQ(map->wallTextureName, "brick.jpg");  // the last wall's names are the current ones
    EXPECT_EQ(map->SpatialGridSize(), 6);

    ASSERT_EQ(map->waypoints.size(), 3u);
    const NavNode& second = *map->waypoints[1];
    EXPECT_EQ(second.NeighbourCount(), 2);
    EXPECT_EQ(second.links[0], map->waypoints[0].get());
    EXPECT_EQ(second.links[1], nullptr);  // a link that named no node stays, empty
    EXPECT_EQ(map->waypoints[2]->radius, 99);

    // Loading for play hands the minimap over exactly once.
    ASSERT_EQ(graphics.minimaps.size(), 1u);
    EXPECT_EQ(graphics.minimaps[0].levels, map->MinimapTexels().levels);
    EXPECT_TRUE(map->IsBlocked(5, 2, map->CellIndexAt(5, 2)));
}

TEST(GameMap, DerivesSettingsAndVoiceNamesFromThePath) {
    struct Case {
        const char *path, *settings, *voice;
    } cases[] = {
        {"Maps//arena.map", "Maps//arena.map.txt", "Maps//arena.mp3"},
        {"Maps\\arena.map", "arena.map.txt", "Maps\\arena.mp3"},
        {"C:\\games\\Maps\\x.map", "x.map.txt", "C:\\games\\Maps\\x.mp3"},
        {"ab", "ab.txt", ""},
    };
    // The settings name keeps what follows the last backslash and adds .txt; forward slashes do
    // not count as separators, so "Maps//" stays in it. The voice name keeps the whole folder and
    // swaps .map for .mp3. The two-letter "ab" has no extension to swap and gets an empty voice
    // name, but still a settings name.
    for (const Case& c : cases) {
        EXPECT_EQ(GameMap::SettingsFileNameFor(c.path), c.settings);
        EXPECT_EQ(GameMap::VoicePathFor(c.path), c.voice);
    }
}

TEST(GameMap, TexturesAreCachedByExactNameAndLoadedOnlyFromTheirFolder) {
    MapFile f = maptest::RichMap();
    // Wall 2 differs from wall 1 only in the case of its wall texture name, and wall 3 repeats
    // wall 0 with an empty roof name. Together they tell a cache hit, a miss and a name that needs
    // no loading apart.
    f.walls.push_back(f.walls[1]);
    f.walls.back().wallTexture = "Brick.jpg";
    f.walls.push_back(f.walls[0]);
    f.walls.back().roofTexture = "";
    MapFolder folder(f);
    folder.dir.Write("Textures/walls/brick.jpg", "not really a jpeg");
    RecordingGraphics graphics;
    auto map = GameMap::GameMapForEditing(&graphics, "Maps//arena.map", nullptr);
    ASSERT_TRUE(map);
    const std::string walls = folder.dir.Path() + "/Textures/walls/";
    // Four walls and the background lead to five loads. "Brick.jpg" misses the cache entry of
    // "brick.jpg", yet the loader is given the lower-case path, which is why that path appears
    // twice. Wall 3 adds nothing: its wall texture is cached and its empty roof name never reaches
    // the loader.
    EXPECT_EQ(graphics.loaded, (std::vector<std::string>{walls + "slate.jpg", walls + "stone.jpg", walls + "brick.jpg",
                                                          walls + "brick.jpg",
                                                          folder.dir.Path() + "/Textures/backgrounds/sand_wrap.jpg"}));
    EXPECT_EQ(map->GetWall(0).WallTexture(), map->GetWall(3).WallTexture());
    EXPECT_NE(map->GetWall(1).WallTexture(), map->GetWall(2).WallTexture());
    EXPECT_EQ(map->GetWall(1).RoofTexture(), map->GetWall(1).WallTexture());
    EXPECT_NE(map->GetWall(3).RoofTexture(), nullptr);  // an empty name: a texture that draws nothing

    // Names from elsewhere (the level editor's dialogs) never reach the loader unless plain.
    size_t before = graphics.loaded.size();
    for (const char* name : {"../../secret.jpg", "/etc/passwd", "sub\\x.jpg", ".."}) {
        // A refused name still gives a texture object, so callers get no null pointer; the
        // unchanged load count shows that no file was asked for.
        EXPECT_NE(map->GetTexture(name), nullptr);
    }
    EXPECT_EQ(graphics.loaded.size(), before);
    // Editing needs neither the wall hash nor the minimap.
    EXPECT_TRUE(graphics.minimaps.empty());
    // The same cell is blocked when this map is loaded for play.
    EXPECT_FALSE(map->IsBlocked(5, 2, map->CellIndexAt(5, 2)));
}

TEST(GameMap, WriteThenReadGivesTheSameMap) {
    MapFolder folder;
    auto first = GameMap::GameMapFromFile(nullptr, "Maps//arena.map", nullptr);
    ASSERT_TRUE(first);
    std::string error;
    ASSERT_TRUE(first->WriteFile("Maps//arena.map", &error)) << error;
    EXPECT_EQ(first->options.settingsFileName, "Maps//arena.map.txt");
    std::vector<uint8_t> written;
    ASSERT_TRUE(os::ReadFile("Maps//arena.map", written));

    auto second = GameMap::GameMapFromFile(nullptr, "Maps//arena.map", nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ToMapFile(), first->ToMapFile());
    MapFile expected = maptest::RichMap();
    // Three fields differ from the map that was encoded: the voice path is derived from the file's
    // path at load, and the current wall and roof names are those of the last wall.
    expected.voicePath = "Maps//arena.mp3";
    expected.wallTexture = expected.roofTexture = "brick.jpg";
    EXPECT_EQ(second->ToMapFile(), expected);

    ASSERT_TRUE(second->WriteFile("Maps//again.map", &error)) << error;
    std::vector<uint8_t> again;
    ASSERT_TRUE(os::ReadFile("Maps//again.map", again));
    // Equal bytes under a different file name show that the destination path does not find its way
    // into the saved data.
    EXPECT_EQ(again, written);
}

TEST(GameMap, WritesLinksToNodesOutsideTheListAsTheListLength) {
    MapFolder folder;
    auto map = GameMap::GameMapFromFile(nullptr, "Maps//arena.map", nullptr);
    ASSERT_TRUE(map);
    // This node is linked from the map but is not in its waypoint list, so it has no index to
    // save.
    NavNode stray;
    map->waypoints[0]->links.push_back(&stray);
    map->waypoints[0]->links.push_back(nullptr);
    MapFile f = map->ToMapFile();
    // Links to listed nodes become their indexes, here 1 and 2. The stray node and the null
    // pointer both become kNoLink and keep their places, so the number and order of links survive.
    EXPECT_EQ(f.nodes[0].links, (std::vector<int32_t>{1, 2, NavNodeRecord::kNoLink, NavNodeRecord::kNoLink}));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeMap(f, bytes, error));
    MapFile read;
    ASSERT_TRUE(DecodeMap(bytes, read, error));
    EXPECT_EQ(read.nodes[0].links, f.nodes[0].links);
}

TEST(GameMap, AFailedLoadChangesNothing) {
    MapFolder folder;
    maptest::Fixture bad;
    // Colours run from 0 to 7, so 12 is refused while the start positions are read.
    bad.starts[0].colour = 12;
    folder.Put("Maps/bad.map", maptest::WriteFixture(bad));
    std::vector<uint8_t> cut = maptest::WriteFixture(maptest::Fixture());
    // The waypoints come last in the file, so losing three bytes cuts into them and leaves what
    // precedes them readable.
    cut.resize(cut.size() - 3);
    folder.Put("Maps/cut.map", cut);
    // Writing a file below it makes folder.map a directory, which must be reported like a missing
    // file.
    folder.dir.Write("Maps/folder.map/x", "");

    RecordingGraphics graphics;
    auto current = GameMap::GameMapFromFile(&graphics, "Maps//arena.map", nullptr);
    ASSERT_TRUE(current);
    const MapFile before = current->ToMapFile();
    // The successful load has already delivered a minimap; after clearing, anything recorded comes
    // from a load that should have failed.
    graphics.minimaps.clear();
    struct Case {
        const char *path, *reason;
    } cases[] = {
        {"Maps//bad.map", "colour 12"},
        {"Maps//cut.map", "ends inside the waypoints"},
        {"Maps//missing.map", "no such file"},
        {"Maps//folder.map", "no such file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(GameMap::GameMapFromFile(&graphics, c.path, nullptr, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(CannotLoadMapMessage(c.path, error), "Cannot load map " + std::string(c.path) + "\n" + error);
        // The preview reads the header into the map in use; a refused header leaves it alone.
        if (std::string(c.path) != "Maps//cut.map") {
            // The file cut.map is left out because its damage lies behind the header: reading that
            // header would succeed and overwrite the map in use.
            EXPECT_FALSE(current->ReadHeader(c.path)) << c.path;
        }
    }
    EXPECT_TRUE(graphics.minimaps.empty());
    EXPECT_EQ(current->ToMapFile(), before);
}

TEST(GameMap, HeaderPreviewFillsAnEmptyMap) {
    maptest::Fixture fx;
    fx.version = 1.05f;
    MapFolder folder;
    folder.Put("Maps/old.map", maptest::WriteFixture(fx));
    GameMap map(nullptr, nullptr);
    // A value other than the slot's own number is planted to show that reading a header puts the
    // teams back to one per slot.
    map.team[2] = 6;
    double version = 0;
    ASSERT_TRUE(map.ReadHeader("Maps//old.map", &version));
    // The float 1.05f widened to double is not the double 1.05, so the expected value goes through
    // the same widening.
    EXPECT_EQ(version, double(1.05f));
    EXPECT_EQ(map.options.title, "Old");  // the body's option defaults are not read
    EXPECT_EQ(map.startPositionCount, 2);
    EXPECT_EQ(map.startColour[0], 3);
    EXPECT_EQ(map.scrolling, 1);
    EXPECT_EQ(map.wrapAround, 1);
    EXPECT_EQ(map.team[2], 2);
    EXPECT_EQ(map.voicePath, "Maps//old.mp3");
    EXPECT_EQ(map.MapSize(), 120);
    EXPECT_EQ(map.SpatialGridSize(), 6);
    // Walls belong to the body, which a preview does not read, although the map size and grid size
    // are already set.
    EXPECT_EQ(map.WallCount(), 0);
}

}  // namespace
