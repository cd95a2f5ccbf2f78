// A small procedural mesh builder: convex solids in left-handed, y-up coordinates whose front
// faces wind clockwise seen from outside, one texture name per material.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/vector.h"

namespace makedata {

using math::Mat4;
using math::Vec2;
using math::Vec3;

struct Vertex {
    Vec3 pos, normal;
    float u = 0, v = 0;
};

struct Face {
    uint32_t a = 0, b = 0, c = 0;
    int material = 0;
};

class Mesh {
public:
    // The material slot of a texture name (an empty name is a material without texture).
    int Material(std::string_view texture);
    void Use(std::string_view texture) { current_ = Material(texture); }

    // Parts added after this are moved by `m` (row-vector convention: local * m) on top of the
    // transforms pushed before. Only rotations and translations keep the normals right.
    void Push(const Mat4& m);
    void Pop();

    // An axis-aligned box.
    void Box(Vec3 lo, Vec3 hi);
    // A convex loft from the outline `bottom` (x, z points at height y0) to `top` (same count, at
    // y1): prisms, wedges, pyramids' frusta and trapezoids. Outlines are convex and may be listed
    // in either turn; a top of one repeated point makes a pyramid.
    void Loft(const std::vector<Vec2>& bottom, float y0, const std::vector<Vec2>& top, float y1);
    void Prism(const std::vector<Vec2>& outline, float y0, float y1) { Loft(outline, y0, outline, y1); }
    // A cylinder or cone frustum from a to b with radius ra at a and rb at b, smooth sides.
    void Cylinder(Vec3 a, Vec3 b, float ra, float rb, int sides = 12, bool caps = true);
    // An ellipsoid around c with radii r.
    void Ellipsoid(Vec3 c, Vec3 r, int slices = 12, int stacks = 8);
    void Sphere(Vec3 c, float r, int slices = 12, int stacks = 8) { Ellipsoid(c, {r, r, r}, slices, stacks); }

    const std::vector<Vertex>& Vertices() const { return vertices_; }
    const std::vector<Face>& Faces() const { return faces_; }
    const std::vector<std::string>& Materials() const { return materials_; }

private:
    // One triangle from three world-space vertices; turned so that its front faces away from
    // `inside` (a point inside the convex solid).
    void Triangle(Vertex a, Vertex b, Vertex c, Vec3 inside);
    Vertex Place(Vec3 p, Vec3 n, float u, float v) const;
    Vec3 PlacePoint(Vec3 p) const;

    std::vector<Vertex> vertices_;
    std::vector<Face> faces_;
    std::vector<std::string> materials_;
    std::vector<Mat4> stack_;
    int current_ = -1;
};

}  // namespace makedata
