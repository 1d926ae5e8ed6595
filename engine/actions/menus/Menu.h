#pragma once

#include "2d/layers/Layer.h"
#include "base/Value.h"
#include "base/Vector.h"

#include <cstdint>
#include <string>

namespace kite {

class EventListenerTouchOneByOne;
class MenuItem;

// A window-sized layer of menu items: the item under a touch is selected when the touch begins,
// the selection follows the touch, and the item still selected when it ends is activated. Its
// origin is the window's centre.
class Menu : public Layer {
public:
    enum class State : int32_t { WAITING = 0, TRACKING_TOUCH = 1 };

    static Menu* create();
    // Items up to a null pointer.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);

    // "<Menu | Tag = N>".
    std::string getDescription() const override;

    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    using Layer::addChild;
    // Forgets the selected item when it goes.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool value) { _enabled = value; }

    // The visible, enabled item whose box holds the touch, the last child first; null for none.
    MenuItem* getItemForTouch(Touch* touch);
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Counts of items per row (columns) or per column (rows). Counts that run out before the
    // items do, a negative count or an incomplete last group stop the layout, with one log line.
    void alignItemsInColumns(const ValueVector& rows);
    void alignItemsInRows(const ValueVector& columns);

protected:
    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr; // a child; not retained
};

} // namespace kite
