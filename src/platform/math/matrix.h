// 4x4 matrices for row vectors: v' = v * M, translation in the fourth row, and A * B applies A
// first. Projections and views are left-handed with clip-space depth from 0 to 1.
#pragma once
#include "platform/math/vector.h"

namespace math {

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 Identity() { return Mat4{}; }
    static Mat4 Zero();
    float& operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }
    Mat4 operator*(const Mat4& b) const;
    bool operator==(const Mat4& b) const;
    const float* Data() const { return &m[0][0]; }
};

Mat4 Transpose(const Mat4& a);
// The inverse of a, or false when a is singular (out is left unchanged then).
bool Inverse(const Mat4& a, Mat4& out, float* determinant = nullptr);
float Determinant(const Mat4& a);

Mat4 Translation(float x, float y, float z);
inline Mat4 Translation(const Vec3& v) { return Translation(v.x, v.y, v.z); }
Mat4 Scaling(float x, float y, float z);
// Rotations by an angle in radians, clockwise looking from the positive axis toward the origin.
Mat4 RotationX(float angle);
Mat4 RotationY(float angle);
Mat4 RotationZ(float angle);
Mat4 RotationAxis(const Vec3& axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Mat4 RotationYawPitchRoll(float yaw, float pitch, float roll);

Mat4 LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
Mat4 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Mat4 OrthoLH(float width, float height, float zNear, float zFar);
Mat4 OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

// A 2D transform in the xy plane: scaling about a centre (along axes turned by scalingRotation),
// then rotation about a centre, then translation. Null pointers mean no such step.
Mat4 Transformation2D(const Vec2* scalingCenter, float scalingRotation, const Vec2* scaling,
                      const Vec2* rotationCenter, float rotation, const Vec2* translation);

// (v, 1) * m divided by the resulting w.
Vec3 TransformCoord(const Vec3& v, const Mat4& m);
// (v, 0) * m: directions and normals (pass the inverse transpose for non-uniform scaling).
Vec3 TransformNormal(const Vec3& v, const Mat4& m);
// (v, 1) * m.
Vec4 Transform(const Vec3& v, const Mat4& m);
Vec4 Transform(const Vec4& v, const Mat4& m);

}  // namespace math
