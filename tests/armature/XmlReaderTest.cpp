/*
 * Feeds XML text to the reader and checks the records it leaves in the shared data manager. Most
 * tests wrap a few bone elements in a small document, parse it and look the result up by name; the
 * others give a whole document. The manager is a singleton that outlives a parse, so a test that
 * parses again sets it up anew first, and it is destroyed after each test.
 */
#include "armature/ArmatureDataManager.h"
#include "armature/DataReaderHelper.h"

#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace kite::studio::test {
namespace {

class XmlReaderTest : public ::testing::Test {
protected:
    void TearDown() override { ArmatureDataManager::destroyInstance(); }

    static void parse(const std::string& text) {
        ParseContext context;
        context.filename = "memory.xml";
        DataReaderHelper::parseXmlData(text, &context);
    }
    static ArmatureDataManager* cache() { return ArmatureDataManager::getInstance(); }

    // A document with one armature "a" of bones "p" and "c" (child of p), and one movement "m"
    // whose bone elements are given.
    static std::string movement(const std::string& movAttributes, const std::string& bones,
                                const std::string& version = "1.0") {
        // Both bones must be declared in the armature, since frames of an unknown bone are
        // dropped. The parent link makes the reader convert the frames of "c" relative to "p".
        // With the default version, positions come from x and y.
        return "<s version=\"" + version +
               "\"><armatures><armature name=\"a\"><b name=\"p\"/><b name=\"c\" "
               "parent=\"p\"/></armature></armatures>"
               "<animations><animation name=\"a\"><mov name=\"m\" " +
               movAttributes + ">" + bones + "</mov></animation></animations></s>";
    }
    static MovementData* movementM() { return cache()->getAnimationData("a")->getMovement("m"); }
    // The lookups are chained without checks, so a document holding the movement and this bone
    // must have been parsed before.
    static FrameData* frame(const char* bone, int index) {
        return movementM()->getMovementBoneData(bone)->getFrameData(index);
    }
};

TEST_F(XmlReaderTest, PositionsByVersionYAndSkewsConverted) {
    struct Case {
        const char* version;
        float x;
    } cases[] = {{"1.9", 1}, {"2.0", 2}};
    for (const Case& c : cases) {
        // Both documents use the same names, so the cache is set up anew before each.
        cache()->init();
        parse(
            movement("dr=\"1\"",
                     "<b name=\"p\"><f x=\"1\" kite_x=\"2\" y=\"10\" kite_y=\"10\" kX=\"90\" kY=\"90\"/></b>",
                     c.version));
        FrameData* f = frame("p", 0);
        // Before version 2.0 the position is taken from x, here 1, and from 2.0 on from kite_x,
        // here 2.
        EXPECT_EQ(f->x, c.x) << c.version;
        EXPECT_EQ(f->y, -10) << c.version;
        EXPECT_FLOAT_EQ(f->skewX, 1.5707964f);
        // Degrees become radians, and skewY changes sign as y does, so equal angles of 90 in the
        // file end up as opposite skews.
        EXPECT_FLOAT_EQ(f->skewY, -1.5707964f);
    }
}

TEST_F(XmlReaderTest, EasingDelayLoopBlendAndColourRules) {
    parse(movement(
        "dr=\"3\" lp=\"false\" twE=\"2\"",
        "<b name=\"p\" dl=\"0.5\">"
        "<f twE=\"NaN\" bd=\"3\"><colorTransform aM=\"100\" a=\"0\" rM=\"50\" r=\"10\" gM=\"0\" g=\"7\"/></f>"
        "<f twE=\"7\" bd=\"1\"/><f/></b>"
        "<b name=\"c\" dl=\"-0.2\"><f twE=\"2\"/></b>"));
    MovementData* m = movementM();
    EXPECT_TRUE(m->loop); // not a number: left as it was
    // An easing of 2 is stored as 3, for the movement as well as for a frame of "c" below, while 7
    // is kept. "NaN" and a missing value both give 0.
    EXPECT_EQ(m->tweenEasing, 3);
    // A positive delay of 0.5 is stored as -0.5, while one already below zero is kept.
    EXPECT_FLOAT_EQ(m->getMovementBoneData("p")->delay, -0.5f);
    EXPECT_FLOAT_EQ(m->getMovementBoneData("c")->delay, -0.2f);
    FrameData* first = frame("p", 0);
    EXPECT_EQ(first->tweenEasing, 0);
    // The blend number selects the source factor: 3 gives GL_DST_COLOR, 1 gives GL_ONE, and a
    // frame without it keeps GL_SRC_ALPHA.
    EXPECT_EQ(first->blendFunc.src, static_cast<GLenum>(GL_DST_COLOR));
    // The values fit 2.55 times the multiplier plus the offset, with the fraction dropped. Red is
    // 127.5 plus 10, stored as 137; alpha comes out just under 255, hence 254. Blue has neither
    // attribute and gets 100.
    EXPECT_EQ(first->a, 254);
    EXPECT_EQ(first->r, 137);
    EXPECT_EQ(first->g, 7);
    EXPECT_EQ(first->b, 100);
    EXPECT_TRUE(first->isUseColorInfo);
    EXPECT_EQ(frame("p", 1)->tweenEasing, 7);
    EXPECT_EQ(frame("p", 1)->blendFunc.src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(frame("p", 2)->tweenEasing, 0);
    EXPECT_EQ(frame("p", 2)->blendFunc.src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(frame("c", 0)->tweenEasing, 3);

    cache()->init();
    // Unlike the word "false" above, 0 is a number, so it does switch looping off.
    parse(movement("lp=\"0\"", ""));
    EXPECT_FALSE(movementM()->loop);
}

TEST_F(XmlReaderTest, FrameIndicesClosingFrameAndParentPairing) {
    parse(movement("dr=\"10\"",
                   "<b name=\"p\"><f dr=\"4\" x=\"100\"/><f dr=\"4\" x=\"200\"/></b>"
                   "<b name=\"c\"><f dr=\"2\" x=\"100\"/><f dr=\"2\" x=\"100\"/><f dr=\"2\" x=\"200\"/>"
                   "<f dr=\"2\" x=\"200\"/><f dr=\"2\" x=\"200\"/></b>"
                   "<b name=\"c\"><f dr=\"9\"/></b>"));
    MovementBoneData* parent = movementM()->getMovementBoneData("p");
    // Two elements give three frames. They start at 0 and 4, and the reader adds a closing frame
    // at 8, where the last one ends, with its x of 200.
    ASSERT_EQ(parent->frameList.size(), 3u);
    EXPECT_EQ(parent->getFrameData(2)->frameIndex, 8);
    EXPECT_EQ(parent->getFrameData(2)->x, 200);

    // The first "c" is kept; its frames pair with the parent frame under way (the last one
    // beyond its end), so each lies at x 0 in the parent's frame.
    MovementBoneData* child = movementM()->getMovementBoneData("c");
    ASSERT_EQ(child->frameList.size(), 6u);
    EXPECT_FLOAT_EQ(child->duration, 10);
    // Frames 0 and 2 fall in the parent's first frame at x 100, 4 and 6 in the second at x 200,
    // and 8 uses that one too. The child has the same x each time, so the difference is 0.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(child->getFrameData(i)->frameIndex, i * 2);
        EXPECT_NEAR(child->getFrameData(i)->x, 0, 1e-4) << i;
    }
    EXPECT_EQ(child->getFrameData(5)->frameIndex, 10);
}

TEST_F(XmlReaderTest, DisplaysTexturesAndContours) {
    parse("<s><armatures><armature name=\"a\"><b name=\"p\" z=\"3\"><d name=\"x.png\" isArmature=\"1\"/><d "
          "name=\"y.png\"/>"
          "</b></armature></armatures><TextureAtlas><SubTexture name=\"y\" pX=\"10\" pY=\"30\" width=\"20\" "
          "height=\"40\"><con><con_vt x=\"1\" y=\"2\"/><con_vt x=\"3\" y=\"4\"/></con></SubTexture>"
          "<SubTexture name=\"empty\" pX=\"1\" pY=\"1\"/></TextureAtlas></s>");
    BoneData* bone = cache()->getArmatureData("a")->getBoneData("p");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->zOrder, 3);
    ASSERT_EQ(bone->displayDataList.size(), 2u);
    // The first display is marked as an armature; without the attribute a display is a sprite.
    EXPECT_EQ(bone->displayDataList.at(0)->displayType, CS_DISPLAY_ARMATURE);
    EXPECT_EQ(bone->displayDataList.at(1)->displayType, CS_DISPLAY_SPRITE);
    TextureData* texture = cache()->getTextureData("y");
    ASSERT_NE(texture, nullptr);
    EXPECT_FLOAT_EQ(texture->pivotX, 0.5f);
    // The pivot is a fraction of the size, counted from the other edge in y: 10 of 20 gives 0.5,
    // and 40 less 30, over 40, gives 0.25.
    EXPECT_FLOAT_EQ(texture->pivotY, 0.25f);
    // The size in the document serves for the pivot and is not stored.
    EXPECT_EQ(texture->width, 0);
    ASSERT_EQ(texture->contourDataList.size(), 1u);
    const auto& vertices = texture->contourDataList.at(0)->vertexList;
    ASSERT_EQ(vertices.size(), 2u);
    // Contour points have their y negated, just like frame positions.
    EXPECT_EQ(vertices[0], kite::Vec2(1, -2));
    EXPECT_EQ(vertices[1], kite::Vec2(3, -4));
    // A zero size keeps the centre pivot.
    EXPECT_FLOAT_EQ(cache()->getTextureData("empty")->pivotX, 0.5f);
}

TEST_F(XmlReaderTest, MissingNamesAndDescriptionsAreSkipped) {
    parse("<s><armatures><armature><b name=\"x\"/></armature><armature name=\"a\"><b/><b "
          "name=\"p\"/></armature>"
          "</armatures><animations><animation name=\"ghost\"><mov name=\"m\"/></animation>"
          "<animation name=\"a\"><mov/><mov name=\"m\"><b/><b name=\"nobody\"><f/></b><b "
          "name=\"p\"><f/></b></mov>"
          "</animation></animations></s>");
    ArmatureData* armature = cache()->getArmatureData("a");
    ASSERT_NE(armature, nullptr);
    // The bone without a name is left out, so "p" alone remains.
    EXPECT_EQ(armature->boneDataDic.size(), 1u);
    // No armature is called "ghost", so its animation is not stored.
    EXPECT_EQ(cache()->getAnimationData("ghost"), nullptr);
    MovementData* m = cache()->getAnimationData("a")->getMovement("m");
    ASSERT_NE(m, nullptr);
    // Of three bone elements one has no name and "nobody" is not in the armature, which leaves
    // "p".
    EXPECT_EQ(m->movementBoneDataDic.size(), 1u);
    EXPECT_NE(m->getMovementBoneData("p"), nullptr);
}

} // namespace
} // namespace kite::studio::test
