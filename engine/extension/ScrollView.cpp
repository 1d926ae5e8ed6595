/*
 * Shows part of a larger container node through a clipped window and moves it by touch or
 * animation. The scroll offset is the container's position, which rests between minContainerOffset
 * and zero, and the zoom is the container's scale. One finger drags in onTouchMoved; lifting it
 * starts a glide in deaccelerateScrolling, and relocateContainer brings the content back within
 * its limits. Two fingers zoom through setZoomScale. Children and a content size given to the view
 * are handed on to the container, so _container must be assigned before they can take effect.
 */
#include "extension/ScrollView.h"

#include "actions/CallFunc.h"
#include "actions/MoveActions.h"
#include "actions/Sequence.h"
#include "base/EventListenerTouch.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GLView.h"
#include "platform/Device.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace kite::extension {

ScrollView* ScrollView::create(Size size, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(size, container)) {
        // Not yet autoreleased at this point, so a view that failed to set up is deleted directly.
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::acceptsContainer(const Node* container) const {
    if (container == nullptr) return false;
    // The walk starts at the view itself, which is therefore refused as its own container along
    // with its ancestors.
    for (const Node* node = this; node; node = node->getParent())
        if (node == container) return false;
    // The current container has this view as its parent and passes, so setContainer may be given
    // it again.
    return container->getParent() == nullptr || container->getParent() == this;
}

bool ScrollView::initWithViewSize(Size size, Node* container) {
    // The container must become this view's child: one of its ancestors, or a node shown
    // elsewhere, would make the view measure and move itself.
    if (container && !acceptsContainer(container)) {
        log("ScrollView: a container that cannot be the view's child refused");
        return false;
    }
    if (!Layer::init()) return false;
    _container = container;
    if (_container == nullptr) {
        _container = Layer::create();
        _container->ignoreAnchorPointForPosition(false);
        // With the anchor at the lower left, the container's position is the place of that corner,
        // which the offset limits rely on.
        _container->setAnchorPoint(Vec2::ZERO);
    }
    setViewSize(size);
    setTouchEnabled(true);
    _touches.reserve(5);
    _delegate.reset();
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(Vec2::ZERO);
    _touchLength = 0.0f;
    // _container is assigned by now, so addChild hands it to Layer instead of trying to put it
    // inside itself.
    addChild(_container);
    // Equal limits hold the zoom at 1 until others are set, because setZoomScale clamps to them.
    _minScale = _maxScale = 1.0f;
    return true;
}

void ScrollView::setTouchEnabled(bool enabled) {
    // Dropping the old listener first keeps a second enable from leaving two registered, which
    // would deliver touches twice.
    if (_scrollTouchListener) {
        _eventDispatcher->removeEventListener(_scrollTouchListener);
        _scrollTouchListener = nullptr;
    }
    if (enabled) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        _scrollTouchListener = listener;
    } else {
        // No end or cancel event will arrive through the removed listener, so the touch state is
        // reset here.
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
    }
}

void ScrollView::setSwallowTouches(bool swallow) {
    // The setting belongs to the current listener. While touch is disabled the call has no effect,
    // and enabling touch creates a new listener.
    if (_scrollTouchListener) _scrollTouchListener->setSwallowTouches(swallow);
}

bool ScrollView::isNodeVisible(Node* node) const {
    const Vec2 offset = getContentOffset();
    const Size size = getViewSize();
    const float scale = getZoomScale();
    // The visible window in the container's own coordinates. With offset x -100, scale 2 and a
    // view 200 wide, it starts at 50 and is 100 wide. The bounding box is in the coordinates of
    // the node's parent, so the node must be a direct child of the container.
    const Rect viewRect(-offset.x / scale, -offset.y / scale, size.width / scale, size.height / scale);
    return viewRect.intersectsRect(node->getBoundingBox());
}

void ScrollView::pause(Ref*) {
    _container->pause();
    for (Node* child : _container->getChildren()) child->pause();
}

void ScrollView::resume(Ref*) {
    for (Node* child : _container->getChildren()) child->resume();
    _container->resume();
}

