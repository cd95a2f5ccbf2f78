/*
 * Appends flat-shaded faces to a MeshGeometry. Each added face set brings its own vertices, since
 * sharing them would mix normals. Indices are written first and AddFaces runs last, because it
 * works out the new faces' position from the index count.
 */
#include "world/map/map_graphics.h"

namespace {

math::Vec3 FaceNormal(const math::Vec3& a, const math::Vec3& b, const math::Vec3& c) {
    return math::Normalize(math::Cross(b - a, c - a));
}

}  // namespace

void MeshGeometry::AddFaces(size_t faces, const MapTexture* texture) {
    // The new faces are already counted: after 2 roof triangles and a quad, FaceCount() is 4 and
    // first is 4 - 2 = 2.
    uint32_t first = static_cast<uint32_t>(FaceCount() - faces);
    // Just the last subset can grow, as a subset must stay one unbroken run.
    if (!subsets.empty() && subsets.back().texture == texture)
        subsets.back().faceCount += static_cast<uint32_t>(faces);
    else
        subsets.push_back({texture, first, static_cast<uint32_t>(faces)});
}

void MeshGeometry::AddTriangle(const std::array<MeshVertex, 3>& corners, const MapTexture* texture) {
    auto base = static_cast<uint16_t>(vertices.size());
    math::Vec3 n = FaceNormal(corners[0].position, corners[1].position, corners[2].position);
    for (MeshVertex v : corners) {
        v.normal = n;
        vertices.push_back(v);
    }
    indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
    AddFaces(1, texture);
}

void MeshGeometry::AddQuad(const std::array<MeshVertex, 4>& corners, const MapTexture* texture) {
    auto base = static_cast<uint16_t>(vertices.size());
    math::Vec3 n = FaceNormal(corners[0].position, corners[2].position, corners[1].position);
    // When the half (0, 2, 1) yields a zero normal, the other half supplies it.
    if (n == math::Vec3(0, 0, 0)) n = FaceNormal(corners[0].position, corners[3].position, corners[2].position);
    for (MeshVertex v : corners) {
        v.normal = n;
        vertices.push_back(v);
    }
    indices.insert(indices.end(),
                   {base, uint16_t(base + 2), uint16_t(base + 1), base, uint16_t(base + 3), uint16_t(base + 2)});
    AddFaces(2, texture);
}
