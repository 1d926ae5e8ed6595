/*
 * Builds scenes that append their enter, exit and cleanup calls to a trace shared with the test,
 * so one list gives the order across several scenes. An entry is written before the base call, so
 * it precedes whatever that call sets off.
 */
#pragma once

#include "core/Scene.h"

#include <string>
#include <vector>

namespace kite::test {

using Trace = std::vector<std::string>;

// A scene that records its life-cycle calls as "name:call".
class TracedScene : public Scene {
public:
    // The trace must not be null and, like the flag when given, must outlive the scene. The scene
    // comes autoreleased: retain it to keep it past the pool.
    static TracedScene* create(const std::string& name, Trace* trace, bool* destroyed = nullptr) {
        auto* scene = new TracedScene();
        scene->init();
        scene->_name = name;
        scene->_trace = trace;
        scene->_destroyed = destroyed;
        scene->autorelease();
        return scene;
    }
    ~TracedScene() override {
        if (_destroyed) *_destroyed = true;
    }
    void onEnter() override {
        _trace->push_back(_name + ":enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _trace->push_back(_name + ":enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        _trace->push_back(_name + ":exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        _trace->push_back(_name + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        _trace->push_back(_name + ":cleanup");
        Scene::cleanup();
    }

private:
    std::string _name;
    Trace* _trace = nullptr;
    bool* _destroyed = nullptr;
};

} // namespace kite::test
