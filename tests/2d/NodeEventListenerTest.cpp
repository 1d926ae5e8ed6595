/*
 * Checks that a custom-event listener tied to a node follows that node's life cycle. The fixture
 * runs a scene holding one node, and the tests send "ping" through the dispatcher taken in SetUp,
 * then read the shared counter that the listener raises. They change the node's state, swap its
 * dispatcher or destroy it, and use reference counts to see whether the listener was let go.
 */
#include "NodeProbe.h"
#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

// A node in a running scene with a scene-graph listener of the custom event "ping".
class NodeEventListener : public test::NodeFixture {
protected:
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        dispatcher = node->getEventDispatcher();
        listener = EventListenerCustom::create("ping", [this](EventCustom*) { ++heard; });
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        frames.runWithScene(scene);
        // The scene enters during this frame; until then the node is not running and would miss a
        // ping.
        frames.step();
    }
    void ping() { dispatcher->dispatchCustomEvent("ping"); }

    test::FrameStepper frames;
    Scene* scene = nullptr;
    Node* node = nullptr;
    EventDispatcher* dispatcher = nullptr;
    EventListenerCustom* listener = nullptr;
    int heard = 0;
};

TEST_F(NodeEventListener, ListenersHearOnlyWhileTheNodeRuns) {
    ping();
    EXPECT_EQ(heard, 1);
    node->onExit();
    ping();
    EXPECT_EQ(heard, 1);
    node->onEnter();
    ping();
    EXPECT_EQ(heard, 2);
    node->pause();
    ping();
    // The ping sent while paused is dropped, not queued, so the count goes from 2 to 3, not to 4.
    node->resume();
    ping();
    EXPECT_EQ(heard, 3);
}

TEST_F(NodeEventListener, AnotherDispatcherTakesNoListenersAlong) {
    auto* other = new EventDispatcher();
    listener->retain();
    node->setEventDispatcher(other);
    // The one reference left is the test's own retain.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    listener->release();
    EXPECT_EQ(node->getEventDispatcher(), other);
    // This goes through the old dispatcher, which the fixture still points to.
    ping();
    EXPECT_EQ(heard, 0);
    other->release();
}

TEST_F(NodeEventListener, DestroyedNodeLeavesNoListenerBehind) {
    listener->retain();
    // Keeps the node alive through removeFromParent, so that the release below is what destroys
    // it.
    node->retain();
    node->removeFromParent();
    ASSERT_EQ(node->getReferenceCount(), 1u);
    node->release();
    EXPECT_EQ(listener->getReferenceCount(), 1u) << "the dispatcher let the listener go";
    ping();
    EXPECT_EQ(heard, 0);
    listener->release();
}

} // namespace
} // namespace kite
