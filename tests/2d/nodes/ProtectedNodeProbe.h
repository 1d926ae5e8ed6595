#pragma once

#include "2d/NodeProbe.h"
#include "2d/nodes/ProtectedNode.h"

#include <string>

namespace kite::test {

// A protected node that logs its draws and life-cycle calls as "label:event".
class ProbeProtectedNode : public ProtectedNode {
public:
    static ProbeProtectedNode* create(const std::string& label, EventLog* log) {
        auto* node = new ProbeProtectedNode(label, log);
        node->init();
        node->autorelease();
        return node;
    }

    void draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) override {
        record("draw");
    }
    void updateColor() override { ++colorUpdates; }

    int colorUpdates = 0;

private:
    ProbeProtectedNode(std::string label, EventLog* log) : _label(std::move(label)), _log(log) {}
    void record(const char* event) { _log->push_back(_label + ":" + event); }

    std::string _label;
    EventLog* _log;
};

// A protected node under test, and probe children that log into the fixture's log.
class ProtectedNodeFixture : public NodeFixture {
protected:
    ProbeNode* probe(const std::string& label) { return ProbeNode::create(label, &log); }

    ProbeProtectedNode* node = ProbeProtectedNode::create("self", &log);
};

} // namespace kite::test
