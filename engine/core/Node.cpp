/*
 * Implements the tree, identity, life-cycle and service side of a scene graph node. Children are
 * attached through addChildHelper, which links the child, numbers its arrival and enters it when
 * the parent already runs; removal exits the child first and drops it from the list last. Enter
 * and exit run down the tree: the node's callback, then a JavaScript override that may take the
 * operation over, then the native work. Z order changes only mark the list, which sortAllChildren
 * puts in order later. Actions, timers and listeners live in retained managers and are paused or
 * resumed as the node exits or enters.
 */
#include "core/Node.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/ScriptEngineManager.h"
#include "base/StringUtils.h"
#include "core/ActionManager.h"
#include "core/ComponentContainer.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/PhysicsHooks.h"
#include "core/Scene.h"
#include "renderer/GLProgramState.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <utility>
#include <vector>

namespace kite {

// Shared by all nodes and raised on each add or reorder, so the numbers handed out differ and can
// settle ties between siblings.
int Node::s_globalOrderOfArrival = 1;
int Node::s_nodesWithBodies = 0;

namespace {

// What a callback getter returns for a node that has none.
const std::function<void()> kNoCallback;

// A life-cycle operation whose script notice is out: the script's own operation calls back
// into the native one, which must not run the node's callback a second time.
class NoticeOut {
public:
    NoticeOut(const Node* node, int action) : _entry(node, action) { entries().push_back(_entry); }
    // Nested notices for the same node and action leave equal entries, so it does not matter which
    // of them is erased: one remains for each notice still out.
    ~NoticeOut() { entries().erase(std::find(entries().begin(), entries().end(), _entry)); }
    NoticeOut(const NoticeOut&) = delete;
    NoticeOut& operator=(const NoticeOut&) = delete;
    static bool isOut(const Node* node, int action) {
        return std::find(entries().begin(), entries().end(), std::pair(node, action)) != entries().end();
    }

private:
    static std::vector<std::pair<const Node*, int>>& entries() {
        // Made on first use, so it does not depend on the order in which static objects of
        // different translation units are initialised.
        static std::vector<std::pair<const Node*, int>> list;
        return list;
    }
    std::pair<const Node*, int> _entry;
};

using NodeCallback = std::function<bool(Node*)>;
// One whole-name expression per level of a search path.
using SearchPath = std::vector<std::regex>;

// Splits at every slash, so an expression cannot itself contain one: "a/b" gives start 0, part
// "a", then start 2, part "b". Throws std::regex_error when a part does not compile.
SearchPath compileSearchPath(const std::string& pattern) {
    SearchPath path;
    size_t start = 0;
    for (;;) {
        const size_t slash = pattern.find('/', start);
        const std::string part =
            pattern.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        path.emplace_back(part, std::regex::ECMAScript);
        if (slash == std::string::npos) return path;
        start = slash + 1;
    }
}

// The children of the node that match the path from `level` on; true when the callback
// ended the search.
bool searchChildren(const Node* node, const SearchPath& path, size_t level, const NodeCallback& callback) {
    const Vector<Node*>& children = node->getChildren();
    // The size and the element are read again at each step because the callback may add or remove
    // children, which would invalidate an iterator.
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = *(children.begin() + static_cast<std::ptrdiff_t>(i));
        // The whole name has to match: the expression "a" finds "a" but not "ab".
        if (!std::regex_match(child->getName(), path[level])) continue;
        // Only a match of the last level reaches the callback; a match of an earlier level narrows
        // the search to that child's own children.
        const bool stop =
            level + 1 == path.size() ? callback(child) : searchChildren(child, path, level + 1, callback);
        if (stop) return true;
    }
    return false;
}

// The full path is tried from this node before going deeper, so matches under a node are reported
// before those that start further down. A true result unwinds the whole recursion and ends the
// search.
bool searchDescendants(const Node* node, const SearchPath& path, const NodeCallback& callback) {
    if (searchChildren(node, path, 0, callback)) return true;
    const Vector<Node*>& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i)
        if (searchDescendants(*(children.begin() + static_cast<std::ptrdiff_t>(i)), path, callback))
            return true;
    return false;
}

} // namespace

