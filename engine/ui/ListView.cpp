/*
 * Keeps a list of item widgets beside the scroll view's own children and arranges them in one row
 * or column. Setters and inserts leave the final arrangement to the next doLayout, where a dirty
 * flag makes refreshView rewrite each item's order and layout parameter, size the inner container
 * and ask it to lay out. Touches go through the scroll view first, then are traced back to the
 * item they hit and reported to the listeners. _items has to match the item widgets among the
 * children, so the child methods are overridden to update both.
 */
#include "ui/ListView.h"

#include "base/CreateAutoreleased.h"
#include "ui/KeepAlive.h"

namespace kite::ui {

ListView* ListView::create() {
    return createAutoreleased<ListView>([](ListView* view) { return view->init(); });
}

Ref* ListView::createInstance() {
    return create();
}

ListView::ListView() {
    setTouchEnabled(true);
}

ListView::~ListView() {
    _items.clear();
    if (_model) _model->release();
}

std::string ListView::getDescription() const {
    return "ListView";
}

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setLayoutType(Type::VERTICAL);
    return true;
}

// Layout type and scroll direction change together, because remedyLayoutParameter and refreshView
// choose their axis from the direction.
void ListView::setDirection(Direction direction) {
    switch (direction) {
    case Direction::VERTICAL:
        setLayoutType(Type::VERTICAL);
        break;
    case Direction::HORIZONTAL:
        setLayoutType(Type::HORIZONTAL);
        break;
    case Direction::NONE:
    case Direction::BOTH:
        return;
    }
    ScrollView::setDirection(direction);
}

// --- items ---

void ListView::setItemModel(Widget* model) {
    if (!model) return;
    // Retained before the old model is released: if the same model is set again and the list holds
    // its only reference, the reverse order would destroy it.
    model->retain();
    if (_model) _model->release();
    _model = model;
}

void ListView::pushBackDefaultItem() {
    if (!_model) return;
    Widget* item = _model->clone();
    if (!item) return;
    // The item is not in _items yet, so even the first one gets the items margin here;
    // refreshView, due through the dirty flag, takes it away again.
    remedyLayoutParameter(item);
    addChild(item);
    _refreshViewDirty = true;
}

void ListView::insertDefaultItem(ssize_t index) {
    if (!_model) return;
    insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!item) return;
    remedyLayoutParameter(item);
    addChild(item);
    _refreshViewDirty = true;
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    // A widget that already has a parent is refused. With 3 items, indexes 0 to 3 pass, and 3
    // appends.
    if (!item || item->getParent() || index < 0 || index > static_cast<ssize_t>(_items.size())) return;
    _items.insert(static_cast<size_t>(index), item);
    ScrollView::addChild(item, item->getLocalZOrder(), item->getName());
    // Runs after the insert so that an item put at index 0 is seen as the front one and gets no
    // margin. The former front item gets its margin in refreshView.
    remedyLayoutParameter(item);
    _refreshViewDirty = true;
}

void ListView::removeItem(ssize_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    removeChild(item, true);
    _refreshViewDirty = true;
}

void ListView::removeLastItem() {
    // An empty list gives -1, for which getItem returns null, so nothing happens.
    removeItem(static_cast<ssize_t>(_items.size()) - 1);
}

void ListView::removeAllItems() {
    removeAllChildren();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(_items.size())) return nullptr;
    return _items.at(static_cast<size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const {
    return item ? _items.getIndex(item) : -1;
}

void ListView::setGravity(Gravity gravity) {
    if (_gravity == gravity) return;
    _gravity = gravity;
    _refreshViewDirty = true;
}

void ListView::setItemsMargin(float margin) {
    if (_itemsMargin == margin) return;
    _itemsMargin = margin;
    _refreshViewDirty = true;
}

// Replaces the item's whole margin, whatever it was. A gravity meant for the other axis matches no
// case and leaves the parameter's own: the default CENTER_VERTICAL in a vertical list keeps NONE
// on a new parameter, which the vertical layout manager places at the left.
void ListView::remedyLayoutParameter(Widget* item) {
    if (!item) return;
    const bool vertical = _direction == Direction::VERTICAL;
    if (!vertical && _direction != Direction::HORIZONTAL) return;
    using Gravity = ListView::Gravity;
    using Linear = LinearLayoutParameter::LinearGravity;

    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    const bool made = !parameter;
    if (made) parameter = LinearLayoutParameter::create();

    const bool first = !_items.empty() && _items.front() == item;
    if (first) {
        parameter->setMargin(Margin());
    } else if (vertical) {
        parameter->setMargin(Margin(0, _itemsMargin, 0, 0));
    } else {
        parameter->setMargin(Margin(_itemsMargin, 0, 0, 0));
    }

    if (vertical) {
        if (_gravity == Gravity::LEFT) parameter->setGravity(Linear::LEFT);
        if (_gravity == Gravity::RIGHT) parameter->setGravity(Linear::RIGHT);
        if (_gravity == Gravity::CENTER_HORIZONTAL) parameter->setGravity(Linear::CENTER_HORIZONTAL);
    } else {
        if (_gravity == Gravity::TOP) parameter->setGravity(Linear::TOP);
        if (_gravity == Gravity::BOTTOM) parameter->setGravity(Linear::BOTTOM);
        if (_gravity == Gravity::CENTER_VERTICAL) parameter->setGravity(Linear::CENTER_VERTICAL);
    }
    if (made) item->setLayoutParameter(parameter);
}

void ListView::refreshView() {
    const ssize_t count = static_cast<ssize_t>(_items.size());
    float length = 0;
    for (ssize_t i = 0; i < count; ++i) {
        Widget* item = _items.at(static_cast<size_t>(i));
        // An insert sets the item's place in _items only; the index as z-order carries that order
        // over to the widgets.
        item->setLocalZOrder(static_cast<int>(i));
        remedyLayoutParameter(item);
        length += _direction == Direction::HORIZONTAL ? item->getContentSize().width
                                                      : item->getContentSize().height;
    }
    // Margins lie between items only, as the front item has none: three items 40 high with a
    // margin of 10 need 120 + 20 = 140. The check keeps an empty list from getting a negative
    // length.
    const float margins = count > 0 ? _itemsMargin * static_cast<float>(count - 1) : 0.0f;
    if (_direction == Direction::HORIZONTAL) {
        setInnerContainerSize(Size(length + margins, _contentSize.height));
    } else if (_direction == Direction::VERTICAL) {
        setInnerContainerSize(Size(_contentSize.width, length + margins));
    }
    _innerContainer->requestDoLayout();
}

void ListView::doLayout() {
    Layout::doLayout();
    if (_refreshViewDirty) {
        refreshView();
        _refreshViewDirty = false;
    }
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    // The inner container takes its size across the list from _contentSize, so it has to be worked
    // out again after a resize.
    _refreshViewDirty = true;
}

// --- children ---

void ListView::addChild(Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0, child ? child->getName() : std::string());
}

