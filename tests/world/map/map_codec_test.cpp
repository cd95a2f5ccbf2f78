/*
 * Checks the map file format from both sides: EncodeMap and DecodeMap against each other, and the
 * decoders against bytes that WriteFixture lays out for a chosen version. A test adjusts a
 * Fixture, including counts and lengths that contradict its data, turns it into bytes and examines
 * the decoded MapFile or the reason for refusal. Fields are read in sequence without a way to
 * resynchronise, so checks on the nodes at the end also show that earlier parts consumed the right
 * number of bytes. A failed DecodeMap leaves its target untouched, whereas a failed
 * DecodeMapSummary resets it to defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map_fixture.h"
#include "world/map/map_file.h"

namespace {

using maptest::Fixture;
using maptest::FixtureWall;
using maptest::WriteFixture;

std::vector<uint8_t> Encode(const MapFile& f) {
    std::vector<uint8_t> bytes;
    std::string error;
    // ASSERT needs a function returning void, so a failure here is recorded and the caller goes on
    // with whatever bytes there are.
    EXPECT_TRUE(EncodeMap(f, bytes, error)) << error;
    return bytes;
}

TEST(MapCodec, WritesTheVersionAsTheWidenedSinglePrecisionValue) {
    std::vector<uint8_t> bytes = Encode(maptest::RichMap());
    ASSERT_GE(bytes.size(), 8u);
    // Widening a float to double leaves the low 29 bits zero, hence the three zero bytes at the
    // front in little-endian order. Writing a double constant instead would fill them and change
    // the file.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x60, 0x8F, 0xC2, 0xF1, 0x3F}));
}

TEST(MapCodec, RoundTripKeepsEveryFieldAndEveryByte) {
    const MapFile rich = maptest::RichMap();
    std::vector<uint8_t> bytes = Encode(rich);
    MapFile read;
    std::string error;
    ASSERT_TRUE(DecodeMap(bytes, read, error)) << error;
    EXPECT_EQ(read, rich);
    // Encoding the decoded map again catches differences in the bytes that comparing the two maps
    // would not reveal.
    EXPECT_EQ(Encode(read), bytes);
}

TEST(MapCodec, WalkGridRunsSplitLazilyAndStartWithBlocked) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint8_t>> runs;  // (cells, value) in order
        // Each byte is a cell count and the value flips after it, starting with blocked. 300
        // blocked cells therefore become 255 blocked, 0 open, 45 blocked. A grid that opens with
        // walkable cells needs a leading 0.
        std::vector<uint8_t> expected;
    } cases[] = {
        {"300 blocked then open", {{300, 0}, {5, 1}}, {255, 0, 45, 5}},
        {"first cell open", {{3, 1}, {2, 0}}, {0, 3, 2}},
        {"exactly 255 then a switch", {{255, 0}, {1, 1}}, {255, 1}},
        {"a final run of 510", {{2, 1}, {510, 0}}, {0, 2, 255, 0, 255}},
        {"a final run of 255", {{255, 0}}, {255}},
    };
    for (const Case& c : cases) {
        WalkGrid grid;
        for (auto [count, value] : c.runs) grid.cells.insert(grid.cells.end(), size_t(count), value);
        grid.rows = 1;
        grid.columns = int32_t(grid.cells.size());
        // A run is split only when a 256th cell follows. 255 blocked cells and one open cell give
        // 255, 1 with no 0 between them, and a grid ending on a full run has no trailing 0.
        // Splitting as soon as 255 is reached would produce different bytes.
        EXPECT_EQ(EncodeWalkGridRuns(grid), c.expected) << c.name;

        Fixture fx;
        fx.gridRows = 1;
        fx.gridColumns = grid.columns;
        fx.gridCells = grid.cells;
        MapFile read;
        std::string error;
        ASSERT_TRUE(DecodeMap(WriteFixture(fx), read, error)) << c.name << ": " << error;
        EXPECT_EQ(read.walkGrid, grid) << c.name;
        // The nodes follow the grid, so finding both shows that the reader stopped at the last run
        // byte and took none of the node data.
        EXPECT_EQ(read.nodes.size(), 2u) << c.name;
    }
}

// Before run lengths, a cell is a stored byte (the low byte of an i32 before 0.92), and it keeps
// the value it has.
TEST(MapCodec, OldWalkGridCellsKeepTheirStoredByte) {
    for (float version : {0.90f, 0.95f, 0.98f}) {
        Fixture fx;
        fx.version = version;
        // The values 2, 7 and 255 are there because 0 and 1 alone could not tell a kept byte from
        // one reduced to open or blocked.
        fx.gridCells = {0, 1, 2, 7, 255, 1};
        MapFile read;
        std::string error;
        ASSERT_TRUE(DecodeMap(WriteFixture(fx), read, error)) << version << ": " << error;
        EXPECT_EQ(read.walkGrid.cells, fx.gridCells) << version;
    }
}

TEST(MapCodec, RunReachingPastTheLastCellEndsThereAndReadingGoesOn) {
    Fixture fx;
    fx.gridRuns = std::vector<uint8_t>{2, 200};  // 2 blocked, then 200 open cells for the 4 left
    MapFile read;
    std::string error;
    ASSERT_TRUE(DecodeMap(WriteFixture(fx), read, error)) << error;
    EXPECT_EQ(read.walkGrid.cells, (std::vector<uint8_t>{0, 0, 1, 1, 1, 1}));
    ASSERT_EQ(read.nodes.size(), 2u);
    // The surplus 196 cells of the run are dropped without skipping any bytes, so the nodes behind
    // the grid still read correctly.
    EXPECT_EQ(read.nodes[1].radius, 7);
}

// One row per version: what the gates make of the fixture's fields.
struct GateRow {
    float version;
    const char* title;  // as the header stores it
    // The map number does not follow a single threshold: 0.79 yields 7, 0.8 falls back to the
    // default 1, and 0.85 yields 7 again.
    int mapNumber, scrolling, wrapAround;
    bool briefing, voice;
    size_t messages, hints;
    int winCondition, team1, team5, kind5;
    bool endBriefing;
    // These are the map-wide names; wallName and roofName further down belong to the single wall.
    // Up to version 1.0 the wall takes the map-wide names, and from 1.05 it has its own, ww.jpg
    // and rr.jpg.
    const char *wallTexture, *roofTexture, *ground;
    int gold, timeLimit;
    float mapSize;
    bool options;  // the game options are stored
    size_t factories;
    float turretHeading;
    int magnetic;
    const char *wallName, *roofName;
    float elevation;
};

// Wall and ground names expected in the rows from 0.66 to 0.95; neighbouring rows on both sides
// expect other names.
constexpr const char* kDark = "darkstone.jpg";
constexpr const char* kBlue = "blueground.jpg";
const GateRow kGateRows[] = {
    {0.59f, "Untitled", 1, 0, 0, false, false, 0, 0, 0, 1, 5, 1, false, "wall.jpg", "roof.jpg", "floor.jpg", 20, 600, 100, false, 0, 0, 0, "wall.jpg", "roof.jpg", 0},
    {0.66f, "Untitled", 1, 0, 0, false, false, 0, 0, 0, 1, 5, 1, false, kDark, "roof.jpg", kBlue, 77, 900, 100, false, 0, 0.75f, 0, kDark, "roof.jpg", 0},
    {0.75f, "Old", 1, 0, 0, true, false, 0, 0, 0, 1, 5, 1, false, kDark, "roof.jpg", kBlue, 77, 900, 100, false, 1, 0.75f, 1, kDark, "roof.jpg", 0},
    {0.79f, "Old", 7, 0, 0, true, true, 0, 0, 1, 6, 5, 1, false, kDark, "roof.jpg", kBlue, 77, 900, 100, false, 1, 0.75f, 1, kDark, "roof.jpg", 0},
    {0.8f, "Old", 1, 0, 0, true, true, 0, 0, 1, 6, 5, 1, true, kDark, "roof.jpg", kBlue, 77, 900, 100, false, 1, 0.75f, 1, kDark, "roof.jpg", 0},
    {0.85f, "Old", 7, 0, 0, true, true, 1, 0, 1, 6, 5, 1, true, kDark, "roof.jpg", kBlue, 77, 900, 100, false, 1, 0.75f, 1, kDark, "roof.jpg", 0},
    {0.88f, "Old", 7, 1, 1, true, true, 1, 0, 1, 6, 5, 1, true, kDark, "roof.jpg", kBlue, 77, 900, 100, false, 1, 0.75f, 1, kDark, "roof.jpg", 0},
    {0.91f, "Old", 7, 1, 1, true, true, 1, 0, 1, 6, 5, 1, true, kDark, "roof.jpg", kBlue, 77, 900, 120, false, 1, 0.75f, 1, kDark, "roof.jpg", 0},
    {0.95f, "Old", 7, 1, 1, true, true, 1, 0, 1, 6, 5, 1, true, kDark, "roof.jpg", kBlue, 77, 900, 120, false, 1, 0.75f, 1, kDark, "roof.jpg", 0},
    {0.96f, "Old", 7, 1, 1, true, true, 1, 0, 1, 6, 5, 1, true, "w.jpg", "r.jpg", "g.jpg", 77, 900, 120, false, 1, 0.75f, 1, "w.jpg", "r.jpg", 0},
    {1.0f, "Old", 7, 1, 1, true, true, 1, 0, 1, 6, 5, 1, true, "wall.jpg", "roof.jpg", "g.jpg", 77, 900, 120, false, 1, 0.75f, 1, "wall.jpg", "roof.jpg", 0},
    {1.05f, "Old", 7, 1, 1, true, true, 1, 1, 1, 6, 5, 1, true, "wall.jpg", "roof.jpg", "g.jpg", 77, 900, 120, false, 1, 0.75f, 1, "ww.jpg", "rr.jpg", 0.5f},
    {1.08f, "Old", 7, 1, 0, true, true, 1, 1, 1, 6, 5, 1, true, "wall.jpg", "roof.jpg", "g.jpg", 77, 900, 120, true, 1, 0.75f, 1, "ww.jpg", "rr.jpg", 0.5f},
    {1.11f, "Old", 7, 1, 0, true, true, 1, 1, 1, 6, 2, 2, true, "wall.jpg", "roof.jpg", "g.jpg", 77, 900, 120, true, 1, 0.75f, 1, "ww.jpg", "rr.jpg", 0.5f},
};

TEST(MapCodec, EveryVersionReadsTheFieldsItsGatesAllow) {
    for (const GateRow& row : kGateRows) {
        SCOPED_TRACE(testing::Message() << "version " << row.version);
        Fixture fx;
        fx.version = row.version;
        std::vector<uint8_t> bytes = WriteFixture(fx);
        // The header is decoded on its own as well, because for versions before 1.08 the full
        // decode later overwrites the title, gold and time limit with defaults.
        MapFile header, f;
        std::string error;
        ASSERT_TRUE(DecodeMapHeader(bytes, header, error)) << error;
        ASSERT_TRUE(DecodeMap(bytes, f, error)) << error;

        EXPECT_EQ(f.version, double(row.version));
        EXPECT_EQ(header.options.title, row.title);
        EXPECT_EQ(header.options.startingGold, row.gold);
        EXPECT_EQ(header.options.timeLimit, row.timeLimit);
        EXPECT_EQ(f.mapNumber, row.mapNumber);
        EXPECT_EQ(f.scrolling, row.scrolling);
        EXPECT_EQ(f.wrapAround, row.wrapAround);
        EXPECT_EQ(f.missionBriefing, row.briefing ? "Go" : MapFile().missionBriefing);
        EXPECT_EQ(f.hasVoicePath, row.voice);
        ASSERT_EQ(f.messages.size(), row.messages);
        // Indexing an empty vector is undefined, so the content is compared only in rows that
        // expect an entry.
        if (row.messages) {
            EXPECT_EQ(f.messages[0], (TimedMessage{"Hi", 5, 10}));
        }
        ASSERT_EQ(f.hints.size(), row.hints);
        if (row.hints) {
            EXPECT_EQ(f.hints[0], (MapHintRecord{1, 2, 30, 30, "Look"}));
        }
        EXPECT_EQ(f.campaign.winCondition, row.winCondition);
        EXPECT_EQ(f.campaign.team[1], row.team1);
        EXPECT_EQ(f.campaign.team[5], row.team5);
        EXPECT_EQ(f.campaign.playerKind[5], row.kind5);
        EXPECT_EQ(f.endBriefing, row.endBriefing ? "Done" : MapFile().endBriefing);
        EXPECT_EQ(f.wallTexture, row.wallTexture);
        EXPECT_EQ(f.roofTexture, row.roofTexture);
        EXPECT_EQ(f.groundTexture, row.ground);
        EXPECT_EQ(f.gameViewHeight, 120);
        ASSERT_EQ(f.starts.size(), 2u);
        EXPECT_EQ(f.starts[1], (MapStart{{-3, 1.5f, -4}, 5}));
        EXPECT_EQ(f.maxZ, 40);
        EXPECT_EQ(f.mapSize, row.mapSize);

        if (row.options) {
            EXPECT_EQ(f.options.title, "Old");
            EXPECT_EQ(f.options.startingGold, 77);
            EXPECT_EQ(f.options.researchMagnet, 1);
            EXPECT_EQ(f.options.shipUpgrades, 0);
            EXPECT_EQ(f.options.turretUpgrades, 1);
            EXPECT_EQ(f.options.crateWeapons, (std::vector<int32_t>{4, 9}));  // 10 is dropped
        } else {
            // The option defaults of an older file also reset the title, gold and time.
            EXPECT_EQ(f.options, MapGameOptions());
        }
        EXPECT_EQ(f.factories.size(), row.factories);
        ASSERT_EQ(f.turrets.size(), 1u);
        EXPECT_EQ(f.turrets[0].heading, row.turretHeading);
        EXPECT_EQ(f.turrets[0].magnetic, row.magnetic);
        ASSERT_EQ(f.volcanoes.size(), 1u);
        EXPECT_EQ(f.volcanoes[0].yaw, 1.25f);
        EXPECT_EQ(f.bases, (std::vector<BasePlacement>{{16, 0, 17, 4}}));  // the base at x = 60 is outside
        ASSERT_EQ(f.walls.size(), 1u);
        EXPECT_EQ(f.walls[0], (WallRecord{row.wallName, row.roofName, 6, row.elevation, {{0, 0}, {4, 0}, {0, 4}}}));
        // The same six cells must come out whether the version stores them as 32-bit integers,
        // single bytes or runs.
        EXPECT_EQ(f.walkGrid, (WalkGrid{2, 3, {0, 1, 1, 1, 1, 0}}));
        ASSERT_EQ(f.nodes.size(), 2u);
        // The second link names no node and stays in the list as kNoLink, so the links after such
        // an entry would keep their positions.
        EXPECT_EQ(f.nodes[0], (NavNodeRecord{1, 2, 6, {1, NavNodeRecord::kNoLink}}));
        EXPECT_EQ(f.nodes[1], (NavNodeRecord{3, 4, 7, {0}}));
    }
}

TEST(MapCodec, RefusesBrokenFilesWithAReason) {
    FixtureWall tooMany;
    // The coordinates are x and z in turn, so 42 values make 21 points; the four values of the
    // next wall make 2, one short of a triangle.
    tooMany.xz.assign(42, 1.0f);
    FixtureWall two;
    two.xz = {0, 0, 1, 1};
    FixtureWall traversal;
    traversal.wallName = "../../etc/passwd";
    FixtureWall folder;
    folder.roofName = "sub\\roof.jpg";
    FixtureWall negativePoints;
    // The declared count replaces the real one in the file while the coordinates stay as they are.
    negativePoints.declaredPoints = -1;
    FixtureWall notFinite;
    notFinite.xz[3] = std::nanf("");

    struct Case {
        const char* name;
        // A plain function pointer accepts only lambdas without captures, so the changes can use
        // nothing but their argument and objects with static storage.
        void (*change)(Fixture&);
        const char* reason;
    };
    // Static storage lets the captureless lambdas reach these walls. The cases pick them by index,
    // so the order here has to match: 0 is tooMany and 5 is notFinite.
    static FixtureWall walls[] = {tooMany, two, traversal, folder, negativePoints, notFinite};
    const Case cases[] = {
        {"older than 0.59", [](Fixture& f) { f.version = 0.58f; }, "older than 0.59"},
        {"nine starts", [](Fixture& f) { f.starts.resize(9, {0, 0, 0, 1}); }, "9 start positions"},
        {"negative start count", [](Fixture& f) { f.declaredStartCount = -1; }, "start positions is negative (-1)"},
        {"version +inf", [](Fixture& f) { f.version = INFINITY; }, "the version is infinite (+inf)"},
        {"version -inf", [](Fixture& f) { f.version = -INFINITY; }, "the version is infinite (-inf)"},
        {"version NaN", [](Fixture& f) { f.version = std::nanf(""); }, "the version is not a number"},
        {"start colour 8", [](Fixture& f) { f.starts[0].colour = 8; }, "colour 8"},
        {"start colour -1", [](Fixture& f) { f.starts[1].colour = -1; }, "colour -1"},
        {"factory colour 9", [](Fixture& f) { f.factoryColour = 9; }, "factory 0 has colour 9"},
        {"title of 200 bytes", [](Fixture& f) { f.title.assign(200, 't'); }, "the title is longer than 199"},
        {"negative title length", [](Fixture& f) { f.declaredTitleLength = -5; }, "negative length"},
        {"title longer than the file", [](Fixture& f) { f.declaredTitleLength = 1 << 30; }, "longer than 199"},
        {"briefing of 2000 bytes", [](Fixture& f) { f.briefing.assign(2000, 'b'); }, "longer than 1999"},
        {"negative message count", [](Fixture& f) { f.declaredMessageCount = -3; }, "negative"},
        {"huge message count", [](Fixture& f) { f.declaredMessageCount = 1 << 28; }, "ends inside the timed messages"},
        {"ground name with a folder", [](Fixture& f) { f.groundName = "../backgrounds.jpg"; }, "not a plain file name"},
        {"ground name ..", [](Fixture& f) { f.groundName = ".."; }, "not a plain file name"},
        {"crate code 11", [](Fixture& f) { f.crateCodes = {4, 11}; }, "code 11 is not a weapon"},
        {"crate code -1", [](Fixture& f) { f.crateCodes = {-1}; }, "code -1 is not a weapon"},
        {"crate code 3", [](Fixture& f) { f.crateCodes = {3}; }, "code 3 is not a weapon"},
        {"2001 walls", [](Fixture& f) { f.declaredWallCount = 2001; }, "more than 2000 walls"},
        {"negative wall count", [](Fixture& f) { f.declaredWallCount = -1; }, "negative"},
        {"wall of 21 points", [](Fixture& f) { f.walls = {walls[0]}; }, "21 points"},
        {"wall of 2 points", [](Fixture& f) { f.walls = {walls[1]}; }, "2 points"},
        {"wall name leaving its folder", [](Fixture& f) { f.walls = {walls[2]}; }, "not a plain file name"},
        {"roof name with a backslash", [](Fixture& f) { f.walls = {walls[3]}; }, "not a plain file name"},
        {"negative point count", [](Fixture& f) { f.walls = {walls[4]}; }, "-1 points"},
        {"wall point NaN", [](Fixture& f) { f.walls = {walls[5]}; }, "not finite"},
        {"start position infinite", [](Fixture& f) { f.starts[0].x = INFINITY; }, "not a finite"},
        {"bound NaN", [](Fixture& f) { f.minZ = std::nanf(""); }, "not finite"},
        {"map size 5", [](Fixture& f) { f.mapSize = 5; }, "map size 5 is outside"},
        {"map size 0", [](Fixture& f) { f.mapSize = 0; }, "map size 0 is outside"},
        {"map size negative", [](Fixture& f) { f.mapSize = -200; }, "outside"},
        {"map size 5000", [](Fixture& f) { f.mapSize = 5000; }, "outside"},
        {"map size NaN", [](Fixture& f) { f.mapSize = std::nanf(""); }, "outside"},
        {"walk grid 0 rows", [](Fixture& f) {
             f.gridRows = 0;
             // The cells are removed too, so the file agrees with its declared size and the row
             // count is the only thing wrong.
             f.gridCells.clear();
         }, "0 x 3 cells"},
        {"walk grid too wide", [](Fixture& f) {
             f.gridColumns = 5000;
             // The fixture has two rows, so 10000 cells fill the declared size and the refusal can
             // come only from the width.
             f.gridCells.assign(5000 * 2, 1);
         }, "2 x 5000 cells"},
        {"walk grid of huge rows", [](Fixture& f) {
             // A side of 4096 passes the size check that 5000 fails, so the error comes from the
             // missing data: one run of 255 cells against more than 16 million declared.
             f.gridRows = f.gridColumns = 4096;
             f.gridRuns = {{255}};
         }, "ends inside the walk grid"},
        {"runs that do not fill the grid", [](Fixture& f) { f.gridRuns = {{1, 2}}; }, "ends inside"},
    };
    for (const Case& c : cases) {
        Fixture fx;
        c.change(fx);
        std::vector<uint8_t> bytes = WriteFixture(fx);
        // The target starts out filled, so even a partly stored result of a refused file would
        // show up in the comparison.
        MapFile read = maptest::RichMap(), before = read;
        std::string error;
        EXPECT_FALSE(DecodeMap(bytes, read, error)) << c.name;
        // Matching the reason keeps a case from passing because the file was refused for some
        // unrelated fault.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(read, before) << c.name << ": a refused file changed the target";
    }
}

TEST(MapCodec, EveryCutOfAValidFileIsRefused) {
    std::vector<uint8_t> bytes = Encode(maptest::RichMap());
    // The loop runs from an empty file to one that lacks only its last byte; the full length is
    // left out because it is valid. Each read therefore has to check the remaining bytes, and no
    // part at the end may be treated as optional.
    for (size_t size = 0; size < bytes.size(); ++size) {
        MapFile read;
        std::string error;
        // ASSERT stops at the first accepted length, since one missing check could otherwise
        // report a failure for a long range of sizes.
        ASSERT_FALSE(DecodeMap(std::span(bytes.data(), size), read, error)) << size;
        ASSERT_NE(error.find("ends inside"), std::string::npos) << size << ": " << error;
    }
}

TEST(MapCodec, WriterRefusesAMapItsReaderWouldRefuse) {
    struct Case {
        const char* name;
        void (*change)(MapFile&);
    } cases[] = {
        {"no walk grid", [](MapFile& f) { f.walkGrid = WalkGrid(); }},
        {"wall of 21 points", [](MapFile& f) { f.walls[0].points.resize(21); }},
        {"nine starts", [](MapFile& f) { f.starts.resize(9); }},
        {"title of 200 bytes", [](MapFile& f) { f.options.title.assign(200, 'x'); }},
        {"base colour 8", [](MapFile& f) { f.bases[0].colour = 8; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid map, so its single change is the only cause of the
        // refusal.
        MapFile f = maptest::RichMap();
        c.change(f);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(EncodeMap(f, bytes, error)) << c.name;
        // A refusal without text would leave whoever saves the map with nothing to show, so a
        // reason is required as well.
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(MapCodec, SummaryReadsTheFirstHeaderFieldsOfEveryVersion) {
    struct Case {
        float version;
        const char* title;
        // In the rows up to 0.66 the player count is the default 4; from 0.75 it is the fixture's
        // number of start positions, 2. The level id and the flag stay 0 until the 1.05 row.
        int maxPlayers, levelId, flag;
    } cases[] = {
        {0.5f, "Untitled", 4, 0, 0},   // listed, though too old to load
        {0.66f, "Untitled", 4, 0, 0},
        {0.75f, "Old", 2, 0, 0},
        {0.8f, "Old", 2, 0, 0},
        {1.05f, "Old", 2, 7, 1},
        {1.11f, "Old", 2, 7, 1},
    };
    for (const Case& c : cases) {
        Fixture fx;
        fx.version = c.version;
        MapSummary s;
        std::string error;
        // The summary sets no minimum version: 0.5 is read here, although DecodeMap refuses
        // anything below 0.59.
        ASSERT_TRUE(DecodeMapSummary(WriteFixture(fx), s, error)) << c.version << ": " << error;
        EXPECT_EQ(s.version, double(c.version));
        EXPECT_EQ(s.title, c.title) << c.version;
        EXPECT_EQ(s.maxPlayers, c.maxPlayers) << c.version;
        EXPECT_EQ(s.levelId, c.levelId) << c.version;
        EXPECT_EQ(s.headerFlag, c.flag) << c.version;
    }

    Fixture longTitle;
    // With 300 characters the title exceeds the 199 allowed, so this file fails on a limit and not
    // on missing data.
    longTitle.title.assign(300, 'x');
    std::vector<uint8_t> cut = WriteFixture(Fixture());
    // Fourteen bytes hold the eight-byte version and six bytes more, so the file ends within the
    // first header fields.
    cut.resize(14);
    for (const std::vector<uint8_t>& bad : {WriteFixture(longTitle), cut}) {
        MapSummary s;
        // An old title is planted to show that a failed read replaces it: a summary reused for
        // several files must not carry one file's title over to the next.
        s.title = "previous";
        std::string error;
        EXPECT_FALSE(DecodeMapSummary(bad, s, error));
        EXPECT_EQ(s.title, "Untitled");
        EXPECT_EQ(s.maxPlayers, 4);
    }
    Fixture negative;
    // The count is checked for its sign in the summary too, with the same message as in the full
    // decode, so it cannot come out as a negative number of players.
    negative.declaredStartCount = -1;
    MapSummary s;
    std::string error;
    EXPECT_FALSE(DecodeMapSummary(WriteFixture(negative), s, error));
    EXPECT_NE(error.find("start positions is negative (-1)"), std::string::npos) << error;
}

}  // namespace
