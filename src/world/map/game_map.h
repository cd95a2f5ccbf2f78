// The level in memory: walls, placements, starts, campaign data, options, the walk grid, the
// waypoint graph, the spatial wall hash, the ground and the wrap-around geometry. The game, the
// front end's preview and the level editor share it.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "world/map/map_render.h"
#include "world/map/map_file.h"
#include "world/map/map_graphics.h"
#include "world/map/map_types.h"
#include "world/map/wall.h"

class GameObject;
struct InputSlot;

// Whoever holds the map: the game, or the level editor. The map asks it whether a spot is free of
// buildings as well as walls.
class MapOwner {
public:
    virtual ~MapOwner() = default;
    virtual bool IsFree(float x, float y, float z, const GameObject* ignoreA, const GameObject* ignoreB) = 0;
};

// What a loaded map is for: the level editor needs neither the spatial wall hash nor the minimap.
enum class MapUse { Play, Edit };

// The text of the failure message for a map that did not load, with the reason on a second line.
std::string CannotLoadMapMessage(const std::string& path, const std::string& reason);

class GameMap {
public:
    // An empty map with the default briefings, options and campaign codes; its bounds and size are
    // set by whoever fills it.
    GameMap(MapGraphics* graphics, MapOwner* owner);
    ~GameMap();
    GameMap(const GameMap&) = delete;
    GameMap& operator=(const GameMap&) = delete;

    // A map read from a file, or null (with the reason) when the file is not a loadable map. Nothing
    // else is touched on failure, so the map in use stays in force.
    static std::unique_ptr<GameMap> GameMapFromFile(MapGraphics* graphics, const std::string& path, MapOwner* owner,
                                                    std::string* error = nullptr);
    static std::unique_ptr<GameMap> GameMapForEditing(MapGraphics* graphics, const std::string& path, MapOwner* owner,
                                                      std::string* error = nullptr);
    // A map built from decoded file contents as if it had been read from `path`.
    static std::unique_ptr<GameMap> FromMapFile(MapGraphics* graphics, MapOwner* owner, const MapFile& file,
                                                const std::string& path, MapUse use, std::string* error = nullptr);

    // Reads the header of the file into this map (the front end's preview). On failure nothing of
    // the map changes.
    bool ReadHeader(const std::string& path, double* version = nullptr, std::string* error = nullptr);
    // Names the settings file after the path and writes the map at version 1.11; the file is
    // replaced whole or not at all.
    bool WriteFile(const std::string& path, std::string* error = nullptr);
    // The map as file contents.
    MapFile ToMapFile() const;

    void Reset();
    // (Re)builds the ground quad, loading the background texture when there is none.
    void BuildGround();
    // The cached texture of a wall texture file name (byte-exact), loaded on first use. A name
    // that is empty or not a plain file name gives a texture that draws nothing.
    const MapTexture* GetTexture(const std::string& name);
    // Hands the minimap made from the walk grid to the graphics side.
    void BuildMinimapTexture();
    MinimapImage MinimapTexels() const;

    // The settings file and voice file that belong to a map path.
    static std::string SettingsFileNameFor(const std::string& path);
    static std::string VoicePathFor(const std::string& path);
    // The voice played when a campaign level is won: the voice file with "2" before its ".mp3"
    // ("level1.mp3": "level12.mp3"); empty for no voice.
    static std::string EndVoicePathFor(const std::string& voicePath);

    // Wrap-around geometry.
    float DistanceSq(float x1, float z1, float x2, float z2) const;
    math::Vec3 ShortestDelta3D(const math::Vec3& a, const math::Vec3& b) const;
    math::Vec3 ShortestDeltaXZ(const math::Vec3& a, const math::Vec3& b) const;
    float MinX() const;
    float MaxX() const;
    float MinZ() const;
    float MaxZ() const;
    float MapSize() const { return mapSize_; }

    // The spatial grid: N x N cells from (MinX, MinZ), index = column + N * row.
    int SpatialGridSize() const { return gridN_; }
    float SpatialCellSize() const { return cellSize_; }
    void CellCoords(int cell, int& column, int& row) const;
    int CellIndexWrapped(int column, int row) const;
    int CellIndexAt(float x, float z) const;

