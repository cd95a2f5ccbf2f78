// The ".map" file format: one codec for every reader and the writer. A file is decoded into a
// MapFile, which holds exactly what the file says, checked against the format's limits.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "world/map/map_types.h"

// A version or gate constant of the format: a single-precision value widened to double, which is
// how files store their version. Gates compare against these, never against double literals.
constexpr double MapVersion(float v) { return static_cast<double>(v); }

inline constexpr double kOldestMapVersion = MapVersion(0.59f);
inline constexpr double kWrittenMapVersion = MapVersion(1.11f);

// Limits of the format, and the ones chosen here where the format sets none.
inline constexpr int kMaxTitleBytes = 199;
inline constexpr int kMaxBriefingBytes = 1999;
inline constexpr int kMaxHeaderTextureBytes = 299;
inline constexpr int kMaxWallTextureBytes = 199;
inline constexpr int kVoicePathBytes = 260;
inline constexpr float kMinMapSize = 10.0f;
inline constexpr float kMaxMapSize = 4096.0f;
inline constexpr int32_t kMaxWalkGridSide = 4096;
inline constexpr uint64_t kMaxMapFileBytes = 256ull << 20;

inline constexpr const char* kDefaultMissionBriefing = "Write the mission briefing here (use CTRL-ENTER for new line)";
inline constexpr const char* kDefaultEndBriefing = "Write the end briefing here.";

struct MapStart {
    StartPosition position;
    int32_t colour = 0;
    bool operator==(const MapStart&) const = default;
};

struct MapHintRecord {
    float x = 0, z = 0, width = 0, height = 0;
    std::string text;
    bool operator==(const MapHintRecord&) const = default;
};

struct WallPoint {
    float x = 0, z = 0;
    bool operator==(const WallPoint&) const = default;
};

// One wall as the file stores it.
struct WallRecord {
    std::string wallTexture = "wall.jpg";
    std::string roofTexture = "roof.jpg";
    float height = 5;
    float elevation = 0;
    std::vector<WallPoint> points;
    bool operator==(const WallRecord&) const = default;
};

// One waypoint as the file stores it; a link outside the node list reads as kNoLink.
struct NavNodeRecord {
    static constexpr int32_t kNoLink = -1;
    int32_t x = 0, z = 0, radius = 1;
    std::vector<int32_t> links;
    bool operator==(const NavNodeRecord&) const = default;
};

// Everything a map file holds, with the defaults of the fields an older version does not store.
struct MapFile {
    double version = kWrittenMapVersion;

    // header
    int32_t mapNumber = 1;  // the campaign level id
    uint8_t scrolling = 0;
    uint8_t wrapAround = 0;
    std::string missionBriefing = kDefaultMissionBriefing;
    bool hasVoicePath = false;  // the file has the voice path field (readers derive the path instead)
    std::string voicePath;  // as stored, up to its terminator
    std::vector<TimedMessage> messages;
    std::vector<MapHintRecord> hints;
    MapCampaign campaign;
    std::string endBriefing = kDefaultEndBriefing;
    std::string wallTexture = "wall.jpg";  // the current names for walls
    std::string roofTexture = "roof.jpg";
    std::string groundTexture = "floor.jpg";
    MapGameOptions options;  // with the title, starting gold and time limit; the settings name is not stored
    float gameViewHeight = 150;
    std::vector<MapStart> starts;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    float mapSize = 0;

    // body
    std::vector<FactoryPlacement> factories;
    std::vector<TurretPlacement> turrets;
    std::vector<VolcanoPlacement> volcanoes;
    std::vector<BasePlacement> bases;
    std::vector<WallRecord> walls;
    WalkGrid walkGrid;
    std::vector<NavNodeRecord> nodes;

    bool operator==(const MapFile&) const = default;
};

// Reads the header only (up to the map size). False, with the reason, for a file that is not a
// readable map: too old, cut short or breaking a limit. `file` is changed only on success.
bool DecodeMapHeader(std::span<const uint8_t> data, MapFile& file, std::string& error);
// Reads a whole map file. Same failure rules as the header.
bool DecodeMap(std::span<const uint8_t> data, MapFile& file, std::string& error);

// Checks what the decoder checks for fields that are already in memory: limits, colours, weapon
// codes, finite numbers, bare texture names, the map size and the walk grid.
bool CheckMapFile(const MapFile& file, std::string& error);
// Writes the file at version 1.11. False, with the reason, when CheckMapFile refuses the map.
bool EncodeMap(const MapFile& file, std::vector<uint8_t>& out, std::string& error);

// The run-length code of the walk grid: alternating runs of 0 and 1, starting with 0.
std::vector<uint8_t> EncodeWalkGridRuns(const WalkGrid& grid);

// What the map lists show of a file, read from its first header fields. A file that cannot be
// read keeps the defaults here, the same as a file that stores none of them.
struct MapSummary {
    double version = 0;
    std::string title = "Untitled";
    int32_t maxPlayers = 4;  // the start position count
    int32_t levelId = 0;  // the map number, stored from version 0.8 on
    uint8_t headerFlag = 0;  // the first flag byte: scrolling, or both flags before 1.07
};
// False when the data ends inside the fields or breaks a limit; `summary` then keeps the defaults.
bool DecodeMapSummary(std::span<const uint8_t> data, MapSummary& summary, std::string& error);

// Reads at most maxBytes of a map file, refusing anything but a regular file; `larger` tells
// whether the file goes on beyond them.
bool ReadMapBytes(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out, bool& larger,
                  std::string& error);
// The summary of a map file on disk. A file that cannot be read gives the defaults and false.
bool ReadMapSummaryFile(const std::string& path, MapSummary& summary, std::string* error = nullptr);
