// An armature keeps its skins' quads between frames and queues them again while nothing they were
// made from changed: what it queues must always be what a walk of its bones finds now.
#include "ArmatureFixture.h"

#include "2d/sprites/Sprite.h"
#include "armature/BatchNode.h"
#include "armature/Bone.h"
#include "armature/DisplayManager.h"
#include "armature/Skin.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "support/RawTexture.h"

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kite::studio::test {
namespace {

// "kept": "left" (red, or blue as its second display) at (12, 12) sliding to x 22 over frames 0
// to 10 ("sway"), "top" (blue) 24 above it; "right" (green) still at (44, 12), "cover" (blue) 6
// to its left and drawn above it.
std::string keptJson() {
    return R"({"armature_data": [{"name": "kept", "version": 0.3, "bone_data": [
    {"name": "left", "x": 12, "y": 12, "z": 0, "display_data": [{"displayType": 0, "name": "red.png"},
                                                              {"displayType": 0, "name": "blue.png"}]},
    {"name": "cover", "parent": "right", "x": -6, "z": 1, "display_data": [{"displayType": 0, "name": "blue.png"}]},
    {"name": "top", "parent": "left", "y": 24, "z": 0, "display_data": [{"displayType": 0, "name": "blue.png"}]},
    {"name": "right", "x": 44, "y": 12, "z": 0, "display_data": [{"displayType": 0, "name": "green.png"}]}]}],
 "animation_data": [{"name": "kept", "mov_data": [{"name": "sway", "dr": 11, "to": 0, "drTW": 10, "lp": true,
    "mov_bone_data": [
    {"name": "left", "frame_data": [{"fi": 0, "x": 0}, {"fi": 10, "x": 10}]},
    {"name": "cover", "frame_data": [{"fi": 0}]},
    {"name": "top", "frame_data": [{"fi": 0}]},
    {"name": "right", "frame_data": [{"fi": 0}]}]}]}]})";
}

// One quad as a draw queues it: its corners in armature space and its material.
struct DrawnQuad {
    kite::TexturedQuad quad;
    GLuint texture = 0;
    kite::BlendFunc blend;
    const kite::GLProgramState* state = nullptr;
    float order = 0;

    bool operator==(const DrawnQuad& other) const {
        return std::memcmp(&quad, &other.quad, sizeof quad) == 0 && texture == other.texture &&
               blend == other.blend && state == other.state && order == other.order;
    }
};

std::ostream& operator<<(std::ostream& out, const DrawnQuad& drawn) {
    return out << "{bl (" << drawn.quad.bl.vertices.x << ", " << drawn.quad.bl.vertices.y << ") tr ("
               << drawn.quad.tr.vertices.x << ", " << drawn.quad.tr.vertices.y << ") colour "
               << int(drawn.quad.bl.colors.a) << " u " << drawn.quad.bl.texCoords.u << " texture "
               << drawn.texture << " blend " << drawn.blend.src << "/" << drawn.blend.dst << " order "
               << drawn.order << "}";
}

// What a walk of the bones finds now: each sprite display's quad, made afresh from the skin.
std::vector<DrawnQuad> walkedQuads(Armature* armature) {
    std::vector<DrawnQuad> quads;
    for (kite::Node* child : armature->getChildren()) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (!bone || bone->getDisplayRenderNodeType() != CS_DISPLAY_SPRITE) continue;
        auto* skin = dynamic_cast<Skin*>(bone->getDisplayRenderNode());
        if (!skin) continue;
        skin->updateTransform();
        quads.push_back({skin->getQuad(), skin->getTexture() ? skin->getTexture()->getName() : 0,
                         bone->getBlendFunc(), skin->getGLProgramState(), skin->getGlobalZOrder()});
    }
    return quads;
}

// What the armature's last draw queued through its runs.
std::vector<DrawnQuad> queuedQuads(const Armature* armature) {
    std::vector<DrawnQuad> quads;
    const SkinQuadRuns& runs = armature->getSkinQuadRuns();
    for (size_t run = 0; run < runs.getRunCount(); ++run) {
        const kite::QuadCommand& command = runs.getRunCommand(run);
        for (ssize_t q = 0; q < command.getQuadCount(); ++q)
            quads.push_back({command.getQuads()[q], command.getTextureID(), command.getBlendType(),
                             command.getGLProgramState(), command.getGlobalOrder()});
    }
    return quads;
}

