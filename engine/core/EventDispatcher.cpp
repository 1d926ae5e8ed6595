/*
 * Keeps listeners in one record per listener id, split into those ordered by a node's place in the
 * scene and those ordered by a fixed number, and calls them when an event arrives. Changes in
 * priority or in the scene only set dirty marks, and the sorting waits for the next dispatch of
 * the id concerned. A depth counter governs changes made from callbacks: while it is above zero,
 * new listeners wait in a pending list and removed ones stay in their arrays, merely unregistered.
 * The clean-up at the end of a dispatch releases those of the event's ids, and the outermost
 * dispatch also drops empty records and admits the pending listeners.
 */
#include "core/EventDispatcher.h"

#include "base/EventCustom.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerFocus.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"

#include <algorithm>
#include <utility>

namespace kite {

namespace {

constexpr size_t kListenerListCapacity = 100;
constexpr size_t kPendingListCapacity = 50;

// Counts a running dispatch for as long as it runs, however it ends.
class DispatchGuard {
public:
    explicit DispatchGuard(int& count) : _count(count) { ++_count; }
    ~DispatchGuard() { --_count; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    int& _count;
};

// Keeps a listener alive while one of its callbacks runs: the callback may remove it, and a
// nested dispatch may then release it.
class ListenerHold {
public:
    explicit ListenerHold(EventListener* listener) : _listener(listener) { _listener->retain(); }
    ~ListenerHold() { _listener->release(); }
    ListenerHold(const ListenerHold&) = delete;
    ListenerHold& operator=(const ListenerHold&) = delete;

private:
    EventListener* _listener;
};

// Both dispatchEvent and updateListeners map a non-touch event through here, so the clean-up
// reaches the same record that was just dispatched. Touch events have two ids and are handled
// apart by their callers.
const EventListener::ListenerID& listenerIDForEvent(Event* event) {
    // Static because the function returns a reference, which must outlive the call.
    static const EventListener::ListenerID kNone;
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION:
        return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::FOCUS:
        return EventListenerFocus::LISTENER_ID;
    case Event::Type::GAME_CONTROLLER:
        return kGameControllerListenerID;
    case Event::Type::CUSTOM: {
        // dispatchEvent has told of a plain event with the custom code already.
        const auto* custom = dynamic_cast<EventCustom*>(event);
        return custom ? custom->getEventName() : kNone;
    }
    default:
        return kNone;
    }
}

} // namespace

// EventListenerVector

bool EventDispatcher::EventListenerVector::empty() const {
    // A list that was never created counts as empty, just like one whose listeners are gone.
    return (!_sceneGraphListeners || _sceneGraphListeners->empty()) &&
           (!_fixedListeners || _fixedListeners->empty());
}

// The fixed priority alone picks the list: 0 means scene-graph order and any other number means
// fixed order. It must therefore be set before the listener gets here.
void EventDispatcher::EventListenerVector::push_back(EventListener* listener) {
    std::unique_ptr<ListenerList>& list =
        listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
    if (!list) {
        list = std::make_unique<ListenerList>();
        list->reserve(kListenerListCapacity);
    }
    list->push_back(listener);
}

// EventDispatcher

EventDispatcher::EventDispatcher() {
    _pendingListeners.reserve(kPendingListCapacity);
    // Listeners under these three ids survive removeAllEventListeners for as long as the ids stay
    // in this set.
    _internalListenerIDs.insert("event_come_to_foreground");
    _internalListenerIDs.insert("event_come_to_background");
    _internalListenerIDs.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher() {
    // With the set emptied first, removeAllEventListeners no longer spares the internal ids and
    // releases their listeners too.
    _internalListenerIDs.clear();
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener can be registered only once at a time. The flag is set even while it waits in the
    // pending list, so a second add during the same dispatch is ignored as well.
    if (listener == nullptr || node == nullptr || listener->isRegistered()) return;
    if (!listener->checkAvailable()) return;
    // Node and priority must be in place before addEventListener, which may file the listener at
    // once by these two values. The pause state is left alone here: forceAddEventListener lifts it
    // if the node is running.
    listener->setNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // Priority 0 is refused because push_back would take it for a scene-graph listener, and this
    // one has no node to be ranked by.
    if (listener == nullptr || fixedPriority == 0 || listener->isRegistered()) return;
    if (!listener->checkAvailable()) return;
    listener->setNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // There is no node whose resuming could lift a pause later, so the listener has to start out
    // unpaused.
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom*
EventDispatcher::addCustomEventListener(const std::string& eventName,
                                        const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 places the callback after the negative priorities and the scene-graph listeners.
    // Callers who want another order can pass the returned listener to setPriority once it has
    // left the pending list.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener) {
    // During a dispatch the arrays are being walked by index up to their current size, so a
    // listener pushed now would be reached by the same dispatch, in an unsorted place. It waits in
    // the pending list instead and first hears an event after the outermost dispatch has ended.
    if (_dispatchDepth == 0) {
        forceAddEventListener(listener);
    } else {
        _pendingListeners.push_back(listener);
    }
    // This is the dispatcher's one reference, taken for both paths. updateListeners moves pending
    // listeners over without retaining again, and each removal path gives back exactly this
    // reference.
    listener->retain();
}

// Files the listener at once, whatever the dispatch depth, so it is meant for calls from
// addEventListener at depth 0 and from the end of updateListeners. It takes no reference itself.
void EventDispatcher::forceAddEventListener(EventListener* listener) {
    const EventListener::ListenerID& listenerID = listener->getListenerID();
    std::unique_ptr<EventListenerVector>& record = _listenerMap[listenerID];
    if (!record) record = std::make_unique<EventListenerVector>();
    record->push_back(listener);

    if (listener->getFixedPriority() == 0) {
        setDirty(listenerID, SCENE_GRAPH_PRIORITY);
        Node* node = listener->getNode();
        // The link has to exist before the resume below, which finds a node's listeners through
        // _nodeListeners. The resume covers the node's other listeners too, not just the new one.
        associateNodeAndEventListener(node, listener);
        if (node->isRunning()) resumeEventListenersForTarget(node);
    } else {
        setDirty(listenerID, FIXED_PRIORITY);
    }
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener) {
    std::unique_ptr<ListenerList>& listeners = _nodeListeners[node];
    if (!listeners) listeners = std::make_unique<ListenerList>();
    listeners->push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener) {
    auto found = _nodeListeners.find(node);
    if (found == _nodeListeners.end()) return;
    ListenerList& listeners = *found->second;
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
    // Erasing the entry destroys the list itself, so a caller looping over a node's listeners
    // while removing them must loop over a copy, as removeEventListenersForTarget does.
    if (listeners.empty()) _nodeListeners.erase(found);
}

// The pointer stays owned by the map. It holds during a dispatch because records are erased only
// at depth 0 or by the clean-up of the outermost dispatch.
EventDispatcher::EventListenerVector*
EventDispatcher::getListeners(const EventListener::ListenerID& listenerID) const {
    auto found = _listenerMap.find(listenerID);
    return found == _listenerMap.end() ? nullptr : found->second.get();
}

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag) {
    // Flags add up, so an id can wait for both kinds of sorting at once.
    _dirtyFlags[listenerID] |= flag;
}

void EventDispatcher::setDirtyForNode(Node* node) {
    // Only nodes with listeners are noted, but the walk covers the whole subtree, since a change
    // to one node can shift its descendants in the drawing order as well.
    if (_nodeListeners.find(node) != _nodeListeners.end()) _dirtyNodes.insert(node);
    for (Node* child : node->getChildren()) {
        if (child != nullptr) setDirtyForNode(child);
    }
}

// Turns the dirty nodes into dirty listener ids. It must run before sortEventListeners, which
// looks at the id flags alone; a node that has lost its listeners since it was marked is skipped.
void EventDispatcher::updateDirtyFlagForSceneGraph() {
    if (_dirtyNodes.empty()) return;
    for (Node* node : _dirtyNodes) {
        auto found = _nodeListeners.find(node);
        if (found == _nodeListeners.end()) continue;
        for (EventListener* listener : *found->second)
            setDirty(listener->getListenerID(), SCENE_GRAPH_PRIORITY);
    }
    _dirtyNodes.clear();
}

// Removal

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr) return;

