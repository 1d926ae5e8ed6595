#pragma once

#include "bindings/manual/CallbackWrapper.h"

#include "ui/Widget.h"

#include <cstddef>

// The bridge between a widget's target-and-selector listener and a script callback: the widget
// holds it weakly; the binding keeps it for the widget's life (not the widget's user object,
// which scripts and documents replace at will).
class JSStudioEventListenerWrapper : public JSCallbackWrapper {
public:
    // Calls the callback with (the sender's object, the event type) on the stored this (null
    // when that is not an object). The wrapper and the sender stay alive to the frame's end, so
    // a callback may replace its own listener or drop its widget.
    void eventCallbackFunc(kite::Ref* sender, int eventType);
    void touchEventCallbackFunc(kite::Ref* sender, kite::ui::TouchEventType type) {
        eventCallbackFunc(sender, static_cast<int>(type));
    }
};

namespace kite::script {

// Keeps the wrapper as the widget's listener under the key, releasing the one kept there
// before. Kept wrappers go when their widget dies or the world is torn down.
void keepWidgetListener(Ref* widget, const char* key, JSStudioEventListenerWrapper* wrapper);
// The same for any native and any wrapper (the skeleton nodes' listeners).
void keepListener(Ref* native, const char* key, Ref* wrapper);
// Wrappers kept for live natives (tests).
size_t widgetListenerCount();

} // namespace kite::script
