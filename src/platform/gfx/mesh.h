// gfx::Mesh: an indexed triangle mesh built on the CPU, in the manner of a D3DX mesh. Vertices
// are VertexPosNormalTex, indices 32-bit, and each face has an attribute: the subset it is drawn
// with. The mesh is uploaded to its device on the first draw and again after any change.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx {

// A run of faces of one subset after sorting by attribute, and the vertices they use.
struct AttributeRange {
    uint32_t attribute = 0, faceStart = 0, faceCount = 0, vertexStart = 0, vertexCount = 0;
    bool operator==(const AttributeRange&) const = default;
};

enum MeshOptimizeFlags : uint32_t {
    kOptimizeCompact = 1u << 0,      // drop vertices no face uses
    kOptimizeAttrSort = 1u << 1,     // group faces by attribute and build the attribute table
    kOptimizeVertexCache = 1u << 2,  // order faces (within each subset) and vertices for the vertex cache
};

class Mesh {
public:
    // Limits of one mesh.
    static constexpr uint32_t kMaxVertices = 1u << 24, kMaxFaces = 1u << 24;

    // Null when a count is 0 or above the limits.
    static std::unique_ptr<Mesh> Create(Device& device, uint32_t faceCount, uint32_t vertexCount);

    uint32_t FaceCount() const { return static_cast<uint32_t>(attributes_.size()); }
    uint32_t VertexCount() const { return static_cast<uint32_t>(vertices_.size()); }

    // Write access; the unlock marks the mesh for upload. Indices are three per face.
    std::span<VertexPosNormalTex> LockVertices() { return vertices_; }
    void UnlockVertices() { ++revision_; }
    std::span<uint32_t> LockIndices() { return indices_; }
    void UnlockIndices() { ++revision_, rangesValid_ = false; }
    std::span<uint32_t> LockAttributes() { return attributes_; }
    void UnlockAttributes() { ++revision_, rangesValid_ = false, table_.clear(); }

    std::span<const VertexPosNormalTex> Vertices() const { return vertices_; }
    std::span<const uint32_t> Indices() const { return indices_; }
    std::span<const uint32_t> Attributes() const { return attributes_; }
    // The largest distance of a vertex from the mesh's origin (0 without vertices).
    float Reach() const;
    // Filled by an optimise with kOptimizeAttrSort; emptied when attributes change.
    const std::vector<AttributeRange>& AttributeTable() const { return table_; }

    // Vertex normals from the faces: each face adds its unit normal, weighted by its angle at the
    // vertex; faces run clockwise seen from the front, so the normal of (a, b, c) is
    // (b - a) x (c - a). A vertex no face uses keeps a zero normal.
    void ComputeNormals();
    // Reorders in place (MeshOptimizeFlags). Faces keep their corners and winding.
    // False, changing nothing, when an index points past the vertices.
    bool Optimize(uint32_t flags);

    // Draws the faces of one subset; false when an index points past the vertices or the
    // device refuses. A subset without faces draws nothing and succeeds.
    bool DrawSubset(uint32_t attribute);

private:
    Mesh(Device& device, uint32_t faceCount, uint32_t vertexCount);
    bool Upload();

    Device& device_;
    std::vector<VertexPosNormalTex> vertices_;
    std::vector<uint32_t> indices_, attributes_;
    std::vector<AttributeRange> table_;
    uint64_t revision_ = 1, uploaded_ = 0;
    mutable uint64_t reachRevision_ = 0;
    mutable float reach_ = 0;
    std::unique_ptr<VertexBuffer> vertexBuffer_;
    std::unique_ptr<IndexBuffer> indexBuffer_;
    // Runs of consecutive faces per attribute: (attribute, first face, face count).
    struct Run {
        uint32_t attribute, faceStart, faceCount;
    };
    std::vector<Run> runs_;
    bool rangesValid_ = false;
};

}  // namespace gfx