    // The search goes by pointer through the records and stops at the first hit. If no record
    // holds the listener, it may still be pending, and that list is tried last.
    bool isFound = false;
    auto removeFrom = [&](ListenerList* listeners) {
        if (listeners == nullptr) return;
        auto it = std::find(listeners->begin(), listeners->end(), listener);
        if (it == listeners->end()) return;
        isFound = true;
        // This extra reference keeps the listener alive until the end of the method, even after
        // the list's own reference is released below.
        listener->retain();
        listener->setRegistered(false);
        if (Node* node = listener->getNode()) {
            dissociateNodeAndEventListener(node, listener);
            listener->setNode(nullptr);
        }
        // During a dispatch the listener keeps its slot and the list's reference. Being
        // unregistered, it is passed over by dispatchEventToListeners until cleanRemovedListeners
        // takes it out.
        if (_dispatchDepth == 0) {
            listeners->erase(it);
            listener->release();
        }
    };

    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        EventListenerVector* record = it->second.get();
        removeFrom(record->sceneGraphListeners());
        if (isFound) {
            // For fixed listeners the flag also matters for the count of negative priorities: with
            // -2, -1 and 1 in the list, removing -2 leaves a count of 2 until the next sort brings
            // it down to 1.
            setDirty(it->first, SCENE_GRAPH_PRIORITY);
        } else {
            removeFrom(record->fixedListeners());
            if (isFound) setDirty(it->first, FIXED_PRIORITY);
        }
        // A running dispatch may still walk this record: only the clean-up after it deletes.
        if (_dispatchDepth == 0 && record->empty()) {
            _dirtyFlags.erase(it->first);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
        if (isFound) break;
    }

