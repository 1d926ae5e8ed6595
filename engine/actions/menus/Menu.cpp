/*
 * Turns a single touch into a selection and an activation, and lays out the items. Initialisation
 * registers a swallowing touch listener whose callbacks share _state and _selectedItem: the
 * beginning claims the touch and starts tracking, a move shifts the selection, and the end or a
 * cancel goes back to WAITING, without which no later touch is accepted. The layouts follow child
 * order and set positions around the menu's origin. Those taking counts walk the children twice,
 * first to measure and check, then to place, so a bad list of counts moves nothing.
 */
#include "actions/menus/Menu.h"

#include "actions/menus/MenuItem.h"
#include "base/CreateAutoreleased.h"
#include "base/EventListenerTouch.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <vector>

namespace kite {

namespace {

constexpr float kDefaultPadding = 5;

// Whole units of a size, as the layouts count them; not a number counts as none.
unsigned int wholeUnits(float value) {
    // The comparison is false for a negative size and for NaN, so neither reaches the cast, where
    // the result would be undefined. 20.7 gives 20 and 0.9 gives 0.
    return value >= 1 ? static_cast<unsigned int>(value) : 0;
}

// The counts as integers; false, with a log line, when one is negative.
bool readCounts(const ValueVector& values, std::vector<int>* counts, const char* layout) {
    for (const Value& value : values) {
        const int count = value.asInt();
        if (count < 0) {
            log("%s: negative item count %d", layout, count);
            return false;
        }
        counts->push_back(count);
    }
    return true;
}

// Walks the children in groups of the given sizes; false, with a log line, when the counts run
// out before the children or the last group stays incomplete. `visit` sees the group's index
// and whether the child ends its group.
template <class Visit>
bool walkGroups(const Vector<Node*>& children, const std::vector<int>& counts, const char* layout,
                Visit&& visit) {
    // With counts {2, 1} and three children the visits are (0, false), (0, true), (1, true).
    // Counts left over after the last child are ignored. On failure the earlier children have
    // already been visited, so a visitor that moves them belongs in a second walk.
    size_t group = 0;
    int placed = 0;
    for (Node* child : children) {
        if (group >= counts.size()) {
            log("%s: more items than the counts hold", layout);
            return false;
        }
        ++placed;
        // A count of zero acts as one, because placed is already 1 when it is compared.
        const bool ends = placed >= counts[group];
        visit(child, group, ends);
        if (ends) {
            placed = 0;
            ++group;
        }
    }
    if (placed != 0) {
        log("%s: the last group is incomplete", layout);
        return false;
    }
    return true;
}

} // namespace

Menu* Menu::create() {
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::create(MenuItem* item, ...) {
    Vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    // va_arg can't tell where the arguments stop, so the caller must end them with a null pointer.
    // A null first item gives an empty menu.
    for (MenuItem* next = item; next; next = va_arg(args, MenuItem*)) items.pushBack(next);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    return createAutoreleased<Menu>([&](Menu* menu) { return menu->initWithArray(items); });
}

Menu* Menu::createWithItem(MenuItem* item) {
    return create(item, nullptr);
}

std::string Menu::getDescription() const {
    return StringUtils::format("<Menu | Tag = %d>", _tag);
}

bool Menu::init() {
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    const Size& window = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position places the menu's origin: in a 960 by 640 window it
    // lands at (480, 320), and an item at (0, 0) sits in the middle.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(window);
    setPosition(window.width / 2, window.height / 2);
    int z = 0;
    // Rising z keeps the list's order among the children, so getItemForTouch, walking from the
    // back, prefers the later of two overlapping items.
    for (MenuItem* item : items) addChild(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // The lambdas hold a bare pointer to the menu, so the listener must not outlive it.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The pointer doesn't retain the item, so it is cleared before the base class can free the
    // child. A touch in progress goes on without a selection and activates nothing unless it moves
    // onto another item.
    if (child == _selectedItem) _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // Leaving in the middle of a touch must restore WAITING, or onTouchBegan would refuse touches
    // once the menu is shown again.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = nullptr;
        _state = State::WAITING;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    const Vec2 location = touch->getLocation();
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Skipped items don't block the search: a touch on a disabled item can still reach an
        // enabled one beneath it.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // In the item's own space the box runs from zero to the content size, whatever its
        // position or scale. The edges count as inside.
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while the first is tracked, so one selection is enough.
    if (_state != State::WAITING || !_visible || !_enabled) return false;
    // A node's own flag says nothing of its parents, so a menu inside a hidden node is found by
    // climbing.
    for (Node* ancestor = _parent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem) return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    MenuItem* item = getItemForTouch(touch);
    // Moves within one item, or outside them all, stop here; otherwise selected() would restart
    // its zoom on every move.
    if (item == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = item;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    retain(); // a callback may remove or release the menu
    // The local copy is needed because the callback can clear _selectedItem by removing the item,
    // and release() must reach the object that was retained.
    if (MenuItem* item = _selectedItem) {
        item->retain(); // and the item with it
        // Unselecting comes first, so that a label item's activate() can stop the shrinking this
        // starts and run the callback at the resting scale.
        item->unselected();
        item->activate();
        item->release();
    }
    // Tracking lasts until the callback returns, so the menu takes no new touch while it runs.
    _state = State::WAITING;
    release();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    retain();
    if (_selectedItem) _selectedItem->unselected();
    _state = State::WAITING;
    release();
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding leaves gaps only between items. Two items 40 high with padding
    // 5 total 85: the top is 42.5 and the centres are 22.5 and -22.5.
    float total = -padding;
    for (Node* child : _children) total += child->getContentSize().height * child->getScaleY() + padding;
    float y = total / 2;
    for (Node* child : _children) {
        const float height = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - height / 2);
        y -= height + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float total = -padding;
    for (Node* child : _children) total += child->getContentSize().width * child->getScaleX() + padding;
    // Widths 100 and 50 with padding 5 total 155, so the left edge is -77.5 and the centres are
    // -27.5 and 52.5. Placing by centres relies on the middle anchor that MenuItem sets.
    float x = -total / 2;
    for (Node* child : _children) {
        const float width = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + width / 2, 0);
        x += width + padding;
    }
}

void Menu::alignItemsInColumns(const ValueVector& rows) {
    std::vector<int> counts;
    if (!readCounts(rows, &counts, "alignItemsInColumns")) return;
    // The height of the rows, each as tall as its tallest item.
    int height = -5;
    unsigned int rowHeight = 0;
    const bool complete =
        walkGroups(_children, counts, "alignItemsInColumns", [&](Node* child, size_t, bool ends) {
            rowHeight = std::max(rowHeight, wholeUnits(child->getContentSize().height));
            if (!ends) return;
            // The height began at -5, which cancels the gap after the last row: rows of 40 and 30
            // give 75. Sizes here are taken without the item's scale.
            height += static_cast<int>(rowHeight) + 5;
            rowHeight = 0;
        });
    // The children and counts stay the same, so the second walk succeeds whenever this one did.
    if (!complete) return;
    const Size& window = Director::getInstance()->getWinSize();
    float y = static_cast<float>(height / 2);
    float x = 0, w = 0;
    bool rowStarts = true;
    rowHeight = 0;
    walkGroups(_children, counts, "alignItemsInColumns", [&](Node* child, size_t row, bool ends) {
        if (rowStarts) {
            // Dividing by one more than the count leaves equal margins: three items in a 960
            // window step by 240 and land at -240, 0 and 240.
            w = window.width / static_cast<float>(counts[row] + 1);
            x = w;
            rowStarts = false;
        }
        rowHeight = std::max(rowHeight, wholeUnits(child->getContentSize().height));
        // y is the top of the row, so items of different heights line up along their upper edges.
        child->setPosition(x - window.width / 2, y - child->getContentSize().height / 2);
        x += w;
        if (!ends) return;
        y -= static_cast<float>(rowHeight + 5);
        rowHeight = 0;
        rowStarts = true;
    });
}

void Menu::alignItemsInRows(const ValueVector& columns) {
    std::vector<int> counts;
    if (!readCounts(columns, &counts, "alignItemsInRows")) return;
    std::vector<int> widths, heights;
    int width = -10, columnHeight = -5;
    unsigned int columnWidth = 0;
    const bool complete =
        walkGroups(_children, counts, "alignItemsInRows", [&](Node* child, size_t, bool ends) {
            columnWidth = std::max(columnWidth, wholeUnits(child->getContentSize().width));
            // The sum is cut to a whole number after each item: two items 20.5 high give 20, then
            // 45.
            columnHeight =
                static_cast<int>(static_cast<float>(columnHeight) + child->getContentSize().height + 5);
            if (!ends) return;
            widths.push_back(static_cast<int>(columnWidth));
            heights.push_back(columnHeight);
            width += static_cast<int>(columnWidth) + 10;
            columnWidth = 0;
            columnHeight = -5;
        });
    if (!complete) return;
    const Size& window = Director::getInstance()->getWinSize();
    // Columns 100 and 60 wide make a width of 170, so x starts at -85 and the first column is
    // centred at -35.
    float x = static_cast<float>(-(width / 2)), y = 0;
    bool columnStarts = true;
    size_t column = 0;
    columnWidth = 0;
    walkGroups(_children, counts, "alignItemsInRows", [&](Node* child, size_t group, bool ends) {
        if (columnStarts) {
            column = group;
            y = static_cast<float>(heights[column]);
            columnStarts = false;
        }
        columnWidth = std::max(columnWidth, wholeUnits(child->getContentSize().width));
        // y is counted from the window's bottom edge, and taking off half the window's height
        // carries it to the menu's centred origin.
        child->setPosition(x + static_cast<float>(widths[column] / 2), y - window.height / 2);
        y -= child->getContentSize().height + 10;
        if (!ends) return;
        // 5 here against 10 in the widths above, as the layout has always stepped.
        x += static_cast<float>(columnWidth + 5);
        columnWidth = 0;
        columnStarts = true;
    });
}

} // namespace kite
