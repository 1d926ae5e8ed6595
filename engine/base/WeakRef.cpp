/*
 * Keeps weak references to an object through one control block that they share and count. The
 * first reference creates the block and stores it in the object; the last one to leave deletes it.
 */
#include "base/WeakRef.h"

namespace kite {

WeakRefBase& WeakRefBase::operator=(const WeakRefBase& other) {
    if (other._control != _control) {
        detach();
        share(other._control);
    }
    return *this;
}

void WeakRefBase::resetRef(Ref* object) {
    // A reference to a dead object also reads null, so resetting it to null must still go on to
    // give up its control.
    if (getRef() == object && (object != nullptr || _control == nullptr)) return;
    detach();
    attach(object);
}

void WeakRefBase::attach(Ref* object) {
    if (object == nullptr) return;
    if (object->_weakControl == nullptr) {
        object->_weakControl = new WeakRefControl();
        object->_weakControl->object = object;
    }
    share(object->_weakControl);
}

void WeakRefBase::share(WeakRefControl* control) {
    _control = control;
    if (_control) ++_control->references;
}

void WeakRefBase::detach() {
    if (_control == nullptr) return;
    WeakRefControl* control = _control;
    _control = nullptr;
    if (--control->references != 0) return;
    // The last reference: a living object no longer needs its control either.
    if (control->object) control->object->_weakControl = nullptr;
    delete control;
}

void WeakRefBase::objectDied(WeakRefControl* control) {
    // References still counted now read null; the last to detach deletes the control.
    control->object = nullptr;
    if (control->references == 0) delete control;
}

} // namespace kite