void ScrollView::notifyScroll() {
    if (ScrollViewDelegate* delegate = _delegate.get()) delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // Without bouncing, the offset is held to the limits. A view 200 wide over content 500 wide
    // has limits -300 and 0, so -350 becomes -300 and 20 becomes 0. A bounceable view accepts both
    // as they are.
    if (!_bounceable) {
        const Vec2 minOffset = minContainerOffset();
        const Vec2 maxOffset = maxContainerOffset();
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    _container->setPosition(offset);
    notifyScroll();
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    // A duration of zero or less becomes a direct move. That call passes false for animated, so
    // the two methods do not call each other without end.
    if (seconds <= 0.0f) {
        setContentOffset(offset, false);
        return;
    }
    auto* scroll = MoveTo::create(seconds, offset);
    // Runs once the move is done and stops the per-frame callback scheduled below. That callback
    // is needed because the action moves the container itself, without passing through
    // setContentOffset.
    auto* expire = CallFuncN::create([this](Node* node) { stoppedAnimatedScroll(node); });
    _container->runAction(Sequence::create(scroll, expire, nullptr));
    schedule(static_cast<SEL_SCHEDULE>(&ScrollView::performedAnimatedScroll));
}

Vec2 ScrollView::getContentOffset() const {
    return _container->getPosition();
}

void ScrollView::setZoomScale(float scale) {
    if (_container->getScale() == scale) return;
    Vec2 centre;
    if (_touchLength == 0.0f) {
        centre = Vec2(_viewSize.width * 0.5f, _viewSize.height * 0.5f);
        centre = convertToWorldSpace(centre);
    } else {
        centre = _touchPoint;
    }
    // Remembers which container point lies at the centre before the scale changes. The distance it
    // has moved afterwards is taken back from the position, so the content grows around that
    // point. For a view at the world origin with its container at 0, a centre of 100 and a scale
    // going from 1 to 2, the point lands on 200 and the offset is -100.
    const Vec2 oldCentre = _container->convertToNodeSpace(centre);
    _container->setScale(std::max(_minScale, std::min(_maxScale, scale)));
    const Vec2 newCentre = _container->convertToWorldSpace(oldCentre);
    const Vec2 offset = centre - newCentre;
    // The delegate sees the new scale with the position not yet corrected. The scroll notice
    // follows from setContentOffset.
    if (ScrollViewDelegate* delegate = _delegate.get()) delegate->scrollViewDidZoom(this);
    setContentOffset(_container->getPosition() + offset);
}

float ScrollView::getZoomScale() const {
    return _container->getScale();
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated) {
        setZoomScaleInDuration(scale, kBounceDuration);
    } else {
        setZoomScale(scale);
    }
}

void ScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (seconds <= 0.0f) {
        setZoomScale(scale);
        return;
    }
    if (scale != _container->getScale()) {
        // The tween hands its values to updateTweenAction, so the clamp and the centring of
        // setZoomScale apply to the steps in between as well.
        runAction(ActionTween::create(seconds, "zoomScale", _container->getScale(), scale));
    }
}

void ScrollView::updateTweenAction(float value, const std::string&) {
    setZoomScale(value);
}

void ScrollView::setViewSize(Size size) {
    _viewSize = size;
    // Node's version is named because setContentSize of this class resizes the container instead
    // of the view.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (container == nullptr) return;
    if (!acceptsContainer(container)) {
        log("ScrollView: a container that cannot be the view's child refused");
        return;
    }
    // The view's children may hold the only reference to it (the current container).
    container->retain();
    removeAllChildrenWithCleanup(true);
    // Assigned before addChild, which compares the child with _container to decide where it goes.
    _container = container;
    _container->ignoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2::ZERO);
    addChild(_container);
    container->release();
    setViewSize(_viewSize);
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 oldPoint = _container->getPosition();
    const Vec2 minOffset = minContainerOffset();
    const Vec2 maxOffset = maxContainerOffset();
    float x = oldPoint.x;
    float y = oldPoint.y;
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL) {
        // The two axes clamp in opposite order, which matters when the content is smaller than the
        // view. Content of 100 by 100 in a view of 200 by 200 has a minimum of 100 and a maximum
        // of 0: x ends at 0 and y at 100, so the content rests at the top left.
        x = std::min(std::max(x, minOffset.x), maxOffset.x);
    }
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL) {
        y = std::max(std::min(y, maxOffset.y), minOffset.y);
    }
    if (y != oldPoint.y || x != oldPoint.x) setContentOffset(Vec2(x, y), animated);
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2::ZERO;
}

