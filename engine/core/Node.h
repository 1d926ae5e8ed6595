#pragma once

#include "base/Ref.h"
#include "base/Timer.h"
#include "base/Vector.h"
#include "math/AffineTransform.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kite {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class PhysicsBody;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// The element of the scene graph. A node owns its children (retained, kept in drawing order
// once sorted), points to its parent (not retained) and reaches the Director's scheduler,
// action manager and event dispatcher, which it retains. Main thread only.
//
// The virtual operations below are in a fixed order that subclasses and the script bindings
// share: a new one goes after all of them.
class Node : public Ref {
public:
    // The tag of a node without tag.
    static constexpr int INVALID_TAG = -1;

    // Bits of the flags word a drawing traversal hands from parent to child.
    static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1;
    static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 2;
    static constexpr uint32_t FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY;

    // Constructed and initialised, autoreleased; null when init fails.
    static Node* create();

    // Takes the Director's scheduler, action manager and event dispatcher and the installed
    // script engine's type (0 without one, for life). Prefer create.
    Node();
    // Neither exits nor cleans up: the parent's removal does that before the last release.
    ~Node() override;

    // "<Node | Tag = %d" (no closing bracket).
    virtual std::string getDescription() const;

    // Local z order: the drawing order among siblings. A change reorders the node in its
    // parent and tells the event dispatcher that listener order may have changed.
    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder);
    // Stores the value only.
    virtual void _setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const;
    virtual int getZOrder() const;
    // The renderer's sort key for the node's commands.
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const;

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const;
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const;
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const;
    // X, Y and Z alike.
    virtual void setScale(float scale);
    // Scale X.
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    // In the parent's space; clears the use of the normalized position.
    virtual void setPosition(const Vec2& position);
    // Fractions of the parent's content size, applied by the next traversal that carries
    // the content-size bit.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getPosition() const;
    virtual const Vec2& getNormalizedPosition() const;
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const;
    virtual void setPositionY(float y);
    virtual float getPositionY() const;
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const;
    // Depth; also becomes the global z order.
    virtual void setPositionZ(float positionZ);
    virtual void setVertexZ(float vertexZ);
    virtual float getPositionZ() const;
    virtual float getVertexZ() const;

    // Degrees.
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const;
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const;
    // Normalised across the content: (0, 0) bottom left, (1, 1) top right.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const;
    virtual const Vec2& getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const;
    // An invisible node and its descendants are neither processed nor drawn.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const;

    // Degrees, positive clockwise. setRotation sets both rotation skews.
    virtual void setRotation(float rotation);
    // Rotation skew X.
    virtual float getRotation() const;
    // Rotations about the X and Y axes and the in-plane rotation.
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const;
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX);
    virtual float getRotationSkewX() const;
    virtual float getRotationX() const;
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY);
    virtual float getRotationSkewY() const;
    virtual float getRotationY() const;
    // When set, the node's origin, not its anchor point, lands on its position.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const;

    // The child must not be null nor have a parent. A child added to a running node enters
    // at once. The forms without a name or tag keep the child's own.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // The first child in list order with the tag or name; null when none.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Calls the callback for the children whose names match the pattern, until it returns
    // true. Names are whole-name regular expressions (ECMAScript); "a/b" names the children b
    // of the children a; a leading "//" searches below every descendant too, children first;
    // a trailing "/.." puts one level of alphanumeric names in front ("b/.." is
    // "[[:alnum:]]+/b"). An invalid expression matches nothing.
    virtual void enumerateChildren(const std::string& name,
                                   const std::function<bool(Node* node)>& callback) const;
    virtual Vector<Node*>& getChildren();
    virtual const Vector<Node*>& getChildren() const;
    virtual ssize_t getChildrenCount() const;
    // Stores the pointer and marks the transform; does not attach the node to the parent.
    virtual void setParent(Node* parent);
    virtual Node* getParent();
    virtual const Node* getParent() const;
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    // A running child exits first; with cleanup its actions and schedules go too.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // The child, which must be one of this node's, moves after its siblings of equal z.
    virtual void reorderChild(Node* child, int localZOrder);
    // By local z order, then order of arrival; only after a change of order.
    virtual void sortAllChildren();

    virtual int getTag() const;
    virtual void setTag(int tag);
    virtual std::string getName() const;
    virtual void setName(const std::string& name);
    // Never dereferenced nor freed by the node.
    virtual void* getUserData();
    virtual const void* getUserData() const;
    virtual void setUserData(void* userData);
    // Retained.
    virtual Ref* getUserObject();
    virtual const Ref* getUserObject() const;
    virtual void setUserObject(Ref* userObject);

    // Between the end of onEnter and the start of onExit.
    virtual bool isRunning() const;
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the actions and schedules of this node and of every descendant.
    virtual void cleanup();
    // Queues the node's render commands; the node itself queues none.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void draw();
    // The drawing traversal: negative-z children, this node, the other children.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void visit();
    // The nearest scene among the node and its ancestors, or null.
    virtual Scene* getScene() const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const;

    // Setting another dispatcher removes this node's listeners from the old one.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const;
    // Setting another manager removes this node's actions from the old one.
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager();
    virtual const ActionManager* getActionManager() const;
    // Setting another scheduler unschedules everything of this node in the old one.
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler();
    virtual const Scheduler* getScheduler() const;
    // The per-frame update: drives the components.
    virtual void update(float delta);
    virtual void updateTransform();

    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const;
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform parentToNodeTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const;

    // False when a component of that name is already attached.
    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual void removeAllComponents();

    // Real values are the node's own; displayed values are scaled by the nearest chain of
    // cascading ancestors.
    virtual uint8_t getOpacity() const;
    virtual uint8_t getDisplayedOpacity() const;
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const;
    virtual const Color3B& getDisplayedColor() const;
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    virtual void setOpacityModifyRGB(bool value);
    virtual bool isOpacityModifyRGB() const;

    virtual bool init();
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Drawing subclasses recompute their vertex colours here.
    virtual void updateColor();
    virtual void updatePhysicsBodyPosition(Scene* scene);
    virtual void updatePhysicsBodyRotation(Scene* scene);
    virtual void updatePhysicsBodyScale(Scene* scene);

    // Tie-break among siblings of equal local z order.
    void setOrderOfArrival(int orderOfArrival) { _orderOfArrival = orderOfArrival; }
    int getOrderOfArrival() const { return _orderOfArrival; }

    // The program state the node draws with; null for nodes that draw nothing themselves.
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    // Retains the state and releases the one it replaces; the node releases its own when it goes.
    virtual void setGLProgramState(GLProgramState* state);
    // Draws with the program's shared state.
    void setGLProgram(GLProgram* program);

    // Actions run while the node runs; an action added to a node that is not running waits.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // The per-frame update (the virtual update) at priority 0 or the given one.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // A member-function timer of this node: every frame, every interval seconds, or
    // `repeat` times more after a first firing that waits for `delay`.
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, uint32_t repeat, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllCallbacks();
    // Scheduler, actions and listeners of this node only.
    void pause();
    void resume();

    // Null without such a component.
    Component* getComponent(const std::string& name) const;

    // Run first in the matching life-cycle operation, even when a script override handles it.
    void setOnEnterCallback(const std::function<void()>& callback) { rare().onEnter = callback; }
    const std::function<void()>& getOnEnterCallback() const;
    void setOnExitCallback(const std::function<void()>& callback) { rare().onExit = callback; }
    const std::function<void()>& getOnExitCallback() const;
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback) {
        rare().onEnterTransitionDidFinish = callback;
    }
    const std::function<void()>& getonEnterTransitionDidFinishCallback() const;
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback) {
        rare().onExitTransitionDidStart = callback;
    }
    const std::function<void()>& getonExitTransitionDidStartCallback() const;

    // Applied after the node's own transform; the affine form fills m[0], m[1], m[4], m[5],
    // m[12], m[13]; null stops using it.
    void setAdditionalTransform(const AffineTransform& additionalTransform);
    void setAdditionalTransform(const Mat4* additionalTransform);

    // The model-view transform of the last traversal that refreshed it.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // Between world space and this node's space; the AR forms measure from the anchor point.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // Attaches the body (retained), taking it from its former node; null detaches. A body under
    // a scene with physics joins its world; the anchor point becomes (0.5, 0.5).
    virtual void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }

