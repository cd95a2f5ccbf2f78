// What a map asks of the graphics side, and the CPU-side data it hands over: textures loaded from
// files, the meshes of the walls and the ground, and the minimap image. The game and the editor
// pass an adapter over their device; tools and tests pass none and keep the data only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vector.h"

// A texture the graphics side made from a file. The map only keeps and passes it around.
class MapTexture {
public:
    virtual ~MapTexture() = default;
};

struct MeshVertex {
    math::Vec3 position;
    math::Vec3 normal;
    float u = 0, v = 0;
    bool operator==(const MeshVertex&) const = default;
};

// A run of consecutive faces drawn with one texture.
struct MeshSubset {
    const MapTexture* texture = nullptr;
    uint32_t firstFace = 0;
    uint32_t faceCount = 0;
};

// A flat-shaded mesh built on the CPU: triangles of 16-bit indices, clockwise when seen from the
// front (the left-handed convention), grouped in subsets by texture.
struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<MeshSubset> subsets;

    size_t FaceCount() const { return indices.size() / 3; }
    bool Empty() const { return indices.empty(); }
    void Clear() { *this = MeshGeometry(); }

    // Appends the triangle (a, b, c) with its face normal under the given texture.
    void AddTriangle(const std::array<MeshVertex, 3>& corners, const MapTexture* texture);
    // Appends the quad as the fan (0, 2, 1), (0, 3, 2) of its corners.
    void AddQuad(const std::array<MeshVertex, 4>& corners, const MapTexture* texture);

private:
    void AddFaces(size_t faces, const MapTexture* texture);
};

// The minimap: 256 x 256 ARGB texels and two smaller mip levels, row 0 at the top.
struct MinimapImage {
    static constexpr int kSize = 256;
    static constexpr int kLevels = 3;
    static constexpr uint32_t kOpen = 0x00000000;
    static constexpr uint32_t kBlocked = 0xFFE8B272;

    static int LevelSize(int level) { return kSize >> level; }
    uint32_t At(int level, int column, int row) const { return levels[level][size_t(row) * LevelSize(level) + column]; }

    std::array<std::vector<uint32_t>, kLevels> levels;
};

class MapGraphics {
public:
    virtual ~MapGraphics() = default;
    // Loads a texture file. A file that does not load still gives a texture, which draws nothing.
    virtual std::unique_ptr<MapTexture> LoadTexture(const std::string& path) = 0;
    // The icon of campaign hints, or null.
    virtual const MapTexture* HintIcon() = 0;
    // Takes the minimap image made from the walk grid; it stays in use after the map is gone.
    virtual void SetMinimap(const MinimapImage& image) = 0;
};
