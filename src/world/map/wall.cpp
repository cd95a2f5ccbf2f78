/*
 * Keeps a wall as a ground polygon raised from its elevation to its top, and derives a bounding
 * box and a mesh from it. Changes to the corners end in UpdateBox and then BuildMesh, in that
 * order, because the roof's texture coordinates read the box. Point tests reject by the box first
 * and then walk a triangle fan from corner 0. On wrapping maps, collision and visibility repeat
 * their tests at offsets of one map size.
 */
#include "world/map/wall.h"

#include <algorithm>

#include "shell/point_in_triangle.h"

Wall::Wall(const WallRecord& record, const MapTexture* roofTexture, const MapTexture* wallTexture, float mapSize)
    : roofTexture_(roofTexture),
      wallTexture_(wallTexture),
      points_(record.points),
      height_(record.height),
      elevation_(record.elevation),
      roofTextureName_(record.roofTexture),
      wallTextureName_(record.wallTexture) {
    // The centre is the average of the corners, and an empty wall skips the division by zero.
    if (!points_.empty()) {
        for (const WallPoint& p : points_) {
            centreX_ += p.x;
            centreZ_ += p.z;
        }
        centreX_ /= float(points_.size());
        centreZ_ /= float(points_.size());
    }
    MakeCounterClockwise();
    // A move by zero still brings a wall lying past the border back, and sets up the box and the
    // mesh.
    Place(0, 0, mapSize);
}

// The corners are returned as they stand now, possibly reversed or moved by a map size since the
// wall was built.
WallRecord Wall::Record() const {
    WallRecord r;
    r.wallTexture = wallTextureName_;
    r.roofTexture = roofTextureName_;
    r.height = height_;
    r.elevation = elevation_;
    r.points = points_;
    return r;
}

void Wall::MakeCounterClockwise() {
    if (points_.size() < 3) return;
    const WallPoint &p0 = points_[0], &p1 = points_[1], &p2 = points_[2];
    // The sign of the cross product of the first two edges tells the turn. Corners (0, 0), (0, 1),
    // (1, 0) give 0 * 0 - 1 * 1 = -1, clockwise, and are reversed. BuildMesh relies on this order
    // to face the roof up and the sides outwards.
    if ((p1.x - p0.x) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.x - p0.x) < 0) std::reverse(points_.begin(), points_.end());
}

void Wall::Place(float dx, float dz, float mapSize) {
    const float h = mapSize / 2;
    // Each flag survives only if every corner is at or past that border. With mapSize 100, corners
    // from x 55 to 65 keep allRight and move to -45 to -35, while a wall straddling the border
    // stays put. inside_ is not worked out again after such a shift, so Collides still tries the
    // images of that wall.
    bool allRight = true, allLeft = true, allTop = true, allBottom = true;
    inside_ = true;
    for (WallPoint& p : points_) {
        p.x += dx;
        p.z += dz;
        if (p.x < h) allRight = false; else inside_ = false;
        if (p.x > -h) allLeft = false; else inside_ = false;
        if (p.z < h) allTop = false; else inside_ = false;
        if (p.z > -h) allBottom = false; else inside_ = false;
    }
    auto shift = [&](float WallPoint::*axis, float& centre, float by) {
        for (WallPoint& p : points_) p.*axis += by;
        centre += by;
    };
    if (allRight) shift(&WallPoint::x, centreX_, -mapSize);
    if (allLeft) shift(&WallPoint::x, centreX_, mapSize);
    if (allTop) shift(&WallPoint::z, centreZ_, -mapSize);
    if (allBottom) shift(&WallPoint::z, centreZ_, mapSize);
    // shift has added only the wrap to the centre; the move itself is added here so that the
    // centre keeps up with the corners.
    centreX_ += dx;
    centreZ_ += dz;
    // Kept for Reshape, which is given no map size.
    placedMapSize_ = mapSize;
    UpdateBox();
    BuildMesh();
}

void Wall::UpdateBox() {
    if (points_.empty()) return;
    boxMin_.x = boxMax_.x = points_[0].x;
    boxMin_.z = boxMax_.z = points_[0].z;
    for (const WallPoint& p : points_) {
        boxMin_.x = std::min(boxMin_.x, p.x);
        boxMax_.x = std::max(boxMax_.x, p.x);
        boxMin_.z = std::min(boxMin_.z, p.z);
        boxMax_.z = std::max(boxMax_.z, p.z);
    }
}

