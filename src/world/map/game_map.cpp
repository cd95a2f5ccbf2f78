/*
 * Builds a level in memory from a map file and turns it back into file contents. Loading decodes
 * and checks everything first, then applies the header, the body, the ground and, for play, the
 * wall hash and the minimap. That order matters: walls are placed with the header's map size, and
 * the hash needs both the walls and the header's grid. Saving goes the other way through
 * ToMapFile. Failures come back as a reason text, with no half-built map handed out.
 */
#include "world/map/game_map.h"

#include <cmath>
#include <new>
#include <unordered_map>

#include "platform/os/files.h"
#include "platform/os/numbers.h"

std::string CannotLoadMapMessage(const std::string& path, const std::string& reason) {
    return "Cannot load map " + path + (reason.empty() ? "" : "\n" + reason);
}

// Used by FromMapFile, which sets the owner once the map is complete. The file contents do not set
// the respawn delay, so loaded maps keep these 20 seconds, against 10 for a new map.
GameMap::GameMap(MapGraphics* graphics, FromFile) : graphics_(graphics), owner_(nullptr) {
    Reset();
    respawnDelay = 20;
    life.fill(200);
}

GameMap::GameMap(MapGraphics* graphics, MapOwner* owner) : graphics_(graphics), owner_(owner) {
    Reset();
    // Reset has to run first, because the ground is sized by the view height and textured by the
    // name set there.
    BuildGround();
    missionBriefing = kDefaultMissionBriefing;
    endBriefing = kDefaultEndBriefing;
    respawnDelay = 10;
    life.fill(200);
    options.SetDefaults();
    campaign = MapCampaign();
    mapNumber = 1;
    wrapAround = scrolling = 0;
}

GameMap::~GameMap() = default;

// Empties the level but leaves the bounds, the grid size, the options, the briefings and the
// texture cache as they were.
void GameMap::Reset() {
    campaign.team = MapCampaign().team;
    campaign.playerKind = MapCampaign().playerKind;
    ground_.Clear();
    groundModel_.Reset();
    // The hash holds plain pointers to these walls, so the two are emptied together.
    walls_.clear();
    wallHash_.clear();
    walkGrid = WalkGrid();
    startPositionCount = 0;
    startColour.fill(-1);
    gameViewHeight = 150;
    waypoints.clear();
    compile_ = CompileState();
    turretPlacements.clear();
    factoryPlacements.clear();
    basePlacements.clear();
    volcanoPlacements.clear();
    groundTextureName = "floor.jpg";
    // BuildGround loads a texture just when there is none, so dropping this one makes the next
    // build use the new name.
    background_.reset();
    wallTextureName = "wall.jpg";
    roofTextureName = "roof.jpg";
    for (int c = 0; c < kMapColours; ++c) team[c] = c;
    aiKind.fill(kPlayerHard);
    inputBinding.fill(nullptr);
}

// The extension stays in the name: "maps\level1.map" gives "level1.map.txt".
std::string GameMap::SettingsFileNameFor(const std::string& path) {
    size_t slash = path.rfind('\\');
    return (slash == std::string::npos ? path : path.substr(slash + 1)) + ".txt";
}

// Swaps the last three characters, whatever they are, so "level1.map" gives "level1.mp3".
std::string GameMap::VoicePathFor(const std::string& path) {
    if (path.size() < 3) return "";
    return path.substr(0, path.size() - 3) + "mp3";
}

std::string GameMap::EndVoicePathFor(const std::string& voicePath) {
    if (voicePath.size() < 4) return "";
    return voicePath.substr(0, voicePath.size() - 4) + "2.mp3";
}

std::unique_ptr<GameMap> GameMap::GameMapFromFile(MapGraphics* graphics, const std::string& path, MapOwner* owner,
                                                  std::string* error) {
    return Load(graphics, path, owner, MapUse::Play, error);
}

std::unique_ptr<GameMap> GameMap::GameMapForEditing(MapGraphics* graphics, const std::string& path, MapOwner* owner,
                                                    std::string* error) {
    return Load(graphics, path, owner, MapUse::Edit, error);
}

std::unique_ptr<GameMap> GameMap::Load(MapGraphics* graphics, const std::string& path, MapOwner* owner, MapUse use,
                                       std::string* error) {
    std::string why;
    // Running out of memory while reading, decoding or building becomes an ordinary failure with a
    // reason.
    try {
        std::vector<uint8_t> bytes;
        bool larger = false;
        MapFile file;
        if (ReadMapBytes(path, kMaxMapFileBytes, bytes, larger, why)) {
            if (larger)
                why = os::FormatC("the file is larger than %llu bytes",
                                  static_cast<unsigned long long>(kMaxMapFileBytes));
            else if (DecodeMap(bytes, file, why))
                return FromMapFile(graphics, owner, file, path, use, error);
        }
    } catch (const std::bad_alloc&) {
        why = "not enough memory";
    }
    if (error) *error = why;
    return nullptr;
}

