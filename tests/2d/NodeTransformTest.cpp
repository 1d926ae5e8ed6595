/*
 * Checks the matrices a node builds from its position, anchor, scale, rotation and skew, and the
 * conversions between node, parent and world space. Most tests push a point through the matrix and
 * compare the result with one worked out by hand, so a failure shows where the point went wrong.
 * Others change a property after the matrix has been read, to see that the matrix and its inverse
 * keep up. The last group uses a chain of three nodes to check how transforms combine and how
 * conversions undo each other.
 */
#include "NodeProbe.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kite {
namespace {

// An absolute margin, needed because sines, cosines and inverses leave small rounding errors.
constexpr float kTolerance = 1e-4f;

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

void expectNear(const Mat4& actual, const Mat4& expected) {
    // Compares all 16 elements and names the index of each one that differs.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], kTolerance) << "element " << i;
}

// Transform inputs, a point in the node's space and where it must land in the parent's.
struct TransformCase {
    const char* name;
    Vec2 position;
    // A fraction of the size: {0.5, 0.5} of a 100 by 50 node lies at (50, 25).
    Vec2 anchor;
    // When left empty, the anchor offset is zero whatever the anchor.
    Size size;
    // In degrees.
    float rotation;
    Vec2 scale;
    Vec2 skew;
    // When true, the position places the node's origin corner instead of its anchor; rotation
    // still turns about the anchor.
    bool ignoreAnchor;
    Vec2 point;
    Vec2 expected;
};

void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeToParent : public test::NodeFixture, public ::testing::WithParamInterface<TransformCase> {};

// Checks the Mat4 and the affine form against the same expected point, so that the two can't drift
// apart.
TEST_P(NodeToParent, PlacesThePointWhereHandComputed) {
    const TransformCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setRotation(c.rotation);
    node->setScale(c.scale.x, c.scale.y);
    node->setSkewX(c.skew.x);
    node->setSkewY(c.skew.y);
    node->ignoreAnchorPointForPosition(c.ignoreAnchor);
    expectNear(PointApplyTransform(c.point, node->getNodeToParentTransform()), c.expected);
    expectNear(PointApplyAffineTransform(c.point, node->getNodeToParentAffineTransform()), c.expected);
}

// With an anchor of {0.5, 0.5} the anchor point is (5, 5).
const Size kSquare{10, 10};

// To check a case by hand, subtract the anchor point, apply skew, scale and rotation in that
// order, then add the position. ScaleAboutAnchor: (10, 10) less (5, 5) is (5, 5), scaled by (2, 3)
// gives (10, 15), and adding (100, 100) gives (110, 115). A clockwise quarter turn takes (x, y) to
// (y, -x). With an ignored anchor the anchor point is added back as well: (0, 0) becomes (-5, -5),
// turns to (-5, 5) and lands on (0, 10).
INSTANTIATE_TEST_SUITE_P(
    Combinations, NodeToParent,
    ::testing::Values(
        // Positive rotation turns clockwise.
        TransformCase{"Rotation", {10, 20}, {0, 0}, {}, 90, {1, 1}, {}, false, {1, 0}, {10, 19}},
        TransformCase{
            "AnchorOnPosition", {200, 100}, {0.5f, 0.5f}, {100, 50}, 0, {1, 1}, {}, false, {0, 0}, {150, 75}},
        TransformCase{"IgnoredAnchor", {0, 0}, {0.5f, 0.5f}, {640, 960}, 0, {1, 1}, {}, true, {0, 0}, {0, 0}},
        TransformCase{"ScaleAboutAnchor",
                      {100, 100},
                      {0.5f, 0.5f},
                      kSquare,
                      0,
                      {2, 3},
                      {},
                      false,
                      {10, 10},
                      {110, 115}},
        TransformCase{
            "MirroredScale", {50, 50}, {0.5f, 0.5f}, kSquare, 0, {-1, 1}, {}, false, {10, 0}, {45, 45}},
        TransformCase{"RotationAboutAnchorRight",
                      {100, 100},
                      {0.5f, 0.5f},
                      kSquare,
                      90,
                      {1, 1},
                      {},
                      false,
                      {10, 5},
                      {100, 95}},
        TransformCase{"RotationAboutAnchorUp",
                      {100, 100},
                      {0.5f, 0.5f},
                      kSquare,
                      90,
                      {1, 1},
                      {},
                      false,
                      {5, 10},
                      {105, 100}},
        TransformCase{"RotationWithIgnoredAnchorTurnsAboutAnchor",
                      {0, 0},
                      {0.5f, 0.5f},
                      kSquare,
                      90,
                      {1, 1},
                      {},
                      true,
                      {0, 0},
                      {0, 10}},
        TransformCase{"RotationAndScale", {0, 0}, {0, 0}, {}, -90, {2, 2}, {}, false, {1, 0}, {0, 2}},
        TransformCase{"SkewX", {0, 0}, {0, 0}, {}, 0, {1, 1}, {45, 0}, false, {0, 10}, {10, 10}},
        TransformCase{"SkewY", {0, 0}, {0, 0}, {}, 0, {1, 1}, {0, 45}, false, {10, 0}, {10, 10}},
        TransformCase{"SkewAboutAnchor",
                      {100, 100},
                      {0.5f, 0.5f},
                      kSquare,
                      0,
                      {1, 1},
                      {45, 0},
                      false,
                      {5, 10},
                      {105, 105}},
        TransformCase{"SkewKeepsAnchorOnPosition",
                      {100, 100},
                      {0.5f, 0.5f},
                      kSquare,
                      0,
                      {1, 1},
                      {45, 0},
                      false,
                      {5, 5},
                      {100, 100}},
        TransformCase{"SkewScaleAndAnchor",
                      {100, 100},
                      {0.5f, 0.5f},
                      kSquare,
                      0,
                      {2, 1},
                      {0, 45},
                      false,
                      {5, 10},
                      {100, 105}}),
    [](const auto& info) { return std::string(info.param.name); });

class NodeTransform : public test::NodeFixture {};

TEST_F(NodeTransform, RotationSkewsTurnTheAxesSeparately) {
    Node* node = Node::create();
    node->setRotationSkewX(90);
    // The Y axis turns clockwise onto +X; the X axis stays.
    expectNear(PointApplyTransform({0, 1}, node->getNodeToParentTransform()), {1, 0});
    expectNear(PointApplyTransform({1, 0}, node->getNodeToParentTransform()), {1, 0});
    // With both skews at 90 the node is turned as a whole, and the X axis now points down, as
    // after setRotation(90).
    node->setRotationSkewY(90);
    expectNear(PointApplyTransform({1, 0}, node->getNodeToParentTransform()), {0, -1});
    EXPECT_EQ(node->getRotationX(), 90);
    EXPECT_EQ(node->getRotationY(), 90);
}

TEST_F(NodeTransform, DepthAndThreeDimensionalRotation) {
    Node* node = Node::create();
    node->setPosition3D({1, 2, 7});
    node->setScaleZ(2);
    const Mat4& m = node->getNodeToParentTransform();
    // The matrix is stored by columns: element 10 is the Z scale, and 12 to 14 hold the
    // translation.
    EXPECT_EQ(m.m[10], 2);
    EXPECT_EQ(m.m[12], 1);
    EXPECT_EQ(m.m[13], 2);
    EXPECT_EQ(m.m[14], 7);
    EXPECT_EQ(node->getPosition3D().z, 7);

    // Clears the translation so that the rotation alone decides where the points land.
    node->setPosition3D({0, 0, 0});
    node->setRotation3D({0, 180, 0});
    expectNear(PointApplyTransform({1, 0}, node->getNodeToParentTransform()), {-1, 0});
    node->setRotation3D({180, 0, 0});
    expectNear(PointApplyTransform({0, 1}, node->getNodeToParentTransform()), {0, -1});
}

// One stored value serves both getters, so moving a node in depth also changes its global draw
// order.
TEST_F(NodeTransform, PositionZIsAlsoTheGlobalZOrder) {
    Node* node = Node::create();
    node->setVertexZ(3);
    EXPECT_EQ(node->getPositionZ(), 3);
    EXPECT_EQ(node->getGlobalZOrder(), 3);
}

TEST_F(NodeTransform, AdditionalTransformAppliesInTheNodesSpace) {
    Node* node = Node::create();
    node->setPosition(10, 10);
    node->setAdditionalTransform(AffineTransformMake(2, 0, 0, 2, 5, 0));
    // The extra transform acts first: (1, 1) doubles to (2, 2) and shifts to (7, 2), and then the
    // position adds (10, 10). In the opposite order the result would be (27, 22).
    expectNear(PointApplyTransform({1, 1}, node->getNodeToParentTransform()), {17, 12});
    // The cast picks the overload that takes a matrix pointer. Null removes the extra transform,
    // leaving only the position.
    node->setAdditionalTransform(static_cast<const Mat4*>(nullptr));
    expectNear(PointApplyTransform({1, 1}, node->getNodeToParentTransform()), {11, 11});
    Mat4 shift;
    Mat4::createTranslation(0, 3, 0, &shift);
    node->setAdditionalTransform(&shift);
    // The shift of 3 takes (1, 1) to (1, 4) before the position is added.
    expectNear(PointApplyTransform({1, 1}, node->getNodeToParentTransform()), {11, 14});
}

TEST_F(NodeTransform, InverseFollowsEveryChange) {
    Node* node = Node::create();
    node->setPosition(5, 5);
    // Called for its effect: the inverse is worked out once before the changes, so a stale cached
    // copy would make the product below differ from the identity.
    node->getParentToNodeTransform();
    node->setPosition(30, -4);
    node->setRotation(30);
    expectNear(node->getParentToNodeTransform() * node->getNodeToParentTransform(), Mat4::IDENTITY);

    Mat4 given;
    Mat4::createScale(2, 4, 1, &given);
    // A matrix given directly replaces the one built from the properties, and the inverse must
    // follow it too.
    node->setNodeToParentTransform(given);
    expectNear(node->getNodeToParentTransform(), given);
    expectNear(PointApplyTransform({2, 4}, node->getParentToNodeTransform()), {1, 1});
}

// setRotation sets both skews, but returns early if the X skew already has the new value. Here X
// is 0, so setRotation(0) leaves Y at 30; 45 differs from 0, and both change.
TEST_F(NodeTransform, SetRotationComparesWithRotationSkewXOnly) {
    Node* node = Node::create();
    node->setRotationSkewY(30);
    node->setRotation(0);
    EXPECT_EQ(node->getRotationSkewY(), 30);
    node->setRotation(45);
    EXPECT_EQ(node->getRotationSkewY(), 45);
    EXPECT_EQ(node->getRotation(), 45);
}

TEST_F(NodeTransform, AnchorInPointsFollowsSizeAndAnchor) {
    Node* node = Node::create();
    node->setAnchorPoint({0.25f, 1});
    node->setContentSize({40, 10});
    // 0.25 of 40 and 1 times 10. The anchor was set while the size was still zero, so
    // setContentSize has to work out the points again.
    expectNear(node->getAnchorPointInPoints(), {10, 10});
    node->setAnchorPoint({1, 0.5f});
    expectNear(node->getAnchorPointInPoints(), {40, 5});
}

TEST_F(NodeTransform, BoundingBoxIsInTheParentsSpace) {
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 100);
    // The anchor at the centre puts the corner at (200 - 50, 100 - 25).
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 75, 100, 50));
    node->setRotation(90);
    const Rect turned = node->boundingBox();
    // A quarter turn about the centre swaps the half extents to 25 and 50, so the corner moves to
    // (200 - 25, 100 - 50).
    EXPECT_NEAR(turned.origin.x, 175, kTolerance);
    EXPECT_NEAR(turned.origin.y, 50, kTolerance);
    EXPECT_NEAR(turned.size.width, 50, kTolerance);
    EXPECT_NEAR(turned.size.height, 100, kTolerance);
}