void ListView::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->getName() : std::string());
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    const ssize_t before = getChildrenCount();
    ScrollView::addChild(child, localZOrder, tag);
    auto* widget = dynamic_cast<Widget*>(child);
    // The growing count shows that the scroll view took the child. Children that are not widgets
    // are added but never become items.
    if (widget && getChildrenCount() > before && !_items.contains(widget)) _items.pushBack(widget);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    const ssize_t before = getChildrenCount();
    ScrollView::addChild(child, localZOrder, name);
    auto* widget = dynamic_cast<Widget*>(child);
    if (widget && getChildrenCount() > before && !_items.contains(widget)) _items.pushBack(widget);
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // The items may hold the last reference.
    child->retain();
    if (auto* widget = dynamic_cast<Widget*>(child)) _items.eraseObject(widget);
    ScrollView::removeChild(child, cleanup);
    child->release();
}

void ListView::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
}

// --- selection ---

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // Listeners may drop the last reference to the list or the sender, and both are still used
    // after the calls that reach them.
    KeepAlive holdThis(this);
    KeepAlive holdSender(sender);
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (event == TouchEventType::MOVED) return;
    // Climbs to the direct child of the inner container, so a touch on a button nested in a row
    // selects the row. If the climb runs out of widgets, the index becomes -1.
    Widget* item = sender;
    while (item && item->getParent() != _innerContainer) item = dynamic_cast<Widget*>(item->getParent());
    _curSelectedIndex = item ? getIndex(item) : -1;
    KeepAlive holdItem(item);
    if (sender->isHighlighted()) selectedItemEvent(event);
}

void ListView::selectedItemEvent(TouchEventType event) {
    const EventType type =
        event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START : EventType::ON_SELECTED_ITEM_END;
    Ref* target = _listViewEventListener.get();
    if (target && _listViewEventSelector) (target->*_listViewEventSelector)(this, static_cast<int>(type));
    if (_listViewEventCallback) {
        // Called through a copy, because the callback may itself call addEventListener and so
        // replace the function that is running.
        ccListViewCallback callback = _listViewEventCallback;
        callback(this, type);
    }
}

void ListView::addEventListenerListView(Ref* target, Selector selector) {
    _listViewEventListener.reset(target);
    _listViewEventSelector = selector;
}

void ListView::addEventListener(const ccListViewCallback& callback) {
    _listViewEventCallback = callback;
}

// --- cloning ---

Widget* ListView::createCloneInstance() {
    return create();
}

void ListView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model) return;
    ScrollView::copySpecialProperties(widget);
    // The model is shared, not cloned, and each list retains it. If the source has no model, this
    // list keeps the one it has.
    setItemModel(model->_model);
    setItemsMargin(model->_itemsMargin);
    setGravity(model->_gravity);
    _listViewEventListener = model->_listViewEventListener;
    _listViewEventSelector = model->_listViewEventSelector;
    _listViewEventCallback = model->_listViewEventCallback;
}

void ListView::copyClonedWidgetChildren(Widget* widget) {
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model) return;
    for (Widget* item : model->_items) {
        Widget* copy = item->clone();
        if (!copy) continue;
        // Uses this list's direction, gravity and margin rather than the source's; the dirty flag
        // below has refreshView settle the front item's margin.
        remedyLayoutParameter(copy);
        addChild(copy);
    }
    _refreshViewDirty = true;
}

} // namespace kite::ui
