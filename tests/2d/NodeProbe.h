#pragma once

#include "base/AutoreleasePool.h"
#include "core/Action.h"
#include "core/Director.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kite::test {

// What probe nodes saw, in order: "label:event".
using EventLog = std::vector<std::string>;

// A node that logs its life-cycle calls and draws, and counts colour updates.
class ProbeNode : public Node {
public:
    static ProbeNode* create(const std::string& label, EventLog* log) {
        auto* node = new ProbeNode(label, log);
        node->init();
        node->autorelease();
        return node;
    }

    void onEnter() override {
        record("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        record("exit");
        Node::onExit();
    }
    void cleanup() override {
        record("cleanup");
        Node::cleanup();
    }
    void draw(Renderer* /*renderer*/, const Mat4& transform, uint32_t flags) override {
        record("draw");
        drawFlags = flags;
        drawTransform = transform;
        stackTopAtDraw = Director::getInstance()->getMatrix(MatrixStackType::MODELVIEW);
        if (onDraw) onDraw();
    }
    void update(float delta) override {
        record("update");
        Node::update(delta);
    }
    void updateColor() override { ++colorUpdates; }

    uint32_t drawFlags = 0;
    Mat4 drawTransform;
    Mat4 stackTopAtDraw;
    int colorUpdates = 0;
    // Run at the end of each draw.
    std::function<void()> onDraw;

private:
    ProbeNode(std::string label, EventLog* log) : _label(std::move(label)), _log(log) {}
    void record(const char* event) {
        if (_log) _log->push_back(_label + ":" + event);
    }

    std::string _label;
    EventLog* _log;
};

// An action that never ends and counts its steps.
class CountingAction : public Action {
public:
    static CountingAction* create() {
        auto* action = new CountingAction();
        action->autorelease();
        return action;
    }
    Action* clone() const override { return create(); }
    Action* reverse() const override { return create(); }
    bool isDone() const override { return false; }
    void step(float /*dt*/) override { ++steps; }

    int steps = 0;
};

// Releases at the end of each test what the test autoreleased.
class NodeFixture : public ::testing::Test {
protected:
    // Visits the root as the Director does for the running scene.
    static void visitRoot(Node* root) { root->visit(nullptr, Mat4::IDENTITY, 0); }

    EventLog log; // outlives the pool
    AutoreleasePool pool{"node-test"};
};

} // namespace kite::test
