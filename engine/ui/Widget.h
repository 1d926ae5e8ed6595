#pragma once

#include "2d/nodes/ProtectedNode.h"
#include "base/WeakRef.h"
#include "ui/LayoutParameter.h"

#include <functional>
#include <map>
#include <string>

namespace kite {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
} // namespace kite

namespace kite::ui {

class Widget;

enum class TouchEventType : int { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };

// The target-selector form of the touch event: a member function of the target.
using SEL_TouchEvent = void (Ref::*)(Ref* sender, TouchEventType type);
#define toucheventselector(_SELECTOR) (::kite::ui::SEL_TouchEvent)(&_SELECTOR)

// The base of every widget: a node with its renderers as protected children, its own touch
// handling, looks for its enabled, bright and highlighted states, sizes and positions absolute
// or relative to the parent, layout parameters for the container's manager, keyboard focus and
// cloning. A Widget itself draws nothing.
class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    using TouchEventType = ui::TouchEventType;
    enum class FocusDirection : int { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };
    enum class PositionType : int { ABSOLUTE = 0, PERCENT = 1 };
    enum class SizeType : int { ABSOLUTE = 0, PERCENT = 1 };
    enum class BrightStyle : int { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    enum class TextureResType : int { LOCAL = 0, PLIST = 1, SPRITE_FRAME = 1 };

    using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ccWidgetClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();

    Widget();
    ~Widget() override;

    std::string getDescription() const override;

    // Stored only: it takes effect through the ancestor check of touch-began.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlight; }

    // A swallowing one-by-one touch listener at scene-graph priority exists while on.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void addTouchEventListener(const ccWidgetTouchCallback& callback);
    // The target is held weakly: it is usually an ancestor, and a dead one is skipped.
    void addTouchEventListener(Ref* target, SEL_TouchEvent selector);

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }

    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return _flippedY; }

    // Sizes and positions, absolute or fractions of the parent's content size.
    virtual void setSize(const Size& size);
    virtual void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    const Size& getCustomSize() const { return _customSize; }
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    virtual const Size& getLayoutSize() { return _contentSize; }
    // True: the content size follows the renderer's natural size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    // Resolves size and position against the node parent's content size, or the given one.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    // For subclasses whose renderer took another texture.
    void updateContentSizeWithTextureSize(const Size& size);

    using Node::setPosition;
    void setPosition(const Vec2& position) override;
    void setContentSize(const Size& size) override;

    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;
    Vec2 getWorldPosition() const;
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // The parent when it is a widget, else null.
    Widget* getWidgetParent() const;

    // The world point lies inside the widget's rectangle, edges included.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Every clipping layout among the widget ancestors contains the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // Hands the touch of a descendant to the widget parent; scroll views take drags here.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // Null is ignored; a parameter of a type already stored replaces it. The one set last is
    // current.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const override;

    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }

    // Focus (WidgetFocus.cpp).
    bool isFocused() const { return _focused; }
    void setFocused(bool focus);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    void requestFocus();
    static Widget* getCurrentFocusedWidget();
    static void enableDpadNavigation(bool enable);
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);

    std::function<void(Widget*, Widget*)> onFocusChanged;
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

    // A copy of the widget and its widget children; autoreleased.
    Widget* clone();
    void copyProperties(Widget* model);

    void onEnter() override;
    void onExit() override;
    using ProtectedNode::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    bool init() override;
    // False until init has made the renderers: a widget built bare (script `new`) does nothing
    // in its hooks until then.
    bool isInitialised() const { return _initialised; }

    // Listens to the keyboard and moves the focus on the release of the arrow keys 156 to 159.
    class FocusNavigationController {
    public:
        FocusNavigationController() = default;
        ~FocusNavigationController();
        FocusNavigationController(const FocusNavigationController&) = delete;
        FocusNavigationController& operator=(const FocusNavigationController&) = delete;

        void enableFocusNavigation(bool flag);
        void setFirstFocsuedWidget(Widget* widget) { _firstFocusedWidget = widget; }
        Widget* getCurrentWidget() const { return _firstFocusedWidget; }
        void onKeypadKeyPressed(int keyCode, Event* event);

    private:
        void addKeyboardEventListener();
        void removeKeyboardEventListener();

        EventListenerKeyboard* _keyboardListener = nullptr;
        Widget* _firstFocusedWidget = nullptr;
        bool _enableFocusNavigation = false;
        const int _keyboardEventPriority = 1;
    };

protected:
    virtual void onSizeChanged();
    // onSizeChanged once the widget is initialised.
    void notifySizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void pushDownEvent();
    void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void updateFlippedX() {}
    virtual void updateFlippedY() {}
    // Brings the renderers up to date before drawing.
    virtual void adaptRenderers() {}
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* /*model*/) {}
    virtual void copyClonedWidgetChildren(Widget* model);

    // The touch event to the callback, then to the target's selector.
    void sendTouchEvent(TouchEventType type);
    // The enabled and visibility checks of touch-began.
    bool isAncestorsEnabled() const;
    bool isAncestorsVisible() const;
    // The widget parent, else the node parent, else null.
    Node* sizingParent() const;
    void cleanupWidget();

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _ignoreSize = false;
    // Set while resolving against the parent, which tells the children once, after the sizes settle.
    bool _resolvingSize = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    int _actionTag = 0;
    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    std::map<int, LayoutParameter*> _layoutParameterDictionary;
    LayoutParameter::Type _layoutParameterType = LayoutParameter::Type::NONE;
    bool _focused = false;
    bool _focusEnabled = true;
    WeakRef<Ref> _touchEventListener;
    SEL_TouchEvent _touchEventSelector = nullptr;
    ccWidgetTouchCallback _touchEventCallback;
    // Read by every visit: last, beside the visit flags that each kind of widget keeps first.
    bool _initialised = false;

    static Widget* _focusedWidget;
    static FocusNavigationController* _focusNavigationController;
};

} // namespace kite::ui