std::unique_ptr<GameMap> GameMap::FromMapFile(MapGraphics* graphics, MapOwner* owner, const MapFile& file,
                                              const std::string& path, MapUse use, std::string* error) {
    std::string why;
    // Nothing is built until the contents pass, since ApplyHeader and ApplyBody index arrays with
    // the file's counts and links and do no checking of their own.
    if (!CheckMapFile(file, why)) {
        if (error) *error = why;
        return nullptr;
    }
    std::unique_ptr<GameMap> map(new GameMap(graphics, FromFile{}));
    map->mapPath = path;
    map->ApplyHeader(file, path);
    map->ApplyBody(file);
    // Comes after ApplyBody, which replaces the options as a whole and would overwrite the name.
    map->options.settingsFileName = SettingsFileNameFor(path);
    map->BuildGround();
    if (use == MapUse::Play) {
        map->BuildWallHash();
        map->BuildMinimapTexture();
    }
    map->owner_ = owner;
    return map;
}

bool GameMap::ReadHeader(const std::string& path, double* version, std::string* error) {
    std::vector<uint8_t> bytes;
    bool larger = false;
    std::string why;
    MapFile file;
    // Messages and hints make the header as long as they like, so the file is read whole.
    if (!ReadMapBytes(path, kMaxMapFileBytes, bytes, larger, why) || !DecodeMapHeader(bytes, file, why)) {
        if (error) *error = why;
        return false;
    }
    ApplyHeader(file, path);
    // A hash made for another grid size no longer fits the map.
    if (wallHash_.size() != size_t(gridN_) * size_t(gridN_)) wallHash_.clear();
    if (version) *version = file.version;
    return true;
}

void GameMap::ApplyHeader(const MapFile& f, const std::string& path) {
    options.title = f.options.title;
    options.startingGold = f.options.startingGold;
    options.timeLimit = f.options.timeLimit;
    mapNumber = f.mapNumber;
    scrolling = f.scrolling;
    wrapAround = f.wrapAround;
    missionBriefing = f.missionBriefing;
    // The path stored in the file is ignored. Its presence just decides whether a voice path is
    // derived from the map's own path, so a renamed map looks for a voice file of its new name.
    voicePath = f.hasVoicePath ? VoicePathFor(path) : "";
    timedMessages = f.messages;
    hints.clear();
    const MapTexture* icon = graphics_ ? graphics_->HintIcon() : nullptr;
    for (const MapHintRecord& h : f.hints)
        hints.emplace_back(icon, h.text, h.x, h.z, h.width, h.height, MapHint::kMapHintKind);
    campaign = f.campaign;
    endBriefing = f.endBriefing;
    wallTextureName = f.wallTexture;
    roofTextureName = f.roofTexture;
    groundTextureName = f.groundTexture;
    gameViewHeight = f.gameViewHeight;
    startPositionCount = static_cast<int>(f.starts.size());
    // Clears all slots first, so those beyond the file's starts read as having no start position.
    startColour.fill(-1);
    for (size_t i = 0; i < f.starts.size(); ++i) {
        startPositions[i] = f.starts[i].position;
        startColour[i] = f.starts[i].colour;
    }
    for (int c = 0; c < kMapColours; ++c) team[c] = c;
    minX_ = f.minX;
    maxX_ = f.maxX;
    minZ_ = f.minZ;
    maxZ_ = f.maxZ;
    mapSize_ = f.mapSize;

    // Size the spatial grid: cells of about 20 units, grown until the map size leaves a last
    // column of at least 10 units.
    const int s = static_cast<int>(mapSize_);
    float cell = 20;
    if (s % 20 < 10) {
        do cell += 1;
        while (s % static_cast<int>(cell) < 10);
    }
    // For a size of 200, 20 leaves no remainder, so the cell grows to 21, which leaves 11. Then
    // 200 / 21 is 9 whole cells, and one more makes 10.
    gridN_ = static_cast<int>(mapSize_ / cell) + 1;
    // Shrinks the cell so that the columns span the map exactly: 200 / 10 gives 20 here.
    cellSize_ = mapSize_ / float(gridN_);
}

