/*
 * Column-major 4x4 matrix arithmetic: products, vector transforms, inversion, and builders for
 * translation, scale, rotation, projection and view matrices. Element (row, column) sits at
 * m[column * 4 + row], and every formula here depends on that layout. Products and inverses are
 * computed in temporaries before being stored, which lets the in-place callers pass the same
 * matrix as source and destination. The builders write their result through dst, and the
 * projections leave any division by w to whoever uses the transformed vector.
 */
#include "math/Mat4.h"

#include <cmath>
#include <cstring>

namespace kite {

// Reads exactly 16 floats; mat must not overlap this matrix's own storage, because memcpy does not
// allow overlap.
void Mat4::set(const float* mat) {
    std::memcpy(m, mat, sizeof(m));
}

void Mat4::setIdentity() {
    *this = IDENTITY;
}

// Compared without tolerance: -0 counts as 0, while a single rounding error or a NaN makes the
// result false.
bool Mat4::isIdentity() const {
    for (int i = 0; i < 16; ++i) {
        if (m[i] != IDENTITY.m[i]) return false;
    }
    return true;
}

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) {
    const float* a = m1.m;
    const float* b = m2.m;
    float product[16];
    for (int column = 0; column < 4; ++column) {
        const float* bc = b + column * 4;
        for (int row = 0; row < 4; ++row) {
            // Row of m1 times column of m2, so m2 acts first on a vector and m1 second.
            product[column * 4 + row] =
                a[row] * bc[0] + a[4 + row] * bc[1] + a[8 + row] * bc[2] + a[12 + row] * bc[3];
        }
    }
    std::memcpy(dst->m, product, sizeof(product));
}

void Mat4::multiply(const Mat4& mat, float scalar, Mat4* dst) {
    for (int i = 0; i < 16; ++i) dst->m[i] = mat.m[i] * scalar;
}

void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    // Multiplying on the right makes the translation act before the existing transform: after a
    // scale by 2, translating by 5 shifts the result by 10.
    multiply(t);
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    const float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    const float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    const float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst->x = rx;
    dst->y = ry;
    dst->z = rz;
}

void Mat4::transformVector(const Vec4& v, Vec4* dst) const {
    // Copied first because dst may be the same vector, and writing dst->x would otherwise corrupt
    // the remaining three sums.
    const float x = v.x, y = v.y, z = v.z, w = v.w;
    dst->x = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    dst->y = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    dst->z = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst->w = x * m[3] + y * m[7] + z * m[11] + w * m[15];
}

namespace {

// The 2x2 minors of the first two columns (a) and of the last two columns (b).
struct Minors {
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;
    float determinant;
};

// Minors 0 to 5 take the row pairs 01, 02, 03, 12, 13 and 23. Each a minor is multiplied by the b
// minor of the two remaining rows, with alternating signs from the Laplace expansion. For the
// identity only a0 and b5 are 1, giving a determinant of 1.
Minors minorsOf(const float* m) {
    Minors r;
    r.a0 = m[0] * m[5] - m[1] * m[4];
    r.a1 = m[0] * m[6] - m[2] * m[4];
    r.a2 = m[0] * m[7] - m[3] * m[4];
    r.a3 = m[1] * m[6] - m[2] * m[5];
    r.a4 = m[1] * m[7] - m[3] * m[5];
    r.a5 = m[2] * m[7] - m[3] * m[6];
    r.b0 = m[8] * m[13] - m[9] * m[12];
    r.b1 = m[8] * m[14] - m[10] * m[12];
    r.b2 = m[8] * m[15] - m[11] * m[12];
    r.b3 = m[9] * m[14] - m[10] * m[13];
    r.b4 = m[9] * m[15] - m[11] * m[13];
    r.b5 = m[10] * m[15] - m[11] * m[14];
    r.determinant = r.a0 * r.b5 - r.a1 * r.b4 + r.a2 * r.b3 + r.a3 * r.b2 - r.a4 * r.b1 + r.a5 * r.b0;
    return r;
}

} // namespace

float Mat4::determinant() const {
    return minorsOf(m).determinant;
}

