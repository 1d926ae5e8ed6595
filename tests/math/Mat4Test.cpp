/*
 * Checks Mat4 products, point and vector transforms, inversion and the builder functions. Elements
 * are stored column by column, so the translation sits in elements 12 to 14 and literal arrays
 * here read as four columns. In a product the right-hand matrix acts first. Builder tests mostly
 * start from a filled matrix, so that an element left unwritten is noticed.
 */
#include "math/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kite {
namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A tolerance of zero selects exact comparison, in which 0 and -0 still count as equal. The
// reference to an array of 16 makes the compiler reject an expected list of another size.
void expectElements(const Mat4& mat, const float (&expected)[16], float tolerance = 0.0f) {
    for (int i = 0; i < 16; ++i) {
        if (tolerance == 0.0f) {
            EXPECT_EQ(mat.m[i], expected[i]) << "element " << i;
        } else {
            EXPECT_NEAR(mat.m[i], expected[i], tolerance) << "element " << i;
        }
    }
}

// A general invertible matrix, column-major.
Mat4 sample() {
    // The columns are (2, 1, 0), (0, 3, 1), (1, 0, 4) and the translation (5, -2, 7). The
    // determinant is 25, well away from the limit below which inversion is refused.
    const float values[16] = {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 5, -2, 7, 1};
    return Mat4(values);
}

TEST(Mat4Test, DefaultIsIdentityAndConstructors) {
    expectElements(Mat4(), kIdentity);
    expectElements(Mat4::IDENTITY, kIdentity);
    EXPECT_TRUE(Mat4().isIdentity());

    float values[16];
    for (int i = 0; i < 16; ++i) values[i] = static_cast<float>(i + 1);
    const Mat4 fromArray(values);
    expectElements(fromArray, reinterpret_cast<const float(&)[16]>(values));
    const Mat4 copy(fromArray);
    expectElements(copy, reinterpret_cast<const float(&)[16]>(values));
    Mat4 set;
    set.set(values);
    expectElements(set, reinterpret_cast<const float(&)[16]>(values));
    EXPECT_FALSE(set.isIdentity());
    set.setIdentity();
    EXPECT_TRUE(set.isIdentity());
}

TEST(Mat4Test, MultiplyIsColumnMajorAndAliasSafe) {
    Mat4 t, s;
    Mat4::createTranslation(1, 2, 3, &t);
    Mat4::createScale(2, 2, 2, &s);
    // T x S applied to (1,1,1): scale first, then translate.
    Mat4 ts;
    Mat4::multiply(t, s, &ts);
    Vec3 p(1, 1, 1);
    ts.transformPoint(&p);
    // Scaling gives (2, 2, 2) and the translation then gives (3, 4, 5). The other order would give
    // (4, 6, 8).
    EXPECT_TRUE(p.equals(Vec3(3, 4, 5)));

    // In place through either operand.
    Mat4 a = t;
    // The destination is also an operand here. Writing elements while the operand is still being
    // read would spoil the later ones.
    Mat4::multiply(a, s, &a);
    expectElements(a, ts.m);
    Mat4 b = s;
    Mat4::multiply(t, b, &b);
    expectElements(b, ts.m);
    Mat4 c = t;
    c.multiply(s);
    expectElements(c, ts.m);
    expectElements(t * s, ts.m);
    Mat4 d = t;
    d *= s;
    expectElements(d, ts.m);

    // A matrix times itself in place.
    Mat4 m = sample();
    // Built from fresh matrices, so the expected value does not come from the in-place call being
    // tested.
    const Mat4 squared = sample() * sample();
    Mat4::multiply(m, m, &m);
    expectElements(m, squared.m);

    Mat4 scaled;
    Mat4::multiply(sample(), 2.0f, &scaled);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(scaled.m[i], sample().m[i] * 2.0f);
}

