#include "core/ActionManager.h"

#include "base/Log.h"
#include "core/Action.h"
#include "core/Node.h"

#include <uthash.h>

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kite {

namespace {
constexpr int32_t kLocalActions = 4;
} // namespace

// The actions of one node.
struct ActionHashElement {
    Action** actions; // retained, in order; `local` until more are added
    int32_t count;
    int32_t capacity;
    Node* target; // retained while the entry exists
    int32_t actionIndex;
    bool currentActionHeld; // removed during its own step, kept alive by an extra reference
    bool paused;
    Action* currentAction;
    Action* local[kLocalActions];
    size_t place; // in the manager's order
    UT_hash_handle hh;
};

namespace {

Action* actionAt(const ActionHashElement* element, ssize_t index) {
    return element->actions[index];
}

ssize_t indexOf(const ActionHashElement* element, const Action* action) {
    for (ssize_t i = 0; i < element->count; ++i) {
        if (element->actions[i] == action) return i;
    }
    return -1;
}

bool holds(const ActionHashElement* element, const Action* action) {
    return element != nullptr && indexOf(element, action) != -1;
}

// Takes the action out keeping the order of the rest, and releases it once the list is
// consistent again: its destructor may look at the list.
void takeOut(ActionHashElement* element, ssize_t index) {
    Action* action = element->actions[index];
    --element->count;
    std::memmove(element->actions + index, element->actions + index + 1,
                 static_cast<size_t>(element->count - index) * sizeof(Action*));
    action->release();
}

// Releases the actions from the last to the first.
void takeOutAll(ActionHashElement* element) {
    while (element->count > 0) element->actions[--element->count]->release();
}

} // namespace

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionHashElement* ActionManager::findEntry(const Node* target) const {
    ActionHashElement* element = nullptr;
    HASH_FIND_PTR(_targets, &target, element);
    return element;
}

// --- adding ------------------------------------------------------------------------------------

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action != nullptr && target != nullptr);
    // One action lives in one array: a second run would restart it, step it twice per frame,
    // and leave a copy that removal, which looks in the original target's array, never finds.
    // An action never started has no original target, and no entry is keyed by null.
    if (action->getOriginalTarget() != nullptr && holds(findEntry(action->getOriginalTarget()), action)) {
        log("ActionManager: action %p (tag %d) is already running; not added to node %p",
            static_cast<void*>(action), action->getTag(), static_cast<void*>(target));
        return;
    }
    // An action that adds to its own node while it steps finds the entry being stepped.
    ActionHashElement* element =
        _currentTarget != nullptr && _currentTarget->target == target ? _currentTarget : findEntry(target);
    if (element == nullptr) {
        element = new ActionHashElement{};
        element->actions = element->local;
        element->capacity = kLocalActions;
        element->paused = paused;
        target->retain();
        element->target = target;
        HASH_ADD_PTR(_targets, target, element);
        element->place = _order.size();
        _order.push_back(element);
    }
    growActionArray(element);
    action->retain();
    element->actions[element->count++] = action;
    action->startWithTarget(target);
}

void ActionManager::growActionArray(ActionHashElement* element) {
    if (element->count < element->capacity) return;
    const int32_t capacity = element->capacity * 2;
    auto* grown = static_cast<Action**>(std::malloc(static_cast<size_t>(capacity) * sizeof(Action*)));
    if (grown == nullptr) throw std::bad_alloc();
    std::memcpy(grown, element->actions, static_cast<size_t>(element->count) * sizeof(Action*));
    if (element->actions != element->local) std::free(element->actions);
    element->actions = grown;
    element->capacity = capacity;
}

// --- removing ----------------------------------------------------------------------------------

void ActionManager::removeActionAt(ssize_t index, ActionHashElement* element) {
    Action* action = actionAt(element, index);
    if (action == element->currentAction && !element->currentActionHeld) {
        action->retain();
        element->currentActionHeld = true;
    }
    takeOut(element, index);
    // The stepping loop must visit the action that moved into the freed place.
    if (element->actionIndex >= index) --element->actionIndex;
    if (element->count == 0) {
        if (_currentTarget == element) {
            _currentTargetPending = true;
        } else {
            deleteEntry(element);
        }
    }
}

void ActionManager::deleteEntry(ActionHashElement* element) {
    takeOutAll(element);
    if (element->actions != element->local) std::free(element->actions);
    HASH_DEL(_targets, element);
    // Found by no lookup from here on, and by no shortcut either.
    if (_currentTarget == element) _currentTarget = nullptr;
    _order[element->place] = nullptr;
    ++_holes;
    if (_walks == 0 && _holes > _order.size() / 2) closeHoles();
    element->target->release();
    delete element;
}

