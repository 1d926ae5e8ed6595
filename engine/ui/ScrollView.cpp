/*
 * Builds a draggable view around an inner container, forwards child and layout calls to that
 * container, and turns touches and frame ticks into motion. Touches reach the press, move and
 * release handlers either directly or from a child widget through interceptTouchEvent(). A press
 * stops running motion, a move shifts the container, and a release may start a bounce or a glide.
 * update() then advances that motion frame by frame, so it has to be scheduled, which onEnter()
 * does. scrollEvent() reports to listeners, and these may drop the view, so the touch handlers and
 * update() hold a reference while they run.
 */
#include "ui/ScrollView.h"

#include "base/CreateAutoreleased.h"
#include "base/ScriptEngineManager.h"
#include "base/Touch.h"
#include "ui/KeepAlive.h"

#include <algorithm>

namespace kite::ui {

namespace {
constexpr int kInnerContainerZ = 1;
constexpr int kInnerContainerTag = 1;
} // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>([](ScrollView* view) { return view->init(); });
}

Ref* ScrollView::createInstance() {
    return create();
}

ScrollView::ScrollView() {
    setTouchEnabled(true);
}

ScrollView::~ScrollView() = default;

std::string ScrollView::getDescription() const {
    return "ScrollView";
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    // Layout::init() must have run initRenderer() by now, because the container is used here
    // without a null check. Touches are left to the view, which does the dragging.
    _innerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer() {
    Layout::initRenderer();
    _innerContainer = Layout::create();
    // This has to be a protected child: the view's own addChild() forwards to _innerContainer,
    // which is already set, so it would add the container to itself.
    addProtectedChild(_innerContainer, kInnerContainerZ, kInnerContainerTag);
}

void ScrollView::onEnter() {
    // A true result skips the base enter and also the scheduling of update(), without which
    // glides, bounces and the press timer stand still.
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::setDirection(Direction direction) {
    // Only the mode changes; the container stays where it is, and the next scroll step reads the
    // new value.
    _direction = direction;
}

// --- sizes ---

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    _topBoundary = h;
    _rightBoundary = w;
    _bottomBoundary = 0;
    _leftBoundary = 0;
    // With bounce on, these limits replace the plain edges. In a view 300 high the content's top
    // edge may sink to 200 and its bottom edge may rise to 100.
    _bounceTopBoundary = h - h / 3.0f;
    _bounceBottomBoundary = h / 3.0f;
    _bounceLeftBoundary = w / 3.0f;
    _bounceRightBoundary = w - w / 3.0f;
    // The size can change before initRenderer() has made the container; the boundaries above are
    // still recorded.
    if (!_innerContainer) return;
    const Size inner = _innerContainer->getContentSize();
    // The container grows to fill the view but is not shrunk here. Its position is then reset to
    // the left and top ends, so an earlier scroll offset is lost.
    const Size grown(std::max(inner.width, w), std::max(inner.height, h));
    _innerContainer->setContentSize(grown);
    _innerContainer->setPosition(Vec2(0, h - grown.height));
}

const Size& ScrollView::getInnerContainerSize() const {
    return _innerContainer->getContentSize();
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    const Size old = _innerContainer->getContentSize();
    const Size fitted(size.width < w ? w : size.width, size.height < h ? h : size.height);
    _innerContainer->setContentSize(fitted);

    // The container grows upward from its origin, so it moves down by the growth to hold its top
    // edge. Growing from 200 to 300 gives dy = -100.
    const float dy = old.height - fitted.height;
    // The right edge is read after the resize. Only when it now lies at or inside the view's right
    // side is the container shifted, so shrinking from 300 to 200 gives dx = 100.
    const float dx = _innerContainer->getRightBoundary() <= w ? old.width - fitted.width : 0.0f;
    switch (_direction) {
    case Direction::VERTICAL:
        scrollChildren(0, dy);
        break;
    case Direction::HORIZONTAL:
        if (_innerContainer->getRightBoundary() <= w) scrollChildren(dx, 0);
        break;
    case Direction::BOTH:
        scrollChildren(dx, dy);
        break;
    case Direction::NONE:
        break;
    }

    const Vec2 anchor = _innerContainer->getAnchorPoint();
    const Size& now = _innerContainer->getContentSize();
    // scrollChildren() may have stopped at a bounce limit or, with NONE, not moved at all, so the
    // edges are pulled back to the view here. The anchor terms convert an edge into a position.
    if (_innerContainer->getLeftBoundary() > 0) {
        _innerContainer->setPosition(Vec2(anchor.x * now.width, _innerContainer->getPosition().y));
    }
    if (_innerContainer->getRightBoundary() < w) {
        _innerContainer->setPosition(
            Vec2(w - (1.0f - anchor.x) * now.width, _innerContainer->getPosition().y));
    }
    if (_innerContainer->getPosition().y > 0) {
        _innerContainer->setPosition(Vec2(_innerContainer->getPosition().x, anchor.y * now.height));
    }
    if (_innerContainer->getTopBoundary() < h) {
        _innerContainer->setPosition(
            Vec2(_innerContainer->getPosition().x, h - (1.0f - anchor.y) * now.height));
    }
}

// --- children, forwarded to the inner container ---

void ScrollView::addChild(Node* child) {
    // A null child gets default values instead of being dereferenced; otherwise the child keeps
    // its own order and tag.
    addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getTag() : INVALID_TAG);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);
}

// A view built bare (no init yet) has no inner container: the forwarded calls do nothing.
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (_innerContainer) _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_innerContainer) _innerContainer->addChild(child, localZOrder, name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return _innerContainer ? _innerContainer->getChildByTag(tag) : Layout::getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return _innerContainer ? _innerContainer->getChildByName(name) : Layout::getChildByName(name);
}