    if (isFound) {
        listener->release();
    } else {
        removeListenerFromPending([listener](EventListener* pending) { return pending == listener; });
    }
}

void EventDispatcher::removeListenerFromPending(const std::function<bool(EventListener*)>& matches) {
    // Matches are moved out first and released afterwards, because a release may run a destructor
    // that calls back in and changes _pendingListeners during the loop. The predicate also still
    // sees each listener's node, which is reset only in the second step.
    ListenerList removed;
    for (auto it = _pendingListeners.begin(); it != _pendingListeners.end();) {
        if (matches(*it)) {
            removed.push_back(*it);
            it = _pendingListeners.erase(it);
        } else {
            ++it;
        }
    }
    for (EventListener* listener : removed) {
        listener->setRegistered(false);
        listener->setNode(nullptr);
        listener->release();
    }
}

// Touch, keyboard, mouse and acceleration listeners each share one id per type. Other types fall
// through and remove nothing; custom listeners are removed by event name through
// removeCustomEventListeners.
void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType) {
    switch (listenerType) {
    case EventListener::Type::TOUCH_ONE_BY_ONE:
        removeEventListenersForListenerID(EventListenerTouchOneByOne::LISTENER_ID);
        break;
    case EventListener::Type::TOUCH_ALL_AT_ONCE:
        removeEventListenersForListenerID(EventListenerTouchAllAtOnce::LISTENER_ID);
        break;
    case EventListener::Type::KEYBOARD:
        removeEventListenersForListenerID(EventListenerKeyboard::LISTENER_ID);
        break;
    case EventListener::Type::MOUSE:
        removeEventListenersForListenerID(EventListenerMouse::LISTENER_ID);
        break;
    case EventListener::Type::ACCELERATION:
        removeEventListenersForListenerID(EventListenerAcceleration::LISTENER_ID);
        break;
    default:
        break;
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    removeEventListenersForListenerID(customEventName);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (target == nullptr) return;
    // Both containers are keyed by raw node pointers, so the node's entries go even if it has no
    // listeners.
    _nodeRanks.erase(target);
    _dirtyNodes.erase(target);

    auto found = _nodeListeners.find(target);
    if (found != _nodeListeners.end()) {
        // A copy is needed because each removeEventListener call takes the listener out of the
        // node's list and destroys that list with the last one.
        const ListenerList listeners = *found->second;
        for (EventListener* listener : listeners) removeEventListener(listener);
    }

    // Pending listeners are not linked in _nodeListeners yet, so they have to be matched by their
    // node.
    removeListenerFromPending([target](EventListener* pending) { return pending->getNode() == target; });

    if (recursive) {
        for (Node* child : target->getChildren()) {
            if (child != nullptr) removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerID) {
    auto found = _listenerMap.find(listenerID);
    if (found != _listenerMap.end()) {
        // Unregistering changes the node links but not the list being walked. During a dispatch
        // nothing more happens to the record here, and a later clean-up of this id releases its
        // listeners.
        auto unregister = [this](ListenerList* listeners) {
            if (listeners == nullptr) return;
            for (EventListener* listener : *listeners) {
                listener->setRegistered(false);
                if (Node* node = listener->getNode()) {
                    dissociateNodeAndEventListener(node, listener);
                    listener->setNode(nullptr);
                }
            }
        };
        EventListenerVector* record = found->second.get();
        unregister(record->sceneGraphListeners());
        unregister(record->fixedListeners());
        _dirtyFlags.erase(listenerID);

        if (_dispatchDepth == 0) {
            // Out of the map before the releases, which may run destructors that call back in.
            std::unique_ptr<EventListenerVector> owned = std::move(found->second);
            _listenerMap.erase(found);
            for (ListenerList* listeners : {owned->sceneGraphListeners(), owned->fixedListeners()}) {
                if (listeners == nullptr) continue;
                for (EventListener* listener : *listeners) listener->release();
            }
        }
    }

    removeListenerFromPending(
        [&listenerID](EventListener* pending) { return pending->getListenerID() == listenerID; });
}

void EventDispatcher::removeAllEventListeners() {
    // The ids are collected first because removing by id erases map entries, which would upset a
    // loop over the map.
    std::vector<EventListener::ListenerID> types;
    types.reserve(_listenerMap.size());
    bool cleanMap = true;
    for (const auto& [listenerID, record] : _listenerMap) {
        if (_internalListenerIDs.count(listenerID) != 0) {
            cleanMap = false;
        } else {
            types.push_back(listenerID);
        }
    }
    for (const EventListener::ListenerID& listenerID : types) removeEventListenersForListenerID(listenerID);

    // Listeners added during a dispatch whose id has no list yet.
    removeListenerFromPending(
        [this](EventListener* pending) { return _internalListenerIDs.count(pending->getListenerID()) == 0; });

    if (_dispatchDepth == 0 && cleanMap) _listenerMap.clear();
}

// Pausing

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    if (target == nullptr) return;
    auto found = _nodeListeners.find(target);
    if (found != _nodeListeners.end()) {
        for (EventListener* listener : *found->second) listener->setPaused(true);
    }
    // Listeners added during the running dispatch are known only to the pending list, so the
    // node's pause has to reach them there.
    for (EventListener* listener : _pendingListeners) {
        if (listener->getNode() == target) listener->setPaused(true);
    }
    if (recursive) {
        for (Node* child : target->getChildren()) {
            if (child != nullptr) pauseEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    if (target == nullptr) return;
    auto found = _nodeListeners.find(target);
    if (found != _nodeListeners.end()) {
        for (EventListener* listener : *found->second) listener->setPaused(false);
    }
    for (EventListener* listener : _pendingListeners) {
        if (listener->getNode() == target) listener->setPaused(false);
    }
    // Marks the node's whole subtree for sorting, even when recursive is false, so the next
    // dispatch sees the current scene order.
    setDirtyForNode(target);
    if (recursive) {
        for (Node* child : target->getChildren()) {
            if (child != nullptr) resumeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (listener == nullptr) return;
    // Only fixed lists are searched, so the call has no effect on a scene-graph listener or one
    // that is still pending. The new number takes effect in the order at the next sort of this id.
    for (auto& [listenerID, record] : _listenerMap) {
        ListenerList* fixed = record->fixedListeners();
        if (fixed == nullptr) continue;
        if (std::find(fixed->begin(), fixed->end(), listener) == fixed->end()) continue;
        if (listener->getFixedPriority() != fixedPriority) {
            listener->setFixedPriority(fixedPriority);
            setDirty(listenerID, FIXED_PRIORITY);
        }
        return;
    }
}

// Sorting

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID) {
    auto found = _dirtyFlags.find(listenerID);
    if (found == _dirtyFlags.end() || found->second == NONE) return;
    const uint32_t dirtyFlag = found->second;
    // The flag is reset before sorting so that the branch without a scene can set its bit again.
    // If both bits were set, the fixed list is then sorted and only the scene-graph bit stays for
    // later.
    found->second = NONE;

    if ((dirtyFlag & FIXED_PRIORITY) != 0) sortEventListenersOfFixedPriority(listenerID);

    if ((dirtyFlag & SCENE_GRAPH_PRIORITY) != 0) {
        Scene* rootNode = Director::hasInstance() ? Director::getInstance()->getRunningScene() : nullptr;
        if (rootNode != nullptr) {
            sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
        } else {
            // No scene yet: try again at the next dispatch.
            _dirtyFlags[listenerID] = SCENE_GRAPH_PRIORITY;
        }
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID) {
    EventListenerVector* record = getListeners(listenerID);
    if (record == nullptr) return;
    ListenerList* fixed = record->fixedListeners();
    if (fixed == nullptr) return;

    // Lower numbers come first, and the stable sort keeps equal priorities in their existing
    // order.
    std::stable_sort(fixed->begin(), fixed->end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    // Priorities 5, -2, 1, -1 sort to -2, -1, 1, 5. The first non-negative one is at index 2, so
    // the count becomes 2 and dispatchEventToListeners calls two listeners before the scene-graph
    // ones.
    auto firstNonNegative = std::find_if(fixed->begin(), fixed->end(), [](const EventListener* listener) {
        return listener->getFixedPriority() >= 0;
    });
    record->setNegativePriorityCount(firstNonNegative - fixed->begin());
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                             Node* rootNode) {
    EventListenerVector* record = getListeners(listenerID);
    if (record == nullptr) return;
    ListenerList* sceneGraph = record->sceneGraphListeners();
    if (sceneGraph == nullptr) return;

    // Ranks are rebuilt from scratch for the running scene, covering nodes of any listener id and
    // not just this one.
    _rankCounter = 0;
    _nodeRanks.clear();
    visitTarget(rootNode, true);

    // Nodes outside the running scene rank 0, after every node in it.
    std::vector<std::pair<int, EventListener*>> ranked;
    ranked.reserve(sceneGraph->size());
    for (EventListener* listener : *sceneGraph) {
        // The lookup inserts 0 for a node that visitTarget did not reach. The same goes for the
        // null node of a listener removed during a dispatch that still holds its slot.
        ranked.emplace_back(_nodeRanks[listener->getNode()], listener);
    }
    // The highest rank goes first, so the node drawn last, on top, hears the event before those
    // beneath it.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < ranked.size(); ++i) (*sceneGraph)[i] = ranked[i].second;
}

// Collects nodes in drawing order, grouped by global Z, and the root call then numbers them from
// 1. Take a root with children at local Z -1 and 2, each node having listeners and global Z 0: the
// ranks are 1 for the lower child, 2 for the root and 3 for the upper child. If the lower child
// had global Z 5, it would rank 3, with the root at 1 and the upper child at 2.
void EventDispatcher::visitTarget(Node* node, bool isRootNode) {
    const bool hasListeners = _nodeListeners.find(node) != _nodeListeners.end();
    const Vector<Node*>& children = node->getChildren();
    auto it = children.begin();
    const auto end = children.end();

    // Children below 0 draw before the node, the others after it.
    for (; it != end; ++it) {
        Node* child = *it;
        if (child == nullptr || child->getLocalZOrder() >= 0) break;
        visitTarget(child, false);
    }
    if (hasListeners) _nodesByGlobalZ[node->getGlobalZOrder()].push_back(node);
    for (; it != end; ++it) {
        if (*it != nullptr) visitTarget(*it, false);
    }

    // Numbering must wait until the whole tree has been collected, because global Z outranks the
    // position in the tree.
    if (!isRootNode) return;

    std::vector<float> globalZOrders;
    globalZOrders.reserve(_nodesByGlobalZ.size());
    for (const auto& entry : _nodesByGlobalZ) globalZOrders.push_back(entry.first);
    std::sort(globalZOrders.begin(), globalZOrders.end());
    for (float globalZOrder : globalZOrders) {
        for (Node* ranked : _nodesByGlobalZ[globalZOrder]) _nodeRanks[ranked] = ++_rankCounter;
    }
    _nodesByGlobalZ.clear();
}

// Dispatch

void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners,
                                               const std::function<bool(EventListener*)>& onEvent) {
    // Tested right before each call, so a listener that an earlier callback disabled, paused or
    // removed is no longer called for this event.
    auto takesPart = [](const EventListener* listener) {
        return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
    };
    // The arrays are read afresh at every step: callbacks may run nested dispatches whose
    // clean-up shortens them.
    auto callAt = [&](ListenerList* list, size_t index) {
        EventListener* listener = (*list)[index];
        if (!takesPart(listener)) return false;
        ListenerHold hold(listener);
        return onEvent(listener);
    };

    // The index is shared by both passes over the fixed list. With priorities -2, -1, 1, 5 and a
    // count of 2, the first pass calls indexes 0 and 1, the scene-graph listeners follow, and the
    // last pass goes on at index 2. A callback returning true ends the whole walk.
    size_t i = 0;
    ListenerList* fixed = listeners->fixedListeners();
    if (fixed != nullptr && !fixed->empty() && listeners->getNegativePriorityCount() > 0) {
        for (;; ++i) {
            fixed = listeners->fixedListeners();
            if (fixed == nullptr || i >= fixed->size() ||
                static_cast<std::ptrdiff_t>(i) >= listeners->getNegativePriorityCount())
                break;
            if (callAt(fixed, i)) return;
        }
    }

    for (size_t j = 0;; ++j) {
        ListenerList* sceneGraph = listeners->sceneGraphListeners();
        if (sceneGraph == nullptr || j >= sceneGraph->size()) break;
        if (callAt(sceneGraph, j)) return;
    }

    for (;; ++i) {
        fixed = listeners->fixedListeners();
        if (fixed == nullptr || i >= fixed->size()) break;
        if (callAt(fixed, i)) return;
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    // Events sent while the dispatcher is disabled are dropped, not kept for later.
    if (!_enabled) return;

    updateDirtyFlagForSceneGraph();

    // From here on, adds and removals made by callbacks are deferred. The guard lasts through
    // updateListeners, so the outermost dispatch sees a depth of 1 there, not 0.
    DispatchGuard guard(_dispatchDepth);

    if (event->getType() == Event::Type::TOUCH) {
        if (auto* touch = eventAs<EventTouch>(event, "EventTouch")) dispatchTouchEvent(touch);
        return;
    }
    if (event->getType() == Event::Type::CUSTOM && !eventAs<EventCustom>(event, "EventCustom")) return;

    const EventListener::ListenerID& listenerID = listenerIDForEvent(event);
    sortEventListeners(listenerID);

    if (EventListenerVector* listeners = getListeners(listenerID)) {
        auto onEvent = [event](EventListener* listener) {
            event->setCurrentTarget(listener->getNode());
            const std::function<void(Event*)>& callback = listener->getEventCallback();
            if (callback) callback(event);
            return event->isStopped();
        };
        dispatchEventToListeners(listeners, onEvent);
    }

    updateListeners(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    // The event lives on the stack and is gone when the call returns, so a listener must not keep
    // its pointer.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

// One-by-one listeners go first, touch by touch, and may swallow touches; all-at-once listeners
// then get what remains in a single call each.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    sortEventListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortEventListeners(EventListenerTouchAllAtOnce::LISTENER_ID);

    EventListenerVector* oneByOneListeners = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnceListeners = getListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (oneByOneListeners == nullptr && allAtOnceListeners == nullptr) return;

    // Only all-at-once listeners read the touches left after swallowing.
    const bool trimsRemainingTouches = oneByOneListeners != nullptr && allAtOnceListeners != nullptr;
    // Copies: callbacks may replace the event's touches.
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> remainingTouches = originalTouches;
    // Position in remainingTouches of the touch being handled; it advances only when that touch is
    // kept. With touches 1, 2, 3 where 1 and 3 are swallowed, index 0 is erased, touch 2 moves the
    // index to 1, and erasing there leaves just touch 2.
    size_t remainingIndex = 0;

    if (oneByOneListeners != nullptr) {
        for (Touch* touch : originalTouches) {
            bool isSwallowed = false;

            auto onTouchEvent = [&](EventListener* l) {
                if (!l->isRegistered() || l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) return false;
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                event->setCurrentTarget(listener->getNode());

                bool isClaimed = false;
                // The touches this listener has accepted. A later move, end or cancel reaches it
                // only for a touch whose began callback returned true.
                std::vector<Touch*>& claimed = listener->_claimedTouches;
                const EventTouch::EventCode eventCode = event->getEventCode();
                if (eventCode == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        isClaimed = listener->onTouchBegan(touch, event);
                        // The callback may have removed its own listener, and then the touch is
                        // not recorded.
                        if (isClaimed && listener->isRegistered()) claimed.push_back(touch);
                    }
                } else if (std::find(claimed.begin(), claimed.end(), touch) != claimed.end()) {
                    isClaimed = true;
                    // Searches again instead of keeping the earlier iterator, because the callback
                    // may have changed the claimed list in the meantime.
                    auto forget = [&] {
                        if (!listener->isRegistered()) return;
                        auto it = std::find(claimed.begin(), claimed.end(), touch);
                        if (it != claimed.end()) claimed.erase(it);
                    };
                    switch (eventCode) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                        break;
                    case EventTouch::EventCode::ENDED:
                        if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                        forget();
                        break;
                    case EventTouch::EventCode::CANCELLED:
                        if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                        forget();
                        break;
                    default:
                        break;
                    }
                }

                // In the outermost dispatch this clean-up may delete the very record being walked.
                // Returning true ends the walk before it is read again, and the caller then
                // returns without cleaning up a second time.
                if (event->isStopped()) {
                    updateListeners(event);
                    return true;
                }
                // Swallowing ends the walk for this touch, so listeners further down do not get
                // it. Without all-at-once listeners the trimming is skipped, but the walk still
                // ends.
                if (isClaimed && listener->isRegistered() && listener->isSwallowTouches()) {
                    if (trimsRemainingTouches) {
                        remainingTouches.erase(remainingTouches.begin() +
                                               static_cast<std::ptrdiff_t>(remainingIndex));
                        isSwallowed = true;
                    }
                    return true;
                }
                return false;
            };

            dispatchEventToListeners(oneByOneListeners, onTouchEvent);
            if (event->isStopped()) return;
            if (!isSwallowed) ++remainingIndex;
        }
    }

    // If every touch was swallowed, the all-at-once listeners are not called at all.
    if (allAtOnceListeners != nullptr && !remainingTouches.empty()) {
        auto onTouchesEvent = [&](EventListener* l) {
            if (!l->isRegistered() || l->getType() != EventListener::Type::TOUCH_ALL_AT_ONCE) return false;
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            event->setCurrentTarget(listener->getNode());

            const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
            switch (event->getEventCode()) {
            case EventTouch::EventCode::BEGAN:
                callback = &listener->onTouchesBegan;
                break;
            case EventTouch::EventCode::MOVED:
                callback = &listener->onTouchesMoved;
                break;
            case EventTouch::EventCode::ENDED:
                callback = &listener->onTouchesEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                callback = &listener->onTouchesCancelled;
                break;
            default:
                break;
            }
            if (callback != nullptr && *callback) (*callback)(remainingTouches, event);

            if (event->isStopped()) {
                updateListeners(event);
                return true;
            }
            return false;
        };

        dispatchEventToListeners(allAtOnceListeners, onTouchesEvent);
        // The callback wrapper has already run updateListeners for a stopped event, so the record
        // pointers must not be used any more.
        if (event->isStopped()) return;
    }

    updateListeners(event);
}

// Clean-up

void EventDispatcher::cleanRemovedListeners(const EventListener::ListenerID& listenerID) {
    EventListenerVector* record = getListeners(listenerID);
    if (record == nullptr) return;

    // Released only at the very end, when the record is consistent again, since a release may run
    // a destructor that calls back in.
    ListenerList removed;
    auto eraseUnregistered = [&removed](ListenerList* listeners, size_t leadingCount) {
        size_t erasedLeading = 0;
        if (listeners == nullptr) return erasedLeading;
        // Packs the registered listeners towards the front in their existing order, so no new sort
        // is needed.
        size_t kept = 0;
        for (size_t i = 0; i < listeners->size(); ++i) {
            EventListener* listener = (*listeners)[i];
            if (listener->isRegistered()) {
                (*listeners)[kept++] = listener;
            } else {
                removed.push_back(listener);
                if (i < leadingCount) ++erasedLeading;
            }
        }
        listeners->resize(kept);
        return erasedLeading;
    };

    eraseUnregistered(record->sceneGraphListeners(), 0);
    // Keep the count of negative priorities in step with the erased ones.
    const std::ptrdiff_t negativeCount = record->getNegativePriorityCount();
    // With priorities -2, -1, 1, 5 and a count of 2, losing -1 at index 1 counts as one leading
    // erasure. The list becomes -2, 1, 5 and the count 1; a count left at 2 would call priority 1
    // ahead of the scene-graph listeners.
    const size_t erasedNegative = eraseUnregistered(
        record->fixedListeners(), negativeCount > 0 ? static_cast<size_t>(negativeCount) : 0);
    record->setNegativePriorityCount(negativeCount - static_cast<std::ptrdiff_t>(erasedNegative));

    ListenerList* sceneGraph = record->sceneGraphListeners();
    if (sceneGraph != nullptr && sceneGraph->empty()) record->clearSceneGraph();
    ListenerList* fixed = record->fixedListeners();
    if (fixed != nullptr && fixed->empty()) record->clearFixed();

    for (EventListener* listener : removed) listener->release();
}

// Runs at the end of a dispatch while its depth is still counted. Only the ids of this event are
// cleaned; listeners of other ids removed meanwhile stay unregistered in their lists until one of
// their own events comes through.
void EventDispatcher::updateListeners(Event* event) {
    if (event->getType() == Event::Type::TOUCH) {
        cleanRemovedListeners(EventListenerTouchOneByOne::LISTENER_ID);
        cleanRemovedListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        cleanRemovedListeners(listenerIDForEvent(event));
    }

    // A nested dispatch stops here, because the outer ones still hold raw pointers to records in
    // the map and are not ready for new listeners.
    if (_dispatchDepth > 1) return;

    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        if (it->second->empty()) {
            _dirtyFlags.erase(it->first);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }

    if (!_pendingListeners.empty()) {
        // The pending listeners already carry the dispatcher's reference from addEventListener, so
        // they are filed without another retain. Filing sets the dirty flags, and the next
        // dispatch sorts them in.
        for (size_t i = 0; i < _pendingListeners.size(); ++i) forceAddEventListener(_pendingListeners[i]);
        _pendingListeners.clear();
    }
}

} // namespace kite
