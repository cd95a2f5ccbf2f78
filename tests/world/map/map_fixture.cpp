/*
 * Produces the map data that tests feed to the map code, both as file bytes and as filled-in
 * records, plus a graphics object that logs texture requests. WriteFixture appends fields to one
 * ByteWriter in file order, so the order of its statements is the layout, and the version decides
 * which fields appear and how wide they are. Declared counts and lengths replace only the number
 * written, not the data after it, which is how a broken file is made.
 */
#include "map_fixture.h"

#include "world/map/byte_cursor.h"

namespace maptest {

namespace {

// A declared length changes the prefix alone: "Old" with a declared length of 100 still writes
// three characters, and whatever follows falls inside the claimed text.
void Str(ByteWriter& w, const std::string& s, std::optional<int32_t> declared = {}) {
    w.I32(declared ? *declared : int32_t(s.size()));
    w.Bytes(s);
}

}  // namespace

std::vector<uint8_t> WriteFixture(const Fixture& fx) {
    // The fixture's version and every gate go through the same MapVersion conversion, so that a
    // version lying exactly on a gate compares equal to it.
    const double v = MapVersion(fx.version);
    auto at = [](float gate) { return MapVersion(gate); };
    ByteWriter w;
    // The start count is written in one of two places: after the title from 0.68 on, directly
    // before the starts in older versions.
    const int32_t starts = fx.declaredStartCount ? *fx.declaredStartCount : int32_t(fx.starts.size());

    w.F64(v);
    if (v >= at(0.68f)) {
        Str(w, fx.title, fx.declaredTitleLength);
        w.I32(starts);
    }
    // Versions above 0.8 hold this 7 here; those from 0.78 to below 0.8 hold it after the four
    // codes further down. Exactly 0.8 has neither.
    if (v > at(0.8f)) w.I32(7);
    if (v > at(1.06f)) {
        w.U8(1);
        w.U8(0);
    } else if (v > at(0.86f)) {
        w.U8(1);
    }
    if (v >= at(0.74f)) Str(w, fx.briefing);
    if (v >= at(0.76f)) {
        // A fixed block without a length in front, and without a zero byte anywhere in it.
        std::vector<uint8_t> voice(260, 'j');
        w.Bytes(voice);
    }
    if (v > at(0.82f)) {
        // One message body follows whatever count is declared.
        w.I32(fx.declaredMessageCount ? *fx.declaredMessageCount : 1);
        w.I32(5);
        w.I32(10);
        Str(w, "Hi");
    }
    if (v > at(1.04f)) {
        w.I32(1);
        for (float f : {1.0f, 2.0f, 30.0f, 30.0f}) w.F32(f);
        Str(w, "Look");
    }
    if (v >= at(0.78f)) {
        for (int32_t code : {1, 2, 300, 9}) w.I32(code);
        if (v < at(0.8f)) w.I32(7);
        // The first list counts down from 7, so each slot differs and a shifted read shows.
        int colours = v >= at(1.1f) ? 8 : 4;
        for (int c = 0; c < colours; ++c) w.I32(7 - c);
        for (int c = 0; c < colours; ++c) w.I32(2);
    }
    if (v >= at(0.8f)) Str(w, "Done");
    if (v > at(0.62f)) {
        if (v < at(0.96f)) {
            for (int32_t code : {3, 9, 2}) w.I32(code);
        } else if (v < at(1.0f)) {
            Str(w, "w.jpg");
            Str(w, "r.jpg");
            Str(w, fx.groundName);
        } else {
            Str(w, fx.groundName);
        }
        // The 77 fills the last slot, behind golds - 1 ones: version 0.8 writes 1, 1, 1, 77,
        // version 1.11 just 77.
        int golds = (v < at(0.72f) || v > at(1.08f)) ? 1 : v < at(0.94f) ? 4 : 8;
        for (int i = 1; i < golds; ++i) w.I32(1);
        w.I32(77);
        w.I32(900);
    }
    if (v > at(0.62f) && v < at(1.02f)) {
        w.I32(1);
        for (int i = 0; i < 5; ++i) w.I32(-1);
    }
    w.F32(120);
    if (v < at(0.68f)) w.I32(starts);
    for (const FixtureStart& s : fx.starts) {
        w.F32(s.x);
        w.F32(s.heading);
        w.F32(s.z);
        w.I32(s.colour);
    }
    for (float f : {fx.minX, fx.maxX, fx.minZ, fx.maxZ}) w.F32(f);
    if (v > at(0.9f)) w.F32(fx.mapSize);

    if (v >= at(1.08f)) {
        for (uint8_t b : {0, 1, 0, 1}) w.U8(b);
        w.U32(uint32_t(fx.crateCodes.size()));
        for (int32_t code : fx.crateCodes) w.I32(code);
    } else if (v > at(0.84f)) {
        // Filler for versions above 0.84 and below 1.08, where the option bytes and crate codes
        // are not stored.
        for (int i = 0; i < 8; ++i) w.U8(0xEE);
    }
    if (v > at(0.66f)) {
        w.I32(1);
        for (float f : {10.0f, 11.0f, 0.25f}) w.F32(f);
        w.I32(fx.factoryColour);
    }
    w.I32(1);
    w.F32(12);
    w.F32(13);
    if (v > at(0.602f)) w.F32(0.75f);
    w.I32(1);
    if (v > at(0.7f)) w.I32(1);
    w.I32(1);
    for (float f : {14.0f, 15.0f, 1.25f}) w.F32(f);
    w.I32(2);
    w.F32(16);
    w.F32(17);
    w.I32(4);
    w.F32(60);
    w.F32(0);
    w.I32(4);

    w.I32(fx.declaredWallCount ? *fx.declaredWallCount : int32_t(fx.walls.size()));
    // From 0.73 to 0.88, both included, wall heights and corners are doubles.
    const bool wide = v >= at(0.73f) && v <= at(0.88f);
    auto real = [&](float f) { wide ? w.F64(f) : w.F32(f); };
    for (const FixtureWall& wall : fx.walls) {
        if (v > at(1.0f)) {
            Str(w, wall.wallName);
            Str(w, wall.roofName);
        }
        real(wall.height);
        if (v > at(1.02f)) w.F32(wall.elevation);
        // The count is of corners, not floats: the default wall's six floats make 3.
        w.I32(wall.declaredPoints ? *wall.declaredPoints : int32_t(wall.xz.size() / 2));
        for (float f : wall.xz) real(f);
    }

    w.I32(fx.gridRows);
    w.I32(fx.gridColumns);
    if (v < at(0.98f)) {
        std::vector<uint8_t> skipped(size_t(fx.gridRows) * size_t(fx.gridColumns) * 12, 0xAB);
        w.Bytes(skipped);
    }
    // Cells are four bytes wide below 0.92, one byte below 0.99 and run-length coded after that.
    // Only the last form looks at gridRuns.
    if (v < at(0.92f)) {
        for (uint8_t cell : fx.gridCells) w.I32(0x7700 | cell);  // only the low byte counts
    } else if (v < at(0.99f)) {
        for (uint8_t cell : fx.gridCells) w.U8(cell);
    } else if (fx.gridRuns) {
        w.Bytes(*fx.gridRuns);
    } else {
        WalkGrid grid{fx.gridRows, fx.gridColumns, fx.gridCells};
        w.Bytes(EncodeWalkGridRuns(grid));
    }

    w.I32(2);
    // Each node is three numbers, a link count and its links. The first node's link 5 points past
    // the two nodes present.
    for (int32_t f : {1, 2, 6, 2, 1, 5}) w.I32(f);
    for (int32_t f : {3, 4, 7, 1, 0}) w.I32(f);
    return w.Take();
}

// The corners go round the outline, so neighbours in the list share an edge.
WallRecord Box(float x0, float z0, float x1, float z1, float elevation) {
    WallRecord w;
    w.points = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    w.elevation = elevation;
    return w;
}

MapFile RichMap() {
    MapFile f;
    f.mapNumber = 3;
    f.scrolling = 1;
    f.wrapAround = 1;
    f.missionBriefing = "Hold the ridge.\r\nThen the pass.";
    f.hasVoicePath = true;
    f.voicePath = "Maps//rich.mp3";
    // The second message is empty, so a round trip also covers a zero-length text.
    f.messages = {{"Reinforcements", 30, 5}, {"", 0, 0}};
    f.hints = {{-10, 12.5f, 30, 30, "The gate"}};
    f.campaign.winCondition = kWinGather;
    f.campaign.winTarget = -1;
    f.campaign.goldTarget = 500;
    f.campaign.loseCondition = kLoseAllFriendlyBases;
    f.campaign.team = {0, 0, 1, 1, 2, 2, 3, -1};
    f.campaign.playerKind = {0, 4, 3, 2, 1, 0, -1, 4};
    f.endBriefing = "Well done.";
    f.groundTexture = "sand_wrap.jpg";
    f.options.researchTurret = 1;
    f.options.researchMagnet = 0;
    f.options.turretUpgrades = 0;
    f.options.shipUpgrades = 1;
    f.options.crateWeapons = {9, 4, 6};
    f.options.title = "Rich";
    f.options.startingGold = 35;
    f.options.timeLimit = 1200;
    f.gameViewHeight = 140;
    f.starts = {{{-20, 1.5f, -10}, 0}, {{20, 4.5f, 10}, 7}};
    f.minX = -60;
    f.maxX = 60;
    f.minZ = -45;
    f.maxZ = 45;
    f.mapSize = 120;
    f.factories = {{5, 0, 6, 0.5f, 1}};
    f.turrets = {{-5, 0, -6, 2.5f, 2, 0}, {7, 0, 8, 0.25f, 3, 1}};
    f.volcanoes = {{30, 0, -30, 6.0f}};
    f.bases = {{-30, 0, 20, 0}, {60, 0, 45, 7}};
    f.walls = {{"stone.jpg", "slate.jpg", 5, 0, {{0, 0}, {10, 0}, {10, 4}, {0, 4}}},
               {"brick.jpg", "brick.jpg", 3.5f, 2, {{-40, 30}, {-30, 30}, {-30, 38}, {-35, 42}, {-40, 38}}}};
    // The grid is 120 x 120, following mapSize, although the stored bounds span only 90 along z:
    // the map scrolls.
    f.walkGrid.Resize(120, 120, 1);
    // Closes patches of 7 x 5 cells in a diagonal pattern: in rows 0 to 6, columns 0 to 4 are
    // blocked and 5 to 14 open, while rows 7 to 13 block 10 to 14 first.
    for (int r = 0; r < 120; ++r)
        for (int c = 0; c < 120; ++c)
            if ((r / 7 + c / 5) % 3 == 0) f.walkGrid.At(r, c) = 0;
    f.nodes = {{10, 12, 9, {1, 2}}, {40, 50, 6, {0, NavNodeRecord::kNoLink}}, {90, 100, 99, {0}}};
    return f;
}

// Every request succeeds with a new default texture, and repeated paths are recorded again, in
// call order.
std::unique_ptr<MapTexture> RecordingGraphics::LoadTexture(const std::string& path) {
    loaded.push_back(path);
    return std::make_unique<MapTexture>();
}

}  // namespace maptest
