#pragma once

#include "base/EventListener.h"
#include "base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

// Registry of event listeners and router of events to them. Events of one listener id go to
// the fixed-priority listeners below 0 (lowest first), then to the scene-graph listeners
// (topmost node first), then to the fixed-priority listeners of 0 and above (lowest first).
// Lists are sorted lazily at the dispatch of their id. Listeners may be added and removed from
// inside callbacks: additions wait until the outermost dispatch ends, removals only unregister
// until the dispatch is done with the lists. Nodes are not retained: a node removes its
// listeners before it dies. Main thread only.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener follows the node's place in the drawing order of the running scene; it stays
    // paused until the node runs. Nothing happens for a null node, a listener that is already
    // registered or one that checkAvailable refuses.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Nothing happens for priority 0 (which marks scene-graph listeners), a listener that is
    // already registered or one that checkAvailable refuses.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom listener for the name at fixed priority 1; returned (autoreleased) even when it
    // was refused for an empty callback.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeCustomEventListeners(const std::string& customEventName);
    // The target's listeners, and with recursive those of all its descendants.
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    // Every listener but those of the internal custom ids (which the destructor removes).
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // Only for registered fixed-priority listeners.
    void setPriority(EventListener* listener, int fixedPriority);

    // While disabled every dispatch is ignored.
    void setEnabled(bool isEnabled) { _enabled = isEnabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    // The node's (and its descendants') scene-graph place may have changed.
    void setDirtyForNode(Node* node);

private:
    enum DirtyFlag : uint32_t {
        NONE = 0,
        FIXED_PRIORITY = 1 << 0,
        SCENE_GRAPH_PRIORITY = 1 << 1,
        ALL = FIXED_PRIORITY | SCENE_GRAPH_PRIORITY,
    };

    using ListenerList = std::vector<EventListener*>;

    // The listeners of one id, split by kind of priority.
    class EventListenerVector {
    public:
        bool empty() const;
        void push_back(EventListener* listener);
        void clearSceneGraph() { _sceneGraphListeners.reset(); }
        void clearFixed() { _fixedListeners.reset(); }

        ListenerList* fixedListeners() const { return _fixedListeners.get(); }
        ListenerList* sceneGraphListeners() const { return _sceneGraphListeners.get(); }
        std::ptrdiff_t getNegativePriorityCount() const { return _negativePriorityCount; }
        void setNegativePriorityCount(std::ptrdiff_t index) { _negativePriorityCount = index; }

    private:
        std::unique_ptr<ListenerList> _fixedListeners;
        std::unique_ptr<ListenerList> _sceneGraphListeners;
        std::ptrdiff_t _negativePriorityCount =
            0; // number of fixed-priority listeners below 0, as of the last sort
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    EventListenerVector* getListeners(const EventListener::ListenerID& listenerID) const;
    void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);
    void updateDirtyFlagForSceneGraph();
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    void removeListenerFromPending(const std::function<bool(EventListener*)>& matches);
    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Node* rootNode);
    void visitTarget(Node* node, bool isRootNode);
    void dispatchEventToListeners(EventListenerVector* listeners,
                                  const std::function<bool(EventListener*)>& onEvent);
    void dispatchTouchEvent(EventTouch* event);
    void updateListeners(Event* event);
    void cleanRemovedListeners(const EventListener::ListenerID& listenerID);

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<EventListenerVector>> _listenerMap;
    std::unordered_map<EventListener::ListenerID, uint32_t> _dirtyFlags;
    std::unordered_map<Node*, std::unique_ptr<ListenerList>> _nodeListeners;
    std::unordered_map<Node*, int> _nodeRanks;
    std::unordered_map<float, std::vector<Node*>> _nodesByGlobalZ;
    ListenerList _pendingListeners;
    std::set<Node*> _dirtyNodes;
    int _dispatchDepth = 0;
    bool _enabled = false;
    int _rankCounter = 0;
    std::set<std::string> _internalListenerIDs;
};

} // namespace kite