    // The point lies inside a wall on the ground, looking at the 3 x 3 cells around `cell`.
    bool IsBlocked(float x, float z, int cell) const;
    // Line of sight from p1 to p2 in steps of one unit, asking the owner whether each step is free.
    bool IsPathClear(const math::Vec3& p1, const math::Vec3& p2, const GameObject* ignoreA,
                     const GameObject* ignoreB) const;

    // The first wall, in array order, that (x, z) lies in on the ground; -1 when none.
    int WallAt(float x, float z) const;
    // The straight line from walk-grid point a to walk-grid point b crosses no blocked cell. The
    // end cell is not looked at, and cells outside the grid never block.
    bool IsLineOfSight(int ax, int az, int bx, int bz) const;

    // The level editor's compile: derives the walk grid and the waypoint graph from the walls and
    // the placed buildings, one slice per call: a column of the grid, or at most one waypoint and
    // no more candidates once `workPerCall` units of work (grid cells walked, nodes compared)
    // are spent. The slicing does not change the result. Returns the progress in [0, 100], or -1
    // when the compile is complete; the next call then starts a new one.
    static constexpr int64_t kCompileWorkPerCall = 200000;
    float CompileStep(int64_t workPerCall = kCompileWorkPerCall);
    // The level editor's wall operations, on the walls in array order.
    // A new wall on the ground of `count` corners (3 to 20) with the current texture names; false,
    // and nothing added, when the map holds kMaxWalls walls already.
    bool AddWallFromCorners(const math::Vec3* corners, float height, int count);
    // Picks the wall under the cursor from the top down: for each height h from `topHeight` down
    // to 0 in steps of 1, the first wall whose extent holds h and that the cursor's ray meets on
    // the plane y = h (`unproject` gives that point, false when the ray is parallel to it). With
    // `extend` its selection flips; without it an unselected wall becomes the only selected one.
    bool PickWall(const std::function<bool(float h, float& x, float& z)>& unproject, float topHeight, bool extend);
    // Selects the walls met by the unit samples of the band (the short way across a wrap-around
    // map's edge); true when one was selected.
    bool SelectWallsInRect(float x1, float z1, float x2, float z2);
    void DeselectAllWalls();
    void MoveSelectedWalls(float dx, float dz);
    // The leftmost point (after the first) of the first selected wall; (0, 0, 0) for none.
    math::Vec3 SelectedWallAnchor() const;
    void DeleteSelectedWalls();
    // Height at least 1.5; elevation lowered only while above 0.2.
    void ChangeSelectedWallHeight(float d);
    void ChangeSelectedWallElevation(float d);
    void FlipSelectedWallsX();
    void FlipSelectedWallsZ();
    void RotateSelectedWalls();
    // An unselected copy of every selected wall in place; false when the map ran out of wall
    // slots and some were not copied.
    bool CopySelectedWalls();
    void ApplyTexturesToSelectedWalls(const std::string& roofName, const std::string& wallName);
    // The texture names of the first selected wall; empty when none is selected.
    std::string SelectedRoofTextureName() const;
    std::string SelectedWallTextureName() const;
    // The level editor's bounds: sorted, the size from the x extent, the ground built again.
    void SetBounds(float x1, float z1, float x2, float z2);
    // The ground built again with its texture loaded anew from the ground texture name.
    void RebuildGround();
    // The level editor's save, one slice a call: the compile's progress while it runs; once it is
    // complete the map is written to `path` (WriteFile) and the result is -1, with `error` empty
    // when the file was written and the reason when it was not.
    float Save(const std::string& path, std::string* error, int64_t workPerCall = kCompileWorkPerCall);

    // Scrolling maps: rewrites the ground quad for the view rectangle so that it covers the view
    // and its texture stays fixed in the world; returns the translation to draw it with.
    math::Vec3 UpdateScrollingGround(float minX, float minZ, float maxX, float maxZ) {
        return UpdateScrollingGround(minX, minZ, maxX, maxZ, gameViewHeight);
    }
    // The same with the quad sized for a view from `height` (the level editor's camera).
    math::Vec3 UpdateScrollingGround(float minX, float minZ, float maxX, float maxZ, float height);
    const MeshGeometry& GroundMesh() const { return ground_; }
    // Draws the ground for the view rectangle: on a scrolling map the quad that follows the view,
    // otherwise the quad as built.
    void RenderGround(float minX, float minZ, float maxX, float maxZ);
    // Draws every image of a wall that the view rectangle meets.
    void RenderWalls(float minX, float minZ, float maxX, float maxZ);
    const MapTexture* BackgroundTexture() const { return background_.get(); }