class KeptSkinQuadsTest : public ArmatureTest {
protected:
    void SetUp() override {
        ArmatureTest::SetUp();
        loadSheet();
        cache()->addArmatureFileInfo(write("kept.json", keptJson()));
    }

    // Paused at frame 5 and drawn twice, the second time from the quads it kept.
    Armature* pausedAndKept() {
        Armature* armature = keep(Armature::create("kept"));
        if (!armature) return nullptr;
        armature->getAnimation()->play("sway");
        armature->getAnimation()->gotoAndPause(5);
        render(armature);
        step(armature, 1);
        render(armature);
        EXPECT_TRUE(armature->getSkinQuadRuns().isCurrent());
        return armature;
    }

    static void step(Armature* armature, int frames) {
        for (int i = 0; i < frames; ++i) armature->update(1.0f / 60);
    }

    // A top bone at (x, y) showing green.png, placed at the armature's next update.
    static Bone* addSpriteBone(Armature* armature, const std::string& name, float x, float y) {
        Bone* bone = Bone::create(name);
        armature->addBone(bone, "");
        auto* display = SpriteDisplayData::create();
        display->displayName = "green.png";
        bone->addDisplay(display, 0);
        bone->changeDisplayWithIndex(0, true);
        bone->setPosition(x, y);
        return bone;
    }

    static Skin* skinOf(Armature* armature, const char* bone) {
        return dynamic_cast<Skin*>(armature->getBone(bone)->getDisplayRenderNode());
    }
};

TEST_F(KeptSkinQuadsTest, APausedArmatureQueuesTheSameQuadsEveryFrame) {
    Armature* armature = pausedAndKept();
    ASSERT_NE(armature, nullptr);
    // One texture (the sheet) and one blend function: one command for the four skins.
    EXPECT_EQ(armature->getSkinQuadRuns().getRunCount(), 1u);
    const std::vector<uint8_t> first = frame();
    const std::vector<DrawnQuad> queued = queuedQuads(armature);
    ASSERT_EQ(queued.size(), 4u);
    // "left" at frame 5: x 17, its 8 x 8 frame centred there.
    const kite::TexturedQuad& left = skinOf(armature, "left")->getQuad();
    EXPECT_EQ(left.bl.vertices, kite::Vec3(13, 8, 0));
    EXPECT_EQ(left.tr.vertices, kite::Vec3(21, 16, 0));
    for (int frameIndex = 0; frameIndex < 3; ++frameIndex) {
        step(armature, 1);
        render(armature);
        EXPECT_TRUE(armature->getSkinQuadRuns().isCurrent());
        EXPECT_EQ(queuedQuads(armature), queued);
        EXPECT_EQ(frame(), first);
    }
    EXPECT_EQ(queuedQuads(armature), walkedQuads(armature));
    EXPECT_EQ(pixel(17, 12), kRedPixel);
    EXPECT_EQ(pixel(41, 12), kBluePixel); // "cover" above "right"
    EXPECT_EQ(pixel(17, 36), kBluePixel);
    EXPECT_EQ(pixel(44, 12), kGreenPixel);
}

// Many armatures, some playing and some paused, with pauses and resumes on the way: every frame
// each one queues what a walk of its bones finds.
TEST_F(KeptSkinQuadsTest, PlayingAndPausedArmaturesQueueWhatAWalkFindsEveryFrame) {
    Node* root = keep(Node::create());
    std::vector<Armature*> armatures;
    for (int i = 0; i < 12; ++i) {
        Armature* armature = Armature::create("kept");
        ASSERT_NE(armature, nullptr);
        armature->setPosition(float(i % 3), float(i / 3 * 2));
        armature->getAnimation()->play("sway");
        armature->getAnimation()->gotoAndPlay(i % 10);
        if (i % 2) armature->getAnimation()->pause();
        root->addChild(armature);
        armatures.push_back(armature);
    }
    for (int frameIndex = 0; frameIndex < 24; ++frameIndex) {
        SCOPED_TRACE(frameIndex);
        if (frameIndex % 6 == 3)
            for (size_t i = frameIndex / 6 % 2; i < armatures.size(); i += 2)
                armatures[i]->getAnimation()->resume();
        if (frameIndex % 6 == 5)
            for (size_t i = 0; i < armatures.size(); i += 3) armatures[i]->getAnimation()->pause();
        for (Armature* armature : armatures) armature->update(1.0f / 60);
        render(root);
        for (Armature* armature : armatures) ASSERT_EQ(queuedQuads(armature), walkedQuads(armature));
    }
}

