#include "2d/NodeProbe.h"
#include "2d/nodes/ClippingNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kite {
namespace {

using test::EventLog;
using test::NodeFixture;
using test::ProbeNode;

class ClippingNodeLifecycle : public NodeFixture {
protected:
    int count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
    // Each probe saw each of the four calls exactly `times` times.
    void expectEach(std::initializer_list<const char*> labels, int times, const std::string& when) const {
        for (const char* label : labels)
            for (const char* event : {"enter", "enterDone", "exitStart", "exit"})
                EXPECT_EQ(count(std::string(label) + ":" + event), times)
                    << label << ":" << event << " " << when;
    }
    // The tree under `root` entered and left as the Director does with a scene.
    static void enterAndLeave(Node* root) {
        root->onEnter();
        root->onEnterTransitionDidFinish();
        root->onExitTransitionDidStart();
        root->onExit();
    }
};

// Wherever the stencil lies in the clipping node's own tree, the tree enters and exits it, and
// the clipping node does not do so again. root > ancestor > clip > child, and a sibling of the
// clipping node under the ancestor.
TEST_F(ClippingNodeLifecycle, AStencilInTheNodesOwnTreeEntersAndExitsOnce) {
    for (const char* stencilLabel : {"root", "ancestor", "child", "sibling"}) {
        log.clear();
        ProbeNode* root = ProbeNode::create("root", &log);
        ProbeNode* ancestor = ProbeNode::create("ancestor", &log);
        ProbeNode* child = ProbeNode::create("child", &log);
        ProbeNode* sibling = ProbeNode::create("sibling", &log);
        ClippingNode* clip = ClippingNode::create();
        root->addChild(ancestor);
        ancestor->addChild(clip);
        ancestor->addChild(sibling);
        clip->addChild(child);
        const std::string which(stencilLabel);
        Node* stencil = which == "root"       ? root
                        : which == "ancestor" ? ancestor
                        : which == "child"    ? child
                                              : sibling;
        clip->setStencil(stencil);

        enterAndLeave(root);
        expectEach({"root", "ancestor", "child", "sibling"}, 1, "stencil " + which);
        EXPECT_FALSE(stencil->isRunning()) << which;

        // The clipping node leaving and joining a running tree that keeps the stencil.
        if (stencil != child) {
            root->onEnter();
            log.clear();
            clip->removeFromParentAndCleanup(false);
            EXPECT_TRUE(stencil->isRunning()) << which << ": still in the running tree";
            EXPECT_EQ(count(which + ":exit"), 0) << which;
            ancestor->addChild(clip);
            EXPECT_EQ(count(which + ":enter"), 0) << which;
            EXPECT_EQ(count("child:exit") + count("child:enter"), 2) << which;
            root->onExit();
            EXPECT_EQ(count(which + ":exit"), 1) << which;
        }
        clip->setStencil(nullptr);
    }
}

// A stencil outside the tree is entered and exited by the clipping node, once per change.
TEST_F(ClippingNodeLifecycle, AStencilOfItsOwnFollowsTheClippingNode) {
    ProbeNode* root = ProbeNode::create("root", &log);
    ProbeNode* stencil = ProbeNode::create("stencil", &log);
    stencil->addChild(ProbeNode::create("stencilChild", &log));
    ClippingNode* clip = ClippingNode::create(stencil);
    root->addChild(clip);
    enterAndLeave(root);
    expectEach({"root", "stencil", "stencilChild"}, 1, "one run");
    root->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    clip->removeFromParentAndCleanup(false);
    EXPECT_FALSE(stencil->isRunning());
    root->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    root->onExit();
    EXPECT_EQ(count("stencil:enter"), 3);
    EXPECT_EQ(count("stencil:exit"), 3);
    EXPECT_EQ(count("stencilChild:enter"), 3);
}

} // namespace
} // namespace kite
