#include "ui/LayoutManager.h"

#include "base/CreateAutoreleased.h"
#include "ui/Layout.h"

namespace kite::ui {

namespace {

template <typename T>
T* createManager() {
    return createAutoreleased<T>([](T*) { return true; });
}

// The widget and its linear parameter, or null when the node is not such a widget.
LinearLayoutParameter* linearParameter(Node* node, Widget** widget) {
    *widget = dynamic_cast<Widget*>(node);
    return *widget ? dynamic_cast<LinearLayoutParameter*>((*widget)->getLayoutParameter()) : nullptr;
}

RelativeLayoutParameter* relativeParameter(Widget* widget) {
    return dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
}

} // namespace

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
    return createManager<LinearVerticalLayoutManager>();
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    float topBoundary = layoutSize.height;
    for (Node* node : layout->getLayoutElements()) {
        Widget* child = nullptr;
        LinearLayoutParameter* parameter = linearParameter(node, &child);
        if (!parameter) continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        float x = ap.x * cs.width;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::RIGHT:
            x = layoutSize.width - (1.0f - ap.x) * cs.width;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL:
            x = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x);
            break;
        default:
            break;
        }
        float y = topBoundary - (1.0f - ap.y) * cs.height;
        const Margin& margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        child->setPosition(Vec2(x, y));
        topBoundary = child->getPosition().y - ap.y * cs.height - margin.bottom;
    }
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
    return createManager<LinearHorizontalLayoutManager>();
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout) {
    const Size layoutSize = layout->getLayoutContentSize();
    float leftBoundary = 0;
    for (Node* node : layout->getLayoutElements()) {
        Widget* child = nullptr;
        LinearLayoutParameter* parameter = linearParameter(node, &child);
        if (!parameter) continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getContentSize();
        float x = leftBoundary + ap.x * cs.width;
        float y = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::BOTTOM:
            y = ap.y * cs.height;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
            y = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y);
            break;
        default:
            break;
        }
        const Margin& margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        child->setPosition(Vec2(x, y));
        leftBoundary = child->getRightBoundary() + margin.right;
    }
}

RelativeLayoutManager* RelativeLayoutManager::create() {
    return createManager<RelativeLayoutManager>();
}

std::vector<Widget*> RelativeLayoutManager::getAllWidgets(LayoutProtocol* layout) {
    std::vector<Widget*> widgets;
    for (Node* node : layout->getLayoutElements()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) continue;
        if (RelativeLayoutParameter* parameter = relativeParameter(child)) {
            parameter->_put = false;
            ++_unlayoutChildCount;
            widgets.push_back(child);
        }
    }
    return widgets;
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout) {
    _passCount = 0;
    _unlayoutChildCount = 0;
    _widgetChildren = getAllWidgets(layout);
    while (_unlayoutChildCount > 0) {
        ++_passCount;
        for (Widget* child : _widgetChildren) {
            _widget = child;
            RelativeLayoutParameter* parameter = relativeParameter(child);
            if (parameter->_put) continue;
            if (!calculateFinalPositionWithRelativeWidget(layout)) continue;
            calculateFinalPositionWithRelativeAlign();
            _widget->setPosition(Vec2(_finalPositionX, _finalPositionY));
            parameter->_put = true;
        }
        --_unlayoutChildCount;
    }
    _widgetChildren.clear();
    _widget = nullptr;
    _relativeWidgetLP = nullptr;
}