Vec2 ScrollView::minContainerOffset() const {
    const Size size = _container->getContentSize();
    // The position at which the content's right and top edges meet those of the view. A view 200
    // wide over content 300 wide at scale 2 gives 200 - 600 = -400. The result is positive when
    // the scaled content is smaller than the view.
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

void ScrollView::deaccelerateScrolling(float) {
    // A finger put down during the glide takes over, and the callback removes itself.
    if (_dragging) {
        unschedule(static_cast<SEL_SCHEDULE>(&ScrollView::deaccelerateScrolling));
        return;
    }
    _container->setPosition(_container->getPosition() + _scrollDistance);
    Vec2 maxInset;
    Vec2 minInset;
    // A bounceable view may glide beyond its limits as far as the insets from updateInset.
    // Otherwise the limits themselves end the glide.
    if (_bounceable) {
        maxInset = _maxInset;
        minInset = _minInset;
    } else {
        maxInset = maxContainerOffset();
        minInset = minContainerOffset();
    }
    // Read before setContentOffset can clamp the position, so the test below still sees how far
    // the step went.
    const float newX = _container->getPositionX();
    const float newY = _container->getPositionY();
    _scrollDistance = _scrollDistance * kDeaccelerateRate;
    setContentOffset(Vec2(newX, newY));
    // The glide ends when both parts of the step are small enough or an edge is reached.
    // relocateContainer then animates the content back if it lies outside the limits.
    if ((std::fabs(_scrollDistance.x) <= kDeaccelerateDistance &&
         std::fabs(_scrollDistance.y) <= kDeaccelerateDistance) ||
        newY >= maxInset.y || newY <= minInset.y || newX >= maxInset.x || newX <= minInset.x) {
        unschedule(static_cast<SEL_SCHEDULE>(&ScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

void ScrollView::stoppedAnimatedScroll(Node*) {
    unschedule(static_cast<SEL_SCHEDULE>(&ScrollView::performedAnimatedScroll));
    notifyScroll();
}

void ScrollView::performedAnimatedScroll(float) {
    // A drag reports its own movement through setContentOffset, so these notices stop once one has
    // begun.
    if (_dragging) {
        unschedule(static_cast<SEL_SCHEDULE>(&ScrollView::performedAnimatedScroll));
        return;
    }
    notifyScroll();
}

void ScrollView::unscheduleAll() {
    unschedule(static_cast<SEL_SCHEDULE>(&ScrollView::deaccelerateScrolling));
    unschedule(static_cast<SEL_SCHEDULE>(&ScrollView::performedAnimatedScroll));
}

const Size& ScrollView::getContentSize() const {
    return _container ? _container->getContentSize() : Node::getContentSize();
}

void ScrollView::setContentSize(const Size& size) {
    if (_container) {
        // Resized first, because updateInset reads the container's size through
        // minContainerOffset.
        _container->setContentSize(size);
        updateInset();
    }
}

void ScrollView::updateInset() {
    if (_container == nullptr) return;
    // Widens the limits by a share of the view's size. For limits of -300 and 0 and a view 200
    // wide, both ends move outward by 200 times kInsetRatio. The result depends on view size,
    // content size and scale at the time of the call.
    _maxInset = maxContainerOffset();
    _maxInset =
        Vec2(_maxInset.x + _viewSize.width * kInsetRatio, _maxInset.y + _viewSize.height * kInsetRatio);
    _minInset = minContainerOffset();
    _minInset =
        Vec2(_minInset.x - _viewSize.width * kInsetRatio, _minInset.y - _viewSize.height * kInsetRatio);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (_container == nullptr) return;
    // Other nodes become content that moves and scales with the container; the container itself
    // becomes a child of the view.
    if (_container != child) {
        _container->addChild(child, zOrder, tag);
    } else {
        Layer::addChild(child, zOrder, tag);
    }
}

void ScrollView::addChild(Node* child, int zOrder, const std::string& name) {
    if (_container == nullptr) return;
    if (_container != child) {
        _container->addChild(child, zOrder, name);
    } else {
        Layer::addChild(child, zOrder, name);
    }
}

// --- drawing ---

void ScrollView::onBeforeDraw() {
    if (!_clippingToBounds) return;
    // Reset for this frame, so that onAfterDraw does not act on an outer clip found in an earlier
    // one.
    _scissorRestored = false;
    const Rect frame = getViewRect();
    GLView* glView = Director::getInstance()->getOpenGLView();
    if (glView == nullptr) return;
    // A scissor that is already on belongs to an enclosing clip. Its rectangle is saved for
    // onAfterDraw and narrowed to the part shared with this view, so content does not spill out of
    // the outer area. A frame from 0 to 100 in a parent from 50 to 150 gives 50 to 100, a width of
    // 50.
    if (glView->isScissorEnabled()) {
        _scissorRestored = true;
        _parentScissorRect = glView->getScissorRect();
        if (frame.intersectsRect(_parentScissorRect)) {
            const float x = std::max(frame.origin.x, _parentScissorRect.origin.x);
            const float y = std::max(frame.origin.y, _parentScissorRect.origin.y);
            const float right = std::min(frame.getMaxX(), _parentScissorRect.getMaxX());
            const float top = std::min(frame.getMaxY(), _parentScissorRect.getMaxY());
            glView->setScissorInPoints(x, y, right - x, top - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        glView->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void ScrollView::onAfterDraw() {
    if (!_clippingToBounds) return;
    GLView* glView = Director::getInstance()->getOpenGLView();
    // Undoes the matching branch of onBeforeDraw: an outer rectangle is put back, while a scissor
    // turned on for this view is turned off.
    if (_scissorRestored) {
        if (glView) {
            glView->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                       _parentScissorRect.size.width, _parentScissorRect.size.height);
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

    // Drawing is queued here and carried out later by the renderer, so the scissor changes are
    // queued too, before and after the children. The commands are members and their functions
    // capture this, so the view must exist until the renderer has run them.
    _beforeDrawCommand.init(_globalZOrder);
    _beforeDrawCommand.func = [this] { onBeforeDraw(); };
    renderer->addCommand(&_beforeDrawCommand);

    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(static_cast<ssize_t>(i));
        // Children with a negative local z order go before the view's own draw and the rest after
        // it. Stopping at the first other child relies on the list being in z order.
        if (child->getLocalZOrder() >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) {
        _children.at(static_cast<ssize_t>(i))->visit(renderer, _modelViewTransform, flags);
    }

    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.func = [this] { onAfterDraw(); };
    renderer->addCommand(&_afterDrawCommand);
    director->popMatrix(MatrixStackType::MODELVIEW);
}

// --- touches ---

void ScrollView::onExit() {
    Layer::onExit();
    // Touches still down may not report their end after this. A _touchMoved left set would make
    // onTouchBegan refuse new touches when the view is shown again.
    _touches.clear();
    _dragging = false;
    _touchMoved = false;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible()) return false;
    const Rect frame = getViewRect();
    // Once a drag has moved, further fingers are refused, so a scroll cannot turn into a pinch
    // halfway.
    if (_touches.size() > 2 || _touchMoved || !frame.containsPoint(touch->getLocation())) return false;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) _touches.push_back(touch);

    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        // Makes a running glide remove itself at its next call. The zero distance set below keeps
        // the old speed from carrying over, and the zero _touchLength makes setZoomScale use the
        // middle of the view.
        _dragging = true;
        _scrollDistance = Vec2::ZERO;
        _touchLength = 0.0f;
    } else if (_touches.size() == 2) {
        _touchPoint = convertTouchToNodeSpace(_touches[0]).getMidpoint(convertTouchToNodeSpace(_touches[1]));
        _touchLength = _container->convertTouchToNodeSpace(_touches[0])
                           .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Stays off until a new first finger arrives, so a finger left down after a pinch does not
        // scroll.
        _dragging = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!isVisible()) return;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) return;

    if (_touches.size() == 1 && _dragging) {
        const Vec2 newPoint = convertTouchToNodeSpace(_touches[0]);
        Vec2 moveDistance = newPoint - _touchPoint;
        const Vec2 minOffset = minContainerOffset();
        const Vec2 position = _container->getPosition();
        // Zero is the upper limit, as in maxContainerOffset. Beyond either limit the finger's
        // travel is multiplied by kOutOfBoundsResistance, while dis keeps the unchanged travel for
        // the threshold test.
        const bool outsideX = position.x > 0.0f || position.x < minOffset.x;
        const bool outsideY = position.y > 0.0f || position.y < minOffset.y;
        float dis = 0.0f;
        if (_direction == Direction::VERTICAL) {
            dis = moveDistance.y;
            if (outsideY) moveDistance.y *= kOutOfBoundsResistance;
        } else if (_direction == Direction::HORIZONTAL) {
            dis = moveDistance.x;
            if (outsideX) moveDistance.x *= kOutOfBoundsResistance;
        } else {
            dis = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);
            if (outsideY) moveDistance.y *= kOutOfBoundsResistance;
            if (outsideX) moveDistance.x *= kOutOfBoundsResistance;
        }

        if (!_touchMoved) {
            GLView* glView = Director::getInstance()->getOpenGLView();
            const float scale = glView ? (glView->getScaleX() + glView->getScaleY()) / 2.0f : 1.0f;
            const int dpi = Device::getDPI();
            // Turns the travel into inches, so the threshold means the same finger distance on
            // different screens. A travel of 8 at scale 2 is 16 pixels, or 0.1 inch at 160 dpi.
            // Without a known dpi the plain travel is compared.
            const float inches = dpi > 0 ? std::fabs(dis * scale / static_cast<float>(dpi)) : std::fabs(dis);
            // Returns before _touchPoint is updated, so small moves add up until together they
            // pass the threshold.
            if (inches < kMoveInch) return;
            // The first accepted move arms the drag without a jump.
            moveDistance = Vec2::ZERO;
        }
        _touchPoint = newPoint;
        _touchMoved = true;

        if (_direction == Direction::VERTICAL) {
            moveDistance.x = 0.0f;
        } else if (_direction == Direction::HORIZONTAL) {
            moveDistance.y = 0.0f;
        }
        // The last step of the drag is kept as the starting speed of the glide.
        _scrollDistance = moveDistance;
        setContentOffset(_container->getPosition() + moveDistance);
    } else if (_touches.size() == 2 && !_dragging) {
        const float length = _container->convertTouchToNodeSpace(_touches[0])
                                 .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // Both lengths are measured in the container's space, so the current scale cancels out.
        // Starting at scale 1 with fingers 100 apart, a spread to 150 gives 1 * 150 / 100 = 1.5 if
        // the limits allow it. At that scale the same spread measures 100, and 1.5 * 100 / 100
        // stays at 1.5.
        if (_touchLength != 0.0f) setZoomScale(getZoomScale() * length / _touchLength);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (!isVisible()) return;
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it != _touches.end()) {
        // Tested before the touch is erased, so a size of 1 means that this is the last finger.
        // _dragging is cleared further down, before the scheduled glide first runs; otherwise the
        // glide would stop at once.
        if (_touches.size() == 1 && _touchMoved)
            schedule(static_cast<SEL_SCHEDULE>(&ScrollView::deaccelerateScrolling));
        _touches.erase(it);
    }
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (!isVisible()) return;
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    // Unlike an ended touch, a cancelled one starts no glide.
    if (it != _touches.end()) _touches.erase(it);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
    }
}

Rect ScrollView::getViewRect() const {
    Vec2 screenPos = convertToWorldSpace(Vec2::ZERO);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    // The scales of the ancestors are multiplied in, because the result serves as a rectangle in
    // world coordinates for the scissor and the touch test.
    for (const Node* p = getParent(); p != nullptr; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A negative scale mirrors the view, so its origin is at the right edge. With an origin at
    // 300, a width of 200 and scale -1, the rectangle starts at 100 and is 200 wide. The y axis is
    // treated the same way, which keeps width and height from being negative.
    if (scaleX < 0.0f) {
        screenPos.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        screenPos.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(screenPos.x, screenPos.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

} // namespace kite::extension