Node* Node::create() {
    auto* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    // The node was not autoreleased yet and nothing else was handed the pointer by this method, so
    // it is deleted directly.
    delete node;
    return nullptr;
}

Node::Node() {
    // Each service is retained on its own, so the node can still use and release it after the
    // Director has switched to another one.
    Director* director = Director::getInstance();
    _actionManager = director->getActionManager();
    if (_actionManager) _actionManager->retain();
    _scheduler = director->getScheduler();
    if (_scheduler) _scheduler->retain();
    _eventDispatcher = director->getEventDispatcher();
    if (_eventDispatcher) _eventDispatcher->retain();

    ScriptEngineProtocol* engine = ScriptEngineManager::currentEngine();
    // Read once: a script engine installed later does not change how this node sends its
    // life-cycle notices.
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;
}

Node::~Node() {
    // The user object may refer back to this node: it goes first.
    if (_userObject) _userObject->release();
    _userObject = nullptr;

    // A child may outlive this node when something else retains it, and must not keep a pointer to
    // a destroyed parent.
    for (Node* child : _children) child->_parent = nullptr;

    // Inside a destructor the virtual call resolves to Node's own version; a subclass override
    // does not run here.
    removeAllComponents();
    delete _componentContainer;
    _componentContainer = nullptr;

    if (_physicsBody) {
        physics::detachBody(_physicsBody);
        // Keeps the count equal to the number of nodes holding a body, which the transform setters
        // rely on to skip their walk.
        --s_nodesWithBodies;
    }
    _physicsBody = nullptr;

    if (_actionManager) _actionManager->release();
    if (_scheduler) _scheduler->release();
    if (_eventDispatcher) {
        // Listeners refer to this node as their target, so they go before the dispatcher is
        // released and before the node's memory does.
        _eventDispatcher->removeEventListenersForTarget(this, false);
        _eventDispatcher->release();
    }
    if (_glProgramState) _glProgramState->release();
}

void Node::setGLProgramState(GLProgramState* state) {
    if (state == _glProgramState) return;
    // Retained before the old state is released, in case the old one holds the last reference to
    // the new one.
    if (state) state->retain();
    if (_glProgramState) _glProgramState->release();
    _glProgramState = state;
    drawingChanged();
}

void Node::setGLProgram(GLProgram* program) {
    setGLProgramState(program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr);
}

bool Node::init() {
    return true;
}

std::string Node::getDescription() const {
    return StringUtils::format("<Node | Tag = %d", _tag);
}

// Z order

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    _localZOrder = localZOrder;
    // The parent gives the node a fresh arrival number, so leaving a z order and returning loses
    // the old place. Among siblings with arrivals 1, 2 and 3, setting the first to z 1 and back to
    // 0 gives it 4, then 5, and it sorts last. Setting the value it already has returns above and
    // keeps its place.
    if (_parent) _parent->reorderChild(this, localZOrder);
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
}

void Node::setZOrder(int localZOrder) {
    setLocalZOrder(localZOrder);
}

void Node::_setLocalZOrder(int localZOrder) {
    _localZOrder = localZOrder;
}

int Node::getLocalZOrder() const {
    return _localZOrder;
}

int Node::getZOrder() const {
    return getLocalZOrder();
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) return;
    _globalZOrder = globalZOrder;
    if (_eventDispatcher) _eventDispatcher->setDirtyForNode(this);
    drawingChanged();
}

float Node::getGlobalZOrder() const {
    return _globalZOrder;
}

// Children

bool Node::refusesChild(const Node* child, const char* caller) const {
    const char* reason = nullptr;
    if (!child) {
        reason = "the child is null";
    } else {
        // The walk starts at this node and goes up, so it also catches a node added to itself.
        // With root holding a and a holding b, adding root to b visits b, a, root and refuses;
        // root has no parent, so the parent test below would let it through. A cycle would make
        // the recursive operations endless.
        for (const Node* node = this; node && !reason; node = node->_parent)
            if (node == child) reason = "the child is this node or one of its ancestors";
    }
    if (!reason && child->_parent)
        reason = child->_parent == this ? "the child is already added" : "the child already has a parent";
    if (!reason) return false;
    log("Node: %s refused: %s", caller, reason);
    return true;
}

