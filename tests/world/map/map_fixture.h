// Map files for the tests, written field by field as the format describes them, with knobs for
// the ways a file can be broken.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/map/map_file.h"
#include "world/map/map_graphics.h"

namespace maptest {

struct FixtureStart {
    float x, heading, z;
    int32_t colour;
};

struct FixtureWall {
    std::string wallName = "ww.jpg", roofName = "rr.jpg";
    float height = 6, elevation = 0.5f;
    std::vector<float> xz{0, 0, 4, 0, 0, 4};
    std::optional<int32_t> declaredPoints;
};

// What the file holds. The defaults make a small map whose every field has its own value, so
// that a field read from the wrong place shows. Fields a version does not store are not written.
struct Fixture {
    float version = 1.11f;
    std::string title = "Old";
    std::optional<int32_t> declaredTitleLength;
    std::optional<int32_t> declaredStartCount;
    std::string briefing = "Go";
    std::optional<int32_t> declaredMessageCount;
    std::vector<FixtureStart> starts{{1, 0.5f, 2, 3}, {-3, 1.5f, -4, 5}};
    std::string groundName = "g.jpg";
    float minX = -50, maxX = 50, minZ = -40, maxZ = 40;
    float mapSize = 120;
    std::vector<int32_t> crateCodes{4, 10, 9};
    int32_t factoryColour = 2;
    std::vector<FixtureWall> walls{FixtureWall()};
    std::optional<int32_t> declaredWallCount;
    int32_t gridRows = 2, gridColumns = 3;
    std::vector<uint8_t> gridCells{0, 1, 1, 1, 1, 0};
    std::optional<std::vector<uint8_t>> gridRuns;  // replaces the run-length code of the cells
};

std::vector<uint8_t> WriteFixture(const Fixture& fixture);

// A wall of four corners from (x0, z0) to (x1, z1).
WallRecord Box(float x0, float z0, float x1, float z1, float elevation = 0);

// A valid map with something in every field, for round trips.
MapFile RichMap();

// Records what a map asks of the graphics side.
class RecordingGraphics : public MapGraphics {
public:
    std::unique_ptr<MapTexture> LoadTexture(const std::string& path) override;
    const MapTexture* HintIcon() override { return &hintIcon; }
    void SetMinimap(const MinimapImage& image) override { minimaps.push_back(image); }

    MapTexture hintIcon;
    std::vector<std::string> loaded;
    std::vector<MinimapImage> minimaps;
};

}  // namespace maptest
