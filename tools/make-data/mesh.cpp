/*
 * Builds textured triangle meshes from simple solids. Boxes, lofts, cylinders and ellipsoids work
 * out their corners in local space, move them through the top of the matrix stack and hand them to
 * Triangle, which turns each face away from a point inside the solid and stores it under the
 * current material. Because that happens after placement, the shape code needs no fixed winding
 * and a mirroring matrix does no harm. A material must be current before a shape is added, and a
 * matrix affects only shapes added between its Push and Pop.
 */
#include "mesh.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace makedata {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

Vec3 Centroid(const std::vector<Vec3>& points) {
    Vec3 sum;
    for (const Vec3& p : points) sum += p;
    return sum / static_cast<float>(points.size());
}

// Two unit vectors perpendicular to `axis` and to each other.
void Basis(Vec3 axis, Vec3& u, Vec3& w) {
    // Crossing with an axis nearly parallel to the helper would give almost zero, so steep axes
    // use x instead of y.
    Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    u = math::Normalize(math::Cross(helper, axis));
    // Already of unit length, provided the caller passes a unit axis.
    w = math::Cross(axis, u);
}

}  // namespace

// Reuses the index of a texture seen before, so a name is stored once. The current material stays
// as it is.
int Mesh::Material(std::string_view texture) {
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (materials_[i] == texture) return static_cast<int>(i);
    }
    materials_.emplace_back(texture);
    return static_cast<int>(materials_.size() - 1);
}

// The stack holds finished products, not single steps: the new matrix is combined with the one
// below, so placing a point needs only the top.
void Mesh::Push(const Mat4& m) { stack_.push_back(stack_.empty() ? m : m * stack_.back()); }

// Needs a matching Push, as popping an empty vector is undefined.
void Mesh::Pop() { stack_.pop_back(); }

Vec3 Mesh::PlacePoint(Vec3 p) const { return stack_.empty() ? p : math::TransformCoord(p, stack_.back()); }

Vertex Mesh::Place(Vec3 p, Vec3 n, float u, float v) const {
    Vertex out;
    out.pos = PlacePoint(p);
    out.normal = stack_.empty() ? n : math::Normalize(math::TransformNormal(n, stack_.back()));
    out.u = u;
    out.v = v;
    return out;
}

// Takes vertices that are already placed, and `inside` must be in that same space. Vertices are
// not shared between faces, so neighbours can differ in normal and texture coordinates.
void Mesh::Triangle(Vertex a, Vertex b, Vertex c, Vec3 inside) {
    if (current_ < 0) throw std::logic_error("mesh part added before a material was chosen");
    Vec3 g = math::Cross(b.pos - a.pos, c.pos - a.pos);
    if (math::LengthSq(g) < 1e-12f) return;  // degenerate (the apex of a pyramid)
    Vec3 centre = (a.pos + b.pos + c.pos) / 3.0f;
    // The cross product should point from the inside point towards the face; if not, swapping two
    // corners reverses the winding.
    if (math::Dot(g, centre - inside) < 0) {
        std::swap(b, c);
        g = -g;
    }
    Vec3 flat = math::Normalize(g);
    for (Vertex* v : {&a, &b, &c}) {
        // A zero normal means the caller gave none, which shades the face flat.
        if (math::LengthSq(v->normal) == 0) v->normal = flat;
    }
    uint32_t first = static_cast<uint32_t>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    faces_.push_back({first, first + 1, first + 2, current_});
}

void Mesh::Box(Vec3 lo, Vec3 hi) {
    std::vector<Vec2> outline = {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}};
    Loft(outline, lo.y, outline, hi.y);
}