Widget* RelativeLayoutManager::getRelativeWidget(Widget* widget) {
    _relativeWidgetLP = nullptr;
    const std::string& name = relativeParameter(widget)->getRelativeToWidgetName();
    if (name.empty()) return nullptr;
    for (Widget* sibling : _widgetChildren) {
        RelativeLayoutParameter* parameter = relativeParameter(sibling);
        if (parameter->getRelativeName() == name) {
            _relativeWidgetLP = parameter;
            return sibling;
        }
    }
    return nullptr;
}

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

    const int align = static_cast<int>(relativeParameter(_widget)->getAlign());
    // Unknown aligns stay at (0, 0) and count as placed.
    if (align < 0 || align > static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN)) return true;
    if (align <= static_cast<int>(Align::PARENT_RIGHT_BOTTOM)) {
        const int column = align == 0 ? 0 : (align - 1) % 3;
        const int row = align == 0 ? 0 : (align - 1) / 3;
        _finalPositionX = column == 0   ? ap.x * w
                          : column == 1 ? W / 2 - w * (0.5f - ap.x)
                                        : W - (1 - ap.x) * w;
        _finalPositionY = row == 0 ? H - (1 - ap.y) * h : row == 1 ? H / 2 - h * (0.5f - ap.y) : ap.y * h;
        return true;
    }

    Widget* sibling = getRelativeWidget(_widget);
    if (!sibling) return true;
    if (!_relativeWidgetLP->_put) return false;
    const float left = sibling->getLeftBoundary();
    const float right = sibling->getRightBoundary();
    const float top = sibling->getTopBoundary();
    const float bottom = sibling->getBottomBoundary();
    const Size ss = sibling->getContentSize();
    switch (static_cast<Align>(align)) {
    case Align::LOCATION_ABOVE_LEFTALIGN:
        _finalPositionX = left + ap.x * w;
        _finalPositionY = top + ap.y * h;
        break;
    case Align::LOCATION_ABOVE_CENTER:
        _finalPositionX = left + ss.width / 2 + ap.x * w - w / 2;
        _finalPositionY = top + ap.y * h;
        break;
    case Align::LOCATION_ABOVE_RIGHTALIGN:
        _finalPositionX = right - (1 - ap.x) * w;
        _finalPositionY = top + ap.y * h;
        break;
    case Align::LOCATION_LEFT_OF_TOPALIGN:
        _finalPositionX = left - (1 - ap.x) * w;
        _finalPositionY = top - (1 - ap.y) * h;
        break;
    case Align::LOCATION_LEFT_OF_CENTER:
        _finalPositionX = left - (1 - ap.x) * w;
        _finalPositionY = bottom + ss.height / 2 + ap.y * h - h / 2;
        break;
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
        _finalPositionX = left - (1 - ap.x) * w;
        _finalPositionY = bottom + ap.y * h;
        break;
    case Align::LOCATION_RIGHT_OF_TOPALIGN:
        _finalPositionX = right + ap.x * w;
        _finalPositionY = top - (1 - ap.y) * h;
        break;
    case Align::LOCATION_RIGHT_OF_CENTER:
        _finalPositionX = right + ap.x * w;
        _finalPositionY = bottom + ss.height / 2 + ap.y * h - h / 2;
        break;
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
        _finalPositionX = right + ap.x * w;
        _finalPositionY = bottom + ap.y * h;
        break;
    case Align::LOCATION_BELOW_LEFTALIGN:
        _finalPositionX = left + ap.x * w;
        _finalPositionY = bottom - (1 - ap.y) * h;
        break;
    case Align::LOCATION_BELOW_CENTER:
        _finalPositionX = left + ss.width / 2 + ap.x * w - w / 2;
        _finalPositionY = bottom - (1 - ap.y) * h;
        break;
    default: // LOCATION_BELOW_RIGHTALIGN
        _finalPositionX = right - (1 - ap.x) * w;
        _finalPositionY = bottom - (1 - ap.y) * h;
        break;
    }
    return true;
}

void RelativeLayoutManager::calculateFinalPositionWithRelativeAlign() {
    using Align = RelativeLayoutParameter::RelativeAlign;
    RelativeLayoutParameter* parameter = relativeParameter(_widget);
    const Margin& m = parameter->getMargin();
    // Which margins move the widget: +L, -R, -T, +B, by align.
    enum : unsigned { L = 1, R = 2, T = 4, B = 8 };
    static constexpr unsigned kMargins[22] = {L | T, L | T, T,     R | T, L,     0,     R, L | B,
                                              B,     R | B, L | B, B,     R | B, R | T, R, R | B,
                                              L | T, L,     L | B, L | T, T,     R | T};
    const int align = static_cast<int>(parameter->getAlign());
    if (align < 0 || align > static_cast<int>(Align::LOCATION_BELOW_RIGHTALIGN)) return;
    const unsigned used = kMargins[align];
    if (used & L) _finalPositionX += m.left;
    if (used & R) _finalPositionX -= m.right;
    if (used & T) _finalPositionY -= m.top;
    if (used & B) _finalPositionY += m.bottom;
}

} // namespace kite::ui
