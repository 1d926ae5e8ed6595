#pragma once

#include "base/CreateAutoreleased.h"
#include "ui/Layout.h"

namespace kite::ui {

// A layout whose type is fixed at creation; clones are plain layouts of that type.
template <typename Self, Layout::Type kType>
class LayoutBox : public Layout {
public:
    static Self* create() {
        return createAutoreleased<Self>([](Self* box) { return box->init(); });
    }
    static Self* create(const Size& size) {
        return createAutoreleased<Self>([&size](Self* box) { return box->initWithSize(size); });
    }

    bool init() override {
        if (!Layout::init()) return false;
        setLayoutType(kType);
        return true;
    }
    virtual bool initWithSize(const Size& size) {
        if (!init()) return false;
        setContentSize(size);
        return true;
    }
};

// Stacks its widgets from the top down.
class VBox : public LayoutBox<VBox, Layout::Type::VERTICAL> {};
// Lines its widgets up from the left.
class HBox : public LayoutBox<HBox, Layout::Type::HORIZONTAL> {};
// Places its widgets against its edges or each other.
class RelativeBox : public LayoutBox<RelativeBox, Layout::Type::RELATIVE> {};

} // namespace kite::ui