void Node::addChild(Node* child) {
    // Checked here as well as in the helper, because the next line already reads the child's
    // fields and a null child must not get that far.
    if (refusesChild(child, "addChild")) return;
    addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (refusesChild(child, "addChild")) return;
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The empty name is only a filler: with setTag true the helper leaves the child's name alone.
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // INVALID_TAG is only a filler: with setTag false the helper leaves the child's tag alone.
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
    if (refusesChild(child, "addChild")) return;
    if (_children.empty()) _children.reserve(4);
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    // Stores the value without a reorder: the child gets its arrival number below and the list is
    // already marked for sorting.
    child->_setLocalZOrder(localZOrder);
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    // The parent is set before the child enters, so that code run from its onEnter can reach its
    // parent and the scene.
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    Scene* scene = getScene();
    if (scene && scene->getPhysicsWorld()) {
        child->updatePhysicsBodyTransform(scene);
        scene->addChildToPhysicsWorld(child);
    }

    // While this node is still inside onEnter, _running is false and the child is not entered
    // here; the loop in onEnter reaches it at the end of the list instead. The second notice is
    // sent only if this node has had its own.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }

    // The new child has to take on the displayed colour and opacity of the chain it now belongs
    // to.
    if (_cascadeColorEnabled) updateCascadeColor();
    if (_cascadeOpacityEnabled) updateCascadeOpacity();
}

Vector<Node*>& Node::getChildren() {
    return _children;
}

const Vector<Node*>& Node::getChildren() const {
    return _children;
}

ssize_t Node::getChildrenCount() const {
    return static_cast<ssize_t>(_children.size());
}

void Node::setParent(Node* parent) {
    _parent = parent;
    markTransformDirty();
}

Node* Node::getParent() {
    return _parent;
}

