#pragma once

#include "core/Component.h"
#include "scene/InputDelegate.h"

namespace kite::studio {

// Input and per-frame updates for script logic: adding it to a node schedules the node's update.
class ComController : public Component, public InputDelegate {
public:
    static constexpr const char* kClassName = "ComController";
    static constexpr const char* kComponentName = "CCComController";

    static ComController* create();
    // The object factory's creator.
    static Ref* createInstance();

    ComController();
    ~ComController() override;

    // Schedules the owner's update when there is an owner.
    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
};

} // namespace kite::studio
