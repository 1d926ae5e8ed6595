/*
 * Exercises the armature records by value: what a new frame holds, what copying, subtracting and
 * storing records by name do, and how a record turns into a matrix and back. Records are built on
 * the stack, or with new where the reference count matters, and no armature is created. The
 * expected numbers pin down details that callers meet later, such as the turn added to a wrapped
 * skew.
 */
#include "armature/ArmatureData.h"
#include "armature/ArmatureTransform.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>

namespace kite::studio::test {
namespace {

TEST(ArmatureRecords, DefaultFrameAndCopyOwnsItsEasingParameters) {
    FrameData frame;
    EXPECT_EQ(frame.duration, 1);
    EXPECT_TRUE(frame.isTween);
    EXPECT_EQ(frame.displayIndex, 0);
    EXPECT_EQ(frame.easingParams, nullptr);
    EXPECT_EQ(frame.blendFunc.src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(frame.blendFunc.dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    auto* source = new FrameData();
    const float params[] = {0.25f, 0.5f, 0.75f};
    source->setEasingParams(params, 3);
    source->frameIndex = 7;
    source->eventName = "hit";
    source->movementName = "run";
    source->soundName = "s";
    source->duration = 4;
    FrameData copy;
    copy.copy(source);
    source->release(); // the copy keeps its own array
    ASSERT_EQ(copy.easingParamCount, 3);
    EXPECT_EQ(copy.easingParams[2], 0.75f);
    EXPECT_EQ(copy.duration, 4);
    // The copy takes the duration and easing parameters but not the frame index or the three
    // names, which keep their defaults although the source set them.
    EXPECT_EQ(copy.frameIndex, 0);
    EXPECT_TRUE(copy.eventName.empty());
    EXPECT_TRUE(copy.movementName.empty());
    EXPECT_TRUE(copy.soundName.empty());

    FrameData plain;
    copy.copy(&plain);
    // Copying from a frame without parameters must also drop the array left by the earlier copy,
    // and reset its count.
    EXPECT_EQ(copy.easingParams, nullptr);
    EXPECT_EQ(copy.easingParamCount, 0);
}

TEST(ArmatureRecords, SubtractWrapsSkewsAndKeepsColourOnceUsed) {
    BaseData from;
    BaseData to;
    from.skewX = 3.0f;
    to.skewX = -3.0f;
    BaseData difference;
    // From 3 to -3 is -6 radians, more than half a turn, so with true a full turn is added and
    // about 0.283 remains. With false, further down, -6 stays.
    difference.subtract(&from, &to, true);
    EXPECT_FLOAT_EQ(difference.skewX, -6.0f + 6.2831855f);
    EXPECT_FALSE(difference.isUseColorInfo);
    EXPECT_EQ(difference.a, 0);

    to.a = 55;
    difference.isUseColorInfo = true;
    difference.subtract(&from, &to, false);
    // Neither input has its colour flag set; the flag on the result is enough. Alpha goes from the
    // default 255 to 55, which gives -200.
    EXPECT_EQ(difference.a, -200);
    EXPECT_FLOAT_EQ(difference.skewX, -6.0f);

    // One turn of tweenRotate adds a full circle to skewX and takes one from skewY.
    to.tweenRotate = 1;
    difference.subtract(&from, &to, false);
    EXPECT_NEAR(difference.skewX, -6.0f + 6.2831853f, 1e-5);
    EXPECT_NEAR(difference.skewY, -6.2831853f, 1e-5);

    BaseData colour;
    colour.a = 256;
    EXPECT_EQ(colour.getColor().a, 0);
}

TEST(ArmatureRecords, ContainersReplaceByNameAndCountNamesTwice) {
    AnimationData animation;
    auto* first = new MovementData();
    first->name = "a";
    animation.addMovement(first);
    auto* second = new MovementData();
    second->name = "a";
    // The extra reference keeps the first movement alive after it is replaced, so its count can
    // still be read: one from new, one from here. The two releases below drop both.
    first->retain();
    animation.addMovement(second);
    EXPECT_EQ(first->getReferenceCount(), 2u); // the map let go of its reference
    first->release();
    first->release();
    second->release();
    EXPECT_EQ(animation.getMovementCount(), 1);
    EXPECT_EQ(animation.movementNames.size(), 2u);
    EXPECT_EQ(animation.getMovement("b"), nullptr);

    ArmatureData armature;
    EXPECT_EQ(armature.getBoneData("none"), nullptr);
    MovementData movement;
    EXPECT_EQ(movement.getMovementBoneData("none"), nullptr);
}

TEST(ArmatureTransforms, RecordsAndMatricesRoundTrip) {
    BaseData record;
    kite::Mat4 matrix;
    ArmatureTransform::recordToMatrix(record, matrix);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix.m[i], kite::Mat4::IDENTITY.m[i]) << i;
    BaseData back;
    // A stale scale shows that the conversion overwrites the record.
    back.scaleX = 5;
    ArmatureTransform::matrixToRecord(matrix, back);
    EXPECT_EQ(back.skewX, 0.0f);
    EXPECT_FLOAT_EQ(back.scaleX, 1);

    record.scaleX = 2;
    record.scaleY = 3;
    kite::AffineTransform affine;
    ArmatureTransform::recordToAffine(record, affine);
    EXPECT_FLOAT_EQ(affine.a, 2);
    EXPECT_FLOAT_EQ(affine.d, 3);
    EXPECT_FLOAT_EQ(affine.b, 0);
    EXPECT_FLOAT_EQ(affine.c, 0);

    // A rotation by 90 degrees clockwise, moved: relative to itself it is the identity record.
    BaseData turned;
    turned.skewX = 1.5707964f;
    turned.skewY = -1.5707964f;
    turned.x = 4;
    turned.y = -2;
    BaseData relative;
    relative.copy(&turned);
    ArmatureTransform::relativeToParent(relative, turned);
    EXPECT_NEAR(relative.x, 0, 1e-5);
    EXPECT_NEAR(relative.y, 0, 1e-5);
    EXPECT_NEAR(relative.skewX, 0, 1e-5);
    EXPECT_NEAR(relative.skewY, 0, 1e-5);
    EXPECT_NEAR(relative.scaleX, 1, 1e-5);
}

} // namespace
} // namespace kite::studio::test