const Node* Node::getParent() const {
    return _parent;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (_children.empty()) return;
    // A node that is not a child of this one gives a negative index and is ignored.
    ssize_t index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::detachChild(Node* child, ssize_t index, bool doCleanup) {
    // The exit notices go out while the child is still linked, so its callbacks can still reach
    // the parent and the scene.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (child->_physicsBody) physics::removeBodyFromWorld(child->_physicsBody);
    if (doCleanup) child->cleanup();
    // Cleared before the erase, which lets go of the list's reference and may destroy the child.
    child->setParent(nullptr);

    // The exit calls may have changed the list: erase the child where it is now.
    auto position = static_cast<size_t>(index);
    // If the child was at index 2 and an exit callback removed an earlier sibling, it is now at 1
    // and is looked up again. A negative index means that a callback has already taken it out.
    if (position >= _children.size() || childAt(position) != child) {
        index = _children.getIndex(child);
        if (index < 0) return;
        position = static_cast<size_t>(index);
    }
    _children.erase(position);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The size is read at each step, so a child added by an exit callback is exited and unlinked
    // too.
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = childAt(i);
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (child->_physicsBody) physics::removeBodyFromWorld(child->_physicsBody);
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    // The list is emptied only after the loop, so the indices need no adjusting as children are
    // processed.
    _children.clear();
}

// Takes a new arrival number even when the z order is unchanged, which is how a child is moved
// behind its equals in the list and so drawn after them.
void Node::reorderChild(Node* child, int localZOrder) {
    _reorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setLocalZOrder(localZOrder);
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // std::sort does not keep equal elements in order, so the arrival number decides ties. Pairs
    // of z and arrival (1, 2), (0, 5), (0, 3) become (0, 3), (0, 5), (1, 2).
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        const int za = a->getLocalZOrder(), zb = b->getLocalZOrder();
        return za < zb || (za == zb && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

// Identity and user data

int Node::getTag() const {
    return _tag;
}

void Node::setTag(int tag) {
    _tag = tag;
}

std::string Node::getName() const {
    return _name;
}

void Node::setName(const std::string& name) {
    _name = name;
    // Must change together with _name: getChildByName compares the hash first and would miss a
    // node whose hash is stale.
    _hashOfName = std::hash<std::string>{}(_name);
}

void* Node::getUserData() {
    return _userData;
}

const void* Node::getUserData() const {
    return _userData;
}

void Node::setUserData(void* userData) {
    _userData = userData;
}

Ref* Node::getUserObject() {
    return _userObject;
}

const Ref* Node::getUserObject() const {
    return _userObject;
}

void Node::setUserObject(Ref* userObject) {
    // Retain comes first because the same object may be set again: a count of 1 goes to 2 and back
    // to 1, while releasing first would destroy the object.
    if (userObject) userObject->retain();
    if (_userObject) _userObject->release();
    _userObject = userObject;
}

// Search

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    const size_t hash = std::hash<std::string>{}(name);
    // The hash rules out most names cheaply; the string comparison is still needed because
    // different names can share a hash.
    for (Node* child : _children)
        if (child->_hashOfName == hash && child->_name == name) return child;
    return nullptr;
}

void Node::enumerateChildren(const std::string& name, const std::function<bool(Node* node)>& callback) const {
    if (!callback) return;
    std::string pattern = name;
    bool recursive = false;
    // Both prefixes are handled before the split. "//a/.." first loses its leading slashes and
    // becomes recursive, then "a/.." becomes "[[:alnum:]]+/a": at every depth, the children a of
    // children with alphanumeric names.
    if (pattern.size() > 2 && pattern.compare(0, 2, "//") == 0) {
        recursive = true;
        pattern.erase(0, 2);
    }
    if (pattern.size() > 3 && pattern.compare(pattern.size() - 3, 3, "/..") == 0) {
        pattern.erase(pattern.size() - 3);
        pattern.insert(0, "[[:alnum:]]+/");
    }
    SearchPath path;
    // All levels are compiled before the search starts, so an error in the last one means no
    // callback is made at all. Exceptions thrown by the callback are outside this block and reach
    // the caller.
    try {
        path = compileSearchPath(pattern);
    } catch (const std::regex_error&) {
        return;
    }
    if (recursive)
        searchDescendants(this, path, callback);
    else
        searchChildren(this, path, 0, callback);
}

Scene* Node::getScene() const {
    // This version does not answer with a scene itself: the call climbs until an override returns
    // one or a node without a parent gives null.
    return _parent ? _parent->getScene() : nullptr;
}

// Life cycle

Node::Rare& Node::rare() const {
    // Called by the callback setters; the getters test _rare instead, so that asking for a
    // callback does not allocate the block.
    if (!_rare) _rare = std::make_unique<Rare>();
    return *_rare;
}

const std::function<void()>& Node::getOnEnterCallback() const {
    return _rare ? _rare->onEnter : kNoCallback;
}

const std::function<void()>& Node::getOnExitCallback() const {
    return _rare ? _rare->onExit : kNoCallback;
}

const std::function<void()>& Node::getonEnterTransitionDidFinishCallback() const {
    return _rare ? _rare->onEnterTransitionDidFinish : kNoCallback;
}

const std::function<void()>& Node::getonExitTransitionDidStartCallback() const {
    return _rare ? _rare->onExitTransitionDidStart : kNoCallback;
}

bool Node::isRunning() const {
    return _running;
}

void Node::runCallback(std::function<void()> Rare::*callback, int action) {
    // Skipped while this node's notice for the same action is out, because the callback ran before
    // that notice was sent. Other nodes and other actions are not held back.
    if (!_rare || !((*_rare).*callback) || NoticeOut::isOut(this, action)) return;
    // A copy runs: the callback may set another in its place.
    const std::function<void()> running = (*_rare).*callback;
    running();
}

bool Node::sendScriptNotice(int action) {
    // Only JavaScript can take over an operation; for other script types the native work always
    // goes on.
    if (_scriptType != kScriptTypeJavascript) return false;
    return ScriptEngineManager::sendNodeEventToJS(this, action);
}

void Node::onEnter() {
    runCallback(&Rare::onEnter, kNodeOnEnter);
    {
        // The block ends the notice before the native work below, so it covers the script call
        // alone, and it ends on the early return as well.
        const NoticeOut out(this, kNodeOnEnter);
        if (sendScriptNotice(kNodeOnEnter)) return;
    }
    _isTransitionFinished = false;
    // Children enter before this node resumes and counts as running. The list is indexed afresh
    // because their onEnter may add to it.
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->onEnter();
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    runCallback(&Rare::onEnterTransitionDidFinish, kNodeOnEnterTransitionDidFinish);
    {
        const NoticeOut out(this, kNodeOnEnterTransitionDidFinish);
        if (sendScriptNotice(kNodeOnEnterTransitionDidFinish)) return;
    }
    // From here on, addChild also sends a new child this notice. The flag is not cleared on exit
    // but by the next onEnter.
    _isTransitionFinished = true;
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    runCallback(&Rare::onExitTransitionDidStart, kNodeOnExitTransitionDidStart);
    {
        const NoticeOut out(this, kNodeOnExitTransitionDidStart);
        if (sendScriptNotice(kNodeOnExitTransitionDidStart)) return;
    }
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->onExitTransitionDidStart();
}

void Node::onExit() {
    runCallback(&Rare::onExit, kNodeOnExit);
    {
        const NoticeOut out(this, kNodeOnExit);
        if (sendScriptNotice(kNodeOnExit)) return;
    }
    // The node's own timers, actions and listeners are held before its children start to exit.
    pause();
    _running = false;
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->onExit();
}

void Node::cleanup() {
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    // Sent for every script type, and unlike the enter and exit notices its result is not used:
    // the children are cleaned up in any case.
    if (_scriptType != kScriptTypeNone) ScriptEngineManager::sendNodeEventToScript(this, kNodeOnCleanup);
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->cleanup();
}

// Services

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) return;
    // Listeners are dropped, not moved: whatever should listen on the new dispatcher has to be
    // registered again.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this, false);
    if (dispatcher) dispatcher->retain();
    if (_eventDispatcher) _eventDispatcher->release();
    _eventDispatcher = dispatcher;
}