bool Mat4::inverse() {
    const Minors r = minorsOf(m);
    // The threshold is absolute, so small scales count against it: a uniform 3D scale of 0.01 has
    // a determinant of about 0.000001.
    if (std::fabs(r.determinant) <= MATH_TOLERANCE) return false;

    // All cofactors read the original m, so they are collected here and this matrix is overwritten
    // only by the final multiply.
    Mat4 adjugate;
    float* inv = adjugate.m;
    inv[0] = m[5] * r.b5 - m[6] * r.b4 + m[7] * r.b3;
    inv[1] = -m[1] * r.b5 + m[2] * r.b4 - m[3] * r.b3;
    inv[2] = m[13] * r.a5 - m[14] * r.a4 + m[15] * r.a3;
    inv[3] = -m[9] * r.a5 + m[10] * r.a4 - m[11] * r.a3;

    inv[4] = -m[4] * r.b5 + m[6] * r.b2 - m[7] * r.b1;
    inv[5] = m[0] * r.b5 - m[2] * r.b2 + m[3] * r.b1;
    inv[6] = -m[12] * r.a5 + m[14] * r.a2 - m[15] * r.a1;
    inv[7] = m[8] * r.a5 - m[10] * r.a2 + m[11] * r.a1;

    inv[8] = m[4] * r.b4 - m[5] * r.b2 + m[7] * r.b0;
    inv[9] = -m[0] * r.b4 + m[1] * r.b2 - m[3] * r.b0;
    inv[10] = m[12] * r.a4 - m[13] * r.a2 + m[15] * r.a0;
    inv[11] = -m[8] * r.a4 + m[9] * r.a2 - m[11] * r.a0;

    inv[12] = -m[4] * r.b3 + m[5] * r.b1 - m[6] * r.b0;
    inv[13] = m[0] * r.b3 - m[1] * r.b1 + m[2] * r.b0;
    inv[14] = -m[12] * r.a3 + m[13] * r.a1 - m[14] * r.a0;
    inv[15] = m[8] * r.a3 - m[9] * r.a1 + m[10] * r.a0;

    multiply(adjugate, 1.0f / r.determinant, this);
    return true;
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    *dst = IDENTITY;
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst) {
    *dst = IDENTITY;
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

namespace {
// The identity with a rotation in the plane of axes a and b (cosine and sine in double precision).
void createAxisRotation(float angle, int a, int b, Mat4* dst) {
    *dst = Mat4::IDENTITY;
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // A positive angle turns axis a towards axis b. About z, 90 degrees sends (1, 0, 0) to (0, 1,
    // 0), up to rounding.
    dst->m[a * 4 + a] = c;
    dst->m[a * 4 + b] = s;
    dst->m[b * 4 + a] = -s;
    dst->m[b * 4 + b] = c;
}
} // namespace

void Mat4::createRotationX(float angle, Mat4* dst) {
    createAxisRotation(angle, 1, 2, dst);
}
void Mat4::createRotationY(float angle, Mat4* dst) {
    // The order 2, 0 turns z towards x, which keeps the same handedness as the other two
    // rotations; swapping the axes would reverse the angle.
    createAxisRotation(angle, 2, 0, dst);
}
void Mat4::createRotationZ(float angle, Mat4* dst) {
    createAxisRotation(angle, 0, 1, dst);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst) {
    std::memset(dst->m, 0, sizeof(dst->m));
    // Maps each range onto -1 to 1. With left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so
    // x = 0 gives -1 and x = 800 gives 1.
    dst->m[0] = 2 / (right - left);
    dst->m[5] = 2 / (top - bottom);
    dst->m[10] = 2 / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                             Mat4* dst) {
    constexpr float kPiOver2 = 1.5707964f;
    const float theta = fieldOfView * kDegreesToRadians * 0.5f;
    // Leaves before the tangent is inverted. Nothing reports this to the caller, so dst keeps
    // whatever it held before.
    if (std::fabs(std::fmod(static_cast<double>(theta), static_cast<double>(kPiOver2))) < MATH_EPSILON)
        return;

    const float f = 1.0f / (zFarPlane - zNearPlane);
    const float divisor = static_cast<float>(std::tan(static_cast<double>(theta)));
    const float factor = 1.0f / divisor;

    std::memset(dst->m, 0, sizeof(dst->m));
    // Only x is divided by the aspect ratio, so the field of view is the vertical one. For 90
    // degrees and a ratio of 2, factor is about 1, m[0] 0.5 and m[5] 1.
    dst->m[0] = factor * (1.0f / aspectRatio);
    dst->m[5] = factor;
    dst->m[10] = -(zFarPlane + zNearPlane) * f;
    // Puts -z into w. After division by w, z = -zNearPlane becomes -1 and z = -zFarPlane becomes
    // 1.
    dst->m[11] = -1.0f;
    dst->m[14] = zFarPlane * -2.0f * zNearPlane * f;
}

void Mat4::createLookAt(const Vec3& eyePosition, const Vec3& targetPosition, const Vec3& up, Mat4* dst) {
    Vec3 upAxis(up);
    upAxis.normalize();

    Vec3 zAxis;
    // Points from the target back to the eye, so the view looks along negative z. The two
    // positions must differ for this to have a direction.
    Vec3::subtract(eyePosition, targetPosition, &zAxis);
    zAxis.normalize();

    Vec3 xAxis;
    // An up vector parallel to the viewing direction makes this product zero and leaves no x axis
    // to normalize.
    Vec3::cross(upAxis, zAxis, &xAxis);
    xAxis.normalize();

    Vec3 yAxis;
    // Rebuilt from the other two axes, so up need not be perpendicular to the viewing direction.
    Vec3::cross(zAxis, xAxis, &yAxis);
    yAxis.normalize();

    float* d = dst->m;
    d[0] = xAxis.x;
    d[1] = yAxis.x;
    d[2] = zAxis.x;
    d[3] = 0.0f;

    d[4] = xAxis.y;
    d[5] = yAxis.y;
    d[6] = zAxis.y;
    d[7] = 0.0f;

    d[8] = xAxis.z;
    d[9] = yAxis.z;
    d[10] = zAxis.z;
    d[11] = 0.0f;

    // Moves the eye to the origin. With the eye at (0, 0, 10), the target at the origin and up
    // along y, d[14] is -10, so the target lands at z = -10.
    d[12] = -xAxis.dot(eyePosition);
    d[13] = -yAxis.dot(eyePosition);
    d[14] = -zAxis.dot(eyePosition);
    d[15] = 1.0f;
}

void Mat4::createLookAt(float eyePositionX, float eyePositionY, float eyePositionZ, float targetPositionX,
                        float targetPositionY, float targetPositionZ, float upX, float upY, float upZ,
                        Mat4* dst) {
    createLookAt(Vec3(eyePositionX, eyePositionY, eyePositionZ),
                 Vec3(targetPositionX, targetPositionY, targetPositionZ), Vec3(upX, upY, upZ), dst);
}

} // namespace kite
