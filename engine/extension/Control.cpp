/*
 * Runs the status, touch and target-action machinery that concrete controls build on. init sets
 * the starting status and registers a touch listener that forwards to the virtual handlers.
 * Registrations sit in one list per event bit; add, remove and send each split a mask into its
 * bits and work on those lists. An Invocation ties a weakly held target to a member function and
 * makes the call.
 */
#include "extension/Control.h"

#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "core/EventDispatcher.h"

#include <vector>

namespace kite::extension {

// The returned control is autoreleased, so a caller that keeps it must retain it or add it to a
// parent.
Control* Control::create() {
    auto* control = new Control();
    if (!control->init()) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

Control::~Control() = default;

// The setters are virtual and call needsLayout, so a subclass's override runs in here before that
// subclass has built its own parts and must cope with them being absent.
bool Control::init() {
    if (!Layer::init()) return false;
    _state = State::NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The lambdas call the virtual handlers, so a subclass only overrides those and need not touch
    // the listener.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _controlTouchListener = listener;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    _initialised = true;
    return true;
}

// Overwrites the state, so enabling a HIGHLIGHTED control returns it to NORMAL. The selected and
// highlighted flags stay as they were.
void Control::setEnabled(bool enabled) {
    _enabled = enabled;
    _state = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected) {
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    needsLayout();
}

void Control::sendActionsForControlEvents(EventType events) {
    // Holds the control alive until the loop ends, since an action may drop the last other
    // reference to it.
    retain();
    const int mask = static_cast<int>(events);
    // A mask of TOUCH_DOWN and VALUE_CHANGED is 1 + 256 = 257 and runs the lists of bits 0 and 8.
    // An invocation removed by an earlier action in the same list still runs this time.
    for (int bit = 0; bit < kEventCount; ++bit) {
        if ((mask & (1 << bit)) == 0) continue;
        const Vector<Invocation*> invocations = getInvocationList(static_cast<EventType>(1 << bit));
        for (Invocation* invocation : invocations) invocation->invoke(this);
    }
    release();
}

// Makes a separate Invocation for each bit, so one event of a combined registration can be removed
// later without the others.
void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events) {
    const int mask = static_cast<int>(events);
    for (int bit = 0; bit < kEventCount; ++bit) {
        if (mask & (1 << bit))
            addTargetWithActionForControlEvent(target, action, static_cast<EventType>(1 << bit));
    }
}

void Control::addTargetWithActionForControlEvent(Ref* target, Handler action, EventType event) {
    getInvocationList(event).pushBack(Invocation::create(target, action, event));
}

void Control::removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events) {
    const int mask = static_cast<int>(events);
    for (int bit = 0; bit < kEventCount; ++bit) {
        if (mask & (1 << bit)) {
            removeTargetWithActionForControlEvent(target, action, static_cast<EventType>(1 << bit));
        }
    }
}

void Control::removeTargetWithActionForControlEvent(Ref* target, Handler action, EventType event) {
    Vector<Invocation*>& list = getInvocationList(event);
    // Clears the list of this one event; the mask version repeats it for each bit given.
    if (target == nullptr && action == nullptr) {
        list.clear();
        return;
    }
    // Matches are gathered first because erasing from the list while looping over it would
    // invalidate the loop.
    std::vector<Invocation*> matches;
    for (Invocation* invocation : list) {
        const bool targetMatches = target == nullptr || invocation->getTarget() == target;
        const bool actionMatches = action == nullptr || invocation->getAction() == action;
        if (targetMatches && actionMatches) matches.push_back(invocation);
    }
    for (Invocation* invocation : matches) list.eraseObject(invocation);
}

// Keyed by the bit's value, not its index: TOUCH_UP_INSIDE is under 32, not 5. Pass a single bit,
// as a combined mask would get a list of its own that sending never reads.
Vector<Invocation*>& Control::getInvocationList(EventType event) {
    auto& slot = _dispatchTable[static_cast<int>(event)];
    if (!slot) slot = std::make_unique<Vector<Invocation*>>();
    return *slot;
}

Vec2 Control::getTouchLocation(Touch* touch) {
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch) {
    Vec2 location = touch->getLocation();
    // The bounding box is in the parent's space, so the touch has to be converted there and not
    // into the control's own space.
    if (_parent) location = _parent->convertToNodeSpace(location);
    return getBoundingBox().containsPoint(location);
}

void Control::setOpacityModifyRGB(bool value) {
    _isOpacityModifyRGB = value;
    for (Node* child : _children) child->setOpacityModifyRGB(value);
}

bool Control::onTouchBegan(Touch*, Event*) {
    return false;
}
void Control::onTouchMoved(Touch*, Event*) {}
void Control::onTouchEnded(Touch*, Event*) {}
void Control::onTouchCancelled(Touch*, Event*) {}

// Starts at the parent, so the control's own visibility does not count, and a control without a
// parent gives true.
bool Control::hasVisibleParents() const {
    for (const Node* parent = getParent(); parent; parent = parent->getParent()) {
        if (!parent->isVisible()) return false;
    }
    return true;
}

Invocation* Invocation::create(Ref* target, Control::Handler action, Control::EventType event) {
    auto* invocation = new Invocation(target, action, event);
    invocation->autorelease();
    return invocation;
}

void Invocation::invoke(Ref* sender) {
    // The target is looked up at call time, so a registration whose target has gone stays in its
    // list and does nothing.
    Ref* target = _target.get();
    if (target == nullptr || _action == nullptr) return;
    (target->*_action)(sender, _event);
}

} // namespace kite::extension