TEST(Mat4Test, TranslateAppliesBefore) {
    Mat4 m;
    Mat4::createScale(2, 3, 4, &m);
    m.translate(1, 1, 1);
    // The translation is applied before the scale and so is scaled itself: 2*1, 3*1 and 4*1.
    EXPECT_EQ(m.m[12], 2.0f);
    EXPECT_EQ(m.m[13], 3.0f);
    EXPECT_EQ(m.m[14], 4.0f);
    EXPECT_EQ(m.m[0], 2.0f);
}

TEST(Mat4Test, TransformPointAndVector) {
    const Mat4 m = sample();
    Vec3 dst;
    m.transformPoint(Vec3(1, 1, 1), &dst);
    // column sums plus translation
    EXPECT_TRUE(dst.equals(Vec3(2 + 0 + 1 + 5, 1 + 3 + 0 - 2, 0 + 1 + 4 + 7)));
    // With w = 0 the translation column drops out, leaving the column sums (3, 4, 5).
    m.transformVector(1, 1, 1, 0, &dst);
    EXPECT_TRUE(dst.equals(Vec3(3, 4, 5)));

    // No division by w.
    Mat4 p;
    p.m[15] = 2.0f;
    p.m[3] = 1.0f;
    Vec4 v(1, 2, 3, 1);
    Vec4 out;
    p.transformVector(v, &out);
    // The bottom row gives w = 1*1 + 2*1 = 3. The other components stay as they are instead of
    // being divided by 3.
    EXPECT_TRUE(out.equals(Vec4(1, 2, 3, 3)));
    p.transformVector(&v);
    EXPECT_TRUE(v.equals(Vec4(1, 2, 3, 3)));
    EXPECT_TRUE((p * Vec4(1, 0, 0, 0)).equals(Vec4(1, 0, 0, 1)));
}

TEST(Mat4Test, InverseOfInvertible) {
    Mat4 m = sample();
    ASSERT_TRUE(m.inverse());
    expectElements(sample() * m, kIdentity, 1e-5f);
    // The inverse is tried from the other side too, and through the copying form.
    expectElements(sample().getInversed() * sample(), kIdentity, 1e-5f);

    Mat4 t;
    Mat4::createTranslation(3, -4, 5, &t);
    ASSERT_TRUE(t.inverse());
    EXPECT_EQ(t.m[12], -3.0f);
    EXPECT_EQ(t.m[13], 4.0f);
    EXPECT_EQ(t.m[14], -5.0f);
}

TEST(Mat4Test, SingularMatrixIsLeftUnchanged) {
    // Determinant 1e-38: at or below 2e-37, so not inverted.
    Mat4 m;
    // With ones on the rest of the diagonal, this element alone sets the determinant; the 7 in
    // element 12 does not affect it.
    m.m[0] = 1e-38f;
    m.m[12] = 7.0f;
    EXPECT_FLOAT_EQ(m.determinant(), 1e-38f);
    const Mat4 before = m;
    EXPECT_FALSE(m.inverse());
    // Compares bytes, so even a zero that changed its sign would count as a change.
    EXPECT_EQ(std::memcmp(m.m, before.m, sizeof(m.m)), 0);
    const Mat4 copy = before.getInversed();
    EXPECT_EQ(std::memcmp(copy.m, before.m, sizeof(m.m)), 0);

    float zeros[16] = {};
    Mat4 z(zeros);
    EXPECT_FALSE(z.inverse());
    for (float e : z.m) EXPECT_EQ(e, 0.0f);

    // Just above the guard it inverts.
    Mat4 small;
    // The determinant is 4e-37, above the limit of 2e-37, and its reciprocal 2.5e36 still fits in
    // a float.
    small.m[0] = 4e-37f;
    EXPECT_TRUE(small.inverse());
}

