// The focus search through the layout tree: vertical layouts move with up and down,
// horizontal ones with left and right; layouts pass the focus into child containers, loop at
// their ends or hand the search to an enclosing layout.
#include "ui/Layout.h"

#include <cfloat>
#include <cmath>

namespace kite::ui {

namespace {

bool isHorizontalMove(Widget::FocusDirection d) {
    return d == Widget::FocusDirection::LEFT || d == Widget::FocusDirection::RIGHT;
}

} // namespace

// The first branch handles a layout that holds the focus or was handed it through _isFocusPassing;
// the rest handles a search that starts from a child, given as current. A null result means that
// nothing was found.
Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    if (_isFocusPassing || isFocused()) {
        auto* parent = dynamic_cast<Layout*>(_parent);
        // The mark lasts for one call. Left set, it would send a later search from a child into
        // this branch again.
        _isFocusPassing = false;
        if (_passFocusToChild) {
            Widget* w = passFocusToChild(direction, current);
            if (!w) return nullptr;
            // A layout as the result means that no plain widget was reached, so the search goes to
            // the parent layout with this one as current. A plain widget has already had its focus
            // event sent on the way and is simply returned.
            if (dynamic_cast<Layout*>(w) && parent) {
                parent->_isFocusPassing = true;
                return parent->findNextFocusedWidget(direction, this);
            }
            return w;
        }
        if (!parent) return this;
        parent->_isFocusPassing = true;
        return parent->findNextFocusedWidget(direction, this);
    }
    if (!current) return nullptr;
    if (!current->isFocused() && !dynamic_cast<Layout*>(current)) return current;

    const bool movesAlong = (_layoutType == Type::HORIZONTAL && isHorizontalMove(direction)) ||
                            (_layoutType == Type::VERTICAL && !isHorizontalMove(direction));
    // Absolute and relative layouts have no order along an axis, so the focus stays where it is.
    if (_layoutType != Type::HORIZONTAL && _layoutType != Type::VERTICAL) return current;
    if (movesAlong) {
        const bool forward = direction == FocusDirection::RIGHT || direction == FocusDirection::DOWN;
        return forward ? getNextFocusedWidget(direction, current)
                       : getPreviousFocusedWidget(direction, current);
    }
    // The move runs across this layout's axis, so none of its own children can be next. The search
    // leaves the layout unless it sits at the outer edge in that direction and no looping ancestor
    // could bring the focus round.
    if (!isLastWidgetInContainer(this, direction) || isWidgetAncestorSupportLoopFocus(current, direction))
        return Widget::findNextFocusedWidget(direction, this);
    return current;
}

// Looks at direct children alone. A nested layout counts by its own focus flag, whatever it
// contains.
bool Layout::hasFocusEnabledChild() const {
    for (Node* child : _children) {
        auto* w = dynamic_cast<Widget*>(child);
        if (w && w->isFocusEnabled()) return true;
    }
    return false;
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
    // Returning the layout itself is the sign to findNextFocusedWidget that there was nothing to
    // enter.
    if (!hasFocusEnabledChild()) return this;
    Widget* previous = _focusedWidget;
    findProperSearchingFunctor(direction, previous);
    const int index = onPassFocusToChild ? onPassFocusToChild(direction, previous) : 0;
    // This is not null: the check above proved that a widget child exists, and
    // getChildWidgetByIndex finds one from whatever index the callback returns.
    Widget* w = getChildWidgetByIndex(index);
    if (auto* layout = dynamic_cast<Layout*>(w)) {
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, w);
    return w;
}

// Chooses whether to enter at the near or the far side and stores the choice as
// onPassFocusToChild, replacing the callback set before. Moving right from x 50 to a first widget
// at x 200 takes the nearest child. Coming from x 300, as after a loop, takes the farthest, which
// is the one at the left end.
void Layout::findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget) {
    if (!baseWidget) return;
    Widget* first = findFirstNonLayoutWidget();
    // Without a plain widget below there is no reference point: the search stays as it was.
    if (!first) return;
    const Vec2 p = getWorldCenterPoint(baseWidget);
    const Vec2 f = getWorldCenterPoint(first);
    bool nearest = false;
    switch (direction) {
    case FocusDirection::LEFT:
        nearest = p.x > f.x;
        break;
    case FocusDirection::RIGHT:
        nearest = !(p.x > f.x);
        break;
    case FocusDirection::UP:
        nearest = p.y < f.y;
        break;
    case FocusDirection::DOWN:
        nearest = p.y > f.y;
        break;
    }
    onPassFocusToChild = [this, nearest](FocusDirection d, Widget* w) {
        return findChildWidgetIndex(d, w, nearest);
    };
}