void GameMap::ApplyBody(const MapFile& f) {
    options = f.options;
    factoryPlacements = f.factories;
    turretPlacements = f.turrets;
    volcanoPlacements = f.volcanoes;
    basePlacements = f.bases;
    for (const WallRecord& record : f.walls) {
        // The current names follow each wall in turn, so after loading they are those of the last
        // wall. The header's names remain when there are no walls.
        wallTextureName = record.wallTexture;
        roofTextureName = record.roofTexture;
        const MapTexture* roof = GetTexture(roofTextureName);
        const MapTexture* wall = GetTexture(wallTextureName);
        walls_.push_back(std::make_unique<Wall>(record, roof, wall, mapSize_));
    }
    walkGrid = f.walkGrid;
    waypoints.clear();
    for (const NavNodeRecord& r : f.nodes) {
        auto node = std::make_unique<NavNode>();
        node->x = r.x;
        node->z = r.z;
        node->radius = r.radius;
        waypoints.push_back(std::move(node));
    }
    // Links need a second pass because a node may point to one that comes later in the list.
    for (size_t i = 0; i < f.nodes.size(); ++i)
        for (int32_t link : f.nodes[i].links)
            waypoints[i]->links.push_back(link == NavNodeRecord::kNoLink ? nullptr : waypoints[size_t(link)].get());
}

MapFile GameMap::ToMapFile() const {
    MapFile f;
    f.mapNumber = mapNumber;
    f.scrolling = scrolling;
    f.wrapAround = wrapAround;
    f.missionBriefing = missionBriefing;
    f.hasVoicePath = true;
    f.voicePath = voicePath;
    f.messages = timedMessages;
    for (const MapHint& h : hints) f.hints.push_back({h.x, h.z, h.width, h.height, h.text});
    f.campaign = campaign;
    f.endBriefing = endBriefing;
    f.wallTexture = wallTextureName;
    f.roofTexture = roofTextureName;
    f.groundTexture = groundTextureName;
    f.options = options;
    // The file gets the default settings name instead of this map's, as FromMapFile derives the
    // name from the path on loading.
    f.options.settingsFileName = MapGameOptions().settingsFileName;
    f.gameViewHeight = gameViewHeight;
    for (int i = 0; i < startPositionCount && i < kMaxStartPositions; ++i)
        f.starts.push_back({startPositions[i], startColour[i]});
    f.minX = minX_;
    f.maxX = maxX_;
    f.minZ = minZ_;
    f.maxZ = maxZ_;
    f.mapSize = mapSize_;
    f.factories = factoryPlacements;
    f.turrets = turretPlacements;
    f.volcanoes = volcanoPlacements;
    f.bases = basePlacements;
    for (const auto& wall : walls_) f.walls.push_back(wall->Record());
    f.walkGrid = walkGrid;
    // Links are written as positions in the node list; a link to a node that is not in it
    // becomes the list's length.
    std::unordered_map<const NavNode*, int32_t> index;
    // Null entries get no number, matching the loop below that skips them: for A, null, B the
    // numbers are A 0 and B 1.
    for (const auto& node : waypoints)
        if (node) index.emplace(node.get(), static_cast<int32_t>(index.size()));
    for (const auto& node : waypoints) {
        if (!node) continue;
        NavNodeRecord r{node->x, node->z, node->radius, {}};
        for (const NavNode* link : node->links) {
            // A null link is not found either, so it is written as kNoLink, which ApplyBody turns
            // back into null.
            auto it = index.find(link);
            r.links.push_back(it == index.end() ? NavNodeRecord::kNoLink : it->second);
        }
        f.nodes.push_back(std::move(r));
    }
    return f;
}

