/*
 * Checks the second, protected list of children that a protected node keeps beside its ordinary
 * one. Lookups and removals must stay within their own list, yet both lists share the parent link,
 * the life cycle and the cascade of opacity and colour. The probes write their life cycle calls to
 * a shared log, which several tests clear after onEnter so that just the events of the step under
 * test remain. Tests that call onEnter finish with onExit, so the node does not end the test still
 * running.
 */
#include "ProtectedNodeProbe.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kite {
namespace {

using test::EventLog;
using test::ProbeNode;

class ProtectedNodeChildren : public test::ProtectedNodeFixture {};

TEST_F(ProtectedNodeChildren, OrdinaryChildOperationsDoNotSeeProtectedChildren) {
    Node* ordinary = probe("ordinary");
    Node* hidden = probe("hidden");
    node->addChild(ordinary, 0, 1);
    node->addProtectedChild(hidden, 0, 2);
    EXPECT_EQ(node->getChildrenCount(), 1);
    EXPECT_EQ(node->getChildByTag(2), nullptr);
    EXPECT_EQ(node->getProtectedChildByTag(1), nullptr);

    // Clears the ordinary list alone; the protected child keeps its parent and can still be found
    // by its tag.
    node->removeAllChildren();
    EXPECT_EQ(node->getChildrenCount(), 0);
    EXPECT_EQ(node->getProtectedChildByTag(2), hidden);
    EXPECT_EQ(hidden->getParent(), node);
}

TEST_F(ProtectedNodeChildren, ChildrenThatWouldBreakTheTreeAreRefusedByEveryAddForm) {
    // The fixture's node gets a parent of its own here, so that the table can offer an ancestor as
    // a child; adding that would close a loop in the tree.
    ProtectedNode* root = ProtectedNode::create();
    root->addChild(node);
    Node* own = probe("own");
    node->addProtectedChild(own, 0, 1);
    Node* elsewhere = probe("elsewhere");
    root->addChild(elsewhere);

    const struct {
        const char* what;
        Node* child;
        const char* reason;
    } children[] = {
        {"null", nullptr, "null"},
        {"already added", own, "already added"},
        {"another parent's child", elsewhere, "already has a parent"},
        {"itself", node, "ancestors"},
        {"its parent", root, "ancestors"},
    };
    using Add = std::function<void(Node*)>;
    // Each of the seven forms is tried with each of the five children. A refusal has no return
    // value to test, so it is recognised by its log line.
    const struct {
        const char* what;
        Add add;
    } forms[] = {
        {"addProtectedChild(c)", [&](Node* c) { node->addProtectedChild(c); }},
        {"addProtectedChild(c, z)", [&](Node* c) { node->addProtectedChild(c, 3); }},
        {"addProtectedChild(c, z, tag)", [&](Node* c) { node->addProtectedChild(c, 3, 7); }},
        {"addChild(c)", [&](Node* c) { node->addChild(c); }},
        {"addChild(c, z)", [&](Node* c) { node->addChild(c, 3); }},
        {"addChild(c, z, tag)", [&](Node* c) { node->addChild(c, 3, 7); }},
        {"addChild(c, z, name)", [&](Node* c) { node->addChild(c, 3, "n"); }},
    };
    for (const auto& form : forms) {
        for (const auto& c : children) {
            SCOPED_TRACE(std::string(form.what) + ": " + c.what);
            // Made anew for each combination, so that exactly one line belongs to one refused
            // call.
            test::LogCapture capture;
            form.add(c.child);
            const auto lines = capture.logLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("refused"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        }
    }
    EXPECT_EQ(node->getChildrenCount(), 0);
    // The forms with a tag pass 7. A refused call must not tag the child either: the one already
    // added keeps its 1.
    EXPECT_EQ(node->getProtectedChildByTag(7), nullptr);
    EXPECT_EQ(own->getTag(), 1);
    EXPECT_EQ(own->getParent(), node);
    EXPECT_EQ(elsewhere->getParent(), root);
    EXPECT_EQ(node->getParent(), root);
    EXPECT_EQ(root->getParent(), nullptr);
    // Parts the fixture's node from the root made in this test.
    root->removeAllChildren();
}

TEST_F(ProtectedNodeChildren, RemovingAnUnknownNodeChangesNothing) {
    Node* kept = probe("kept");
    Node* stranger = probe("stranger");
    node->addProtectedChild(kept, 0, 1);
    node->addChild(stranger, 0, 2);
    node->onEnter();
    log.clear();

    // The stranger does have this node as its parent, but through the ordinary list. Removal must
    // look in the protected list and not rely on the parent link, or it would detach an ordinary
    // child.
    node->removeProtectedChild(stranger, true);
    node->removeProtectedChildByTag(99, true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stranger->getParent(), node);
    EXPECT_EQ(node->getProtectedChildByTag(1), kept);
    node->onExit();
}

TEST_F(ProtectedNodeChildren, ChildAddedToARunningNodeEntersAtOnce) {
    node->onEnter();
    node->addProtectedChild(probe("early"));
    node->onEnterTransitionDidFinish();
    node->addProtectedChild(probe("late"));
    // The early child enters when added but has to wait for the node's own
    // onEnterTransitionDidFinish. The late one is added after that call and so receives both
    // events at once.
    EXPECT_EQ(log, (EventLog{"early:enter", "early:enterDone", "late:enter", "late:enterDone"}));
    node->onExit();
}

TEST_F(ProtectedNodeChildren, LifeCycleReachesProtectedChildrenAfterTheOrdinaryOnes) {
    node->addChild(probe("child"));
    node->addProtectedChild(probe("prot"));
    node->onEnter();
    node->onEnterTransitionDidFinish();
    node->onExitTransitionDidStart();
    node->onExit();
    node->cleanup();
    // Within each phase the ordinary child comes first, and a phase reaches both lists before the
    // next one begins.
    EXPECT_EQ(log,
              (EventLog{"child:enter", "prot:enter", "child:enterDone", "prot:enterDone", "child:exitStart",
                        "prot:exitStart", "child:exit", "prot:exit", "child:cleanup", "prot:cleanup"}));
    EXPECT_FALSE(node->isRunning());
}

struct ProtectedRemovalCase {
    const char* name;
    bool all;
    bool cleanup;
    // Events expected from the removal alone. The two exit events come in either case, since the
    // node is running; cleanup is added only on request.
    EventLog expected;
};

class ProtectedNodeRemoval : public test::ProtectedNodeFixture,
                             public ::testing::WithParamInterface<ProtectedRemovalCase> {};

TEST_P(ProtectedNodeRemoval, RunningChildExitsAndIsCleanedUpOnRequest) {
    const ProtectedRemovalCase& c = GetParam();
    ProbeNode* child = probe("prot");
    child->retain(); // kept to look at after the node let it go
    node->addProtectedChild(child, 0, 4);
    node->onEnter();
    log.clear();

    if (c.all)
        node->removeAllProtectedChildrenWithCleanup(c.cleanup);
    else
        node->removeProtectedChildByTag(4, c.cleanup);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(node->getProtectedChildByTag(4), nullptr);
    // The node's own reference must be gone: a higher count would mean a leak, a lower one a
    // release too many.
    EXPECT_EQ(child->getReferenceCount(), 2u); // the test's and the pool's
    child->release();
    node->onExit();
}

const ProtectedRemovalCase kProtectedRemovalCases[] = {
    {"OneWithCleanup", false, true, {"prot:exitStart", "prot:exit", "prot:cleanup"}},
    {"OneWithoutCleanup", false, false, {"prot:exitStart", "prot:exit"}},
    {"AllWithCleanup", true, true, {"prot:exitStart", "prot:exit", "prot:cleanup"}},
    {"AllWithoutCleanup", true, false, {"prot:exitStart", "prot:exit"}},
};

INSTANTIATE_TEST_SUITE_P(Forms, ProtectedNodeRemoval, ::testing::ValuesIn(kProtectedRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtectedNodeChildren, DestroyedNodeLeavesNoParentBehind) {
    ProbeNode* survivor = probe("survivor");
    survivor->retain();
    {
        // Created with new and not put in a pool, so the release below drops the last reference
        // and destroys the node inside this block, while the child lives on through the test's
        // reference.
        auto* doomed = new ProtectedNode();
        doomed->addProtectedChild(survivor);
        doomed->release();
    }
    // The child outlives its parent, so a link left in place would point to a destroyed node.
    EXPECT_EQ(survivor->getParent(), nullptr);
    EXPECT_EQ(survivor->getReferenceCount(), 2u);
    survivor->release();
}

TEST_F(ProtectedNodeChildren, CascadedOpacityAndColourReachBothLists) {
    ProbeNode* ordinary = probe("ordinary");
    ProbeNode* prot = probe("prot");
    node->addChild(ordinary);
    node->addProtectedChild(prot);
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    node->setOpacity(128);
    node->setColor(Color3B(255, 100, 0));
    prot->setOpacity(200); // its own opacity, scaled by the node's
    // Passes 255 as the opacity from above, which leaves the node's own 128 unscaled and hands it
    // on to both lists.
    node->updateDisplayedOpacity(255);
    EXPECT_EQ(ordinary->getDisplayedOpacity(), 128);
    EXPECT_EQ(prot->getDisplayedOpacity(), 100); // 200 * 128 / 255, truncated
    EXPECT_EQ(prot->getDisplayedColor(), Color3B(255, 100, 0));

    node->updateDisplayedColor(Color3B(128, 255, 255));
    // Each channel is scaled by the one from above: 255 x 128 / 255 = 128, 100 x 255 / 255 = 100,
    // and 0 stays 0. The children are white themselves, so they show the node's result unchanged.
    EXPECT_EQ(node->getDisplayedColor(), Color3B(128, 100, 0));
    EXPECT_EQ(prot->getDisplayedColor(), Color3B(128, 100, 0));

    // Switching the cascade off must also undo what it did: the children return to their own white
    // without a further update call.
    node->setCascadeColorEnabled(false);
    EXPECT_EQ(ordinary->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(prot->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(ProtectedNodeChildren, AddingToACascadingNodeTakesItsOpacityAtOnce) {
    node->setCascadeOpacityEnabled(true);
    // Set before the child exists, so adding it is the only step that can pass the value on; the
    // child's own opacity is full, which gives 255 x 51 / 255 = 51.
    node->setOpacity(51);
    ProbeNode* prot = probe("prot");
    node->addProtectedChild(prot);
    EXPECT_EQ(prot->getDisplayedOpacity(), 51);
}

} // namespace
} // namespace kite