// Finishes an edit made about the centre. Mirroring reverses the corner order, so the order is
// restored before the mesh is built. Unlike Place, this does not move the wall back across the
// border.
void Wall::Reshape() {
    const float h = placedMapSize_ / 2;
    inside_ = true;
    for (const WallPoint& p : points_)
        if (p.x >= h || p.x <= -h || p.z >= h || p.z <= -h) inside_ = false;
    MakeCounterClockwise();
    UpdateBox();
    BuildMesh();
}

void Wall::FlipX() {
    // Mirrors about the centre: with centreX_ 10, x 13 becomes 7.
    for (WallPoint& p : points_) p.x = 2 * centreX_ - p.x;
    Reshape();
}

void Wall::FlipZ() {
    for (WallPoint& p : points_) p.z = 2 * centreZ_ - p.z;
    Reshape();
}

void Wall::SwapAxes() {
    for (WallPoint& p : points_) {
        // The old x is saved because p.x is overwritten before z needs it. About centre (10, 20),
        // the corner (13, 21) becomes (11, 23).
        const float x = p.x;
        p.x = centreX_ + (p.z - centreZ_);
        p.z = centreZ_ + (x - centreX_);
    }
    Reshape();
}

math::Vec3 Wall::LeftmostPoint() const {
    if (points_.size() < 2) return {999999, 0, 0};
    size_t best = 1;
    for (size_t i = 2; i < points_.size(); ++i)
        if (points_[i].x < points_[best].x) best = i;
    return {points_[best].x, 0, points_[best].z};
}

void Wall::SetTextures(const MapTexture* roofTexture, const std::string& roofName, const MapTexture* wallTexture,
                       const std::string& wallName) {
    roofTexture_ = roofTexture;
    roofTextureName_ = roofName;
    wallTexture_ = wallTexture;
    wallTextureName_ = wallName;
    // The mesh's subsets hold the texture pointers, so new ones enter mesh_ only by building it
    // again.
    BuildMesh();
}

void Wall::BuildMesh() {
    mesh_.Clear();
    const size_t n = points_.size();
    if (n < 3) return;
    const float top = elevation_ + height_;

    // Small walls map the unit square onto their corners; larger ones stretch the roof texture
    // over their extent.
    std::vector<float> u(n), v(n);
    const float width = boxMax_.x - boxMin_.x, depth = boxMax_.z - boxMin_.z;
    for (size_t k = 0; k < n; ++k) {
        // A box from x 10 to 30 puts a corner at x 15 at u 0.25, and a box without extent uses 0
        // to avoid dividing by zero. Four corners get (0, 0), (1, 0), (1, 1), (0, 1), and three
        // get the first three of these.
        if (n >= 5) {
            u[k] = width > 0 ? (points_[k].x - boxMin_.x) / width : 0;
            v[k] = depth > 0 ? (points_[k].z - boxMin_.z) / depth : 0;
        } else {
            u[k] = (k == 1 || k == 2) ? 1.0f : 0.0f;
            v[k] = (k >= 2) ? 1.0f : 0.0f;
        }
    }
    auto roofVertex = [&](size_t k) { return MeshVertex{{points_[k].x, top, points_[k].z}, {}, u[k], v[k]}; };
    // Fans the roof out from corner 0. The corners go in backwards, turning the counter-clockwise
    // polygon into clockwise faces that look up. Contains uses the same fan, so roof and hit area
    // agree.
    for (size_t i = 0; i + 2 < n; ++i)
        mesh_.AddTriangle({roofVertex(i + 2), roofVertex(i + 1), roofVertex(0)}, roofTexture_);

    // The remainder joins the last corner to the first, closing the ring. Four corners make 2 roof
    // faces and 8 side faces.
    for (size_t i = 1; i <= n; ++i) {
        const WallPoint &a = points_[i - 1], &b = points_[i % n];
        mesh_.AddQuad({MeshVertex{{a.x, top, a.z}, {}, 0, 0}, MeshVertex{{a.x, elevation_, a.z}, {}, 1, 0},
                       MeshVertex{{b.x, elevation_, b.z}, {}, 1, 1}, MeshVertex{{b.x, top, b.z}, {}, 0, 1}},
                      wallTexture_);
    }
}

