/*
 * Builds, combines and inverts 4x4 matrices and applies them to vectors. Most builders start from
 * the identity that a default Mat4 holds and overwrite only the elements that differ, so untouched
 * elements matter. Composite transforms are products read from left to right in the order the
 * steps happen. Inverse and Determinant share one cofactor expansion, and the coordinate and
 * normal transforms both go through the Vec4 product, differing in the w they feed in.
 */
#include "platform/math/matrix.h"

namespace math {

Mat4 Mat4::Zero() {
    // A default Mat4 is the identity, so the diagonal has to be cleared too.
    Mat4 z;
    for (auto& row : z.m)
        for (float& v : row) v = 0;
    return z;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    // The product goes into a separate matrix, so a = a * b reads only old elements.
    Mat4 r = Zero();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] + m[i][3] * b.m[3][j];
    return r;
}

// Compares exactly, without a tolerance; a matrix holding a NaN is not even equal to itself.
bool Mat4::operator==(const Mat4& b) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != b.m[i][j]) return false;
    return true;
}

Mat4 Transpose(const Mat4& a) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

namespace {

// Cofactor expansion in double precision; the results are rounded to float at the end.
void Adjugate(const Mat4& a, double inv[16], double& det) {
    double m[16];
    for (int i = 0; i < 16; ++i) m[i] = a.m[i / 4][i % 4];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row of m, whose cofactors stand in the first column of inv.
    det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

}  // namespace

float Determinant(const Mat4& a) {
    double inv[16], det;
    Adjugate(a, inv, det);
    return float(det);
}

bool Inverse(const Mat4& a, Mat4& out, float* determinant) {
    double inv[16], det;
    Adjugate(a, inv, det);
    // Set before the singularity test, so the caller gets it on failure too. It can round to 0
    // although the inverse exists: scaling by 1e-16 on three axes has determinant 1e-48, too small
    // for a float but not for a double.
    if (determinant) *determinant = float(det);
    // Only an exact zero, an infinity or a NaN is refused; a nearly singular matrix passes and
    // gives very large elements.
    if (det == 0.0 || !std::isfinite(det)) return false;
    double s = 1.0 / det;
    // out is written only now, from the local array, so it may be the same matrix as a.
    for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = float(inv[i] * s);
    return true;
}

Mat4 Translation(float x, float y, float z) {
    Mat4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Mat4 Scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Mat4 RotationX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    // Each row is the image of an axis: at 90 degrees row 1 becomes (0, 0, 1), so y turns into z.
    // In the same way RotationY turns z into x, and RotationZ turns x into y.
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Mat4 RotationY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Mat4 RotationZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Mat4 RotationAxis(const Vec3& axis, float angle) {
    // The axis may have any length but zero. A zero axis stays zero here and leaves cos(angle) on
    // the diagonal, which is no rotation. For the axis (0, 0, 1) the elements reduce to those of
    // RotationZ.
    Vec3 v = Normalize(axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    Mat4 r;
    r.m[0][0] = t * v.x * v.x + c;
    r.m[0][1] = t * v.x * v.y + s * v.z;
    r.m[0][2] = t * v.x * v.z - s * v.y;
    r.m[1][0] = t * v.x * v.y - s * v.z;
    r.m[1][1] = t * v.y * v.y + c;
    r.m[1][2] = t * v.y * v.z + s * v.x;
    r.m[2][0] = t * v.x * v.z + s * v.y;
    r.m[2][1] = t * v.y * v.z - s * v.x;
    r.m[2][2] = t * v.z * v.z + c;
    return r;
}

Mat4 RotationYawPitchRoll(float yaw, float pitch, float roll) {
    return RotationZ(roll) * RotationX(pitch) * RotationY(yaw);
}

// The camera's axes stand in the columns, which makes this the inverse of the camera's placement,
// and the last row moves the eye to the origin. With eye (0, 0, -5), at the origin and up (0, 1,
// 0), the axes are the world's and m[3][2] is 5, so the target lies at depth 5. at must differ
// from eye, and up must not be parallel to the view direction, or an axis comes out zero.
Mat4 LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    Vec3 zaxis = Normalize(at - eye);
    Vec3 xaxis = Normalize(Cross(up, zaxis));
    // Already of unit length, since zaxis and xaxis are perpendicular unit vectors.
    Vec3 yaxis = Cross(zaxis, xaxis);
    Mat4 r;
    r.m[0][0] = xaxis.x; r.m[0][1] = yaxis.x; r.m[0][2] = zaxis.x; r.m[0][3] = 0;
    r.m[1][0] = xaxis.y; r.m[1][1] = yaxis.y; r.m[1][2] = zaxis.y; r.m[1][3] = 0;
    r.m[2][0] = xaxis.z; r.m[2][1] = yaxis.z; r.m[2][2] = zaxis.z; r.m[2][3] = 0;
    r.m[3][0] = -Dot(xaxis, eye);
    r.m[3][1] = -Dot(yaxis, eye);
    r.m[3][2] = -Dot(zaxis, eye);
    r.m[3][3] = 1;
    return r;
}

Mat4 PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    float xScale = yScale / aspect;
    // Starts from zero because m[3][3] must be 0 here: w is to be the view depth alone.
    Mat4 r = Mat4::Zero();
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    // Copies view z into w, so the later division by w makes distant things smaller.
    r.m[2][3] = 1;
    // Together with m[2][2] this maps zNear to 0 and zFar to 1. With 1 and 101 the two are 1.01
    // and -1.01: z = 101 gives 102.01 - 1.01 = 101, and divided by w = 101 that is 1.
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    return r;
}

Mat4 OrthoLH(float width, float height, float zNear, float zFar) {
    Mat4 r;
    r.m[0][0] = 2.0f / width;
    r.m[1][1] = 2.0f / height;
    r.m[2][2] = 1.0f / (zFar - zNear);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

Mat4 OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    Mat4 r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = 1.0f / (zFar - zNear);
    // Shifts left to -1 and right to 1: for 0 and 640, x is scaled by 2 / 640 and moved by -1. A
    // bottom greater than top flips y, so bottom 480 and top 0 take y = 0 to 1 and y = 480 to -1.
    r.m[3][0] = (left + right) / (left - right);
    r.m[3][1] = (top + bottom) / (bottom - top);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

Mat4 Transformation2D(const Vec2* scalingCenter, float scalingRotation, const Vec2* scaling,
                      const Vec2* rotationCenter, float rotation, const Vec2* translation) {
    Vec2 sc = scalingCenter ? *scalingCenter : Vec2{};
    Vec2 s = scaling ? *scaling : Vec2{1, 1};
    Vec2 rc = rotationCenter ? *rotationCenter : Vec2{};
    Vec2 t = translation ? *translation : Vec2{};
    Mat4 r = Translation(-sc.x, -sc.y, 0);
    if (scaling) {
        // Turns the tilted scaling axes onto x and y, scales, and turns back. With the centre at x
        // = 10 and a factor of 2, x = 12 becomes 2, then 4, then 14. Without scaling,
        // scalingRotation is ignored and the shifts around this step undo each other.
        r = r * RotationZ(-scalingRotation) * Scaling(s.x, s.y, 1) * RotationZ(scalingRotation);
    }
    r = r * Translation(sc.x, sc.y, 0);
    // The rotation centre is a point in the already scaled plane; the scaling does not move it.
    r = r * Translation(-rc.x, -rc.y, 0) * RotationZ(rotation) * Translation(rc.x, rc.y, 0);
    return r * Translation(t.x, t.y, 0);
}

Vec4 Transform(const Vec4& v, const Mat4& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vec4 Transform(const Vec3& v, const Mat4& m) { return Transform(Vec4{v.x, v.y, v.z, 1}, m); }

Vec3 TransformCoord(const Vec3& v, const Mat4& m) {
    Vec4 r = Transform(v, m);
    // A point with w = 0 has no finite position, so its coordinates are returned undivided.
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    float inv = 1.0f / r.w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Vec3 TransformNormal(const Vec3& v, const Mat4& m) {
    // With w = 0 the translation row drops out. The result is not normalised, so scaling in m
    // changes its length.
    Vec4 r = Transform(Vec4{v.x, v.y, v.z, 0}, m);
    return {r.x, r.y, r.z};
}

}  // namespace math
