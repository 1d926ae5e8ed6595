#pragma once

#include "core/Node.h"
#include "core/Scene.h"

#include <string>
#include <utility>
#include <vector>

namespace kite::test {

using Calls = std::vector<std::string>;

// A node (or scene) that records, as "<name>.<call>", the calls the Director makes on it:
// onEnter, onEnterTransitionDidFinish, onExitTransitionDidStart, onExit, cleanup, visit, and
// its deletion. Each call then runs the base class's own.
template <class Base>
class CallRecorder : public Base {
public:
    // Autoreleased.
    static CallRecorder* create(std::string name, Calls* calls) {
        auto* node = new CallRecorder(std::move(name), calls);
        node->autorelease();
        return node;
    }

    CallRecorder(std::string name, Calls* calls) : _name(std::move(name)), _calls(calls) {}
    ~CallRecorder() override { record("deleted"); }

    void onEnter() override {
        record("onEnter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("onEnterTransitionDidFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("onExitTransitionDidStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        record("onExit");
        Base::onExit();
    }
    void cleanup() override {
        record("cleanup");
        Base::cleanup();
    }
    using Base::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        record("visit");
        Base::visit(renderer, parentTransform, parentFlags);
    }

    const std::string& name() const { return _name; }

private:
    void record(const char* call) { _calls->push_back(_name + "." + call); }

    std::string _name;
    Calls* _calls;
};

using ProbeNode = CallRecorder<Node>;
using ProbeScene = CallRecorder<Scene>;

} // namespace kite::test
