/*
 * Scrolls the target opposite to the followed node, so that the node appears in the middle of the
 * window. Initialisation reads the window size once and turns the world rectangle into limits for
 * the target's position; each step then clamps the centring position to them. A later window
 * resize is not noticed until initWithTarget runs again.
 */
#include "actions/Follow.h"

#include "base/CreateAutoreleased.h"
#include "core/Director.h"
#include "core/Node.h"

#include <algorithm>

namespace kite {

Follow* Follow::create(Node* followedNode, const Rect& rect) {
    return createAutoreleased<Follow>([&](Follow* f) { return f->initWithTarget(followedNode, rect); });
}

Follow::~Follow() {
    if (_followedNode) _followedNode->release();
}

bool Follow::initWithTarget(Node* followedNode, const Rect& rect) {
    if (!followedNode) return false;
    // Retain comes before release so that passing the node already held cannot destroy it in
    // between.
    followedNode->retain();
    if (_followedNode) _followedNode->release();
    _followedNode = followedNode;
    _boundsRect = rect;
    _boundarySet = !rect.equals(Rect::ZERO);
    _boundsCovered = false;

    const Size& window = Director::getInstance()->getWinSize();
    _windowSizeAtStart = Vec2(window.width, window.height);
    _halfWindowSize = _windowSizeAtStart * 0.5f;
    if (!_boundarySet) return true;

    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // For a world from x = 0 to 2000 and a window 800 wide, the target's x may run from -1200 to
    // 0.
    _leftBoundary = -((x + w) - _windowSizeAtStart.x);
    _rightBoundary = -x;
    _topBoundary = -y;
    _bottomBoundary = -((y + h) - _windowSizeAtStart.y);
    // A world narrower or lower than the window is centred in it.
    if (x > x + w - _windowSizeAtStart.x)
        _leftBoundary = _rightBoundary = (_leftBoundary + _rightBoundary) / 2;
    // True when h is less than the window height: h = 400 in a window of 600 gives limits 200 and
    // 0, both replaced by 100.
    if (y > y + h - _windowSizeAtStart.y)
        _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2;
    _boundsCovered = _topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary;
    return true;
}

void Follow::step(float) {
    if (!_followedNode || !_target) return;
    const Vec2 centred = _halfWindowSize - _followedNode->getPosition();
    if (!_boundarySet) {
        _target->setPosition(centred);
        return;
    }
    if (_boundsCovered) return;
    // std::clamp requires its low bound not to exceed the high one, hence the ordering.
    const float x = std::clamp(centred.x, std::min(_leftBoundary, _rightBoundary),
                               std::max(_leftBoundary, _rightBoundary));
    const float y = std::clamp(centred.y, std::min(_bottomBoundary, _topBoundary),
                               std::max(_bottomBoundary, _topBoundary));
    _target->setPosition(Vec2(x, y));
}

bool Follow::isDone() const {
    if (!_followedNode) return true;
    return !_followedNode->isRunning();
}

void Follow::stop() {
    // Only the target is dropped; the followed node stays retained until destruction or a new
    // initWithTarget.
    _target = nullptr;
}

Follow* Follow::clone() const {
    if (!_followedNode) return nullptr;
    return create(_followedNode, _boundsRect);
}

} // namespace kite
