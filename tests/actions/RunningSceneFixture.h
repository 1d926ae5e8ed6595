#pragma once

#include "ProbeActions.h"

#include "core/Node.h"
#include "core/Scene.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kite::test {

// A running scene stepped by the frame stepper in steps exact in binary, and probe actions that
// record into `records`. Actions run on nodes of the scene go through the Director's manager.
class RunningScene : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 64.0f;

    void SetUp() override {
        stepper.director()->setWinSize(Size(640, 480));
        scene = Scene::create();
        stepper.runWithScene(scene);
        stepper.step(kStep); // the scene enters
    }

    // A node of the scene at the origin.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }

    void frames(int count, float dt = kStep) { stepper.steps(count, dt); }
    void frame(float dt = kStep) { stepper.step(dt); }

    // A probe of the duration, autoreleased.
    ProbeInterval* interval(const std::string& name, float duration = 1.0f) {
        auto* action = new ProbeInterval(name, &records[name], nullptr);
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    ProbeInstant* instant(const std::string& name) {
        auto* action = new ProbeInstant(name, &records[name], nullptr);
        action->autorelease();
        return action;
    }

    std::map<std::string, ProbeRecord> records; // outlives the probes the Director still holds
    FrameStepper stepper;                       // the Director, ended before the records go
    Scene* scene = nullptr;
};

} // namespace kite::test
