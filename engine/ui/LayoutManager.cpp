/*
 * Computes and sets widget positions in a container whose y axis runs upward, so the top edge lies
 * at the content height. The two linear managers share one loop and differ in two lambdas: one
 * turns a running edge into a position, the other moves that edge past the child. The relative
 * manager first gathers its children and links them to their siblings, then makes passes in which
 * each child that need not wait gets a position from its align, then its margins. Its pointers are
 * filled only while doLayout runs.
 */
#include "ui/LayoutManager.h"

#include "base/CreateAutoreleased.h"
#include "ui/Layout.h"

#include <string>
#include <unordered_map>

namespace kite::ui {

namespace {

template <typename T>
T* createManager() {
    return createAutoreleased<T>([](T*) { return true; });
}

// For each widget element whose current parameter is linear, in order: the position place()
// gives, moved by the left and top margins; then advance() moves the running edge.
template <typename Place, typename Advance>
void placeLinearChildren(LayoutProtocol* layout, const Place& place, const Advance& advance) {
    for (Node* node : layout->getLayoutElements()) {
        auto* child = dynamic_cast<Widget*>(node);
        auto* parameter = child ? dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter()) : nullptr;
        // Skipped before advance runs, so nodes without a linear parameter take up no room in the
        // row or column.
        if (!parameter) continue;
        const Vec2 position = place(child, parameter->getGravity());
        const Margin& margin = parameter->getMargin();
        child->setPosition(Vec2(position.x + margin.left, position.y - margin.top));
        // Has to follow setPosition, because both advance lambdas read the child's new position,
        // margins included.
        advance(child, margin);
    }
}

RelativeLayoutParameter* relativeParameter(Widget* widget) {
    return dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
}

} // namespace

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
    return createManager<LinearVerticalLayoutManager>();
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
    using Gravity = LinearLayoutParameter::LinearGravity;
    const Size size = layout->getLayoutContentSize();
    float top = size.height;
    placeLinearChildren(
        layout,
        [&](Widget* child, Gravity gravity) {
            const Vec2 ap = child->getAnchorPoint();
            const Size cs = child->getContentSize();
            // Left is the default: a gravity that means nothing across a column, such as NONE or
            // TOP, keeps this x.
            float x = ap.x * cs.width;
            if (gravity == Gravity::RIGHT) x = size.width - (1.0f - ap.x) * cs.width;
            if (gravity == Gravity::CENTER_HORIZONTAL) x = size.width / 2.0f - cs.width * (0.5f - ap.x);
            // With top 100, a child 20 high, anchor y 0.5 and margins of 5 above and 3 below, this
            // gives 90. The top margin makes it 85, so the child spans 75 to 95, and the next edge
            // is 85 - 10 - 3 = 72.
            return Vec2(x, top - (1.0f - ap.y) * cs.height);
        },
        [&](Widget* child, const Margin& margin) {
            top = child->getPosition().y - child->getAnchorPoint().y * child->getContentSize().height -
                  margin.bottom;
        });
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
    return createManager<LinearHorizontalLayoutManager>();
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
    using Gravity = LinearLayoutParameter::LinearGravity;
    const Size size = layout->getLayoutContentSize();
    float left = 0;
    placeLinearChildren(
        layout,
        [&](Widget* child, Gravity gravity) {
            const Vec2 ap = child->getAnchorPoint();
            const Size cs = child->getContentSize();
            float y = size.height - (1.0f - ap.y) * cs.height;
            if (gravity == Gravity::BOTTOM) y = ap.y * cs.height;
            if (gravity == Gravity::CENTER_VERTICAL) y = size.height / 2.0f - cs.height * (0.5f - ap.y);
            return Vec2(left + ap.x * cs.width, y);
        },
        [&](Widget* child, const Margin& margin) { left = child->getRightBoundary() + margin.right; });
}

RelativeLayoutManager* RelativeLayoutManager::create() {
    return createManager<RelativeLayoutManager>();
}