bool Wall::Contains(float x, float z) const {
    if (points_.size() < 3) return false;
    if (x < boxMin_.x || x > boxMax_.x || z < boxMin_.z || z > boxMax_.z) return false;
    const WallPoint& p0 = points_[0];
    for (size_t i = 1; i + 1 < points_.size(); ++i) {
        const WallPoint &a = points_[i], &b = points_[i + 1];
        if (PointInTriangle(x, z, p0.x, p0.z, a.x, a.z, b.x, b.z)) return true;
    }
    return false;
}

bool Wall::Collides(float x, float z, float S, bool wrapAround, bool force) const {
    // A wall raised above this limit lets points pass beneath it unless the caller forces the
    // test.
    if (elevation_ > kRaisedElevation && !force) return false;
    if (Contains(x, z)) return true;
    // Images matter only for a wall that had a corner at or past the border when last placed or
    // reshaped.
    if (inside_ || !wrapAround) return false;
    const float images[8][2] = {{S, 0}, {-S, 0}, {0, S}, {0, -S}, {S, S}, {-S, -S}, {S, -S}, {-S, S}};
    // The point moves instead of the wall: with S 100, a wall from x 45 to 55 is hit from x -48,
    // since -48 + 100 = 52.
    for (const auto& d : images)
        if (Contains(x + d[0], z + d[1])) return true;
    return false;
}

namespace {

// Whether the edge from a to b crosses the line where `axis` equals `line`, at a position on the
// other axis strictly between lo and hi.
bool CrossesBorder(float a, float aOther, float b, float bOther, float line, float lo, float hi) {
    // One end must be strictly below the line and the other on or above it. An outline passing
    // through the line at a corner thus counts once, and an edge lying along the line does not
    // count.
    if (!((a < line && line <= b) || (b < line && line <= a))) return false;
    float along = b - a, across = bOther - aOther;
    if (along == 0) along = 0.00001f;
    // Keeps the slope finite for an edge that runs straight across the line.
    if (across == 0) across = 0.00001f;
    float slope = along / across;  // change of the crossed axis per unit of the other
    float at = (line - (a - aOther * slope)) / slope;
    return lo < at && at < hi;
}

}  // namespace

bool Wall::IsVisibleAt(float minX, float minZ, float maxX, float maxZ, float ox, float oz) const {
    const size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        float ax = points_[i].x + ox, az = points_[i].z + oz;
        float bx = points_[(i + 1) % n].x + ox, bz = points_[(i + 1) % n].z + oz;
        if (minX <= ax && ax <= maxX && minZ <= az && az <= maxZ) return true;
        // The crossed axis is passed first: z for the borders at minZ and maxZ, x for those at
        // minX and maxX. This catches edges that pass through the view with both corners outside
        // it.
        if (CrossesBorder(az, ax, bz, bx, minZ, minX, maxX) || CrossesBorder(az, ax, bz, bx, maxZ, minX, maxX) ||
            CrossesBorder(ax, az, bx, bz, minX, minZ, maxZ) || CrossesBorder(ax, az, bx, bz, maxX, minZ, maxZ))
            return true;
    }
    // No corner in view and no edge across its border: the wall is either out of view or covers
    // the whole view.
    return Contains((minX + maxX) / 2 - ox, (minZ + maxZ) / 2 - oz);
}

int Wall::VisibleOffsets(float minX, float minZ, float maxX, float maxZ, float S, bool wrapAround,
                         std::array<math::Vec3, 9>& out) const {
    // The unshifted place comes first, so a map without wrapping tests that one alone. At most
    // nine entries are written, which out can hold, and those from the returned count on are left
    // untouched.
    const float offsets[9][2] = {{0, 0}, {-S, 0}, {S, 0}, {0, -S}, {0, S}, {-S, -S}, {S, -S}, {-S, S}, {S, S}};
    int count = 0;
    for (int i = 0; i < (wrapAround ? 9 : 1); ++i)
        if (IsVisibleAt(minX, minZ, maxX, maxZ, offsets[i][0], offsets[i][1]))
            out[count++] = {offsets[i][0], 0, offsets[i][1]};
    return count;
}