// Searches depth first in child order and does not ask whether the widget can take the focus, as
// it serves just as a point of reference.
Widget* Layout::findFirstNonLayoutWidget() const {
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            if (Widget* found = layout->findFirstNonLayoutWidget()) return found;
        } else if (auto* w = dynamic_cast<Widget*>(child)) {
            return w;
        }
    }
    return nullptr;
}

// Estimates the extent of the content from the children, without reading the layout's own content
// size. Both dimensions are summed first, and the one across the layout axis is then reduced to an
// average.
Size Layout::getLayoutAccumulatedSize() const {
    Size size;
    int widgetCount = 0;
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            const Size s = layout->getLayoutAccumulatedSize();
            size.width += s.width;
            size.height += s.height;
        } else if (auto* w = dynamic_cast<Widget*>(child)) {
            ++widgetCount;
            Margin m;
            if (LayoutParameter* parameter = w->getLayoutParameter()) m = parameter->getMargin();
            const Size s = w->getContentSize();
            size.width += s.width + (m.left + m.right) * 0.5f;
            size.height += s.height + (m.top + m.bottom) * 0.5f;
        }
    }
    if (widgetCount > 0) {
        const auto n = static_cast<float>(widgetCount);
        // Three plain widgets of 40 by 20 without margins sum to 120 by 60. In a horizontal layout
        // the height becomes 60 - 60 / 3 * 2 = 20, while the width stays 120. The test for a
        // positive count avoids dividing by zero.
        if (_layoutType == Type::HORIZONTAL) size.height -= size.height / n * (n - 1);
        if (_layoutType == Type::VERTICAL) size.width -= size.width / n * (n - 1);
    }
    return size;
}

// The widget must not be null. A layout is measured by its accumulated content, so empty space in
// a large container does not shift its centre.
Vec2 Layout::getWorldCenterPoint(Widget* widget) const {
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

float Layout::calculateDistance(Widget* baseWidget, bool nearest) const {
    float distance = nearest ? FLT_MAX : -FLT_MAX;
    const Vec2 p = getWorldCenterPoint(baseWidget);
    for (Node* child : _children) {
        float d = 0;
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            d = layout->calculateDistance(baseWidget, nearest);
        } else if (auto* w = dynamic_cast<Widget*>(child); w && w->isFocusEnabled()) {
            d = (getWorldCenterPoint(w) - p).length();
        } else {
            continue;
        }
        d = std::trunc(d);
        // The strict comparison also drops nested layouts without a candidate: they return the
        // same extreme value that distance starts with, which cannot beat it.
        if (nearest ? d < distance : d > distance) distance = d;
    }
    return distance;
}

int Layout::findChildWidgetIndex(FocusDirection direction, Widget* baseWidget, bool nearest) const {
    // Without a separate base widget there is nothing to measure from, so the first focus-enabled
    // child is taken.
    if (!baseWidget || baseWidget == this) {
        for (size_t i = 0; i < _children.size(); ++i) {
            auto* w = dynamic_cast<Widget*>(_children.at(i));
            if (w && w->isFocusEnabled()) return static_cast<int>(i);
        }
        return 0;
    }
    if (static_cast<int>(direction) > 3 || static_cast<int>(direction) < 0) return 0;
    const Vec2 p = getWorldCenterPoint(baseWidget);
    float best = nearest ? FLT_MAX : -FLT_MAX;
    int found = 0;
    for (size_t i = 0; i < _children.size(); ++i) {
        auto* w = dynamic_cast<Widget*>(_children.at(i));
        if (!w || !w->isFocusEnabled()) continue;
        auto* layout = dynamic_cast<Layout*>(w);
        const float d =
            layout ? layout->calculateDistance(baseWidget, nearest) : (getWorldCenterPoint(w) - p).length();
        // On equal distances the earlier child stays chosen. Index 0 remains when no child
        // qualifies, so the caller cannot tell that from a hit on the first child.
        if (nearest ? d < best : d > best) {
            found = static_cast<int>(i);
            best = d;
        }
    }
    return found;
}

// Accepts an index outside the range and steps over children that are not widgets, first forward
// from the index and then backward. With 4 children, index 9 starts backward at 3 and index -1
// starts forward at 0. Null means that no child is a widget.
Widget* Layout::getChildWidgetByIndex(ssize_t index) const {
    const auto count = static_cast<ssize_t>(_children.size());
    for (ssize_t i = std::max<ssize_t>(index, 0); i < count; ++i) {
        if (auto* w = dynamic_cast<Widget*>(_children.at(static_cast<size_t>(i)))) return w;
    }
    for (ssize_t i = std::min(index, count) - 1; i >= 0; --i) {
        if (auto* w = dynamic_cast<Widget*>(_children.at(static_cast<size_t>(i)))) return w;
    }
    return nullptr;
}

