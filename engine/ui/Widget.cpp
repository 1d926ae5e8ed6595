/*
 * Base behaviour of widgets: touch handling, normal, pressed and disabled looks, absolute or
 * percent sizing, and cloning. A touch listener exists only while touch is enabled; its handlers
 * update the highlight, let widget parents see began, moved and ended touches, and then send the
 * event to the callbacks. Sizes flow down the tree: a changed size reaches onSizeChanged, which
 * makes each widget child resolve itself against it, and so on below. init has to run first, since
 * drawing, touches and size notifications are held back until _initialised is set.
 */
#include "ui/Widget.h"

#include "base/CreateAutoreleased.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "core/EventDispatcher.h"
#include "ui/Layout.h"

namespace kite::ui {

namespace {

// part / whole, or 0 where the whole is not greater than 0.
float fraction(float part, float whole) {
    return whole > 0 ? part / whole : 0.0f;
}

} // namespace

Widget* Widget::create() {
    return createAutoreleased<Widget>([](Widget* w) { return w->init(); });
}

Widget::Widget() = default;

Widget::~Widget() {
    cleanupWidget();
}

void Widget::cleanupWidget() {
    if (_touchListener) {
        // The listener's lambdas capture this, so it is taken out of the dispatcher before the
        // widget goes; the release matches the retain in setTouchEnabled.
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    // The controller goes together with the focused widget. If it merely stands on this widget, it
    // is pointed back at the focused one instead.
    if (_focusedWidget == this) {
        delete _focusNavigationController;
        _focusNavigationController = nullptr;
        _focusedWidget = nullptr;
    } else if (_focusNavigationController && _focusNavigationController->getCurrentWidget() == this) {
        // The next key must not search from a dead widget.
        _focusNavigationController->setFirstFocsuedWidget(_focusedWidget);
    }
    for (auto& entry : _layoutParameterDictionary) entry.second->release();
    _layoutParameterDictionary.clear();
}

std::string Widget::getDescription() const {
    return "Widget";
}

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    initRenderer();
    // Set once the renderers exist and before the sizing calls below, because setContentSize does
    // not take the renderer's size until then.
    _initialised = true;
    setBright(true);
    onFocusChanged = [this](Widget* lost, Widget* got) { onFocusChange(lost, got); };
    onNextFocusedWidget = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    ignoreContentAdaptWithSize(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Widget::onEnter() {
    // Percent sizes and positions are resolved against the parent before the base class enters the
    // node.
    if (_parent) updateSizeAndPosition(_parent->getContentSize());
    ProtectedNode::onEnter();
}

void Widget::onExit() {
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !_initialised) return;
    // Renderers are fitted just before drawing, so an invisible widget does not pay for it.
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// --- state and looks ---

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
}

void Widget::setBrightStyle(BrightStyle style) {
    if (_brightStyle == style) return;
    _brightStyle = style;
    if (style == BrightStyle::NORMAL) {
        onPressStateChangedToNormal();
    } else if (style == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    }
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (bright) {
        // Resetting the style to NONE gets past the equality check in setBrightStyle, so the
        // normal look is applied even if the style was NORMAL already.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setHighlighted(bool highlight) {
    if (highlight == _highlight) return;
    _highlight = highlight;
    // A widget that is not bright keeps its disabled look whether highlighted or not; only the
    // flag changes.
    if (_bright) {
        setBrightStyle(highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setFlippedX(bool flippedX) {
    _flippedX = flippedX;
    updateFlippedX();
}

void Widget::setFlippedY(bool flippedY) {
    _flippedY = flippedY;
    updateFlippedY();
}

// --- touch ---

void Widget::setTouchEnabled(bool enabled) {
    // Without this check a second enable would overwrite the listener pointer, and a second
    // disable would release null.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // The widget holds its own reference, given back on disabling or in cleanupWidget.
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        if (_eventDispatcher) _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::addTouchEventListener(const ccWidgetTouchCallback& callback) {
    _touchEventCallback = callback;
}

void Widget::addTouchEventListener(Ref* target, SEL_TouchEvent selector) {
    _touchEventListener.reset(target);
    _touchEventSelector = selector;
}

bool Widget::isAncestorsEnabled() const {
    // Widgets above a plain node are ancestors too.
    for (const Node* n = _parent; n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (const Node* n = _parent; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!_initialised || !isVisible() || !isEnabled() || !isAncestorsEnabled() || !isAncestorsVisible())
        return false;
    // The position is stored before the hit test, so it changes even when the touch is then
    // refused.
    _touchBeganPosition = touch->getLocation();
    if (!hitTest(_touchBeganPosition) || !isClippingParentContainsPoint(_touchBeganPosition)) return false;
    setHighlighted(true);
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::BEGAN, this, touch);
    // The callbacks run last: they may drop the last reference to the widget, and nothing after
    // them uses it.
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    // The highlight follows the finger in and out of the widget, and onTouchEnded reads it to tell
    // a release inside from one outside.
    setHighlighted(hitTest(_touchMovePosition));
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    _touchEndPosition = touch->getLocation();
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::ENDED, this, touch);
    // Read before the highlight is cleared, and after the parent has seen the touch: a parent that
    // removes the highlight in interceptTouchEvent turns this release into a cancel.
    const bool inside = _highlight;
    setHighlighted(false);
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch*, Event*) {
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // By default the touch is only handed on upwards; the chain ends at the first parent that is
    // not a widget.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::sendTouchEvent(TouchEventType type) {
    // A callback may drop the last reference to this widget.
    retain();
    if (_touchEventCallback) {
        // The copy keeps the running callback alive if it installs another one.
        ccWidgetTouchCallback callback = _touchEventCallback;
        callback(this, type);
    }
    if (_touchEventSelector) {
        // The callback and the selector are independent, and both run when both are set. The
        // target is fetched only now, after the callback, and skipped if the holder gives null.
        if (Ref* target = _touchEventListener.get()) (target->*_touchEventSelector)(this, type);
    }
    release();
}

void Widget::pushDownEvent() {
    sendTouchEvent(TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    sendTouchEvent(TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    sendTouchEvent(TouchEventType::ENDED);
}

void Widget::cancelUpEvent() {
    sendTouchEvent(TouchEventType::CANCELED);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in node space takes the widget's rotation and scale into account. The edges count as
    // inside: a 100 by 50 widget is hit at (100, 50) but not at (101, 50).
    const Vec2 p = convertToNodeSpace(worldPoint);
    return p.x >= 0 && p.y >= 0 && p.x <= _contentSize.width && p.y <= _contentSize.height;
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Widget* w = getWidgetParent(); w; w = w->getWidgetParent()) {
        auto* layout = dynamic_cast<Layout*>(w);
        if (layout && layout->isClippingEnabled()) {
            // The nearest clipping layout must contain the point, and its own call checks the
            // clipping layouts further out, so the point has to lie inside all of them along the
            // widget chain.
            return layout->hitTest(worldPoint) && layout->isClippingParentContainsPoint(worldPoint);
        }
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    return dynamic_cast<Widget*>(_parent);
}

// --- sizes and positions ---

Node* Widget::sizingParent() const {
    if (Widget* w = getWidgetParent()) return w;
    return _parent;
}

void Widget::setContentSize(const Size& size) {
    ProtectedNode::setContentSize(size);
    if (!_initialised) return;
    // The requested size is kept even when the renderer's size is used instead on the next line.
    _customSize = size;
    if (_ignoreSize) ProtectedNode::setContentSize(getVirtualRendererSize());
    if (_running) {
        if (Node* parent = sizingParent()) {
            const Size& p = parent->getContentSize();
            // A 50 by 20 widget in a 200 by 100 parent gets (0.25, 0.2); an empty side of the
            // parent gives 0 there.
            _sizePercent = Vec2(fraction(_customSize.width, p.width), fraction(_customSize.height, p.height));
        } else {
            _sizePercent = Vec2();
        }
    }
    // While updateSizeAndPosition is resolving, it sends the one notification itself.
    if (!_resolvingSize) notifySizeChanged();
}

void Widget::setSize(const Size& size) {
    setContentSize(size);
}

void Widget::setSizePercent(const Vec2& percent) {
    _sizePercent = percent;
    // Outside a running scene the old custom size stands in; the percent is applied on entering.
    Size candidate = _customSize;
    if (_running) {
        if (Node* parent = sizingParent()) {
            const Size& p = parent->getContentSize();
            candidate = Size(p.width * percent.x, p.height * percent.y);
        }
    }
    setContentSize(_ignoreSize ? getVirtualRendererSize() : candidate);
    // setContentSize has stored its argument as the custom size, which may be the renderer's, so
    // the percent-derived size is written back.
    _customSize = candidate;
    notifySizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (_ignoreSize == ignore) return;
    _ignoreSize = ignore;
    setContentSize(ignore ? getVirtualRendererSize() : _customSize);
    notifySizeChanged();
}

void Widget::updateContentSizeWithTextureSize(const Size& size) {
    // A texture change resizes the widget only if it follows its renderer; otherwise the custom
    // size is applied again.
    setContentSize(_ignoreSize ? size : _customSize);
    notifySizeChanged();
}

void Widget::updateSizeAndPosition() {
    updateSizeAndPosition(_parent ? _parent->getContentSize() : Size());
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    // One size change per resolve: telling the children from setContentSize too made every level
    // of nesting resolve its subtree twice.
    _resolvingSize = true;
    // An absolute size yields the percent, and a percent yields the size: (0.5, 0.25) of a 400 by
    // 200 parent gives 200 by 50.
    if (_sizeType == SizeType::ABSOLUTE) {
        setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
        _sizePercent = Vec2(fraction(_customSize.width, parentSize.width),
                            fraction(_customSize.height, parentSize.height));
    } else {
        const Size candidate(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        setContentSize(_ignoreSize ? getVirtualRendererSize() : candidate);
        _customSize = candidate;
    }
    _resolvingSize = false;
    notifySizeChanged();

    Vec2 position = getPosition();
    if (_positionType == PositionType::ABSOLUTE) {
        // An empty parent gives a zero percent instead of a division by zero.
        if (parentSize.width <= 0 || parentSize.height <= 0) {
            _positionPercent = Vec2();
        } else {
            _positionPercent = Vec2(position.x / parentSize.width, position.y / parentSize.height);
        }
    } else {
        position = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
    }
    setPosition(position);
}

void Widget::notifySizeChanged() {
    // A widget built bare has no renderers to fit yet.
    if (_initialised) onSizeChanged();
}

void Widget::onSizeChanged() {
    for (Node* child : _children) {
        // Each child ends its own update with a notification, which carries the change further
        // down. Children that are not widgets are passed over, and so is what lies below them.
        if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(_contentSize);
    }
}

void Widget::setPosition(const Vec2& position) {
    // The percent follows the position only in a running scene under a widget parent; in a 200
    // wide parent, x 50 stores 0.25.
    if (_running) {
        if (Widget* parent = getWidgetParent()) {
            const Size& p = parent->getContentSize();
            if (p.width <= 0 || p.height <= 0) {
                _positionPercent = Vec2();
            } else {
                _positionPercent = Vec2(position.x / p.width, position.y / p.height);
            }
        }
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
    _positionPercent = percent;
    // Otherwise only the percent is stored. On entering, a percent position type turns it into a
    // position, while an absolute type recomputes it from the position.
    if (_running) {
        if (Widget* parent = getWidgetParent()) {
            const Size& p = parent->getContentSize();
            setPosition(Vec2(p.width * percent.x, p.height * percent.y));
        }
    }
}

float Widget::getLeftBoundary() const {
    // The boundaries are in the parent's coordinates and leave out scale and rotation: at x 100
    // with anchor 0.5 and width 40, left is 80 and right is 120.
    return getPosition().x - getAnchorPoint().x * _contentSize.width;
}

float Widget::getBottomBoundary() const {
    return getPosition().y - getAnchorPoint().y * _contentSize.height;
}

float Widget::getRightBoundary() const {
    return getLeftBoundary() + _contentSize.width;
}

float Widget::getTopBoundary() const {
    return getBottomBoundary() + _contentSize.height;
}

Vec2 Widget::getWorldPosition() const {
    // The anchor is a fraction of the size, so it is turned into a point of this widget before the
    // conversion.
    return convertToWorldSpace(
        Vec2(getAnchorPoint().x * _contentSize.width, getAnchorPoint().y * _contentSize.height));
}

// --- layout parameters ---

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    const int type = static_cast<int>(parameter->getLayoutType());
    // Retained before the old entry is released, so setting the same parameter again cannot
    // destroy it.
    parameter->retain();
    auto found = _layoutParameterDictionary.find(type);
    if (found != _layoutParameterDictionary.end()) {
        found->second->release();
        found->second = parameter;
    } else {
        _layoutParameterDictionary.emplace(type, parameter);
    }
    // One parameter is kept per layout type; the type set last is the one getLayoutParameter
    // returns.
    _layoutParameterType = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const {
    auto found = _layoutParameterDictionary.find(static_cast<int>(_layoutParameterType));
    return found == _layoutParameterDictionary.end() ? nullptr : found->second;
}

// --- cloning ---

Widget* Widget::clone() {
    // The virtual call picks the concrete class, so a subclass needs its own createCloneInstance
    // to get a copy of its own type.
    Widget* copy = createCloneInstance();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance() {
    return Widget::create();
}

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            // Each child clones its own subtree; children that are not widgets are left out of the
            // copy.
            if (Widget* copy = widget->clone()) addChild(copy);
        }
    }
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    _bright = model->_bright;
    if (_bright) {
        // Flag and style are written directly and the hook is called unconditionally, so the look
        // is applied even when the values already match.
        _brightStyle = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    } else {
        onPressStateChangedToDisabled();
    }
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // Set before the size, because setContentSize chooses between the given and the renderer's
    // size by this flag.
    _ignoreSize = model->_ignoreSize;
    setContentSize(model->_contentSize);
    // setContentSize has just stored the model's content size as the custom size; the model's real
    // custom size and percent go in afterwards.
    _customSize = model->_customSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->_flippedX);
    setFlippedY(model->_flippedY);
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    // The copy reports touches to the same callback and target as the model.
    _touchEventCallback = model->_touchEventCallback;
    _touchEventListener = model->_touchEventListener;
    _touchEventSelector = model->_touchEventSelector;
    _focused = model->_focused;
    _focusEnabled = model->_focusEnabled;
    // Subclass state is copied once the common properties are in place, so an override can build
    // on them.
    copySpecialProperties(model);
    // Parameters are cloned and not shared, and setLayoutParameter takes the copy's reference to
    // each.
    for (auto& entry : model->_layoutParameterDictionary) setLayoutParameter(entry.second->clone());
    // A last notification lets the size handlers run with the subclass state present.
    notifySizeChanged();
}

} // namespace kite::ui