Vector<Node*>& ScrollView::getChildren() {
    return _innerContainer ? _innerContainer->getChildren() : Layout::getChildren();
}

const Vector<Node*>& ScrollView::getChildren() const {
    // In a const method the pointer's target is still non-const, so the cast is what selects the
    // const overload.
    return _innerContainer ? static_cast<const Layout*>(_innerContainer)->getChildren()
                           : Layout::getChildren();
}

ssize_t ScrollView::getChildrenCount() const {
    return _innerContainer ? _innerContainer->getChildrenCount() : Layout::getChildrenCount();
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (_innerContainer) _innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (_innerContainer) _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::setLayoutType(Type type) {
    if (_innerContainer) _innerContainer->setLayoutType(type);
}

Layout::Type ScrollView::getLayoutType() const {
    return _innerContainer ? _innerContainer->getLayoutType() : Type::ABSOLUTE;
}

void ScrollView::doLayout() {
    // The inner container places the children when it is drawn.
    _doLayoutDirty = false;
}

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    const Type type = getLayoutType();
    // The container owns the children, so it searches them in the linear layouts. Other types go
    // to Widget's search, bypassing Layout's.
    if (_innerContainer && (type == Type::VERTICAL || type == Type::HORIZONTAL)) {
        return _innerContainer->findNextFocusedWidget(direction, current);
    }
    return Widget::findNextFocusedWidget(direction, current);
}

// --- touches ---

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    KeepAlive hold(this);
    const bool claimed = Layout::onTouchBegan(touch, event);
    // An unclaimed touch leaves a running glide or bounce alone.
    if (claimed) handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    KeepAlive hold(this);
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    KeepAlive hold(this);
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    KeepAlive hold(this);
    Layout::onTouchCancelled(touch, event);
    // A cancelled drag is released like a finished one, so content pulled past an edge still
    // bounces back.
    handleReleaseLogic(touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // A listener may remove the sender or this view while the sender's handler still runs.
    KeepAlive holdThis(this);
    KeepAlive holdSender(sender);
    const Vec2 location = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        // endRecordSlidAction() measures a drag from the began and end positions, so they are
        // recorded here for touches that arrive through a child.
        _touchBeganPosition = location;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED:
        // The distance is measured from where the touch began, so with an offset of 5 a shift of
        // exactly 5 does not scroll yet. Beyond it the child loses its highlight and the drag
        // belongs to the view.
        if (sender->getTouchBeganPosition().distance(location) > _childFocusCancelOffset) {
            sender->setHighlighted(false);
            _touchMovePosition = location;
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = location;
        handleReleaseLogic(touch);
        break;
    }
}

void ScrollView::handlePressLogic(Touch*) {
    stopAutoScrollChildren();
    // This may leave the content past an edge; the release checks again and restarts the bounce.
    stopBounceChildren();
    _slidTime = 0;
    _bePressed = true;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    const Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    switch (_direction) {
    case Direction::VERTICAL:
        scrollChildren(0, delta.y);
        break;
    case Direction::HORIZONTAL:
        scrollChildren(delta.x, 0);
        break;
    case Direction::BOTH:
        scrollChildren(delta.x, delta.y);
        break;
    case Direction::NONE:
        break;
    }
}

void ScrollView::handleReleaseLogic(Touch*) {
    // Starts a bounce or a glide, or neither. Clearing _bePressed afterwards stops update() from
    // adding to the slide time.
    endRecordSlidAction();
    _bePressed = false;
}

void ScrollView::update(float dt) {
    KeepAlive hold(this);
    // The glide comes first: if it ends past an edge it starts a bounce, which then takes its
    // first step in the same frame.
    if (_autoScroll) autoScrollChildren(dt);
    if (_bouncing) bounceChildren(dt);
    // Counts the press in whole frame times; the release divides the drag distance by this sum.
    if (_bePressed) _slidTime += dt;
}

// --- events ---

void ScrollView::addEventListenerScrollView(Ref* target, Selector selector) {
    _scrollViewEventListener.reset(target);
    _scrollViewEventSelector = selector;
}

void ScrollView::addEventListener(const ccScrollViewCallback& callback) {
    _eventCallback = callback;
}

void ScrollView::scrollEvent(EventType type) {
    Ref* target = _scrollViewEventListener.get();
    if (!(target && _scrollViewEventSelector) && !_eventCallback) return;
    KeepAlive hold(this);
    if (target && _scrollViewEventSelector) (target->*_scrollViewEventSelector)(this, static_cast<int>(type));
    if (_eventCallback) {
        // The copy keeps the running function alive if the listener replaces the view's callback
        // from inside the call.
        ccScrollViewCallback callback = _eventCallback;
        callback(this, type);
    }
}

// --- cloning ---

Widget* ScrollView::createCloneInstance() {
    return create();
}

void ScrollView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ScrollView*>(widget);
    if (!model) return;
    Layout::copySpecialProperties(widget);
    // Layout's copy reads the view's own type; the inner container holds the real one.
    setLayoutType(model->getLayoutType());
    // The resize can raise scroll events, so it comes before the listeners are copied and the
    // model's listeners do not hear of it. It also runs with the clone's own direction, as the
    // model's is set next.
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->_direction);
    _bounceEnabled = model->_bounceEnabled;
    _inertiaScrollEnabled = model->_inertiaScrollEnabled;
    _scrollViewEventListener = model->_scrollViewEventListener;
    _scrollViewEventSelector = model->_scrollViewEventSelector;
    _eventCallback = model->_eventCallback;
}

void ScrollView::copyClonedWidgetChildren(Widget* model) {
    Layout::copyClonedWidgetChildren(model);
}

} // namespace kite::ui