TEST(Mat4Test, TranslationAndRotationBuilders) {
    Mat4 m = sample();
    Mat4::createTranslation(1, 2, 3, &m);
    expectElements(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});

    const float angle = 0.5f;
    // The comparison below is exact, so the expected values are taken in double and then narrowed;
    // a single-precision cosine could differ in the last bit.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    m = sample();
    Mat4::createRotationX(angle, &m);
    expectElements(m, {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
    m = sample();
    Mat4::createRotationY(angle, &m);
    expectElements(m, {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
    m = sample();
    Mat4::createRotationZ(angle, &m);
    expectElements(m, {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    // Rotating the y axis a quarter turn about x gives the z axis.
    Mat4::createRotationX(static_cast<float>(M_PI / 2), &m);
    Vec3 y(0, 1, 0);
    m.transformPoint(&y);
    // Rounding removes the tiny cosine that remains because pi/2 is not exact in a float.
    EXPECT_TRUE(Vec3(0, 0, 1).equals(Vec3(std::round(y.x), std::round(y.y), std::round(y.z))));
}

TEST(Mat4Test, OrthographicOffCenter) {
    Mat4 m = sample();
    Mat4::createOrthographicOffCenter(0, 480, 0, 320, -1024, 1024, &m);
    // The scales are 2 / width and 2 / height, and z is scaled by -2 / depth. The offsets become
    // -1, -1 and 0, so the corner (0, 0) maps to (-1, -1).
    expectElements(m, {2.0f / 480, 0, 0, 0, 0, 2.0f / 320, 0, 0, 0, 0, 2.0f / -2048, 0, 480.0f / -480,
                       320.0f / -320, 0.0f / -2048, 1});
    // Equal planes are not tested for.
    Mat4::createOrthographicOffCenter(1, 1, 0, 1, 0, 1, &m);
    // 2 / (1 - 1) is infinite, so callers have to pass distinct planes.
    EXPECT_TRUE(std::isinf(m.m[0]));
}

TEST(Mat4Test, PerspectiveSixtyDegrees) {
    Mat4 m = sample();
    Mat4::createPerspective(60.0f, 1.5f, 1.0f, 100.0f, &m);
    // This is 1 / tan(30 degrees), taken from half the field of view. Element 0 is the same value
    // divided by the aspect ratio: 1.7320508 / 1.5 = 1.1547005.
    EXPECT_FLOAT_EQ(m.m[5], 1.7320508f);
    EXPECT_FLOAT_EQ(m.m[0], 1.1547005f);
    // The depth terms are -(100 + 1) / (100 - 1) and -2 * 100 * 1 / (100 - 1).
    EXPECT_FLOAT_EQ(m.m[10], -101.0f / 99.0f);
    EXPECT_FLOAT_EQ(m.m[14], -200.0f / 99.0f);
    EXPECT_EQ(m.m[11], -1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15}) EXPECT_EQ(m.m[i], 0.0f) << "element " << i;
}

TEST(Mat4Test, PerspectiveDegenerateFieldOfViewLeavesDestination) {
    // The half angles are 0, 90 and 180 degrees, where the tangent is zero or undefined. The
    // caller gets no matrix and keeps the old contents.
    for (float fieldOfView : {0.0f, 180.0f, 360.0f}) {
        Mat4 m = sample();
        Mat4::createPerspective(fieldOfView, 1.5f, 1.0f, 100.0f, &m);
        EXPECT_EQ(std::memcmp(m.m, sample().m, sizeof(m.m)), 0) << fieldOfView;
    }
}

TEST(Mat4Test, LookAt) {
    // From (0, 0, 5) towards the origin with y up: a translation by -5 along z.
    Mat4 m = sample();
    // The up vector has length 2, yet the result has unit axes, so it need not be normalised
    // beforehand.
    Mat4::createLookAt(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 2, 0), &m);
    expectElements(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1});

    // From +x towards the origin: the view's z axis is +x, and axes are the rows.
    Mat4::createLookAt(3, 0, 0, 0, 0, 0, 0, 1, 0, &m);
    // The first row is up x z = y x x = -z, which puts -1 in element 8. The -3 in element 14 moves
    // the eye to the origin.
    expectElements(m, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -3, 1}, 1e-6f);
    Vec3 eye(3, 0, 0);
    m.transformPoint(&eye);
    EXPECT_TRUE(eye.equals(Vec3(0, 0, 0)));
}

} // namespace
} // namespace kite
