#pragma once

#include "base/WeakRef.h"
#include "ui/Layout.h"

#include <functional>
#include <string>

namespace kite::ui {

// A horizontal pager: page layouts of the view's size side by side, dragged together. On release
// it turns to the neighbouring page past half a width (or returns), glides there in 0.2 s and
// reports TURNING.
class PageView : public Layout {
public:
    enum class EventType : int { TURNING = 0 };
    enum class TouchDirection : int { LEFT = 0, RIGHT = 1 };
    enum class AutoScrollDirection : int { LEFT = 0, RIGHT = 1 };
    using ccPageViewCallback = std::function<void(Ref* sender, EventType type)>;
    using Selector = void (Ref::*)(Ref* sender, int type);

    static PageView* create();
    static Ref* createInstance();

    PageView();
    ~PageView() override;

    std::string getDescription() const override;
    bool init() override;

    // Null and pages already held are ignored.
    void addPage(Layout* page);
    // A negative index is ignored; one at or past the count appends.
    void insertPage(Layout* page, int idx);
    void removePage(Layout* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    // Into page idx, or with forceCreate into a new page appended when idx is past the last.
    void addWidgetToPage(Widget* widget, ssize_t idx, bool forceCreate);

    const Vector<Layout*>& getPages() const { return _pages; }
    Layout* getPage(ssize_t index) const;
    ssize_t getCurPageIndex() const { return _curPageIdx; }

    // Glides to the page; an index outside the pages is ignored.
    void scrollToPage(ssize_t idx);
    bool isAutoScrolling() const { return _isAutoScrolling; }

    // The target is held weakly; its selector runs before the callback.
    void addEventListenerPageView(Ref* target, Selector selector);
    void addEventListener(const ccPageViewCallback& callback);

    // Layouts of a page view are always absolute.
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // Moves every page by dx, clamped at the outer pages in the last drag direction; false when
    // clamped (or when there is nothing to move).
    virtual bool scrollPages(float dx);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    void movePages(float dx);
    void autoScroll(float dt);
    void updateBoundaryPages();
    void pageTurningEvent();

    bool _isAutoScrolling = false;
    float _autoScrollDistance = 0;
    float _autoScrollSpeed = 0;
    AutoScrollDirection _autoScrollDirection = AutoScrollDirection::LEFT;
    ssize_t _curPageIdx = 0;
    Vector<Layout*> _pages;
    TouchDirection _touchMoveDirection = TouchDirection::LEFT;
    Widget* _leftBoundaryChild = nullptr;
    Widget* _rightBoundaryChild = nullptr;
    float _leftBoundary = 0;
    float _rightBoundary = 0;
    float _childFocusCancelOffset = 5.0f;

    WeakRef<Ref> _pageViewEventListener;
    Selector _pageViewEventSelector = nullptr;
    ccPageViewCallback _eventCallback;
};

} // namespace kite::ui
