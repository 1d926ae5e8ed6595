#pragma once

#include "base/Ref.h"
#include "base/Vector.h"

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace kite {

class Action;
class Node;
struct ActionHashElement;

// The actions running on each node, stepped once per frame through update. Every node with
// actions has one entry, which retains the node and the node's actions; the entry goes when
// its last action does. Every operation but update may be called from inside an action's step,
// update or stop while update runs: an action removed during its own step stays alive until
// that step returns, and an entry emptied while it is being stepped is dropped after its turn.
// An update called while an update runs is refused with a log line.
// Removing an action never calls its stop; only an action that reports done is stopped.
class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // Appends the action to the target's actions and starts it on the target. `paused` is
    // taken only when the target has no entry yet. An action already in this manager is
    // refused with a log line. Both pointers must be non-null.
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    // Nothing for a null target or a target without actions.
    void removeAllActionsFromTarget(Node* target);
    // Removes the action from its original target's actions; nothing when null or not found.
    void removeAction(Action* action);
    // Removes the first action of the target with the tag, if any.
    void removeActionByTag(int tag, Node* target);

    // The first action of the target with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    // Paused actions count; 0 for a target without actions.
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;

    // Nothing for a target without actions.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Pauses every target that is not paused yet; returns those targets, in entry order.
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targetsToResume);

    // Steps every action of every target that is not paused, in entry order.
    void update(float dt);

protected:
    ActionHashElement* findEntry(const Node* target) const;
    void removeActionAt(ssize_t index, ActionHashElement* element);
    void deleteEntry(ActionHashElement* element);
    void growActionArray(ActionHashElement* element);
    void stepEntry(ActionHashElement* element, float dt);
    // Stops an action that reports done and removes it, unless its stop removed it.
    void finishAction(ActionHashElement* element, Action* action);
    // Drops the places of deleted entries from `_order`; only while no walk over it runs.
    void closeHoles();

    ActionHashElement* _targets = nullptr;       // entries keyed by node pointer
    std::vector<ActionHashElement*> _order;      // the entries in order of creation; null where one went
    size_t _holes = 0;                           // the nulls in `_order`
    int _walks = 0;                              // walks over `_order` under way
    ActionHashElement* _currentTarget = nullptr; // the entry update is stepping
    bool _currentTargetPending = false;          // it lost its last action during its turn
    bool _updating = false;                      // an update is under way
};

} // namespace kite
