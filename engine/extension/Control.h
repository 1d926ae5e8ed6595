#pragma once

#include "2d/layers/Layer.h"
#include "base/Vector.h"
#include "base/WeakRef.h"

#include <memory>
#include <unordered_map>

namespace kite {
class EventListenerTouchOneByOne;
}

namespace kite::extension {

class Invocation;

// The base of the extension controls: enabled, selected and highlighted status with a state,
// target-action events for nine event bits, and a swallowing touch listener that routes to the
// four virtual touch handlers. Draws nothing and claims no touch itself.
class Control : public Layer {
public:
    // One bit per event; masks combine them. Bits above 8 are ignored.
    enum class EventType : int {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    static constexpr int kEventCount = 9;

    enum class State : int { NORMAL = 1, HIGHLIGHTED = 2, DISABLED = 4 };

    // A member function of the target, called with the sender and one event bit.
    using Handler = void (Ref::*)(Ref* sender, EventType event);

    static Control* create();

    ~Control() override;
    std::string getDescription() const override { return "Control"; }

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    // Rebuilds the look from the status; nothing in the base.
    virtual void needsLayout() {}
    // Bits 0 to 8 in ascending order, each invocation with its own bit. Walks a retained copy
    // of each list, so an action may change the registrations.
    virtual void sendActionsForControlEvents(EventType events);
    // No check for duplicates: a pair registered twice runs twice.
    virtual void addTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    // A null target matches any target, a null handler any handler; both null empty the lists.
    virtual void removeTargetWithActionForControlEvents(Ref* target, Handler action, EventType events);
    // The touch in the control's node space.
    virtual Vec2 getTouchLocation(Touch* touch);
    // Edges count as inside.
    virtual bool isTouchInside(Touch* touch);
    virtual State getState() const { return _state; }

    bool init() override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // False when any ancestor is invisible.
    bool hasVisibleParents() const;
    // Whether an init built the control (a bare one does nothing in the binding's rows).
    bool isInitialised() const { return _initialised; }
    void addTargetWithActionForControlEvent(Ref* target, Handler action, EventType event);
    void removeTargetWithActionForControlEvent(Ref* target, Handler action, EventType event);
    // Created empty when absent.
    Vector<Invocation*>& getInvocationList(EventType event);

public:
    // A bare control: nothing built until an init.
    Control() = default;

protected:
    // For a subclass's init that fails after Control's: the control counts as bare again.
    bool failInit() {
        _initialised = false;
        return false;
    }

    State _state = State::NORMAL;
    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    bool _isOpacityModifyRGB = false;
    // Set by a successful init; a subclass's init clears it again when it fails after Control's.
    bool _initialised = false;
    EventListenerTouchOneByOne* _controlTouchListener = nullptr;
    std::unordered_map<int, std::unique_ptr<Vector<Invocation*>>> _dispatchTable;
};

constexpr Control::EventType operator|(Control::EventType a, Control::EventType b) {
    return static_cast<Control::EventType>(static_cast<int>(a) | static_cast<int>(b));
}

// One registration of a target and a handler for one event bit; the target is held weakly.
class Invocation : public Ref {
public:
    static Invocation* create(Ref* target, Control::Handler action, Control::EventType event);

    virtual Control::Handler getAction() const { return _action; }
    virtual Ref* getTarget() const { return _target.get(); }
    virtual Control::EventType getControlEvent() const { return _event; }

    // Nothing when the target is gone or the handler is null.
    void invoke(Ref* sender);

private:
    Invocation(Ref* target, Control::Handler action, Control::EventType event)
        : _action(action), _target(target), _event(event) {}

    Control::Handler _action;
    WeakRef<Ref> _target;
    Control::EventType _event;
};

// A member function of any Ref subclass as a Control::Handler.
template <class T>
Control::Handler controlHandler(void (T::*handler)(Ref*, Control::EventType)) {
    return static_cast<Control::Handler>(handler);
}

} // namespace kite::extension
