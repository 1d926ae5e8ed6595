/*
 * Creates and copies the parameters that tell a layout manager how to place a widget. A copy is
 * made in two virtual steps, first a fresh object of the right class, then its properties, so each
 * class adds only its own part to the single clone in the base.
 */
#include "ui/LayoutParameter.h"

#include "base/CreateAutoreleased.h"

namespace kite::ui {

namespace {
// No step follows construction, so the callback just answers true.
template <typename T>
T* createParameter() {
    return createAutoreleased<T>([](T*) { return true; });
}
} // namespace

LayoutParameter* LayoutParameter::create() {
    return createParameter<LayoutParameter>();
}

// Both calls are virtual: a subclass that overrode neither would be cloned as a plain
// LayoutParameter carrying only the margin.
LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* copy = createCloneInstance();
    copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance() {
    return create();
}

void LayoutParameter::copyProperties(const LayoutParameter* model) {
    _margin = model->_margin;
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    return createParameter<LinearLayoutParameter>();
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() {
    return create();
}

void LinearLayoutParameter::copyProperties(const LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* linear = dynamic_cast<const LinearLayoutParameter*>(model))
        _linearGravity = linear->_linearGravity;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return createParameter<RelativeLayoutParameter>();
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() {
    return create();
}

void RelativeLayoutParameter::copyProperties(const LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<const RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeLayoutName = relative->_relativeLayoutName;
        _relativeWidgetName = relative->_relativeWidgetName;
    }
}

} // namespace kite::ui