protected:
    // The flags for this node's children; refreshes the model-view transform when dirty.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    // True, after a log line naming the caller, when child cannot be added under this node: null,
    // this node or one of its ancestors (a cycle), or already under a parent.
    bool refusesChild(const Node* child, const char* caller) const;
    void detachChild(Node* child, ssize_t index, bool doCleanup);
    // The list is read afresh at each step of a loop that runs callbacks.
    Node* childAt(size_t index) const { return *(_children.begin() + static_cast<std::ptrdiff_t>(index)); }
    void markTransformDirty() {
        _transformUpdated = _transformDirty = _inverseDirty = true;
        drawingChanged();
    }
    // What the node draws may have changed: its transform was marked, its visibility, global z
    // order or program state set. Subclasses that keep what they drew between frames override it.
    virtual void drawingChanged() {}
    // What few nodes set, made on first use, so that the nodes a frame walks stay small.
    struct Rare {
        Mat4 inverse;
        Mat4 additionalTransform;
        std::function<void()> onEnter;
        std::function<void()> onExit;
        std::function<void()> onEnterTransitionDidFinish;
        std::function<void()> onExitTransitionDidStart;
    };
    Rare& rare() const;
    // The node's callback for a life-cycle operation, unless the operation runs from its script.
    void runCallback(std::function<void()> Rare::*callback, int action);
    // Sends a life-cycle notice to a script override; true when the script handled it.
    bool sendScriptNotice(int action);
    // The scene whose world the bodies under this node follow; null while no node holds a body.
    Scene* physicsScene() const;
    // Scale, position and rotation of the bodies of this node and its descendants.
    void updatePhysicsBodyTransform(Scene* scene);

    // Grouped by use: what a drawing traversal and the transform setters read of every node comes
    // first, so that they touch few cache lines; the rest follows.

    // What the node-to-parent transform is made of.
    Vec2 _position;
    float _positionZ = 0;
    float _scaleX = 1;
    float _scaleY = 1;
    float _scaleZ = 1;
    float _rotationX = 0;
    float _rotationY = 0;
    float _rotationZ_X = 0;
    float _rotationZ_Y = 0;
    float _skewX = 0;
    float _skewY = 0;
    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;
    Vec2 _normalizedPosition;
    bool _usingNormalizedPosition = false;
    bool _ignoreAnchorPointForPosition = false;
    bool _useAdditionalTransform = false;
    // What changed since the transforms below were computed.
    bool _contentSizeDirty = true;
    bool _transformUpdated = true;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _visible = true;
    bool _reorderChildDirty = false;
    // Place in the tree and in the drawing order.
    int _localZOrder = 0;
    float _globalZOrder = 0;
    Vector<Node*> _children;
    Node* _parent = nullptr;
    GLProgramState* _glProgramState = nullptr;
    // Computed from the above.
    Mat4 _modelViewTransform;
    mutable Mat4 _transform;

    // The inverse cache, the additional transform and the life-cycle callbacks.
    mutable std::unique_ptr<Rare> _rare;
    int _tag = INVALID_TAG;
    std::string _name;
    size_t _hashOfName = 0;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    int _orderOfArrival = 0;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    bool _running = false;
    bool _isTransitionFinished = false;
    int _scriptType = 0;
    ComponentContainer* _componentContainer = nullptr;
    float _physicsScaleStartX = 1;
    float _physicsScaleStartY = 1;
    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

    // The next order-of-arrival number; the first one handed out is 1.
    static int s_globalOrderOfArrival;

