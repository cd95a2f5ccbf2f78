// Vectors and planes in the conventions of the game's 3D maths: left-handed, y up.
#pragma once
#include <cmath>

namespace math {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(const Vec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vec3 operator-(const Vec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vec3& operator-=(const Vec3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vec3& b) const { return x == b.x && y == b.y && z == b.z; }
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Vec4& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
};

// a*x + b*y + c*z + d = 0
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
};

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSq(const Vec3& v) { return Dot(v, v); }
inline float Length(const Vec3& v) { return std::sqrt(LengthSq(v)); }
inline float Length(const Vec4& v) { return std::sqrt(Dot(v, v)); }

// The unit vector along v; the zero vector stays zero.
inline Vec3 Normalize(const Vec3& v) {
    float len = Length(v);
    if (len == 0.0f) return {0, 0, 0};
    float inv = 1.0f / len;
    return {v.x * inv, v.y * inv, v.z * inv};
}
inline Vec4 Normalize(const Vec4& v) {
    float len = Length(v);
    if (len == 0.0f) return {0, 0, 0, 0};
    float inv = 1.0f / len;
    return {v.x * inv, v.y * inv, v.z * inv, v.w * inv};
}

inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// The plane through three points, its normal (p2 - p1) x (p3 - p1) normalised.
inline Plane PlaneFromPoints(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    Vec3 n = Normalize(Cross(p2 - p1, p3 - p1));
    return {n.x, n.y, n.z, -Dot(n, p1)};
}
inline Plane PlaneFromPointNormal(const Vec3& p, const Vec3& n) { return {n.x, n.y, n.z, -Dot(n, p)}; }
inline float PlaneDotCoord(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }
inline float PlaneDotNormal(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z; }

// Where the line through p1 and p2 meets the plane. False when the line runs parallel to it.
inline bool PlaneIntersectLine(const Plane& p, const Vec3& p1, const Vec3& p2, Vec3& out) {
    Vec3 dir = p2 - p1;
    float denom = PlaneDotNormal(p, dir);
    if (denom == 0.0f) return false;
    float t = -PlaneDotCoord(p, p1) / denom;
    out = p1 + dir * t;
    return true;
}

}  // namespace math
