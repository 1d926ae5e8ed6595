#pragma once

#include "ProbeActions.h"

#include "base/Log.h"
#include "core/ActionManager.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kite::test {

// A node that reports its destruction.
class ActionProbeNode : public Node {
public:
    explicit ActionProbeNode(bool* destroyed) : _destroyed(destroyed) {}
    ~ActionProbeNode() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

// Collects the log lines written while it exists.
class SinkLogCapture {
public:
    SinkLogCapture() { setLogSink(&SinkLogCapture::sink, this); }
    ~SinkLogCapture() { setLogSink(nullptr, nullptr); }
    const std::vector<std::string>& lines() const { return _lines; }

private:
    static void sink(void* context, const char* text) {
        static_cast<SinkLogCapture*>(context)->_lines.push_back(text);
    }
    std::vector<std::string> _lines;
};

// A manager of its own, nodes that use it, and probe actions that record into `records` and
// `trace`. Actions handed to run() are owned by the manager alone.
class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = new ActionManager(); }

    void TearDown() override {
        manager->removeAllActions();
        for (Node* node : ownedNodes) node->release();
        manager->release();
    }

    // A node owned by the test until the end of the test.
    ActionProbeNode* node(const std::string& name) {
        ActionProbeNode* created = looseNode(name);
        ownedNodes.push_back(created);
        return created;
    }

    // A node whose one reference the caller owns.
    ActionProbeNode* looseNode(const std::string& name) {
        auto* created = new ActionProbeNode(&nodeDestroyed[name]);
        created->setActionManager(manager);
        return created;
    }

    // One reference, the caller's.
    ProbeInterval* interval(const std::string& name, float duration = 1.0f) {
        auto* action = new ProbeInterval(name, &records[name], &trace);
        action->initWithDuration(duration);
        return action;
    }
    ProbeInstant* instant(const std::string& name) { return new ProbeInstant(name, &records[name], &trace); }

    // Adds the action and gives up the creator's reference.
    template <class A>
    A* run(A* action, Node* target, bool paused = false) {
        manager->addAction(action, target, paused);
        action->release();
        return action;
    }

    void frame(float dt = 0.1f) { manager->update(dt); }

    // Steps one frame and returns the names of the actions stepped in it.
    std::vector<std::string> traceOfFrame(float dt = 0.1f) {
        trace.clear();
        frame(dt);
        return trace;
    }

    ssize_t count(const Node* target) const { return manager->getNumberOfRunningActionsInTarget(target); }

    ActionManager* manager = nullptr;
    std::vector<Node*> ownedNodes;
    std::map<std::string, ProbeRecord> records;
    std::map<std::string, bool> nodeDestroyed;
    std::vector<std::string> trace;
};

using Trace = std::vector<std::string>;

} // namespace kite::test