// grandparent > parent > child, each with its own transform.
class NodeConversion : public test::NodeFixture {
protected:
    // Mixes translation, rotation, skew and uneven scale, so that multiplying the matrices in the
    // wrong order gives a different result. No scale is zero, since the inverses must exist.
    void SetUp() override {
        grandparent = Node::create();
        grandparent->setPosition(100, 50);
        grandparent->setScale(2);
        parent = Node::create();
        parent->setContentSize({40, 20});
        parent->setAnchorPoint({0.5f, 0.5f});
        parent->setPosition(30, 10);
        parent->setRotation(30);
        child = Node::create();
        child->setContentSize({8, 8});
        child->setAnchorPoint({0.5f, 0.5f});
        child->setPosition(5, -3);
        child->setSkewX(20);
        child->setScale(0.5f, 1.5f);
        grandparent->addChild(parent);
        parent->addChild(child);
    }
    Node* grandparent = nullptr;
    Node* parent = nullptr;
    Node* child = nullptr;
};

// Goes through the conversion in both directions, so that each function is checked as the inverse
// of the other, also for the pair that measures from the anchor.
TEST_F(NodeConversion, RoundTripsReturnThePoint) {
    for (const Vec2& point : {Vec2(0, 0), Vec2(13, -7), Vec2(-250, 400)}) {
        expectNear(child->convertToWorldSpace(child->convertToNodeSpace(point)), point);
        expectNear(child->convertToNodeSpace(child->convertToWorldSpace(point)), point);
        expectNear(child->convertToWorldSpaceAR(child->convertToNodeSpaceAR(point)), point);
    }
}

