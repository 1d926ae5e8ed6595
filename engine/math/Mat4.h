#pragma once

#include "math/Vec3.h"
#include "math/Vec4.h"

namespace kite {

// A 4x4 float matrix in column-major order (m[0..3] the first column, m[12..14] the
// translation) that multiplies column vectors: M x v is the matrix applied to v.
class Mat4 {
public:
    float m[16];

    // The identity.
    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    // From 16 floats in column-major order.
    explicit Mat4(const float* mat) { set(mat); }
    constexpr Mat4(const Mat4&) = default;
    constexpr Mat4& operator=(const Mat4&) = default;

    // Overwrites all 16 elements, given in column-major order.
    void set(const float* mat);
    void set(const Mat4& mat) { *this = mat; }
    void setIdentity();
    // Exactly the identity.
    bool isIdentity() const;

    // this = this x mat.
    void multiply(const Mat4& mat) { multiply(*this, mat, this); }
    // dst = m1 x m2; dst may be m1 or m2 (everything is read before anything is stored).
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    // Every element times scalar; dst may be mat.
    static void multiply(const Mat4& mat, float scalar, Mat4* dst);
    // this = this x scalar (every element).
    void multiply(float scalar) { multiply(*this, scalar, this); }

    // this = this x T, T the translation by (x, y, z).
    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }

    // p = first three components of M x (p, 1), in place. No division by w.
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const {
        transformVector(point.x, point.y, point.z, 1.0f, dst);
    }
    // First three components of M x (x, y, z, w). No division by w.
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    // (x, y, z) of M x (v, 0), in place.
    void transformVector(Vec3* vector) const {
        transformVector(vector->x, vector->y, vector->z, 0.0f, vector);
    }
    void transformVector(const Vec3& vector, Vec3* dst) const {
        transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
    }
    // All four components of M x v; dst may be &v.
    void transformVector(const Vec4& vector, Vec4* dst) const;
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }

    // In place, the adjugate divided by the determinant. False, with the matrix unchanged,
    // when |determinant| <= MATH_TOLERANCE.
    bool inverse();
    // An inverted copy; for a singular matrix the unchanged copy, without a report.
    Mat4 getInversed() const {
        Mat4 mat(*this);
        mat.inverse();
        return mat;
    }
    float determinant() const;

    // The identity with m[12], m[13], m[14] = x, y, z.
    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createTranslation(const Vec3& translation, Mat4* dst) {
        createTranslation(translation.x, translation.y, translation.z, dst);
    }
    // The identity with m[0], m[5], m[10] = x, y, z.
    static void createScale(float x, float y, float z, Mat4* dst);
    // Rotations by radians about the x, y and z axes (cosine and sine taken in double precision).
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    // Equal planes are not tested for: they give infinite elements.
    static void createOrthographicOffCenter(float left, float right, float bottom, float top,
                                            float zNearPlane, float zFarPlane, Mat4* dst);
    // fieldOfView in degrees. When half of it in radians is (within 1e-6) a multiple of pi/2
    // (a field of view of 0 or 180 degrees) dst is left untouched.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane,
                                  Mat4* dst);
    // The right-handed view matrix with the x, y and z axes as its first three rows.
    static void createLookAt(const Vec3& eyePosition, const Vec3& targetPosition, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyePositionX, float eyePositionY, float eyePositionZ,
                             float targetPositionX, float targetPositionY, float targetPositionZ, float upX,
                             float upY, float upZ, Mat4* dst);

    Mat4 operator*(const Mat4& mat) const {
        Mat4 result;
        multiply(*this, mat, &result);
        return result;
    }
    Mat4& operator*=(const Mat4& mat) {
        multiply(mat);
        return *this;
    }
    Mat4 operator*(float scalar) const {
        Mat4 result;
        multiply(*this, scalar, &result);
        return result;
    }
    Vec4 operator*(const Vec4& v) const {
        Vec4 result;
        transformVector(v, &result);
        return result;
    }

    static const Mat4 IDENTITY;
};

inline constexpr Mat4 Mat4::IDENTITY{};

} // namespace kite