// A layout gets no focus event here: it is marked as receiving the focus and searched in turn, so
// that the event goes to the widget found inside it.
Widget* Layout::focusWidget(Widget* current, Widget* next, FocusDirection direction) {
    if (auto* layout = dynamic_cast<Layout*>(next)) {
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, next);
    return next;
}

Widget* Layout::wrapAround(FocusDirection direction, Widget* current, bool forward) {
    auto* currentLayout = dynamic_cast<Layout*>(current);
    if (_loopFocus) {
        // This check comes first for two reasons: without a widget child w below would be null,
        // and with disabled ones alone the walk would loop without finding a place to stop.
        if (!hasFocusEnabledChild()) return currentLayout ? current : _focusedWidget;
        Widget* w = getChildWidgetByIndex(forward ? 0 : static_cast<ssize_t>(_children.size()) - 1);
        if (w->isFocusEnabled()) return focusWidget(current, w, direction);
        return forward ? getNextFocusedWidget(direction, w) : getPreviousFocusedWidget(direction, w);
    }
    // Without looping, the focus leaves through the enclosing layouts as long as there is
    // somewhere to go. At the outer edge it stays: a layout is returned as it came, otherwise the
    // widget that holds the focus now.
    if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction))
        return Widget::findNextFocusedWidget(direction, this);
    return currentLayout ? current : _focusedWidget;
}

// Walks over disabled widgets by calling itself with the skipped one as current. From child 0 with
// child 1 disabled, the second call starts at child 1 and gives the focus to child 2.
Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current) {
    const ssize_t i = _children.getIndex(current) + 1;
    if (i < static_cast<ssize_t>(_children.size())) {
        Widget* w = getChildWidgetByIndex(i);
        if (!w) return current;
        if (w->isFocusEnabled()) return focusWidget(current, w, direction);
        // A widget found behind the index ends the walk rather than circling.
        if (_children.getIndex(w) < i) return wrapAround(direction, current, true);
        return getNextFocusedWidget(direction, w);
    }
    return wrapAround(direction, current, true);
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current) {
    const ssize_t index = _children.getIndex(current);
    if (index > 0) {
        const ssize_t i = index - 1;
        Widget* w = getChildWidgetByIndex(i);
        if (!w) return current;
        if (w->isFocusEnabled()) return focusWidget(current, w, direction);
        return getPreviousFocusedWidget(direction, w);
    }
    return wrapAround(direction, current, false);
}

// True when a move in this direction would leave the whole chain of nested layouts. A widget
// without a layout as parent ends the recursion and counts as being at the edge.
bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const {
    auto* parent = dynamic_cast<Layout*>(widget->getParent());
    if (!parent) return true;
    const ssize_t index = parent->getChildren().getIndex(widget);
    const ssize_t last = static_cast<ssize_t>(parent->getChildren().size()) - 1;
    const bool parentAtEdge = isLastWidgetInContainer(parent, direction);
    if (parent->getLayoutType() == Type::HORIZONTAL) {
        if (direction == FocusDirection::LEFT) return index == 0 && parentAtEdge;
        if (direction == FocusDirection::RIGHT) return index == last && parentAtEdge;
        // Across the parent's axis the widget's own index says nothing, so the answer is that of
        // the parent. In a horizontal parent with 3 children, index 1 fails for right, yet may
        // pass for up.
        return parentAtEdge;
    }
    if (parent->getLayoutType() == Type::VERTICAL) {
        if (direction == FocusDirection::UP) return index == 0 && parentAtEdge;
        if (direction == FocusDirection::DOWN) return index == last && parentAtEdge;
        return parentAtEdge;
    }
    // Other layout types have no order and so no last widget, which also makes the answer false
    // for everything nested below them.
    return false;
}

bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const {
    for (auto* parent = dynamic_cast<Layout*>(widget->getParent()); parent;
         parent = dynamic_cast<Layout*>(parent->getParent())) {
        // The nearest looping ancestor decides alone. For a horizontal looping layout inside a
        // vertical looping one, a move down gives false, although the outer layout loops that way.
        if (!parent->isLoopFocus()) continue;
        if (parent->getLayoutType() == Type::HORIZONTAL) return isHorizontalMove(direction);
        if (parent->getLayoutType() == Type::VERTICAL) return !isHorizontalMove(direction);
        return false;
    }
    return false;
}

} // namespace kite::ui