EventDispatcher* Node::getEventDispatcher() const {
    return _eventDispatcher;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager) return;
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (actionManager) actionManager->retain();
    if (_actionManager) _actionManager->release();
    _actionManager = actionManager;
}

ActionManager* Node::getActionManager() {
    return _actionManager;
}

const ActionManager* Node::getActionManager() const {
    return _actionManager;
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    // Has to happen while the old scheduler is still at hand. Timers are not carried over and must
    // be scheduled again on the new one.
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (scheduler) scheduler->retain();
    if (_scheduler) _scheduler->release();
    _scheduler = scheduler;
}

Scheduler* Node::getScheduler() {
    return _scheduler;
}

const Scheduler* Node::getScheduler() const {
    return _scheduler;
}

void Node::update(float delta) {
    // Does nothing without components. A subclass that overrides update has to call this version
    // for its components to keep running.
    if (_componentContainer && !_componentContainer->isEmpty()) _componentContainer->visit(delta);
}

Action* Node::runAction(Action* action) {
    // Added paused when the node is not running; the resume at the end of onEnter sets it going.
    // The manager must not be null.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The manager gets the action alone, so the node does not check that the action is its own.
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return _actionManager->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // Like actions, the update starts paused on a node that is not running, and onEnter resumes
    // it.
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, uint32_t repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector == nullptr) return;
    _scheduler->unschedule(selector, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

void Node::pause() {
    // Needs all three services to be set. Descendants are not touched here; when a subtree exits,
    // they are paused by their own onExit.
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this, false);
}

// Components

bool Node::addComponent(Component* component) {
    // Made for the first component and kept when the components are removed, until the destructor
    // deletes it; update therefore also tests for an empty container.
    if (_componentContainer == nullptr) _componentContainer = new ComponentContainer(this);
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->remove(name) : false;
}

void Node::removeAllComponents() {
    if (_componentContainer) _componentContainer->removeAll();
}

Component* Node::getComponent(const std::string& name) const {
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

// The legacy colour node

__NodeRGBA* __NodeRGBA::create() {
    // Node::create would build a plain Node, so the same steps are repeated for this type: a node
    // that initialises is autoreleased, one that fails is deleted.
    auto* node = new __NodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

} // namespace kite
