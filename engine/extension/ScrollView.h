#pragma once

#include "2d/layers/Layer.h"
#include "actions/ActionTween.h"
#include "extension/WeakDelegate.h"
#include "renderer/CustomCommand.h"

#include <string>
#include <vector>

namespace kite {
class EventListenerTouchOneByOne;
}

namespace kite::extension {

class ScrollView;

// Hears every scroll and zoom of a view. Held weakly by the view.
class ScrollViewDelegate : public virtual DelegateLifetime {
public:
    ~ScrollViewDelegate() override = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

// A window of fixed view size onto a container node: one finger drags the container (with a
// dead zone, resistance past the edges, a decaying glide and an animated return), two fingers
// pinch. Drawing is clipped to the view rectangle with the GL scissor.
class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction : int { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static constexpr float kBounceDuration = 0.15f;
    static constexpr float kDeaccelerateRate = 0.95f;
    static constexpr float kDeaccelerateDistance = 1.0f;
    static constexpr float kInsetRatio = 0.2f;
    static constexpr float kMoveInch = 7.0f / 160.0f;
    static constexpr float kOutOfBoundsResistance = 0.35f;

    static ScrollView* create(Size size, Node* container = nullptr);
    static ScrollView* create();

    // A bare view: no container until init or initWithViewSize.
    ScrollView() = default;
    ~ScrollView() override;
    bool isInitialised() const { return _container != nullptr; }
    std::string getDescription() const override { return "ScrollView"; }

    virtual void setDirection(Direction direction) { _direction = direction; }
    // Calls setZoomScale whatever the key.
    void updateTweenAction(float value, const std::string& key) override;

    bool init() override;
    virtual bool initWithViewSize(Size size, Node* container = nullptr);

    // The container's size; the view's own size changes only through setViewSize.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    // The container goes to the view, anything else into the container (nothing before init).
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    using Node::addChild;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // Forgets the claimed touches: their ends no longer reach a view out of the scene.
    void onExit() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    // A time of 0 or less jumps.
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale() const;
    void setZoomScaleInDuration(float scale, float seconds);
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isNodeVisible(Node* node) const;
    void pause(Ref* sender);
    void resume(Ref* sender);
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _scrollTouchListener != nullptr; }
    void setSwallowTouches(bool swallow);
    Direction getDirection() const { return _direction; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    Size getViewSize() const { return _viewSize; }
    void setViewSize(Size size);
    Node* getContainer() const { return _container; }
    // Null is ignored, and so is a node that cannot be the view's child (the view, one of its
    // ancestors, a node with another parent).
    void setContainer(Node* container);
    ScrollViewDelegate* getDelegate() const { return _delegate.get(); }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate.reset(delegate); }
    void updateInset();
    void unscheduleAll();
    // The view in world coordinates, scales of every ancestor applied.
    Rect getViewRect() const;
    const std::vector<Touch*>& getClaimedTouches() const { return _touches; }

protected:
    bool acceptsContainer(const Node* container) const;
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    void onBeforeDraw();
    void onAfterDraw();
    void notifyScroll();

    WeakDelegate<ScrollViewDelegate> _delegate;
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    Node* _container = nullptr;
    bool _touchMoved = false;
    Vec2 _maxInset;
    Vec2 _minInset;
    bool _bounceable = false;
    bool _clippingToBounds = false;
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    float _touchLength = 0;
    std::vector<Touch*> _touches;
    Size _viewSize;
    float _minScale = 1;
    float _maxScale = 1;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    EventListenerTouchOneByOne* _scrollTouchListener = nullptr;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
};

} // namespace kite::extension