// Works in two loops because the sibling pointers point into _widgetChildren itself. They can be
// taken only once it has stopped growing, since a push_back may move the entries and leave earlier
// pointers dangling.
void RelativeLayoutManager::collectWidgets(LayoutProtocol* layout) {
    _widgetChildren.clear();
    // The first sibling of a name is the one others align against.
    std::unordered_map<std::string, size_t> named;
    for (Node* node : layout->getLayoutElements()) {
        auto* child = dynamic_cast<Widget*>(node);
        RelativeLayoutParameter* parameter = child ? relativeParameter(child) : nullptr;
        if (!parameter) continue;
        // The flag lives in the parameter and still holds the last layout's result. Without the
        // reset, a sibling would count as placed while it still stands at its old position.
        parameter->_put = false;
        ++_unlayoutChildCount;
        named.emplace(parameter->getRelativeName(), _widgetChildren.size());
        _widgetChildren.push_back({child, parameter, nullptr});
    }
    for (Child& child : _widgetChildren) {
        const std::string& target = child.parameter->getRelativeToWidgetName();
        if (target.empty()) continue;
        auto found = named.find(target);
        // An unknown name leaves the sibling null, so the child does not wait. A child that names
        // itself is linked to itself and, with a sibling align, is never placed.
        if (found != named.end()) child.sibling = &_widgetChildren[found->second];
    }
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
    _passCount = 0;
    _unlayoutChildCount = 0;
    collectWidgets(layout);
    // Unplaced children in child order; a pass goes through them only.
    std::vector<size_t> waiting(_widgetChildren.size());
    for (size_t i = 0; i < waiting.size(); ++i) waiting[i] = i;
    // Makes exactly one pass per collected child, even if some passes place nothing, so the loop
    // ends when siblings wait on one another in a circle.
    while (_unlayoutChildCount > 0) {
        ++_passCount;
        size_t kept = 0;
        for (size_t index : waiting) {
            _child = &_widgetChildren[index];
            _widget = _child->widget;
            _parameter = _child->parameter;
            // Waiting for a sibling is the common case of long chains: decided before any geometry.
            if (waitsForSibling(*_child) || !calculateFinalPositionWithRelativeWidget(layout)) {
                waiting[kept++] = index;
                continue;
            }
            calculateFinalPositionWithRelativeAlign();
            _widget->setPosition(Vec2(_finalPositionX, _finalPositionY));
            // Set at once, so that a child later in the same pass can already align against this
            // one.
            _parameter->_put = true;
        }
        waiting.resize(kept);
        // Counts passes, not placed children. If A waits for B and B for C, in the order A, B, C,
        // the first pass places C, the second B and the third A, so one pass per child covers the
        // longest chain.
        --_unlayoutChildCount;
    }
    _widgetChildren.clear();
    _child = nullptr;
    _widget = nullptr;
    _parameter = nullptr;
    _relativeWidgetLP = nullptr;
}

// Only aligns 10 to 21 depend on a sibling; a child with a parent align is placed at once even if
// it names one.
bool RelativeLayoutManager::waitsForSibling(const Child& child) {
    const auto align = static_cast<int>(child.parameter->getAlign());
    return align >= static_cast<int>(RelativeLayoutParameter::RelativeAlign::LOCATION_ABOVE_LEFTALIGN) &&
           align <= static_cast<int>(RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_RIGHTALIGN) &&
           child.sibling && !child.sibling->parameter->_put;
}

Widget* RelativeLayoutManager::getRelativeWidget() {
    _relativeWidgetLP = _child->sibling ? _child->sibling->parameter : nullptr;
    return _child->sibling ? _child->sibling->widget : nullptr;
}

