// The scroll view's motion: the clamped scroll step, auto scrolls (inertia and scroll-to),
// bounce-back and the destinations of scroll-to and jump-to.
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace kite::ui {

namespace {
// The y axis points up, so a positive y offset moves the content up and brings its lower part into
// view.
const Vec2 kUp(0, 1);
const Vec2 kDown(0, -1);
const Vec2 kLeft(-1, 0);
const Vec2 kRight(1, 0);
// Bounce speed is the distance divided by this time, so a short and a long way back take equally
// long.
constexpr float kBounceTime = 0.2f;
constexpr float kInertiaMinSlideTime = 0.016f;
// A double, because std::min needs both arguments to have the same type and the slide speed is
// computed in double.
constexpr double kInertiaMaxSpeed = 1000.0;
// At the top speed of 1000 this deceleration ends an inertia glide after 1 second and about 500
// units.
constexpr float kInertiaAcceleration = -1000.0f;
} // namespace

// Applies the offset as it is; scrollChildren() and bounceScrollChildren() do the clamping before
// they call it.
void ScrollView::moveChildren(float dx, float dy) {
    const Vec2& position = _innerContainer->getPosition();
    _innerContainer->setPosition(Vec2(position.x + dx, position.y + dy));
}

bool ScrollView::scrollChildren(float dx, float dy) {
    // Sent before anything moves, and even when the direction is NONE, so a listener still sees
    // the old position.
    scrollEvent(EventType::SCROLLING);
    if (_direction == Direction::NONE) return true;
    // The limits are where the content's edges must stop. The bounce limits lie inside the view,
    // which lets the content be pulled away from the view's border.
    const float top = _bounceEnabled ? _bounceTopBoundary : _topBoundary;
    const float bottom = _bounceEnabled ? _bounceBottomBoundary : _bottomBoundary;
    const float left = _bounceEnabled ? _bounceLeftBoundary : _leftBoundary;
    const float right = _bounceEnabled ? _bounceRightBoundary : _rightBoundary;
    bool free = true;
    // Each test reads the edge before moving, with the unclamped offset.
    auto testBottom = [&](float offset, float& result) {
        const float edge = _innerContainer->getBottomBoundary();
        // With the content's bottom edge at -30, a limit of 0 and an offset of 50, the sum 20
        // passes the limit, so the offset is cut to 30 and the edge lands exactly on 0. Reaching
        // the limit exactly counts as clamped too.
        if (edge + offset >= bottom) {
            result = bottom - edge;
            scrollEvent(EventType::SCROLL_TO_BOTTOM);
            free = false;
        }
    };
    auto testTop = [&](float offset, float& result) {
        const float edge = _innerContainer->getTopBoundary();
        if (edge + offset <= top) {
            result = top - edge;
            scrollEvent(EventType::SCROLL_TO_TOP);
            free = false;
        }
    };
    auto testRight = [&](float offset, float& result) {
        const float edge = _innerContainer->getRightBoundary();
        if (edge + offset <= right) {
            result = right - edge;
            scrollEvent(EventType::SCROLL_TO_RIGHT);
            free = false;
        }
    };
    auto testLeft = [&](float offset, float& result) {
        const float edge = _innerContainer->getLeftBoundary();
        if (edge + offset >= left) {
            result = left - edge;
            scrollEvent(EventType::SCROLL_TO_LEFT);
            free = false;
        }
    };

    float realX = dx;
    float realY = dy;
    switch (_direction) {
    case Direction::VERTICAL:
        // Both edges are tested whatever the sign of dy, so content resting on a limit reports
        // that edge and returns false even for a zero offset.
        testBottom(dy, realY);
        testTop(dy, realY);
        moveChildren(0, realY);
        break;
    case Direction::HORIZONTAL:
        testRight(dx, realX);
        testLeft(dx, realX);
        moveChildren(realX, 0);
        break;
    case Direction::BOTH:
        // Here the sign picks the one edge the content could hit, so an axis with no offset
        // neither raises an edge event nor counts as clamped.
        if (dx > 0) {
            testLeft(dx, realX);
        } else if (dx < 0) {
            testRight(dx, realX);
        }
        if (dy > 0) {
            testBottom(dy, realY);
        } else if (dy < 0) {
            testTop(dy, realY);
        }
        // An axis that was clamped does not hold back the other one, but the result is false for
        // both, which ends a glide.
        moveChildren(realX, realY);
        break;
    case Direction::NONE:
        break;
    }
    return free;
}

// --- auto scroll ---

void ScrollView::startAutoScrollChildrenWithDestination(const Vec2& destination, float time,
                                                        bool attenuated) {
    // Only the constant-speed glide needs the destination check; a decelerating one runs out of
    // speed at the right distance by itself.
    _needCheckAutoScrollDestination = false;
    _autoScrollDestination = destination;
    // Destinations are container positions, so the way is measured from the current position. A
    // zero way keeps a zero direction rather than normalizing a vector without length.
    const Vec2 distance = destination - _innerContainer->getPosition();
    const float length = distance.length();
    const Vec2 direction = length > 0 ? distance.getNormalized() : Vec2();
    float acceleration = kInertiaAcceleration;
    float speed = 0;
    if (attenuated) {
        // Chosen so that the speed reaches zero exactly at `time` after covering `length`. For 100
        // units in 2 seconds the speed starts at 100 and the acceleration is -50: 100 * 2 - 50 * 4
        // / 2 = 100. The time must be above 0, which scrollToDestination() ensures.
        acceleration = -(2.0f * length) / (time * time);
        speed = 2.0f * length / time;
    } else {
        _needCheckAutoScrollDestination = true;
        speed = length / time;
    }
    startAutoScrollChildrenWithOriginalSpeed(direction, speed, attenuated, acceleration);
}

void ScrollView::startAutoScrollChildrenWithOriginalSpeed(const Vec2& direction, float speed, bool attenuated,
                                                          float acceleration) {
    // Has to come first: it clears the elapsed time of an earlier glide, but it also clears the
    // speed and the running flag that are set below.
    stopAutoScrollChildren();
    _autoScrollDir = direction;
    _isAutoScrollSpeedAttenuated = attenuated;
    _autoScrollOriginalSpeed = speed;
    _autoScroll = true;
    _autoScrollAcceleration = acceleration;
}

void ScrollView::stopAutoScrollChildren() {
    _autoScroll = false;
    _autoScrollOriginalSpeed = 0;
    _autoScrollAddUpTime = 0;
}

// Shortens the step that would pass the destination. An edge at -50 with an offset of 30 and a
// destination of -30 gets an offset of 20, and the result is false.
bool ScrollView::checkCustomScrollDestination(float* dx, float* dy) {
    bool notDone = true;
    auto checkX = [&](bool forward) {
        // The left and bottom edges are compared with a destination that is a position, which
        // relies on the container's position being its bottom-left corner.
        const float edge = _innerContainer->getLeftBoundary();
        if (forward ? edge + *dx >= _autoScrollDestination.x : edge + *dx <= _autoScrollDestination.x) {
            *dx = _autoScrollDestination.x - edge;
            notDone = false;
        }
    };
    auto checkY = [&](bool forward) {
        const float edge = _innerContainer->getBottomBoundary();
        if (forward ? edge + *dy >= _autoScrollDestination.y : edge + *dy <= _autoScrollDestination.y) {
            *dy = _autoScrollDestination.y - edge;
            notDone = false;
        }
    };
    switch (_direction) {
    case Direction::HORIZONTAL:
        // With a single axis the glide's direction tells which side the destination is approached
        // from.
        checkX(_autoScrollDir.x > 0);
        break;
    case Direction::VERTICAL:
        checkY(_autoScrollDir.y > 0);
        break;
    case Direction::BOTH:
        // With two axes the sign of each offset decides, and an axis that does not move is not
        // tested. Both axes cover their way in the same time, so reaching the destination on one
        // ends the glide.
        if (*dx > 0) {
            checkX(true);
        } else if (*dx < 0) {
            checkX(false);
        }
        if (*dy > 0) {
            checkY(true);
        } else if (*dy < 0) {
            checkY(false);
        }
        break;
    case Direction::NONE:
        break;
    }
    return notDone;
}

void ScrollView::autoScrollChildren(float dt) {
    const float lastTime = _autoScrollAddUpTime;
    _autoScrollAddUpTime += dt;
    bool keepGoing = true;
    if (_isAutoScrollSpeedAttenuated) {
        // This is the speed at the end of the frame. Once it would be zero or less the glide stops
        // without moving, so the deceleration cannot turn into backward motion.
        const float nowSpeed = _autoScrollOriginalSpeed + _autoScrollAcceleration * _autoScrollAddUpTime;
        if (nowSpeed <= 0) {
            keepGoing = false;
        } else {
            // The distance of uniformly decelerated motion over this frame.
            const float offset =
                (_autoScrollOriginalSpeed + _autoScrollAcceleration * (lastTime * 2 + dt) * 0.5f) * dt;
            // The offset uses the speed at the middle of the frame. With speed 100, acceleration
            // -50, lastTime 0.5 and dt 0.1 the middle is 0.55, the speed there 72.5 and the offset
            // 7.25. A false result means an edge was hit and ends the glide.
            keepGoing = scrollChildren(offset * _autoScrollDir.x, offset * _autoScrollDir.y);
        }
    } else {
        float dx = _autoScrollDir.x * dt * _autoScrollOriginalSpeed;
        float dy = _autoScrollDir.y * dt * _autoScrollOriginalSpeed;
        // The check may shorten dx and dy, so it must precede the scroll. The shortened last step
        // is still applied before the glide stops.
        const bool notDone = !_needCheckAutoScrollDestination || checkCustomScrollDestination(&dx, &dy);
        const bool free = scrollChildren(dx, dy);
        keepGoing = notDone && free;
    }
    if (!keepGoing) {
        stopAutoScrollChildren();
        // With bounce on, the glide may have carried the content past an edge, so the way back
        // starts here.
        checkNeedBounce();
    }
}

// --- inertia ---

void ScrollView::endRecordSlidAction() {
    // A bounce takes precedence over a glide, and because it is checked first it also works with
    // inertia turned off.
    if (checkNeedBounce() || !_inertiaScrollEnabled) return;
    // Very short presses start no glide. The test also keeps the division by _slidTime below away
    // from zero.
    if (_slidTime <= kInertiaMinSlideTime) return;
    double totalDistance = 0;
    Vec2 direction;
    switch (_direction) {
    case Direction::VERTICAL:
        // Only the net way between the two positions counts, not the path of the finger; the sign
        // gives the direction.
        totalDistance = double(_touchEndPosition.y) - double(_touchBeganPosition.y);
        direction = totalDistance < 0 ? kDown : kUp;
        break;
    case Direction::HORIZONTAL:
        totalDistance = double(_touchEndPosition.x) - double(_touchBeganPosition.x);
        direction = totalDistance < 0 ? kLeft : kRight;
        break;
    case Direction::BOTH: {
        const Vec2 moved = _touchEndPosition - _touchBeganPosition;
        totalDistance = moved.length();
        // With no net movement the direction stays zero, and the speed below becomes 0 as well.
        direction = totalDistance > 0 ? moved.getNormalized() : Vec2();
        break;
    }
    case Direction::NONE:
        break;
    }
    // A drag of 300 units in 0.2 seconds would give 1500 and is capped at 1000. A speed of 0 still
    // starts a glide, which the next update ends because its speed is already used up.
    const double speed = std::min(std::fabs(totalDistance) / double(_slidTime), kInertiaMaxSpeed);
    startAutoScrollChildrenWithOriginalSpeed(direction, float(speed), true, kInertiaAcceleration);
    _slidTime = 0;
}

// --- bounce ---

void ScrollView::checkBounceBoundary() {
    const float bottom = _innerContainer->getBottomBoundary();
    // Compared with the view's real edges, not the bounce limits, and strictly: content lying
    // exactly on an edge needs no bounce. The flags are rewritten on each check, so old ones do
    // not linger.
    _bottomBounceNeeded = bottom > _bottomBoundary;
    if (_bottomBounceNeeded) scrollEvent(EventType::SCROLL_TO_BOTTOM);
    const float top = _innerContainer->getTopBoundary();
    _topBounceNeeded = top < _topBoundary;
    if (_topBounceNeeded) scrollEvent(EventType::SCROLL_TO_TOP);
    const float right = _innerContainer->getRightBoundary();
    _rightBounceNeeded = right < _rightBoundary;
    if (_rightBounceNeeded) scrollEvent(EventType::SCROLL_TO_RIGHT);
    const float left = _innerContainer->getLeftBoundary();
    _leftBounceNeeded = left > _leftBoundary;
    if (_leftBounceNeeded) scrollEvent(EventType::SCROLL_TO_LEFT);
}

// Not a mere query: it sends edge events and, when an edge has come inside the view, starts the
// bounce and returns true.
bool ScrollView::checkNeedBounce() {
    if (!_bounceEnabled) return false;
    checkBounceBoundary();
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    // The edges are read after checkBounceBoundary(), whose listeners may have moved the content.
    const float left = _innerContainer->getLeftBoundary();
    const float right = _innerContainer->getRightBoundary();
    const float top = _innerContainer->getTopBoundary();
    const float bottom = _innerContainer->getBottomBoundary();
    Vec2 target;
    Vec2 from;
    // Corners are tested before single edges, since a single edge would bring back only one axis.
    // `from` is the content's corner or edge, `target` the matching one of the view.
    if (_topBounceNeeded && _leftBounceNeeded) {
        target = Vec2(0, h), from = Vec2(left, top);
    } else if (_topBounceNeeded && _rightBounceNeeded) {
        target = Vec2(w, h), from = Vec2(right, top);
    } else if (_bottomBounceNeeded && _leftBounceNeeded) {
        target = Vec2(0, 0), from = Vec2(left, bottom);
    } else if (_bottomBounceNeeded && _rightBounceNeeded) {
        target = Vec2(w, 0), from = Vec2(right, bottom);
    } else if (_topBounceNeeded) {
        // For a single edge the other coordinate is 0 in both points, so the bounce runs along one
        // axis only.
        target = Vec2(0, h), from = Vec2(0, top);
    } else if (_bottomBounceNeeded) {
        target = Vec2(0, 0), from = Vec2(0, bottom);
    } else if (_leftBounceNeeded) {
        target = Vec2(0, 0), from = Vec2(left, 0);
    } else if (_rightBounceNeeded) {
        target = Vec2(w, 0), from = Vec2(right, 0);
    } else {
        return false;
    }
    const Vec2 way = target - from;
    _bounceDir = way.getNormalized();
    // With the top edge at 170 in a view 200 high the way is 30 up, so the speed is 150 units per
    // second.
    startBounceChildren(way.length() / kBounceTime);
    return true;
}

void ScrollView::startBounceChildren(float speed) {
    _bounceOriginalSpeed = speed;
    _bouncing = true;
}

void ScrollView::stopBounceChildren() {
    _bouncing = false;
    _bounceOriginalSpeed = 0;
    _leftBounceNeeded = false;
    _rightBounceNeeded = false;
    _topBounceNeeded = false;
    _bottomBounceNeeded = false;
}

void ScrollView::bounceChildren(float dt) {
    // Without a speed the content could not reach its edge, so the bounce ends instead of running
    // on.
    if (_bounceOriginalSpeed <= 0) {
        stopBounceChildren();
        return;
    }
    const float step = dt * _bounceOriginalSpeed;
    // The speed is constant; a false result means that an edge has landed, and the bounce is over.
    if (!bounceScrollChildren(_bounceDir.x * step, _bounceDir.y * step)) stopBounceChildren();
}

// The tests mirror those of scrollChildren(): the content returns from outside, so moving up is
// limited by its top edge and moving right by its right edge.
bool ScrollView::bounceScrollChildren(float dx, float dy) {
    bool free = true;
    float realX = dx;
    float realY = dy;
    if (dx > 0) {
        const float edge = _innerContainer->getRightBoundary();
        if (edge + dx >= _rightBoundary) {
            realX = _rightBoundary - edge;
            scrollEvent(EventType::BOUNCE_RIGHT);
            free = false;
        }
    } else if (dx < 0) {
        const float edge = _innerContainer->getLeftBoundary();
        if (edge + dx <= _leftBoundary) {
            realX = _leftBoundary - edge;
            scrollEvent(EventType::BOUNCE_LEFT);
            free = false;
        }
    }
    if (dy > 0) {
        const float edge = _innerContainer->getTopBoundary();
        // With the top edge at 195, the boundary at 200 and a step of 8, the step is cut to 5 so
        // that the edge lands exactly.
        if (edge + dy >= _topBoundary) {
            realY = _topBoundary - edge;
            scrollEvent(EventType::BOUNCE_TOP);
            free = false;
        }
    } else if (dy < 0) {
        const float edge = _innerContainer->getBottomBoundary();
        if (edge + dy <= _bottomBoundary) {
            realY = _bottomBoundary - edge;
            scrollEvent(EventType::BOUNCE_BOTTOM);
            free = false;
        }
    }
    moveChildren(realX, realY);
    return free;
}

// --- destinations ---

void ScrollView::scrollToDestination(const Vec2& destination, float time, bool attenuated) {
    // The glide divides by the time, so zero and negative times have to leave here.
    if (time <= 0) {
        jumpToDestination(destination);
        return;
    }
    startAutoScrollChildrenWithDestination(destination, time, attenuated);
}

void ScrollView::jumpToDestination(const Vec2& destination) {
    const float w = _contentSize.width;
    const float h = _contentSize.height;
    const Size& inner = _innerContainer->getContentSize();
    float x = destination.x;
    float y = destination.y;
    const bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    const bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    // The lowest useful position has the content's top edge at the view's top. For a view of 200
    // and content of 500 that is -300, so a destination of -350 becomes -300. An axis outside the
    // direction is taken as given.
    if (vertical && y <= 0) y = std::max(y, h - inner.height);
    if (horizontal && x <= 0) x = std::max(x, w - inner.width);
    _innerContainer->setPosition(Vec2(x, y));
}

namespace {
// A snapshot of the container's position and both sizes, from which scroll and jump targets are
// computed as container positions. The one-edge targets keep the current coordinate of the other
// axis.
struct Ends {
    float x, y, w, h, innerW, innerH;
    Vec2 top() const { return Vec2(x, h - innerH); }
    Vec2 bottom() const { return Vec2(x, 0); }
    Vec2 left() const { return Vec2(0, y); }
    Vec2 right() const { return Vec2(w - innerW, y); }
    Vec2 topLeft() const { return Vec2(0, h - innerH); }
    Vec2 topRight() const { return Vec2(w - innerW, h - innerH); }
    Vec2 bottomLeft() const { return Vec2(0, 0); }
    Vec2 bottomRight() const { return Vec2(w - innerW, 0); }
    // For a view of 200 and content of 500, percent 0 gives -300 (top end), 50 gives -150 and 100
    // gives 0 (bottom end).
    float percentY(float p) const { return (h - innerH) - (h - innerH) * p / 100.0f; }
    // Runs the other way from percentY: for a view of 100 and content of 400, 0 gives 0, 25 gives
    // -75 and 100 gives -300.
    float percentX(float p) const { return -(innerW - w) * p / 100.0f; }
};

Ends endsOf(const Layout* inner, const Size& view) {
    const Vec2& at = inner->getPosition();
    const Size& size = inner->getContentSize();
    // The values fill the struct in declaration order, so reordering its fields would silently mix
    // them up.
    return Ends{at.x, at.y, view.width, view.height, size.width, size.height};
}
} // namespace

// The destination is computed once, when the call is made; resizing the content during the glide
// does not move it.
void ScrollView::scrollToBottom(float time, bool attenuated) {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(ends.bottom(), time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(ends.top(), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(ends.left(), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(ends.right(), time, attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated) {
    // A corner needs both axes. In the other directions the call returns at once and leaves
    // running motion untouched.
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(ends.topLeft(), time, attenuated);
}

void ScrollView::scrollToTopRight(float time, bool attenuated) {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(ends.topRight(), time, attenuated);
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated) {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(ends.bottomLeft(), time, attenuated);
}

void ScrollView::scrollToBottomRight(float time, bool attenuated) {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(ends.bottomRight(), time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    // Keeping the current x makes the way purely vertical.
    scrollToDestination(Vec2(ends.x, ends.percentY(percent)), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    scrollToDestination(Vec2(ends.percentX(percent), ends.y), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    // Each axis has its own percent, but both share one glide along the straight line to the
    // target and arrive together.
    scrollToDestination(Vec2(ends.percentX(percent.x), ends.percentY(percent.y)), time, attenuated);
}

void ScrollView::jumpToBottom() {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    // Uses the same targets as the scroll calls but sets the position directly, without passing
    // through scrollChildren().
    jumpToDestination(ends.bottom());
}

void ScrollView::jumpToTop() {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    jumpToDestination(ends.top());
}

void ScrollView::jumpToLeft() {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    jumpToDestination(ends.left());
}

void ScrollView::jumpToRight() {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    jumpToDestination(ends.right());
}

void ScrollView::jumpToTopLeft() {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    jumpToDestination(ends.topLeft());
}

void ScrollView::jumpToTopRight() {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    jumpToDestination(ends.topRight());
}

void ScrollView::jumpToBottomLeft() {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    jumpToDestination(ends.bottomLeft());
}

void ScrollView::jumpToBottomRight() {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    jumpToDestination(ends.bottomRight());
}

void ScrollView::jumpToPercentVertical(float percent) {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    // A percent below 0 ends at the top: for a view of 200 and content of 500, -20 gives -360,
    // which jumpToDestination() raises to -300 when vertical scrolling is on.
    jumpToDestination(Vec2(ends.x, ends.percentY(percent)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const Ends ends = endsOf(_innerContainer, _contentSize);
    // The current y passes through the same limits, which leave it alone while the content fills
    // the view.
    jumpToDestination(Vec2(ends.percentX(percent), ends.y));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    if (_direction != Direction::BOTH) return;
    const Ends ends = endsOf(_innerContainer, _contentSize);
    jumpToDestination(Vec2(ends.percentX(percent.x), ends.percentY(percent.y)));
}

} // namespace kite::ui
