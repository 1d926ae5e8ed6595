// Keyboard focus of widgets and the D-pad navigation controller.
#include "base/EventFocus.h"
#include "base/EventListenerKeyboard.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "ui/Layout.h"

namespace kite::ui {

// Both are shared by all widgets, and the widget pointer takes no reference, so it does not keep
// the focused widget alive.
Widget* Widget::_focusedWidget = nullptr;
Widget::FocusNavigationController* Widget::_focusNavigationController = nullptr;

namespace {
// Arrow key codes of the keyboard events.
constexpr int kKeyLeft = 156;
// The codes run in the order of FocusDirection: 156, 157, 158 and 159 stand for left, right, up
// and down.
constexpr int kKeyDown = 159;
} // namespace

// Clearing the flag leaves _focusedWidget as it is; only gaining the focus moves that pointer,
// together with the controller's starting point. The widget that had the focus before is not
// touched here, which is why onFocusChange clears the loser first and sets the winner after it.
void Widget::setFocused(bool focus) {
    _focused = focus;
    if (!focus) return;
    _focusedWidget = this;
    if (_focusNavigationController) _focusNavigationController->setFirstFocsuedWidget(this);
}

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus) {
    if (widgetLostFocus) widgetLostFocus->setFocused(false);
    if (widgetGetFocus) widgetGetFocus->setFocused(true);
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus) {
    // A caller may name a loser that does not hold the focus; the widget on record then takes its
    // place, so callbacks and event report the actual change. If that turns out to be the winner
    // too, nothing is sent.
    if (widgetLoseFocus && !widgetLoseFocus->isFocused()) widgetLoseFocus = _focusedWidget;
    if (widgetGetFocus == widgetLoseFocus) return;
    if (widgetGetFocus && widgetGetFocus->onFocusChanged)
        widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged)
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    // The event lives on the stack, so it is gone once this method returns and a listener must not
    // keep its address.
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(&event);
}

void Widget::requestFocus() {
    if (this == _focusedWidget) return;
    dispatchFocusEvent(_focusedWidget, this);
}

Widget* Widget::getCurrentFocusedWidget() {
    return _focusedWidget;
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    if (onNextFocusedWidget && onNextFocusedWidget(direction)) {
        Widget* chosen = onNextFocusedWidget(direction);
        dispatchFocusEvent(this, chosen);
        return chosen;
    }
    auto* currentLayout = dynamic_cast<Layout*>(current);
    // Only a focused widget or a search that started at a layout may move the focus. The layout
    // parent is asked first, since it knows the siblings; without one, a current layout searches
    // by itself, and otherwise the focus stays where it is.
    if (!isFocused() && !currentLayout) return current;
    if (auto* parentLayout = dynamic_cast<Layout*>(_parent))
        return parentLayout->findNextFocusedWidget(direction, current);
    if (currentLayout) return currentLayout->findNextFocusedWidget(direction, current);
    return current;
}

void Widget::enableDpadNavigation(bool enable) {
    if (!enable) {
        delete _focusNavigationController;
        _focusNavigationController = nullptr;
        return;
    }
    if (!_focusNavigationController) {
        _focusNavigationController = new FocusNavigationController();
        // Focus gained before the controller existed never reached it, so it is handed over here;
        // without a starting widget the arrow keys are ignored.
        if (_focusedWidget) _focusNavigationController->setFirstFocsuedWidget(_focusedWidget);
    }
    _focusNavigationController->enableFocusNavigation(true);
}

// --- the controller ---

Widget::FocusNavigationController::~FocusNavigationController() {
    // The listener's callback captures this controller, so it has to leave the dispatcher before
    // the controller is gone.
    removeKeyboardEventListener();
}

void Widget::FocusNavigationController::enableFocusNavigation(bool flag) {
    if (_enableFocusNavigation == flag) return;
    _enableFocusNavigation = flag;
    if (flag) {
        addKeyboardEventListener();
    } else {
        removeKeyboardEventListener();
    }
}

void Widget::FocusNavigationController::onKeypadKeyPressed(int keyCode, Event*) {
    if (!_enableFocusNavigation || !_firstFocusedWidget) return;
    if (keyCode < kKeyLeft || keyCode > kKeyDown) return;
    // Key 158 gives 158 - 156 = 2, which is UP. The range check above keeps the cast within the
    // four directions.
    const auto direction = static_cast<FocusDirection>(keyCode - kKeyLeft);
    _firstFocusedWidget = _firstFocusedWidget->findNextFocusedWidget(direction, _firstFocusedWidget);
}

void Widget::FocusNavigationController::addKeyboardEventListener() {
    if (_keyboardListener) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return;
    _keyboardListener = EventListenerKeyboard::create();
    // Kept alive here too: the dispatcher may go first.
    _keyboardListener->retain();
    _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
        onKeypadKeyPressed(key, event);
    };
    dispatcher->addEventListenerWithFixedPriority(_keyboardListener, _keyboardEventPriority);
}

void Widget::FocusNavigationController::removeKeyboardEventListener() {
    if (!_keyboardListener) return;
    // Without a Director its dispatcher went first, with the listener.
    if (Director::hasInstance()) {
        if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
            dispatcher->removeEventListener(_keyboardListener);
    }
    _keyboardListener->release();
    _keyboardListener = nullptr;
}

} // namespace kite::ui
