/*
 * Checks what a visit of the node tree does: the order of drawing, the dirty flags passed from
 * parent to child, the model-view matrices and the resolving of normalized positions. ProbeNode
 * logs each draw and keeps the flags, transform and top of the matrix stack it saw, which the
 * tests read after visitRoot(). Changes to a node take effect in the next visit, so the tests
 * alternate between setters and visits. The shared root and child are visited once during setup,
 * so that later flags come from the test's own changes.
 */
#include "NodeProbe.h"
#include "core/Director.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

using test::EventLog;
using test::ProbeNode;

// The comparison allows for rounding, since the expected matrix is multiplied separately from the
// one the visit computes.
void expectEq(const Mat4& actual, const Mat4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

class NodeVisit : public test::NodeFixture {
protected:
    void SetUp() override {
        root = ProbeNode::create("root", &log);
        child = ProbeNode::create("child", &log);
        root->addChild(child);
        visitRoot(root); // settles the construction flags
        log.clear();
    }
    ProbeNode* root = nullptr;
    ProbeNode* child = nullptr;
};

TEST_F(NodeVisit, NegativeZChildrenDrawBeforeTheParent) {
    Node* parent = ProbeNode::create("parent", &log);
    parent->addChild(ProbeNode::create("zero", &log), 0);
    parent->addChild(ProbeNode::create("plus", &log), 1);
    // Added last but drawn first: the visit sorts the children itself, and the parent draws
    // between the negative z orders and those from 0 up.
    parent->addChild(ProbeNode::create("minus", &log), -1);
    visitRoot(parent);
    EXPECT_EQ(log, (EventLog{"minus:draw", "parent:draw", "zero:draw", "plus:draw"}));
}

// A draw that removes siblings after it, on either side of the parent, frees nodes the visit has
// not reached yet; the others still draw, in order.
TEST_F(NodeVisit, DrawThatRemovesLaterSiblingsLeavesTheRestInOrder) {
    // The indices firstRemoved to lastRemoved are inclusive and must not contain the remover,
    // whose callback is still running.
    struct Case {
        int remover;
        int firstRemoved;
        int lastRemoved;
        EventLog drawn;
    };
    // Children c0 to c2 have z -1 and draw before the parent, c3 to c13 after it. In the first
    // case c1 removes c2 and c3, one on each side; in the last c0 removes all the others, and the
    // parent still draws.
    const Case cases[] = {
        {1,
         2,
         3,
         {"c0:draw", "c1:draw", "parent:draw", "c4:draw", "c5:draw", "c6:draw", "c7:draw", "c8:draw",
          "c9:draw", "c10:draw", "c11:draw", "c12:draw", "c13:draw"}},
        {4, 5, 12, {"c0:draw", "c1:draw", "c2:draw", "parent:draw", "c3:draw", "c4:draw", "c13:draw"}},
        {0, 1, 13, {"c0:draw", "parent:draw"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remover);
        log.clear();
        ProbeNode* parent = ProbeNode::create("parent", &log);
        // Without this reference the parent would go with the pool below; the release at the end
        // of the loop frees it and the children left.
        parent->retain();
        std::vector<ProbeNode*> children;
        for (int i = 0; i < 14; ++i) {
            children.push_back(ProbeNode::create("c" + std::to_string(i), &log));
            parent->addChild(children.back(), i < 3 ? -1 : 0);
        }
        // The captured references stay valid because the draw happens inside this iteration.
        // Removed children leave dangling pointers in the vector, so those entries must not be
        // used again after the callback.
        children[static_cast<size_t>(c.remover)]->onDraw = [&] {
            for (int i = c.firstRemoved; i <= c.lastRemoved; ++i)
                parent->removeChild(children[static_cast<size_t>(i)], false);
        };
        pool.clear(); // the parent alone holds the children: a removed one is freed at once
        visitRoot(parent);
        EXPECT_EQ(log, c.drawn);
        parent->release();
    }
}

TEST_F(NodeVisit, UnchangedTreeHandsOnNoFlags) {
    visitRoot(root);
    EXPECT_EQ(root->drawFlags, 0u);
    EXPECT_EQ(child->drawFlags, 0u);
}

TEST_F(NodeVisit, ParentChangesReachTheChildrenThroughTheFlags) {
    // Only the root moves, so the child's flag can come from nowhere but its parent.
    root->setPosition(10, 0);
    visitRoot(root);
    EXPECT_EQ(child->drawFlags, Node::FLAGS_TRANSFORM_DIRTY);
    child->setPosition(0, 5);
    // Element 12 is the x translation: 10 from the root plus 0 from the child.
    EXPECT_EQ(child->getModelViewTransform().m[12], 10);

    // A new content size raises the whole mask, not just the transform flag, and the child
    // receives it although its own size is unchanged.
    root->setContentSize({4, 4});
    visitRoot(root);
    EXPECT_EQ(root->drawFlags, Node::FLAGS_DIRTY_MASK);
    EXPECT_EQ(child->drawFlags, Node::FLAGS_DIRTY_MASK);
    expectEq(child->getModelViewTransform(),
             root->getNodeToParentTransform() * child->getNodeToParentTransform());

    // The previous visit used up the flags, so a further one without changes passes none.
    visitRoot(root);
    EXPECT_EQ(child->drawFlags, 0u);
}

TEST_F(NodeVisit, DrawSeesItsModelViewOnTopOfTheDirectorsStack) {
    Director* director = Director::getInstance();
    const Mat4 before = director->getMatrix(MatrixStackType::MODELVIEW);
    root->setPosition(3, 4);
    // The child stays at the root's origin, so the x offset of 3 comes from the root, while
    // element 1, the sine term, comes from the child's rotation.
    child->setRotation(90);
    visitRoot(root);
    EXPECT_EQ(child->stackTopAtDraw.m[12], 3);
    EXPECT_EQ(child->drawTransform.m[12], child->getModelViewTransform().m[12]);
    EXPECT_EQ(child->stackTopAtDraw.m[1], child->getModelViewTransform().m[1]);
    const Mat4 after = director->getMatrix(MatrixStackType::MODELVIEW);
    // Exact equality is meant: the visit must pop every matrix it pushes, leaving the director's
    // stack as it was.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after.m[i], before.m[i]);
}

TEST_F(NodeVisit, InvisibleNodeKeepsItsChangesForLater) {
    child->setVisible(false);
    child->setPosition(7, 7);
    child->addChild(ProbeNode::create("grandchild", &log));
    visitRoot(root);
    // A hidden node cuts off its whole subtree, so the grandchild is missing too.
    EXPECT_EQ(log, (EventLog{"root:draw"}));

    child->setVisible(true);
    visitRoot(root);
    // The root has not changed since its last visit, so this flag comes from the child itself. The
    // log was not cleared, hence the two root entries.
    EXPECT_EQ(child->drawFlags, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(log, (EventLog{"root:draw", "root:draw", "child:draw", "grandchild:draw"}));
}

TEST_F(NodeVisit, NormalizedPositionWaitsForAContentSizeChange) {
    root->setContentSize({200, 100});
    child->setNormalizedPosition({0.5f, 0.5f});
    EXPECT_EQ(child->getPosition(), Vec2(0, 0));
    visitRoot(root);
    EXPECT_EQ(child->getPosition(), Vec2(100, 50));
    // The position is resolved before the matrix is built, so 0.5 x 200 = 100 already shows in the
    // same visit.
    EXPECT_EQ(child->getModelViewTransform().m[12], 100);

    // The parent's size is unchanged, so the new fraction has no effect until the resize below:
    // 0.25 x 400 = 100 on both axes.
    child->setNormalizedPosition({0.25f, 0.25f});
    visitRoot(root);
    EXPECT_EQ(child->getPosition(), Vec2(100, 50));
    root->setContentSize({400, 400});
    visitRoot(root);
    EXPECT_EQ(child->getPosition(), Vec2(100, 100));

    child->setPosition(1, 1);
    root->setContentSize({800, 800});
    visitRoot(root);
    EXPECT_EQ(child->getPosition(), Vec2(1, 1)) << "a plain position ends the normalized one";
}

TEST_F(NodeVisit, NormalizedPositionOfARootStays) {
    Node* lone = Node::create();
    lone->setPosition(3, 3);
    lone->setNormalizedPosition({0.5f, 0.5f});
    // Without a parent there is no content size to scale by, so the plain position remains.
    visitRoot(lone);
    EXPECT_EQ(lone->getPosition(), Vec2(3, 3));
}

TEST_F(NodeVisit, VisitWithoutArgumentsStartsFromTheDirectorsStack) {
    Director* director = Director::getInstance();
    Mat4 shifted;
    Mat4::createTranslation(50, 0, 0, &shifted);
    // The push and pop keep the shifted matrix away from the director's shared state.
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, shifted);
    root->visit();
    director->popMatrix(MatrixStackType::MODELVIEW);
    // The tree was settled during setup, so visit() itself must pass the transform flag; otherwise
    // the child would keep its old matrix and miss the 50.
    EXPECT_EQ(root->drawFlags, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(child->getModelViewTransform().m[12], 50);
}

} // namespace
} // namespace kite
