#pragma once

#include "base/WeakRef.h"
#include "ui/Layout.h"

#include <functional>
#include <string>

namespace kite::ui {

// A clipped layout whose visible area (its content size, "the view") shows a larger inner
// container that the user drags in one or two axes. Release starts an inertia glide; with bounce
// on, the content may go a third of the view beyond its edges and returns in 0.2 s. Children
// added to the view go into the inner container, which also does their layout.
class ScrollView : public Layout {
public:
    enum class Direction : int { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    enum class EventType : int {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM = 1,
        SCROLL_TO_LEFT = 2,
        SCROLL_TO_RIGHT = 3,
        SCROLLING = 4,
        BOUNCE_TOP = 5,
        BOUNCE_BOTTOM = 6,
        BOUNCE_LEFT = 7,
        BOUNCE_RIGHT = 8
    };
    using ccScrollViewCallback = std::function<void(Ref* sender, EventType type)>;
    using Selector = void (Ref::*)(Ref* sender, int type);

    static ScrollView* create();
    static Ref* createInstance();

    ScrollView();
    ~ScrollView() override;

    std::string getDescription() const override;
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    Layout* getInnerContainer() const { return _innerContainer; }
    // Each axis is at least the view's; the content's top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;

    // Glides toward the destination over `time` seconds (decelerating when attenuated). A time
    // of 0 or less jumps there instead. The corners and the two-axis percent need BOTH.
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    // Percent 0 is the top (left) end, 100 the bottom (right) end; not clamped.
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);

    // At once, without events.
    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }

    // The target is held weakly: a dead one is skipped. Its selector runs before the callback.
    void addEventListenerScrollView(Ref* target, Selector selector);
    virtual void addEventListener(const ccScrollViewCallback& callback);

    // A move by (dx, dy) clamped at the edges (or the bounce limits); false when clamped.
    virtual bool scrollChildren(float dx, float dy);

    // Forwarded to the inner container.
    using Layout::addChild;
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void onEnter() override;
    void update(float dt) override;

    bool isAutoScrolling() const { return _autoScroll; }
    bool isBouncing() const { return _bouncing; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    virtual void endRecordSlidAction();
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    void startAutoScrollChildrenWithDestination(const Vec2& destination, float time, bool attenuated);
    void startAutoScrollChildrenWithOriginalSpeed(const Vec2& direction, float speed, bool attenuated,
                                                  float acceleration);
    void autoScrollChildren(float dt);
    void stopAutoScrollChildren();
    // Clamps the offsets so the container lands on the destination; false once it is reached.
    bool checkCustomScrollDestination(float* dx, float* dy);
    void scrollToDestination(const Vec2& destination, float time, bool attenuated);
    void jumpToDestination(const Vec2& destination);

    void checkBounceBoundary();
    bool checkNeedBounce();
    void startBounceChildren(float speed);
    void stopBounceChildren();
    void bounceChildren(float dt);
    bool bounceScrollChildren(float dx, float dy);
    void moveChildren(float dx, float dy);

    void scrollEvent(EventType type);

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    Vec2 _autoScrollDir;

    float _topBoundary = 0;
    float _bottomBoundary = 0;
    float _leftBoundary = 0;
    float _rightBoundary = 0;
    float _bounceTopBoundary = 0;
    float _bounceBottomBoundary = 0;
    float _bounceLeftBoundary = 0;
    float _bounceRightBoundary = 0;

    bool _autoScroll = false;
    float _autoScrollAddUpTime = 0;
    float _autoScrollOriginalSpeed = 0;
    float _autoScrollAcceleration = -1000.0f;
    bool _isAutoScrollSpeedAttenuated = false;
    bool _needCheckAutoScrollDestination = false;
    Vec2 _autoScrollDestination;

    bool _bePressed = false;
    float _slidTime = 0;
    float _childFocusCancelOffset = 5.0f;

    bool _leftBounceNeeded = false;
    bool _topBounceNeeded = false;
    bool _rightBounceNeeded = false;
    bool _bottomBounceNeeded = false;

    bool _bounceEnabled = false;
    bool _bouncing = false;
    Vec2 _bounceDir;
    float _bounceOriginalSpeed = 0;
    bool _inertiaScrollEnabled = true;

    WeakRef<Ref> _scrollViewEventListener;
    Selector _scrollViewEventSelector = nullptr;
    ccScrollViewCallback _eventCallback;
};

} // namespace kite::ui