// Joins two outlines corner by corner, so both need the same count and order. Vec2's y holds z
// here. The caps are fans from corner 0, which suits convex outlines.
void Mesh::Loft(const std::vector<Vec2>& bottom, float y0, const std::vector<Vec2>& top, float y1) {
    if (bottom.size() < 3 || bottom.size() != top.size()) throw std::logic_error("bad loft outline");
    const size_t n = bottom.size();
    std::vector<Vec3> lo, hi, all;
    for (size_t i = 0; i < n; ++i) {
        lo.push_back(PlacePoint({bottom[i].x, y0, bottom[i].y}));
        hi.push_back(PlacePoint({top[i].x, y1, top[i].y}));
    }
    all = lo;
    all.insert(all.end(), hi.begin(), hi.end());
    const Vec3 inside = Centroid(all);
    auto vert = [](Vec3 p, float u, float v) {
        Vertex out;
        out.pos = p;
        out.u = u;
        out.v = v;
        return out;
    };
    // Caps: planar texture coordinates over the outline's extent.
    float minX = bottom[0].x, maxX = minX, minZ = bottom[0].y, maxZ = minZ;
    // Both outlines share one extent: with a bottom from -2 to 2 and a top from -1 to 1, the top
    // cap's u runs from 0.25 to 0.75.
    for (size_t i = 0; i < n; ++i) {
        for (const Vec2& p : {bottom[i], top[i]}) {
            minX = std::fmin(minX, p.x), maxX = std::fmax(maxX, p.x);
            minZ = std::fmin(minZ, p.y), maxZ = std::fmax(maxZ, p.y);
        }
    }
    auto capU = [&](const Vec2& p) { return maxX > minX ? (p.x - minX) / (maxX - minX) : 0.5f; };
    auto capV = [&](const Vec2& p) { return maxZ > minZ ? (p.y - minZ) / (maxZ - minZ) : 0.5f; };
    for (size_t i = 1; i + 1 < n; ++i) {
        Triangle(vert(lo[0], capU(bottom[0]), capV(bottom[0])), vert(lo[i], capU(bottom[i]), capV(bottom[i])),
                 vert(lo[i + 1], capU(bottom[i + 1]), capV(bottom[i + 1])), inside);
        Triangle(vert(hi[0], capU(top[0]), capV(top[0])), vert(hi[i], capU(top[i]), capV(top[i])),
                 vert(hi[i + 1], capU(top[i + 1]), capV(top[i + 1])), inside);
    }
    // Sides: each quad textured 0..1, v running down from the top edge.
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        Triangle(vert(hi[i], 0, 0), vert(hi[j], 1, 0), vert(lo[j], 1, 1), inside);
        Triangle(vert(hi[i], 0, 0), vert(lo[j], 1, 1), vert(lo[i], 0, 1), inside);
    }
}

// The ends must differ, since their distance is a divisor. A zero radius makes a cone and drops
// that end's cap.
void Mesh::Cylinder(Vec3 a, Vec3 b, float ra, float rb, int sides, bool caps) {
    Vec3 axis = math::Normalize(b - a);
    Vec3 u, w;
    Basis(axis, u, w);
    const float len = math::Length(b - a);
    // The side normal leans along the axis by the slope of the frustum.
    const float slope = (ra - rb) / len;
    std::vector<Vec3> ringA, ringB, normals;
    for (int i = 0; i < sides; ++i) {
        float t = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
        Vec3 radial = u * std::cos(t) + w * std::sin(t);
        ringA.push_back(a + radial * ra);
        ringB.push_back(b + radial * rb);
        normals.push_back(math::Normalize(radial + axis * slope));
    }
    const Vec3 insideLocal = (a + b) * 0.5f;
    const Vec3 inside = PlacePoint(insideLocal);
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        float u0 = static_cast<float>(i) / static_cast<float>(sides);
        // Uses i + 1, not the wrapped j, so that with 8 sides the last strip runs from 0.875 to 1
        // and not back to 0.
        float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        Vertex pa = Place(ringA[i], normals[i], u0, 1), pb = Place(ringB[i], normals[i], u0, 0);
        Vertex qa = Place(ringA[j], normals[j], u1, 1), qb = Place(ringB[j], normals[j], u1, 0);
        Triangle(pb, qb, qa, inside);  // a cone's tip leaves one of the two degenerate
        Triangle(pb, qa, pa, inside);
        if (caps) {
            auto capVertex = [&](Vec3 centre, Vec3 p, float r, Vec3 n) {
                // The centre maps to (0.5, 0.5) and the rim to a circle of radius 0.5 around it.
                Vec3 d = r > 0 ? (p - centre) / r : Vec3{};
                return Place(p, n, 0.5f + 0.5f * math::Dot(d, u), 0.5f + 0.5f * math::Dot(d, w));
            };
            if (ra > 0) {
                Triangle(capVertex(a, a, ra, -axis), capVertex(a, ringA[i], ra, -axis),
                         capVertex(a, ringA[j], ra, -axis), inside);
            }
            if (rb > 0) {
                Triangle(capVertex(b, b, rb, axis), capVertex(b, ringB[i], rb, axis), capVertex(b, ringB[j], rb, axis),
                         inside);
            }
        }
    }
}

void Mesh::Ellipsoid(Vec3 c, Vec3 r, int slices, int stacks) {
    const Vec3 inside = PlacePoint(c);
    auto at = [&](int i, int j) {
        float theta = kTwoPi * static_cast<float>(i) / static_cast<float>(slices);
        float phi = std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(stacks);
        Vec3 unit{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
        Vec3 p{c.x + unit.x * r.x, c.y + unit.y * r.y, c.z + unit.z * r.z};
        // Dividing by the radii gives the true surface normal; the direction from the centre would
        // be wrong once the radii differ.
        Vec3 n = math::Normalize({unit.x / r.x, unit.y / r.y, unit.z / r.z});
        return Place(p, n, static_cast<float>(i) / static_cast<float>(slices),
                     static_cast<float>(j) / static_cast<float>(stacks));
    };
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            Vertex p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
            // At each pole one edge of the quad shrinks to a point, so the first and last stacks
            // get a single triangle per slice.
            if (j > 0) Triangle(p00, p10, p11, inside);
            if (j + 1 < stacks) Triangle(p00, p11, p01, inside);
        }
    }
}

}  // namespace makedata
