#pragma once

#include "ui/ScrollView.h"

#include <functional>
#include <string>

namespace kite::ui {

// A scroll view whose items lie in one column (VERTICAL) or one row (HORIZONTAL), each after the
// previous one by the items margin and aligned across by the gravity. Items may be clones of an
// item model. It reports the item a touch began on, and the end of that touch while its widget
// is still highlighted.
class ListView : public ScrollView {
public:
    enum class Gravity : int {
        LEFT = 0,
        RIGHT = 1,
        CENTER_HORIZONTAL = 2,
        TOP = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5
    };
    enum class EventType : int { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using ccListViewCallback = std::function<void(Ref* sender, EventType type)>;

    static ListView* create();
    static Ref* createInstance();

    ListView();
    ~ListView() override;

    std::string getDescription() const override;
    bool init() override;

    // VERTICAL and HORIZONTAL also set the layout; NONE and BOTH are ignored.
    void setDirection(Direction direction) override;

    // Retained; null is ignored.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    void pushBackDefaultItem();
    void pushBackCustomItem(Widget* item);
    // An index outside 0 ... count is ignored.
    void insertDefaultItem(ssize_t index);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeLastItem();
    void removeItem(ssize_t index);
    void removeAllItems();

    Widget* getItem(ssize_t index) const;
    const Vector<Widget*>& getItems() const { return _items; }
    ssize_t getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

    void requestRefreshView() { _refreshViewDirty = true; }
    bool isRefreshViewDirty() const { return _refreshViewDirty; }
    // Orders and places the items and sizes the inner container to them.
    void refreshView();

    // The target is held weakly; its selector runs before the callback.
    void addEventListenerListView(Ref* target, Selector selector);
    void addEventListener(const ccListViewCallback& callback);
    using ScrollView::addEventListener;

    using ScrollView::addChild;
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void doLayout() override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // Gives the item the list's gravity and its margin from the previous item.
    void remedyLayoutParameter(Widget* item);
    void selectedItemEvent(TouchEventType event);

    Widget* _model = nullptr;
    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _itemsMargin = 0;
    ssize_t _curSelectedIndex = 0;
    bool _refreshViewDirty = true;

    WeakRef<Ref> _listViewEventListener;
    Selector _listViewEventSelector = nullptr;
    ccListViewCallback _listViewEventCallback;
};

} // namespace kite::ui