TEST_F(NodeConversion, WorldTransformChainsTheAncestors) {
    // The rightmost matrix acts first: a point goes from the child's space to the parent's, then
    // the grandparent's, then the world.
    const Mat4 expected = grandparent->getNodeToParentTransform() * parent->getNodeToParentTransform() *
                          child->getNodeToParentTransform();
    expectNear(child->getNodeToWorldTransform(), expected);
    expectNear(child->getWorldToNodeTransform() * expected, Mat4::IDENTITY);
    for (const Vec2& point : {Vec2(1, 2), Vec2(-30, 12)}) {
        // The affine forms must agree with the point conversions in both directions.
        expectNear(PointApplyAffineTransform(point, child->getNodeToWorldAffineTransform()),
                   child->convertToWorldSpace(point));
        expectNear(PointApplyAffineTransform(point, child->worldToNodeTransform()),
                   child->convertToNodeSpace(point));
    }
}

TEST_F(NodeConversion, AnchorRelativeFormsMeasureFromTheAnchor) {
    // The parent's anchor sits on its position.
    expectNear(parent->convertToWorldSpaceAR({0, 0}),
               grandparent->convertToWorldSpace(parent->getPosition()));
    // (4, 4) is the anchor point of the 8 by 8 child, so measured from the anchor it is zero.
    expectNear(child->convertToNodeSpaceAR(child->convertToWorldSpace({4, 4})), {0, 0});
}

} // namespace
} // namespace kite