// Returns false only while the sibling is unplaced. After true, _finalPositionX and
// _finalPositionY hold the position without margins, which calculateFinalPositionWithRelativeAlign
// then adds.
bool RelativeLayoutManager::calculateFinalPositionWithRelativeWidget(LayoutProtocol* layout) {
    using Align = RelativeLayoutParameter::RelativeAlign;
    const Vec2 ap = _widget->getAnchorPoint();
    const Size cs = _widget->getContentSize();
    const float w = cs.width;
    const float h = cs.height;
    const Size ls = layout->getLayoutContentSize();
    const float W = ls.width;
    const float H = ls.height;
    _finalPositionX = 0;
    _finalPositionY = 0;

    const int align = static_cast<int>(_parameter->getAlign());
    // Unknown aligns stay at (0, 0) and count as placed.
    if (align < 0 || align > static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN)) return true;
    if (align <= static_cast<int>(Align::PARENT_RIGHT_BOTTOM)) {
        // Aligns 1 to 9 form a grid read row by row from the top left, and 0 shares the first
        // cell. Align 6 gives column 5 % 3 = 2 and row 5 / 3 = 1: right edge, middle height.
        const int column = align == 0 ? 0 : (align - 1) % 3;
        const int row = align == 0 ? 0 : (align - 1) / 3;
        _finalPositionX = column == 0   ? ap.x * w
                          : column == 1 ? W / 2 - w * (0.5f - ap.x)
                                        : W - (1 - ap.x) * w;
        _finalPositionY = row == 0 ? H - (1 - ap.y) * h : row == 1 ? H / 2 - h * (0.5f - ap.y) : ap.y * h;
        return true;
    }

    Widget* sibling = getRelativeWidget();
    // With no sibling found, the position stays (0, 0) and the child counts as placed; its margins
    // still apply.
    if (!sibling) return true;
    if (!_relativeWidgetLP->_put) return false;
    // Aligns 10 to 21 by where x and y start from the sibling's box.
    enum XFrom { LEFT_IN, CENTRE_X, RIGHT_IN, LEFT_OUT, RIGHT_OUT };
    enum YFrom { TOP_OUT, TOP_IN, CENTRE_Y, BOTTOM_IN, BOTTOM_OUT };
    static constexpr struct {
        XFrom x;
        YFrom y;
    } kAgainstSibling[12] = {
        {LEFT_IN, TOP_OUT},    {CENTRE_X, TOP_OUT},    {RIGHT_IN, TOP_OUT},    // above
        {LEFT_OUT, TOP_IN},    {LEFT_OUT, CENTRE_Y},   {LEFT_OUT, BOTTOM_IN},  // left of
        {RIGHT_OUT, TOP_IN},   {RIGHT_OUT, CENTRE_Y},  {RIGHT_OUT, BOTTOM_IN}, // right of
        {LEFT_IN, BOTTOM_OUT}, {CENTRE_X, BOTTOM_OUT}, {RIGHT_IN, BOTTOM_OUT}, // below
    };
    // The table follows the order of the enum values: align 14 is entry 4, LEFT_OUT with CENTRE_Y.
    const auto& rule = kAgainstSibling[align - static_cast<int>(Align::LOCATION_ABOVE_LEFTALIGN)];
    // The sibling already stands at its final position, so its own margins are part of these
    // edges.
    const float left = sibling->getLeftBoundary();
    const float right = sibling->getRightBoundary();
    const float top = sibling->getTopBoundary();
    const float bottom = sibling->getBottomBoundary();
    const Size ss = sibling->getContentSize();
    switch (rule.x) {
    case LEFT_IN:
        _finalPositionX = left + ap.x * w;
        break;
    case CENTRE_X:
        _finalPositionX = left + ss.width / 2 + ap.x * w - w / 2;
        break;
    case RIGHT_IN:
        _finalPositionX = right - (1 - ap.x) * w;
        break;
    case LEFT_OUT:
        _finalPositionX = left - (1 - ap.x) * w;
        break;
    case RIGHT_OUT:
        _finalPositionX = right + ap.x * w;
        break;
    }
    switch (rule.y) {
    case TOP_OUT:
        _finalPositionY = top + ap.y * h;
        break;
    case TOP_IN:
        _finalPositionY = top - (1 - ap.y) * h;
        break;
    case CENTRE_Y:
        _finalPositionY = bottom + ss.height / 2 + ap.y * h - h / 2;
        break;
    case BOTTOM_IN:
        _finalPositionY = bottom + ap.y * h;
        break;
    case BOTTOM_OUT:
        _finalPositionY = bottom - (1 - ap.y) * h;
        break;
    }
    return true;
}

void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign() {
    using Align = RelativeLayoutParameter::RelativeAlign;
    const Margin& m = _parameter->getMargin();
    // Which margins move the widget: +L, -R, -T, +B, by align.
    enum : unsigned { L = 1, R = 2, T = 4, B = 8 };
    static constexpr unsigned kMargins[22] = {L | T, L | T, T,     R | T, L,     0,     R, L | B,
                                              B,     R | B, L | B, B,     R | B, R | T, R, R | B,
                                              L | T, L,     L | B, L | T, T,     R | T};
    const int align = static_cast<int>(_parameter->getAlign());
    if (align < 0 || align > static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN)) return;
    // Only margins towards the edges aligned against count: LOCATION_ABOVE_LEFTALIGN uses left and
    // bottom and ignores the other two, and CENTER_IN_PARENT uses none.
    const unsigned used = kMargins[align];
    if (used & L) _finalPositionX += m.left;
    if (used & R) _finalPositionX -= m.right;
    if (used & T) _finalPositionY -= m.top;
    if (used & B) _finalPositionY += m.bottom;
}

} // namespace kite::ui