void ActionManager::closeHoles() {
    size_t kept = 0;
    for (ActionHashElement* element : _order) {
        if (element == nullptr) continue;
        element->place = kept;
        _order[kept++] = element;
    }
    _order.resize(kept);
    _holes = 0;
}

void ActionManager::removeAllActions() {
    ++_walks;
    // Entries added meanwhile are emptied too, as they come last.
    for (size_t i = 0; i < _order.size(); ++i) {
        if (ActionHashElement* element = _order[i]) removeAllActionsFromTarget(element->target);
    }
    if (--_walks == 0 && _holes > 0) closeHoles();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target == nullptr) return;
    ActionHashElement* element = findEntry(target);
    if (element == nullptr) return;
    if (holds(element, element->currentAction) && !element->currentActionHeld) {
        element->currentAction->retain();
        element->currentActionHeld = true;
    }
    takeOutAll(element);
    if (_currentTarget == element) {
        _currentTargetPending = true;
    } else {
        deleteEntry(element);
    }
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) return;
    ActionHashElement* element = findEntry(action->getOriginalTarget());
    if (element == nullptr) return;
    ssize_t index = indexOf(element, action);
    if (index != -1) removeActionAt(index, element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    ActionHashElement* element = findEntry(target);
    if (element == nullptr) return;
    for (ssize_t i = 0; i < element->count; ++i) {
        Action* action = actionAt(element, i);
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAt(i, element);
            return;
        }
    }
}

// --- queries -----------------------------------------------------------------------------------

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    ActionHashElement* element = findEntry(target);
    if (element == nullptr) return nullptr;
    for (ssize_t i = 0; i < element->count; ++i) {
        Action* action = actionAt(element, i);
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    ActionHashElement* element = findEntry(target);
    return element != nullptr ? element->count : 0;
}

// --- pausing -----------------------------------------------------------------------------------

void ActionManager::pauseTarget(Node* target) {
    if (ActionHashElement* element = findEntry(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (ActionHashElement* element = findEntry(target)) element->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions() {
    Vector<Node*> paused;
    for (ActionHashElement* element : _order) {
        if (element != nullptr && !element->paused) {
            element->paused = true;
            paused.pushBack(element->target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targetsToResume) {
    for (Node* target : targetsToResume) resumeTarget(target);
}

// --- stepping ----------------------------------------------------------------------------------

inline void ActionManager::stepEntry(ActionHashElement* element, float dt) {
    // The count is read again after every step: actions may add or remove actions.
    for (element->actionIndex = 0; element->actionIndex < element->count; ++element->actionIndex) {
        Action* action = element->actions[element->actionIndex];
        element->currentAction = action;
        element->currentActionHeld = false;
        action->step(dt);
        if (!element->currentActionHeld && action->isDone()) finishAction(element, action);
        if (element->currentActionHeld) action->release();
        element->currentAction = nullptr;
    }
}

void ActionManager::finishAction(ActionHashElement* element, Action* action) {
    action->stop();
    // An action removed while it stopped is held like one removed while it stepped.
    if (element->currentActionHeld) return;
    element->currentAction = nullptr;
    // Its entry is this one unless its original target changed.
    if (action->getOriginalTarget() != element->target) return removeAction(action);
    const ssize_t index = indexOf(element, action);
    if (index != -1) removeActionAt(index, element);
}

void ActionManager::update(float dt) {
    // From inside a step it would step this frame's actions again, the stepping one among them,
    // and leave the outer walk's entry unguarded.
    if (_updating) {
        log("ActionManager: update called while an update runs; ignored");
        return;
    }
    _updating = true;
    ++_walks;
    // The size is read again after every entry: entries added during the walk are stepped too.
    for (size_t i = 0; i < _order.size(); ++i) {
        ActionHashElement* element = _order[i];
        if (element == nullptr) continue; // deleted
        _currentTarget = element;
        _currentTargetPending = false;
        if (!element->paused) stepEntry(element, dt);
        // Entries deleted by the actions are gone already; this one waited for its turn to end.
        if (_currentTargetPending && element->count == 0) deleteEntry(element);
    }
    _currentTarget = nullptr;
    _updating = false;
    if (--_walks == 0 && _holes > 0) closeHoles();
}

} // namespace kite
