/*
 * Checks the Director's matrix stacks, its projection modes, the conversion between UI and GL
 * points, and the window size in points and pixels. Each test works on the Director handed out by
 * its own FrameStepper. The projection tests do not look at the matrices the Director builds: they
 * multiply the tops of the projection and modelview stacks, send window points through the product
 * and compare where the points land. Matrices are compared entry by entry, points within a
 * tolerance.
 */
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kite {
namespace {

using test::FrameStepper;

constexpr float kWidth = 480.0f, kHeight = 320.0f;

Mat4 translation(float x, float y, float z) {
    Mat4 m;
    Mat4::createTranslation(x, y, z, &m);
    return m;
}

Mat4 scale(float s) {
    Mat4 m;
    Mat4::createScale(s, s, s, &m);
    return m;
}

// Compares each axis on its own, so the accepted area is a square: with a tolerance of 0.5, a
// point off by 0.4 on both axes passes although it is about 0.57 away. A NaN coordinate fails,
// since comparisons with NaN are false.
bool near(const Vec2& a, const Vec2& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

void expectMatrixEq(const Mat4& actual, const Mat4& expected) {
    // A failed EXPECT does not stop the loop, so one run reports all differing entries with their
    // index.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

class DirectorMatrixTest : public ::testing::TestWithParam<MatrixStackType> {
public:
    FrameStepper stepper;
    // Initialised from stepper, so it has to stay declared below it.
    Director* director = stepper.director();
};

TEST_P(DirectorMatrixTest, StackOperationsWorkOnTheirOwnStack) {
    const MatrixStackType type = GetParam();
    const Mat4 t = translation(1, 2, 3);
    director->loadMatrix(type, t);
    director->pushMatrix(type);
    expectMatrixEq(director->getMatrix(type), t);
    // The new matrix goes on the right, so it acts on a point first: x = 1 becomes 1 * 2 + 1 = 3,
    // where the other order would give (1 + 1) * 2 = 4.
    director->multiplyMatrix(type, scale(2));
    expectMatrixEq(director->getMatrix(type), t * scale(2));
    // Nothing has touched the other two stacks, so anything but identity there means that an
    // operation reached the wrong stack.
    for (auto other : {MatrixStackType::MODELVIEW, MatrixStackType::PROJECTION, MatrixStackType::TEXTURE}) {
        if (other != type) {
            EXPECT_TRUE(director->getMatrix(other).isIdentity());
        }
    }

    // Drops the multiplied copy and brings back the matrix that was on top at the push.
    director->popMatrix(type);
    expectMatrixEq(director->getMatrix(type), t);
    director->loadIdentityMatrix(type);
    EXPECT_TRUE(director->getMatrix(type).isIdentity());
}

// The suffix is the enumerator's number: digits only and different for each value, as GoogleTest
// needs for a test name.
INSTANTIATE_TEST_SUITE_P(Director, DirectorMatrixTest,
                         ::testing::Values(MatrixStackType::MODELVIEW, MatrixStackType::PROJECTION,
                                           MatrixStackType::TEXTURE),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST(DirectorMatrix, UnknownKindChangesNothingAndReadsTheModelview) {
    FrameStepper stepper;
    Director* director = stepper.director();
    const auto unknown = static_cast<MatrixStackType>(3);
    director->loadMatrix(MatrixStackType::MODELVIEW, translation(4, 5, 6));
    // Writes to an unknown kind are ignored, while reads fall back on the modelview stack. If the
    // writes fell back too, the read below would show the scale instead of the translation.
    director->loadMatrix(unknown, scale(3));
    director->multiplyMatrix(unknown, scale(3));
    director->popMatrix(unknown);
    expectMatrixEq(director->getMatrix(unknown), translation(4, 5, 6));
    EXPECT_TRUE(director->getMatrix(MatrixStackType::PROJECTION).isIdentity());

    // Gives the projection stack a second entry, so the reset meets a stack that is deeper than
    // one as well as a changed top.
    director->pushMatrix(MatrixStackType::PROJECTION);
    director->loadMatrix(MatrixStackType::PROJECTION, scale(2));
    director->resetMatrixStack();
    EXPECT_TRUE(director->getMatrix(MatrixStackType::MODELVIEW).isIdentity());
    EXPECT_TRUE(director->getMatrix(MatrixStackType::PROJECTION).isIdentity());
}

// A window of 480 x 320 points.
class DirectorProjectionTest : public ::testing::Test {
public:
    void SetUp() override {
        // Comes before the listener is added, so an event raised by the resize would not be
        // counted and each test starts from zero.
        director->setWinSize(Size(kWidth, kHeight));
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                               [this](EventCustom*) { ++projectionEvents; });
    }
    // Normalised device coordinates of a point in GL points.
    Vec2 project(float x, float y) const {
        // The projection stands on the left, so the modelview matrix acts on the point first.
        const Mat4 t = director->getMatrix(MatrixStackType::PROJECTION) *
                       director->getMatrix(MatrixStackType::MODELVIEW);
        const Vec4 clip = t * Vec4(x, y, 0, 1);
        // Under a perspective projection w is not 1, and only this division brings the point into
        // the range from -1 to 1.
        return Vec2(clip.x / clip.w, clip.y / clip.w);
    }

    FrameStepper stepper;
    Director* director = stepper.director();
    int projectionEvents = 0;
};

TEST_F(DirectorProjectionTest, TwoDMapsTheWindowOntoTheViewport) {
    // A leftover translation that setProjection has to clear. If it stayed, the corners would be
    // off by 7 * 2 / 480, about 0.029 in x, far beyond the tolerance.
    director->loadMatrix(MatrixStackType::MODELVIEW, translation(7, 7, 0));
    director->setProjection(Projection::TWO_D);
    EXPECT_EQ(director->getProjection(), Projection::TWO_D);
    EXPECT_TRUE(director->getMatrix(MatrixStackType::MODELVIEW).isIdentity());
    EXPECT_TRUE(near(project(0, 0), Vec2(-1, -1), 1e-5f));
    EXPECT_TRUE(near(project(kWidth, kHeight), Vec2(1, 1), 1e-5f));
    EXPECT_EQ(projectionEvents, 1);
}

TEST_F(DirectorProjectionTest, ThreeDLooksAtTheWindowCentreFromZEye) {
    director->setProjection(Projection::THREE_D);
    // About 276.67 for a height of 320. Half the height over that distance is 0.5783 while tan 30°
    // is 0.5774, so the corners land near 1.0016 instead of 1; hence the wider tolerance for them
    // below.
    EXPECT_FLOAT_EQ(director->getZEye(), kHeight / 1.1566f);
    // With an identity modelview, the view from the eye to the window centre must be part of the
    // projection matrix.
    EXPECT_TRUE(director->getMatrix(MatrixStackType::MODELVIEW).isIdentity());
    EXPECT_TRUE(near(project(kWidth / 2, kHeight / 2), Vec2(0, 0), 1e-5f));
    // A 60 degree field of view at zEye spans the window's height, give or take rounding.
    EXPECT_TRUE(near(project(0, 0), Vec2(-1, -1), 0.01f));
    EXPECT_TRUE(near(project(kWidth, kHeight), Vec2(1, 1), 0.01f));
    EXPECT_EQ(projectionEvents, 1);
}

TEST_F(DirectorProjectionTest, CustomLeavesTheStacksToTheListeners) {
    // A matrix that is easy to recognise: it must survive the change of mode, yet the event is
    // still sent so that listeners can load their own.
    director->loadMatrix(MatrixStackType::PROJECTION, scale(2));
    director->setProjection(Projection::CUSTOM);
    EXPECT_EQ(director->getProjection(), Projection::CUSTOM);
    expectMatrixEq(director->getMatrix(MatrixStackType::PROJECTION), scale(2));
    EXPECT_EQ(projectionEvents, 1);
}

TEST_F(DirectorProjectionTest, ConvertsBetweenUIAndGLPoints) {
    director->setProjection(Projection::TWO_D);
    // UI points count y down from the top and GL points count it up from the bottom, so y becomes
    // 320 - y and x stays.
    EXPECT_TRUE(near(director->convertToGL(Vec2(0, 0)), Vec2(0, kHeight), 1e-3f));
    EXPECT_TRUE(near(director->convertToGL(Vec2(kWidth, kHeight)), Vec2(kWidth, 0), 1e-3f));
    EXPECT_TRUE(near(director->convertToUI(Vec2(0, kHeight)), Vec2(0, 0), 1e-3f));

    // In 3D the point is unprojected at the depth of the window centre, which leaves the z = 0
    // plane away from the centre: off by less than half a point at the corners.
    director->setProjection(Projection::THREE_D);
    EXPECT_TRUE(
        near(director->convertToGL(Vec2(kWidth / 2, kHeight / 2)), Vec2(kWidth / 2, kHeight / 2), 1e-3f));
    for (Vec2 ui : {Vec2(0, 0), Vec2(100, 50), Vec2(kWidth, kHeight)}) {
        const Vec2 gl = director->convertToGL(ui);
        EXPECT_TRUE(near(gl, Vec2(ui.x, kHeight - ui.y), 0.5f)) << gl.x << "," << gl.y;
        // Starts from the computed point, not the ideal one, so this checks the round trip
        // separately.
        EXPECT_TRUE(near(director->convertToUI(gl), ui, 0.5f));
    }
}

TEST(DirectorWindow, SizesFollowTheContentScaleFactor) {
    FrameStepper stepper;
    Director* director = stepper.director();
    // Without a window there is no surface to map points onto.
    EXPECT_TRUE(director->convertToGL(Vec2(3, 4)).equals(Vec2(3, 4)));
    director->setWinSize(Size(kWidth, kHeight));
    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(director->getWinSizeInPixels(), Size(2 * kWidth, 2 * kHeight));
    EXPECT_EQ(director->getWinSize(), Size(kWidth, kHeight));
}

TEST(DirectorMatrix, PoppingNeverEmptiesAStack) {
    FrameStepper stepper;
    Director* director = stepper.director();
    for (auto type : {MatrixStackType::MODELVIEW, MatrixStackType::PROJECTION, MatrixStackType::TEXTURE}) {
        director->loadMatrix(type, scale(2));
        // Nothing was pushed, so these pops all meet the last entry, which has to stay for
        // getMatrix and loadMatrix to work on.
        for (int i = 0; i < 4; ++i) director->popMatrix(type);
        expectMatrixEq(director->getMatrix(type), scale(2));
        director->loadMatrix(type, translation(1, 2, 3));
        expectMatrixEq(director->getMatrix(type), translation(1, 2, 3));
    }
    director->resetMatrixStack();
    stepper.step();
}

} // namespace
} // namespace kite
