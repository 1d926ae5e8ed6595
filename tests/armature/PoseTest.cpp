/*
 * Draws a two-part armature and checks single pixels to see where its bones ended up. A test loads
 * the file, plays "walk", reaches a frame by jumping or by stepping, then renders and probes the
 * red body and the green arm. The body slides from x 16 at frame 0 to x 36 at frame 10, 2 pixels a
 * frame, while y stays at 24. Transforms set on the node or on a bone are checked against the pose
 * of frame 0.
 */
#include "ArmatureFixture.h"

#include "armature/Bone.h"
#include "armature/Skin.h"

namespace kite::studio::test {
namespace {

class PoseTest : public ArmatureTest {
protected:
    Armature* loadDuo(const std::string& file, const std::string& content) {
        loadSheet();
        cache()->addArmatureFileInfo(write(file, content));
        // The armature is built by name from the cache, so the file has to be added first. A
        // failed check here does not end the test, hence the null check repeated by the callers.
        Armature* armature = keep(Armature::create("duo"));
        EXPECT_NE(armature, nullptr) << file;
        return armature;
    }

    // The red body square (8 x 8 round its bone) and the green arm square 20 above it.
    void expectPoseAt(Armature* armature, int x, const std::string& label) {
        render(armature);
        // With x = 16 the body covers about 12 to 20, so 13 and 19 are red while 11 and 21 are
        // clear, which pins the position to about a pixel. The arm's centre is at 24 + 20 = 44,
        // and 34 lies in the gap between the squares.
        EXPECT_EQ(pixel(x, 24), kRedPixel) << label;
        EXPECT_EQ(pixel(x - 3, 21), kRedPixel) << label;
        EXPECT_EQ(pixel(x + 3, 27), kRedPixel) << label;
        EXPECT_EQ(pixel(x - 5, 24), kClearPixel) << label;
        EXPECT_EQ(pixel(x + 5, 24), kClearPixel) << label;
        EXPECT_EQ(pixel(x, 44), kGreenPixel) << label;
        EXPECT_EQ(pixel(x, 34), kClearPixel) << label;
    }
};

TEST_F(PoseTest, EachFormatGivesTheSamePoseOverTheFrames) {
    const struct Format {
        const char* file;
        std::string content;
    } formats[] = {{"duo.xml", duoXml()},
                   {"duo.json", duoJson()},
                   {"duo.ExportJson", duoJson()},
                   {"duo.csb", duoBinary()}};
    for (const Format& format : formats) {
        Armature* armature = loadDuo(format.file, format.content);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("walk");
        const struct Frame {
            int frame;
            int x;
        } frames[] = {{0, 16}, {5, 26}, {10, 36}};
        for (const Frame& f : frames) {
            armature->getAnimation()->gotoAndPause(f.frame);
            expectPoseAt(armature, f.x, std::string(format.file) + " frame " + std::to_string(f.frame));
        }
        // All four files define "duo", so each is removed before the next is loaded; otherwise a
        // pose could come from an earlier format's data.
        cache()->removeArmatureFileInfo(path(format.file));
    }
}

TEST_F(PoseTest, StepsMoveTheBonesAndTheLastKeyFrameShowsAtOnce) {
    Armature* armature = loadDuo("duo.xml", duoXml());
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk", -1, 0);
    // Playing ends the empty blend-in at once; each step is then a frame.
    expectPoseAt(armature, 16, "start");
    // Five steps of a sixtieth of a second are five frames: 16 + 5 * 2 = 26.
    for (int i = 0; i < 5; ++i) armature->update(1.0f / 60);
    expectPoseAt(armature, 26, "half way");
    // A stall of more than a second is ignored.
    armature->update(1.5f);
    expectPoseAt(armature, 26, "after a stall");
    for (int i = 0; i < 5; ++i) armature->update(1.0f / 60);
    expectPoseAt(armature, 36, "end");
    Bone* body = armature->getBone("body");
    EXPECT_FLOAT_EQ(body->getWorldInfo()->x, 36);
    armature->update(1.0f / 60);
    expectPoseAt(armature, 36, "held");
    EXPECT_TRUE(armature->getAnimation()->isComplete());
}

TEST_F(PoseTest, TheArmaturesPositionMovesItsDrawing) {
    Armature* armature = loadDuo("duo.xml", duoXml());
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk");
    armature->getAnimation()->gotoAndPause(0);
    expectPoseAt(armature, 16, "at the origin");
    // Drawn without an update in between, so the new position must count at render time.
    armature->setPosition(20, 0);
    expectPoseAt(armature, 36, "moved 20 to the right");
    armature->setPositionX(10);
    armature->update(1.0f / 60);
    expectPoseAt(armature, 26, "moved back 10, then stepped");
}

// The armature's own node moves, scales and turns what it draws as it would a sprite's: the body
// (red, at 16, 24 in the armature) and the arm (green, 20 above it) land where the node's
// transform takes them, and nothing stays where they were.
TEST_F(PoseTest, TheArmaturesNodeMovesScalesAndTurnsItsDrawing) {
    Armature* armature = loadDuo("duo.xml", duoXml());
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk");
    armature->getAnimation()->gotoAndPause(0);
    // Worked for the quarter turn clockwise: (x, y) goes to (y, -x), so the body at (16, 24) goes
    // to (24, -16), and the position (0, 40) brings it to (24, 24); the arm at (16, 44) ends at
    // (44, 24).
    const struct Case {
        const char* label;
        Vec2 position;
        float scaleX, scaleY, rotation;
        Vec2 body, arm;
    } cases[] = {
        {"moved", {20, 8}, 1, 1, 0, {36, 32}, {36, 52}},
        {"scaled", {0, 0}, 0.5f, 0.5f, 0, {8, 12}, {8, 22}},
        {"stretched", {0, 0}, 2, 0.5f, 0, {32, 12}, {32, 22}},
        {"turned a quarter clockwise", {0, 40}, 1, 1, 90, {24, 24}, {44, 24}},
        {"turned a quarter back", {64, 0}, 1, 1, -90, {40, 16}, {20, 16}},
        {"turned half and scaled", {48, 64}, 0.5f, 0.5f, 180, {40, 52}, {40, 42}},
    };
    for (const Case& c : cases) {
        // One armature serves all the cases, so each case sets position, both scales and rotation
        // and leaves nothing from the one before.
        armature->setPosition(c.position);
        armature->setScaleX(c.scaleX);
        armature->setScaleY(c.scaleY);
        armature->setRotation(c.rotation);
        armature->update(1.0f / 60);
        render(armature);
        EXPECT_EQ(pixel(int(c.body.x), int(c.body.y)), kRedPixel) << c.label << ": the body";
        EXPECT_EQ(pixel(int(c.arm.x), int(c.arm.y)), kGreenPixel) << c.label << ": the arm";
        EXPECT_EQ(pixel(16, 24), kClearPixel) << c.label << ": nothing where the body was";
        EXPECT_EQ(pixel(16, 44), kClearPixel) << c.label << ": nothing where the arm was";
    }
}

TEST_F(PoseTest, NodeRotationTurnsTheBoneAsItTurnsASprite) {
    Armature* armature = loadDuo("duo.xml", duoXml());
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk");
    armature->getAnimation()->gotoAndPause(0);
    Bone* body = armature->getBone("body");
    // A quarter turn clockwise: the arm, 20 above the body, comes to 20 to its right.
    body->setRotation(90);
    // The flag makes the next update compose the bone again even though a step of 0 passes no
    // time.
    body->setTransformDirty(true);
    armature->update(0);
    render(armature);
    EXPECT_EQ(pixel(16, 24), kRedPixel);
    EXPECT_EQ(pixel(36, 24), kGreenPixel);
    EXPECT_EQ(pixel(16, 44), kClearPixel);
    // Recomposed twice without a step: no drift.
    body->setTransformDirty(true);
    armature->update(0);
    body->setTransformDirty(true);
    armature->update(0);
    // This follows three compositions in all; if each were built on the previous result, x would
    // move away from 16.
    EXPECT_NEAR(body->getWorldInfo()->x, 16, 1e-4);
}

} // namespace
} // namespace kite::studio::test