bool GameMap::WriteFile(const std::string& path, std::string* error) {
    std::string why;
    std::vector<uint8_t> bytes;
    options.settingsFileName = SettingsFileNameFor(path);
    // The write runs only after encoding has succeeded, so a map that cannot be encoded leaves the
    // existing file alone.
    if (!EncodeMap(ToMapFile(), bytes, why) || !os::WriteFileAtomic(path, bytes.data(), bytes.size(), &why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}

std::unique_ptr<MapTexture> GameMap::LoadTexture(const std::string& folder, const std::string& name) {
    // Names can come from a map file, so just a bare file name is joined to the folder. Other
    // names, and maps without graphics, get an empty texture object.
    if (graphics_ && os::IsBareFileName(name))
        return graphics_->LoadTexture(os::ResolvePath(os::CurrentDirectory() + "//Textures//" + folder + "//" + name));
    return std::make_unique<MapTexture>();
}

const MapTexture* GameMap::GetTexture(const std::string& name) {
    for (const TextureCacheEntry& entry : textureCache_)
        if (entry.name == name) return entry.texture.get();
    // Whatever the load returns is cached, so a name is loaded once. Each entry owns its texture
    // through a pointer, so the addresses held by walls survive growth of the vector.
    textureCache_.push_back({name, LoadTexture("walls", name)});
    return textureCache_.back().texture.get();
}

void GameMap::BuildGround() {
    ground_.Clear();
    groundModel_.Reset();
    const float h = gameViewHeight;
    // Half the width and depth of the quad, each with one unit to spare. A view height of 150
    // gives about 83.8 and 63.1.
    const float a = -(0.5522587f * h + 1), b = 0.5522587f * h + 1;
    const float c = -(0.414194f * h + 1), d = 0.414194f * h + 1;
    // An existing texture is kept even if the name has changed since; background_ must be emptied
    // first to load another.
    if (!background_) background_ = LoadTexture("backgrounds", groundTextureName);
    ground_.AddQuad({MeshVertex{{a, 0, c}, {}, 0, 0}, MeshVertex{{b, 0, c}, {}, 1, 0}, MeshVertex{{b, 0, d}, {}, 1, 1},
                     MeshVertex{{a, 0, d}, {}, 0, 1}},
                    background_.get());
}

// The quad stays centred on the origin and the returned translation moves it under the view. The
// texture coordinates shift against that movement, so the picture stands still in the world.
math::Vec3 GameMap::UpdateScrollingGround(float minX, float minZ, float maxX, float maxZ, float h) {
    const float cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2;
    const float a = -(0.5522587f * h + 1), b = 0.5522587f * h + 1;
    const float c = -(0.414194f * h + 1), d = 0.414194f * h + 1;
    // The tile count over the map size has to be whole, or the texture would jump when the view
    // wraps. With height 150 and size 400, 400 / 126.3 is 3, plus 2 makes 5 tiles, so a move of
    // 400 shifts the coordinates by exactly 5.
    const float tiles = float(static_cast<int>(mapSize_ / std::fabs(c - d)) + 2);
    const float s = tiles / mapSize_;
    const float u1 = -s * cx, u2 = s * (a - b) - s * cx;
    const float v1 = -s * cz, v2 = s * (c - d) - s * cz;
    if (ground_.vertices.size() >= 4) {
        // The corners must be in the order in which BuildGround added them, because just the
        // existing vertices are rewritten.
        const float corners[4][4] = {{a, c, u1, v1}, {b, c, u2, v1}, {b, d, u2, v2}, {a, d, u1, v2}};
        for (int i = 0; i < 4; ++i) {
            MeshVertex& v = ground_.vertices[size_t(i)];
            v.position = {corners[i][0], 0, corners[i][1]};
            v.u = corners[i][2];
            v.v = corners[i][3];
        }
    }
    return {cx, 0, cz};
}

// Needs the walls and the grid size in place. The cells keep plain pointers, so the hash has to be
// built again after walls are removed.
void GameMap::BuildWallHash() {
    const int n = gridN_;
    wallHash_.assign(size_t(n) * size_t(n), {});
    const float S = mapSize_, q = 1.0f / cellSize_;
    const float x0 = MinX(), z0 = MinZ();
    // Each wall is listed in every cell that its bounding box, or on a wrap-around map the box of
    // one of its images, overlaps, so that the 3 x 3 cells around a point hold every wall that
    // can contain it.
    auto cellOf = [&](float offset) {
        // Clamped while still a float, so far-off offsets cannot overflow the int. With 10 cells
        // of 20, an offset of 200 gives 10 and lands in column 9, and -5 lands in column 0.
        float c = std::floor(offset * q);
        return c < 0 ? 0 : c > float(n - 1) ? n - 1 : static_cast<int>(c);
    };
    for (const auto& wall : walls_) {
        // Walls that report Inside are listed just once; the others try all nine placements, one
        // map size apart.
        const bool images = wrapAround && !wall->Inside();
        for (int i = images ? -1 : 0; i <= (images ? 1 : 0); ++i) {
            for (int j = images ? -1 : 0; j <= (images ? 1 : 0); ++j) {
                float lx = wall->BoxMin().x + float(i) * S - x0, hx = wall->BoxMax().x + float(i) * S - x0;
                float lz = wall->BoxMin().z + float(j) * S - z0, hz = wall->BoxMax().z + float(j) * S - z0;
                // Without this skip, clamping would list images that miss the map in its edge
                // cells. The wall's own placement is never skipped. On a map of 200, a wall from
                // 190 to 205 has an image from -10 to 5, which is listed in column 0.
                if ((i || j) && (hx < 0 || lx > S || hz < 0 || lz > S)) continue;
                for (int row = cellOf(lz); row <= cellOf(hz); ++row) {
                    for (int col = cellOf(lx); col <= cellOf(hx); ++col) {
                        std::vector<Wall*>& list = wallHash_[size_t(col) + size_t(n) * size_t(row)];
                        // Two images of one wall can reach the same cell. Walls are handled one
                        // after another, so comparing with the last entry is enough to avoid a
                        // duplicate.
                        if (list.empty() || list.back() != wall.get()) list.push_back(wall.get());
                    }
                }
            }
        }
    }
}
