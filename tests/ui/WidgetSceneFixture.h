#pragma once

#include "core/Director.h"
#include "core/Scene.h"
#include "kit/TouchInjector.h"
#include "support/FrameStepper.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite::test {

// A running scene with touches in scene coordinates (no window size), and widgets that
// record their touch events as "name:CODE".
class WidgetScene : public ::testing::Test {
protected:
    void SetUp() override {
        stepper.director()->setWinSize(Size::ZERO);
        scene = Scene::create();
        stepper.runWithScene(scene);
        stepper.step();
    }

    // A touch-enabled widget of the size at (x, y) (anchor at the bottom left) under parent.
    ui::Widget* widget(const std::string& name, Node* parent, float x, float y, float w, float h) {
        ui::Widget* made = ui::Widget::create();
        made->ignoreContentAdaptWithSize(false);
        made->setContentSize(Size(w, h));
        made->setAnchorPoint(Vec2());
        made->setPosition(Vec2(x, y));
        made->setTouchEnabled(true);
        made->addTouchEventListener([this, name](Ref*, ui::TouchEventType type) { record(name, type); });
        parent->addChild(made);
        return made;
    }
    // A layout of the size at (x, y) under parent.
    ui::Layout* layout(Node* parent, float x, float y, float w, float h) {
        ui::Layout* made = ui::Layout::create();
        made->setContentSize(Size(w, h));
        made->setPosition(Vec2(x, y));
        parent->addChild(made);
        return made;
    }

    void record(const std::string& name, ui::TouchEventType type) {
        static const char* const kCodes[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
        trace.push_back(name + ":" + kCodes[static_cast<int>(type)]);
    }

    void tap(float x, float y) {
        touches.injectTouchBegan(1, x, y);
        touches.injectTouchEnded(1, x, y);
    }

    FrameStepper stepper;
    TouchInjector touches;
    Scene* scene = nullptr;
    std::vector<std::string> trace;
};

} // namespace kite::test