    int WallCount() const { return static_cast<int>(walls_.size()); }
    const Wall& GetWall(int i) const { return *walls_.at(size_t(i)); }
    Wall& GetWall(int i) { return *walls_.at(size_t(i)); }

    TurretPlacement GetTurretPlacement(int i) const { return turretPlacements.at(size_t(i)); }
    FactoryPlacement GetFactoryPlacement(int i) const { return factoryPlacements.at(size_t(i)); }
    BasePlacement GetBasePlacement(int i) const { return basePlacements.at(size_t(i)); }
    VolcanoPlacement GetVolcanoPlacement(int i) const { return volcanoPlacements.at(size_t(i)); }

    // The level as read.
    std::vector<TurretPlacement> turretPlacements;
    std::vector<FactoryPlacement> factoryPlacements;
    std::vector<BasePlacement> basePlacements;
    std::vector<VolcanoPlacement> volcanoPlacements;
    int startPositionCount = 0;
    std::array<StartPosition, kMaxStartPositions> startPositions{};
    std::array<int32_t, kMaxStartPositions> startColour{};  // -1 where there is no start position
    float gameViewHeight = 150;
    std::string groundTextureName = "floor.jpg";
    std::string wallTextureName = "wall.jpg";  // the current names, which new walls get
    std::string roofTextureName = "roof.jpg";
    std::string mapPath;
    std::string missionBriefing;
    std::string endBriefing;
    std::string voicePath;  // empty for none
    int32_t mapNumber = 1;
    MapCampaign campaign;
    std::vector<TimedMessage> timedMessages;
    std::vector<MapHint> hints;
    MapGameOptions options;
    uint8_t wrapAround = 0;
    uint8_t scrolling = 0;
    int32_t respawnDelay = 10;  // seconds
    WalkGrid walkGrid;
    std::vector<std::unique_ptr<NavNode>> waypoints;

    // Set-up tables, per colour (inputBinding per unit), filled before a round.
    std::array<int32_t, kMapColours> team{};
    std::array<int32_t, kMapColours> life{};
    std::array<int32_t, kMapColours> aiKind{};
    std::array<const InputSlot*, kMapColours> inputBinding{};

private:
    struct TextureCacheEntry {
        std::string name;
        std::unique_ptr<MapTexture> texture;
    };
    struct FromFile {};
    GameMap(MapGraphics* graphics, FromFile);

    static std::unique_ptr<GameMap> Load(MapGraphics* graphics, const std::string& path, MapOwner* owner, MapUse use,
                                         std::string* error);
    void ApplyHeader(const MapFile& file, const std::string& path);
    void ApplyBody(const MapFile& file);
    std::unique_ptr<MapTexture> LoadTexture(const std::string& folder, const std::string& name);
    void BuildWallHash();
    // The map size that walls are placed with: the size on a wrap-around map, else 10^9.
    float WallPlacementSize() const;

    // Where a compile stands between calls. It belongs to this map, so a map that replaces it
    // starts idle.
    struct CompileState {
        enum Phase { Idle, Grid, Waypoints } phase = Idle;
        int32_t column = 0;      // the next walk-grid column to fill
        int32_t nodes = 0;       // waypoints placed
        int32_t capacity = 0;    // waypoint slots
        int32_t rejections = 0;  // candidates rejected since the last waypoint was placed
    };
    void StartCompile();
    void FillGridColumn(int column);
    void ErodeWalkGrid();
    float PlaceWaypoint(int64_t workPerCall, int64_t work);
    float FinishCompile();
    int GrowRadius(int x, int z, int64_t& work) const;
    bool LineOfSight(int ax, int az, int bx, int bz, int64_t& work) const;

    MapGraphics* graphics_;
    MapOwner* owner_;
    MeshGeometry ground_;
    MeshModel groundModel_;
    std::unique_ptr<MapTexture> background_;
    std::vector<TextureCacheEntry> textureCache_;
    std::vector<std::unique_ptr<Wall>> walls_;
    float minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;
    float mapSize_ = 0;
    int gridN_ = 1;
    float cellSize_ = 1;
    std::vector<std::vector<Wall*>> wallHash_;
    CompileState compile_;
};