private:
    // Set through setPhysicsBody only, which keeps the count below.
    PhysicsBody* _physicsBody = nullptr;
    // How many nodes hold a physics body: while none does, the transform setters skip the walk
    // that keeps bodies with their nodes.
    static int s_nodesWithBodies;
};

// The legacy colour interface.
class __RGBAProtocol {
public:
    virtual ~__RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual const Color3B& getDisplayedColor() const = 0;
    virtual uint8_t getDisplayedOpacity() const = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const Color3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t parentOpacity) = 0;
};

// A node that presents the legacy colour interface; every operation is the node's.
class __NodeRGBA : public Node, public __RGBAProtocol {
public:
    static __NodeRGBA* create();

    void setColor(const Color3B& color) override { Node::setColor(color); }
    const Color3B& getColor() const override { return Node::getColor(); }
    const Color3B& getDisplayedColor() const override { return Node::getDisplayedColor(); }
    uint8_t getDisplayedOpacity() const override { return Node::getDisplayedOpacity(); }
    uint8_t getOpacity() const override { return Node::getOpacity(); }
    void setOpacity(uint8_t opacity) override { Node::setOpacity(opacity); }
    void setOpacityModifyRGB(bool value) override { Node::setOpacityModifyRGB(value); }
    bool isOpacityModifyRGB() const override { return Node::isOpacityModifyRGB(); }
    bool isCascadeColorEnabled() const override { return Node::isCascadeColorEnabled(); }
    void setCascadeColorEnabled(bool enabled) override { Node::setCascadeColorEnabled(enabled); }
    void updateDisplayedColor(const Color3B& parentColor) override {
        Node::updateDisplayedColor(parentColor);
    }
    bool isCascadeOpacityEnabled() const override { return Node::isCascadeOpacityEnabled(); }
    void setCascadeOpacityEnabled(bool enabled) override { Node::setCascadeOpacityEnabled(enabled); }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        Node::updateDisplayedOpacity(parentOpacity);
    }
};

} // namespace kite
