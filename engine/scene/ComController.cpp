/*
 * Starts the owner node's per-frame update on entering; its own update and onExit do nothing, so
 * leaving does not undo the scheduling, and subclasses can override both.
 */
#include "scene/ComController.h"

#include "base/CreateAutoreleased.h"
#include "core/Node.h"

namespace kite::studio {

ComController* ComController::create() {
    return createAutoreleased<ComController>([](ComController* com) { return com->init(); });
}

Ref* ComController::createInstance() {
    return create();
}

ComController::ComController() {
    _name = kComponentName;
}

ComController::~ComController() = default;

void ComController::onEnter() {
    if (_owner) _owner->scheduleUpdate();
}

void ComController::onExit() {}

void ComController::update(float) {}

} // namespace kite::studio