// Each change to a paused armature whose quads are kept, drawn after the frames given.
struct Change {
    const char* name;
    std::function<void(Armature*)> apply;
    int frames;
    int x, y;
    Pixel expected;
};

TEST_F(KeptSkinQuadsTest, EveryChangeToAPausedArmatureIsDrawn) {
    const auto skin = [](Armature* armature, const char* bone) { return skinOf(armature, bone); };
    const std::vector<Change> changes = {
        {"moved", [](Armature* a) { a->setPosition(5, 0); }, 1, 50, 12, kGreenPixel},
        {"moved, drawn before its update", [](Armature* a) { a->setPosition(5, 0); }, 0, 50, 12, kGreenPixel},
        {"resumed", [](Armature* a) { a->getAnimation()->resume(); }, 3, 23, 12, kRedPixel},
        {"display changed", [](Armature* a) { a->getBone("left")->changeDisplayWithIndex(1, true); }, 0, 17,
         12, kBluePixel},
        {"display hidden", [](Armature* a) { a->getBone("right")->changeDisplayWithIndex(-1, true); }, 0, 44,
         12, kClearPixel},
        {"display removed", [](Armature* a) { a->getBone("right")->removeDisplay(0); }, 0, 44, 12,
         kClearPixel},
        {"faded", [](Armature* a) { a->setOpacity(0); }, 0, 44, 12, kClearPixel},
        {"tinted", [](Armature* a) { a->setColor(kite::Color3B(0, 0, 0)); }, 0, 44, 12, Pixel{0, 0, 0, 255}},
        {"bone blend changed",
         [](Armature* a) { a->getBone("right")->setBlendFunc(kite::BlendFunc::ADDITIVE); }, 0, 44, 12,
         kGreenPixel},
        {"skin hidden", [](Armature* a) { a->getBone("right")->getDisplayManager()->setVisible(false); }, 0,
         44, 12, kClearPixel},
        {"bones reordered", [](Armature* a) { a->getBone("cover")->setLocalZOrder(-1); }, 0, 41, 12,
         kGreenPixel},
        {"skin given another frame", [&](Armature* a) { skin(a, "right")->setSpriteFrame("blue.png"); }, 0,
         44, 12, kBluePixel},
        {"skin moved itself", [&](Armature* a) { skin(a, "right")->setPosition(8, 8); }, 0, 44, 12,
         kClearPixel},
        {"skin given an additional transform",
         [&](Armature* a) {
             kite::Node* node = skin(a, "right");
             node->setAdditionalTransform(kite::AffineTransform{1, 0, 0, 1, 8, 8});
         },
         0, 44, 12, kClearPixel},
        {"skin flipped", [&](Armature* a) { skin(a, "right")->setFlippedX(true); }, 0, 44, 12, kGreenPixel},
        {"skin raised", [&](Armature* a) { skin(a, "right")->setGlobalZOrder(1); }, 0, 44, 12, kGreenPixel},
        {"skin given another program",
         [&](Armature* a) {
             skin(a, "right")
                 ->setGLProgramState(kite::GLProgramState::getOrCreateWithGLProgramName(
                     kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
         },
         0, 44, 12, kGreenPixel},
        {"bone removed", [](Armature* a) { a->removeBone(a->getBone("right"), false); }, 0, 44, 12,
         kClearPixel},
        {"bone added", [](Armature* a) { addSpriteBone(a, "extra", 30, 44); }, 1, 30, 44, kGreenPixel},
        {"sprite child added",
         [](Armature* a) {
             kite::Sprite* sprite = kite::Sprite::createWithSpriteFrameName("blue.png");
             sprite->setPosition(44, 12);
             a->addChild(sprite, 5);
         },
         0, 44, 12, kBluePixel},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Armature* armature = pausedAndKept();
        ASSERT_NE(armature, nullptr);
        change.apply(armature);
        step(armature, change.frames);
        render(armature);
        EXPECT_EQ(queuedQuads(armature), walkedQuads(armature));
        EXPECT_EQ(pixel(change.x, change.y), change.expected);
        // Settled again, it is drawn from what it kept.
        step(armature, 1);
        render(armature);
        EXPECT_EQ(queuedQuads(armature), walkedQuads(armature));
        EXPECT_EQ(pixel(change.x, change.y), change.expected);
    }
}

// Each property of a skin set on the skin itself, through Node or Sprite.
struct SkinChange {
    const char* name;
    std::function<void(Skin*)> apply;
    // False where the armature's own state rules what is drawn (the bone's blend function).
    bool shows = true;
};

// A skin of a running armature whose quads are kept, changed without an update: the next draw
// queues what a walk finds, and each change that shows is drawn.
TEST_F(KeptSkinQuadsTest, EveryPropertySetOnASkinIsDrawn) {
    const kite::AffineTransform shift{1, 0, 0, 1, 8, 8};
    const kite::Mat4 turned = [] {
        kite::Mat4 m;
        kite::Mat4::createRotationZ(0.5f, &m);
        return m;
    }();
    const std::vector<SkinChange> changes = {
        {"scale x", [](Skin* s) { s->setScaleX(2); }},
        {"scale y", [](Skin* s) { s->setScaleY(2); }},
        {"scale z", [](Skin* s) { s->setScaleZ(2); }},
        {"scale", [](Skin* s) { s->setScale(2); }},
        {"scale x and y", [](Skin* s) { s->setScale(2, 3); }},
        {"position", [](Skin* s) { s->setPosition(kite::Vec2(8, 8)); }},
        {"position x, y", [](Skin* s) { s->setPosition(8, 8); }},
        {"position x", [](Skin* s) { s->setPositionX(8); }},
        {"position y", [](Skin* s) { s->setPositionY(8); }},
        {"position z", [](Skin* s) { s->setPositionZ(1); }},
        {"vertex z", [](Skin* s) { s->setVertexZ(1); }},
        {"position 3D", [](Skin* s) { s->setPosition3D(kite::Vec3(8, 8, 1)); }},
        {"normalized position", [](Skin* s) { s->setNormalizedPosition(kite::Vec2(0.5f, 0.5f)); }},
        {"skew x", [](Skin* s) { s->setSkewX(10); }},
        {"skew y", [](Skin* s) { s->setSkewY(10); }},
        {"anchor point", [](Skin* s) { s->setAnchorPoint(kite::Vec2(0, 0)); }},
        {"content size", [](Skin* s) { s->setContentSize(kite::Size(4, 4)); }},
        {"rotation", [](Skin* s) { s->setRotation(30); }},
        {"rotation skew x", [](Skin* s) { s->setRotationSkewX(30); }},
        {"rotation skew y", [](Skin* s) { s->setRotationSkewY(30); }},
        {"rotation 3D", [](Skin* s) { s->setRotation3D(kite::Vec3(20, 0, 30)); }},
        {"anchor ignored", [](Skin* s) { s->ignoreAnchorPointForPosition(true); }},
        {"node-to-parent transform", [](Skin* s) { s->setNodeToParentTransform(kite::Mat4::IDENTITY); }},
        // Node's own, not virtual: reached through a node pointer as actions and scripts do.
        {"additional transform",
         [&](Skin* s) { static_cast<kite::Node*>(s)->setAdditionalTransform(shift); }},
        {"additional matrix", [&](Skin* s) { static_cast<kite::Node*>(s)->setAdditionalTransform(&turned); }},
        {"hidden", [](Skin* s) { s->setVisible(false); }},
        {"texture",
         [](Skin* s) {
             kite::Texture2D* texture = kite::test::whiteTexture(4, 4);
             s->setTexture(texture);
             texture->release();
         }},
        {"texture rect", [](Skin* s) { s->setTextureRect(kite::Rect(0, 0, 4, 4)); }},
        {"texture rect rotated",
         [](Skin* s) { s->setTextureRect(kite::Rect(0, 0, 4, 6), true, kite::Size(6, 4)); }},
        {"vertex rect", [](Skin* s) { s->setVertexRect(kite::Rect(0, 0, 4, 4)); }},
        {"texture coordinates", [](Skin* s) { s->computeTextureCoords(kite::Rect(1, 1, 2, 2)); }},
        {"sprite frame", [](Skin* s) { s->setSpriteFrame("blue.png"); }},
        {"flipped x", [](Skin* s) { s->setFlippedX(true); }},
        {"flipped y", [](Skin* s) { s->setFlippedY(true); }},
        {"colour", [](Skin* s) { s->setColor(kite::Color3B(1, 2, 3)); }},
        {"opacity", [](Skin* s) { s->setOpacity(10); }},
        {"program state",
         [](Skin* s) {
             s->setGLProgramState(kite::GLProgramState::getOrCreateWithGLProgramName(
                 kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
         }},
        {"global z order", [](Skin* s) { s->setGlobalZOrder(3); }},
        {"blend function", [](Skin* s) { s->setBlendFunc(kite::BlendFunc::ADDITIVE); }, false},
    };
    for (const SkinChange& change : changes) {
        SCOPED_TRACE(change.name);
        Armature* armature = pausedAndKept();
        ASSERT_NE(armature, nullptr);
        armature->onEnter();
        ASSERT_TRUE(armature->isRunning());
        const std::vector<DrawnQuad> before = queuedQuads(armature);
        change.apply(skinOf(armature, "right"));
        render(armature);
        const std::vector<DrawnQuad> after = queuedQuads(armature);
        EXPECT_EQ(after, walkedQuads(armature));
        if (change.shows) {
            EXPECT_NE(after, before);
        }
        // Settled again, it is drawn from what it kept.
        step(armature, 1);
        render(armature);
        EXPECT_TRUE(armature->getSkinQuadRuns().isCurrent());
        EXPECT_EQ(queuedQuads(armature), walkedQuads(armature));
        armature->onExit();
    }
}

TEST_F(KeptSkinQuadsTest, AnArmatureRemovedWhileOthersDrawLeavesThemAsTheyWere) {
    Node* root = keep(Node::create());
    Armature* stays = pausedAndKept();
    ASSERT_NE(stays, nullptr);
    root->addChild(stays);
    Armature* goes = Armature::create("kept");
    ASSERT_NE(goes, nullptr);
    goes->getAnimation()->play("sway");
    goes->getAnimation()->gotoAndPause(0);
    goes->setPosition(0, 20);
    root->addChild(goes);
    render(root);
    render(root);
    EXPECT_EQ(pixel(12, 32), kRedPixel);
    root->removeChild(goes);
    drainPool();
    render(root);
    EXPECT_EQ(pixel(12, 32), kClearPixel);
    EXPECT_EQ(pixel(17, 12), kRedPixel);
    EXPECT_EQ(pixel(44, 12), kGreenPixel);
}

// Drawn twice before one render, the armature changed in between: every command queued the
// first time still points at live quads (the sanitizers watch) and draws the second state.
TEST_F(KeptSkinQuadsTest, AnArmatureDrawnTwiceInAFrameQueuesLiveQuads) {
    const std::vector<Change> changes = {
        {"bones added",
         [](Armature* a) {
             for (int i = 0; i < 40; ++i) addSpriteBone(a, "extra" + std::to_string(i), 0, 0);
             a->update(0);
         },
         0, 0, 0, kGreenPixel},
        {"the last bone removed", [](Armature* a) { a->removeBone(a->getBone("late"), false); }, 0, 30, 44,
         kClearPixel},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Armature* armature = pausedAndKept();
        ASSERT_NE(armature, nullptr);
        // Drawn last, in a run of its own.
        Bone* late = addSpriteBone(armature, "late", 30, 44);
        late->setLocalZOrder(10);
        late->setBlendFunc(kite::BlendFunc::ADDITIVE);
        step(armature, 1);
        render(armature);
        ASSERT_EQ(armature->getSkinQuadRuns().getRunCount(), 2u);
        glClear(GL_COLOR_BUFFER_BIT);
        armature->visit(renderer(), kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
        change.apply(armature);
        armature->visit(renderer(), kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
        EXPECT_EQ(queuedQuads(armature), walkedQuads(armature));
        EXPECT_EQ(pixel(change.x, change.y), change.expected);
        EXPECT_EQ(pixel(17, 12), kRedPixel);
    }
}

// Kept quads draw inside the batch node's render group, and outside it once the batch node is gone.
TEST_F(KeptSkinQuadsTest, AKeptArmatureDrawsInABatchNodeAndAfterIt) {
    Armature* armature = pausedAndKept();
    ASSERT_NE(armature, nullptr);
    BatchNode* batch = BatchNode::create();
    batch->retain();
    batch->addChild(armature);
    render(batch);
    render(batch);
    EXPECT_TRUE(armature->getSkinQuadRuns().isCurrent());
    EXPECT_EQ(pixel(17, 12), kRedPixel);
    EXPECT_EQ(pixel(44, 12), kGreenPixel);
    batch->release();
    drainPool();
    EXPECT_EQ(armature->getBatchNode(), nullptr);
    Node* root = keep(Node::create());
    armature->removeFromParent();
    root->addChild(armature);
    render(root);
    EXPECT_EQ(queuedQuads(armature), walkedQuads(armature));
    EXPECT_EQ(pixel(17, 12), kRedPixel);
    EXPECT_EQ(pixel(44, 12), kGreenPixel);
}

// The runs hold textures and program states weakly: either dying first leaves a command that
// draws without it instead of one that points at freed memory.
TEST_F(KeptSkinQuadsTest, KeptRunsOutliveTheirTextureAndProgramState) {
    Texture2D* texture = kite::test::whiteTexture(4, 4);
    ASSERT_NE(texture, nullptr);
    auto* state = new kite::GLProgramState();
    ASSERT_TRUE(state->init(kite::GLProgramCache::getInstance()->getGLProgram(
        kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)));
    SkinQuadRuns runs;
    runs.begin(1);
    runs.add(kite::TexturedQuad(), texture, state, kite::BlendFunc::ALPHA_NON_PREMULTIPLIED, 0);
    runs.end(renderer(), kite::Mat4::IDENTITY, true);
    renderer()->render();
    EXPECT_EQ(runs.getRunCommand(0).getTextureID(), texture->getName());
    texture->release();
    state->release();
    runs.submit(renderer(), kite::Mat4::IDENTITY);
    renderer()->render();
    EXPECT_EQ(runs.getRunCommand(0).getTextureID(), 0u);
    EXPECT_EQ(runs.getRunCommand(0).getGLProgramState(), nullptr);
}

// Skins and bones tell the armature of their bone of each change: one outliving it tells nobody.
TEST_F(KeptSkinQuadsTest, SkinsAndBonesOutlivingTheirArmatureChangeSafely) {
    Armature* armature = Armature::create("kept");
    ASSERT_NE(armature, nullptr);
    armature->retain();
    render(armature);
    Bone* left = keep(armature->getBone("left"));
    Skin* skin = keep(skinOf(armature, "right"));
    Skin* removedSkin = keep(skinOf(armature, "top"));
    armature->removeBone(armature->getBone("top"), false);
    removedSkin->setColor(kite::Color3B(1, 2, 3));
    armature->release();
    drainPool();
    skin->setPosition(3, 3);
    skin->setColor(kite::Color3B(1, 2, 3));
    skin->updateArmatureTransform();
    left->setBlendFunc(kite::BlendFunc::ADDITIVE);
    left->changeDisplayWithIndex(1, true);
    left->changeDisplayWithIndex(-1, true);
}

} // namespace
} // namespace kite::studio::test
