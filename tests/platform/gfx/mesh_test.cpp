/*
 * Builds small meshes on a headless device and checks the normals they compute, how they reorder
 * faces and vertices, and what they draw. MakeMesh writes each vertex's original number into its u
 * coordinate, and Faces reads it back, so two meshes can be compared after their indices have
 * changed. The drawing test reads the device's draw records, which pile up over the test, so its
 * expected counts include the earlier draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "platform/gfx/headless.h"
#include "platform/gfx/mesh.h"

namespace {

using namespace gfx;
using math::Vec3;

// Fills vertices, indices and attributes under three separate locks, each closed before the next
// opens. Attributes are one per face, so `indices` must hold three entries for each of them; the
// copies do not check this.
std::unique_ptr<Mesh> MakeMesh(Device& d, const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                               const std::vector<uint32_t>& attributes) {
    auto m = Mesh::Create(d, uint32_t(attributes.size()), uint32_t(positions.size()));
    auto v = m->LockVertices();
    for (size_t i = 0; i < positions.size(); ++i) v[i].position = positions[i], v[i].u = float(i);
    m->UnlockVertices();
    std::copy(indices.begin(), indices.end(), m->LockIndices().begin());
    m->UnlockIndices();
    std::copy(attributes.begin(), attributes.end(), m->LockAttributes().begin());
    m->UnlockAttributes();
    return m;
}

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Mesh, NormalsFaceTheViewerOfClockwiseFaces) {
    auto d = CreateHeadlessDevice();
    // A unit square in the xy plane, clockwise as seen from -z, and an unused vertex.
    auto m = MakeMesh(*d, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {5, 5, 5}}, {0, 1, 2, 0, 2, 3}, {0, 0});
    m->ComputeNormals();
    // For the face 0, 1, 2 the edges from vertex 0 are (0,1,0) and (1,1,0); their cross product is
    // (0,0,-1), towards the viewer.
    for (int i = 0; i < 4; ++i) ExpectNear(m->Vertices()[i].normal, {0, 0, -1});
    // No face adds to this vertex, so its sum is zero and must stay zero instead of becoming NaN
    // when normalised.
    ExpectNear(m->Vertices()[4].normal, {0, 0, 0});
}

TEST(Mesh, NormalsWeighFacesByTheirAngleAtTheVertex) {
    auto d = CreateHeadlessDevice();
    // Vertex 0 is shared by a face in the floor (90 degrees at it, normal +y) and two faces in
    // the wall x = 0 (45 degrees each, normal +x). Together: 90 degrees of each normal.
    auto m = MakeMesh(*d, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0, 0}},
                      {0, 1, 2, 0, 3, 4, 0, 4, 5, 0, 6, 2}, {0, 0, 0, 0});
    m->ComputeNormals();
    // Counting faces equally, or by area, would give the direction (2,1,0), since the wall has two
    // faces of the floor face's size. Only the weighting by angle gives (1,1,0).
    ExpectNear(m->Vertices()[0].normal, math::Normalize(Vec3{1, 1, 0}));
    ExpectNear(m->Vertices()[2].normal, {0, 1, 0});  // the degenerate face adds nothing
}

// Faces as (attribute, corners from the smallest u, keeping their order) for comparing meshes
// whose faces and vertices were reordered.
std::vector<std::tuple<uint32_t, float, float, float>> Faces(const Mesh& m) {
    std::vector<std::tuple<uint32_t, float, float, float>> out;
    for (uint32_t f = 0; f < m.FaceCount(); ++f) {
        std::array<float, 3> u;
        for (int k = 0; k < 3; ++k) u[k] = m.Vertices()[m.Indices()[3 * f + k]].u;
        // Rotating keeps the winding: (7,1,2) becomes (1,2,7), while its flipped twin (7,2,1)
        // becomes (1,7,2). Sorting the corners would make the two look alike.
        std::rotate(u.begin(), std::min_element(u.begin(), u.end()), u.end());
        out.emplace_back(m.Attributes()[f], u[0], u[1], u[2]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Mesh, OptimiseKeepsEveryFaceAndSortsBySubset) {
    auto d = CreateHeadlessDevice();
    std::vector<Vec3> grid;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) grid.push_back({float(x), float(y), 0});
    grid.push_back({9, 9, 9});  // no face uses it
    std::vector<uint32_t> indices, attributes;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            // Each cell gives two triangles that share a diagonal: for x = 1, y = 0 they are 1,6,7
            // and 1,7,2. Attributes run along the grid's diagonals, so the subsets start out
            // interleaved and the sort has work to do.
            uint32_t i = y * 5 + x;
            indices.insert(indices.end(), {i, i + 5, i + 6, i, i + 6, i + 1});
            attributes.insert(attributes.end(), {(x + y) % 3, (x + y) % 3});
        }
    auto m = MakeMesh(*d, grid, indices, attributes);
    auto before = Faces(*m);

    ASSERT_TRUE(m->Optimize(kOptimizeCompact | kOptimizeAttrSort | kOptimizeVertexCache));
    EXPECT_EQ(Faces(*m), before);
    EXPECT_EQ(m->VertexCount(), 25u) << "the unused vertex is dropped";
    EXPECT_TRUE(std::is_sorted(m->Attributes().begin(), m->Attributes().end()));
    // Vertices come in the order the faces first use them.
    uint32_t next = 0;
    // `next` counts the vertices met so far. An index equal to it is a first use, a smaller one a
    // repeat, and a larger one would mean that a vertex was skipped.
    for (uint32_t i : m->Indices()) {
        EXPECT_LE(i, next);
        if (i == next) ++next;
    }
    const auto& table = m->AttributeTable();
    ASSERT_EQ(table.size(), 3u);
    uint32_t faces = 0;
    for (uint32_t a = 0; a < 3; ++a) {
        EXPECT_EQ(table[a].attribute, a);
        // Subsets must follow one another without gaps: each starts where the face counts before
        // it add up to, and the total is 4 * 4 cells of two faces.
        EXPECT_EQ(table[a].faceStart, faces);
        faces += table[a].faceCount;
        for (uint32_t f = table[a].faceStart; f < table[a].faceStart + table[a].faceCount; ++f)
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(m->Indices()[3 * f + k], table[a].vertexStart);
                EXPECT_LT(m->Indices()[3 * f + k], table[a].vertexStart + table[a].vertexCount);
            }
    }
    EXPECT_EQ(faces, 32u);

    // Without compaction the unused vertex stays; a bad index refuses the optimise.
    auto keep = MakeMesh(*d, grid, indices, attributes);
    ASSERT_TRUE(keep->Optimize(kOptimizeAttrSort));
    EXPECT_EQ(keep->VertexCount(), 26u);
    EXPECT_EQ(Faces(*keep), before);
    // The grid has 26 vertices, so 26 is the first number out of range. Entry 7 belongs to face 2,
    // which is in subset 1, yet drawing subset 0 must fail too.
    indices[7] = 26;
    auto bad = MakeMesh(*d, grid, indices, attributes);
    EXPECT_FALSE(bad->Optimize(kOptimizeCompact | kOptimizeAttrSort));
    EXPECT_EQ(bad->Indices()[7], 26u);
    EXPECT_FALSE(bad->DrawSubset(0));
}

TEST(Mesh, DrawsSubsetsAndUploadsChanges) {
    auto h = CreateHeadlessDevice();
    auto m = MakeMesh(*h, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2, 0, 1, 3}, {1, 0, 1});
    ASSERT_TRUE(m->DrawSubset(1));
    ASSERT_EQ(h->Draws().size(), 2u) << "subset 1 is two runs before sorting";
    EXPECT_TRUE(h->Draws()[0].call.indexed);
    EXPECT_EQ(h->Draws()[0].call.startIndex, 0u);
    EXPECT_EQ(h->Draws()[1].call.startIndex, 6u);
    EXPECT_EQ(h->Draws()[0].state.vertexFormat, kFormatPosNormalTex);
    EXPECT_TRUE(m->DrawSubset(7)) << "an empty subset draws nothing";
    EXPECT_EQ(h->Draws().size(), 2u);

    ASSERT_TRUE(m->Optimize(kOptimizeAttrSort));
    ASSERT_TRUE(m->DrawSubset(1));
    ASSERT_EQ(h->Draws().size(), 3u);
    // The single face of subset 0 now takes indices 0 to 2, so both faces of subset 1 follow from
    // 3 and fit in one draw.
    EXPECT_EQ(h->Draws()[2].call.startIndex, 3u);
    EXPECT_EQ(h->Draws()[2].call.primitiveCount, 2u);

    m->LockVertices()[3].position = {7, 7, 7};
    m->UnlockVertices();
    ASSERT_TRUE(m->DrawSubset(0));
    auto data = h->State().stream->Data();
    VertexPosNormalTex v;
    std::memcpy(&v, data.data() + 3 * sizeof v, sizeof v);
    EXPECT_EQ(v.position.x, 7.0f) << "a change reaches the device at the next draw";
    EXPECT_EQ(h->LiveDefaultPoolResources(), 0u) << "meshes survive a reset";
}

}  // namespace
