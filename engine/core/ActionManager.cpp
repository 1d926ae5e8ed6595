#include "core/ActionManager.h"

#include "base/CArray.h"
#include "base/Log.h"
#include "core/Action.h"
#include "core/Node.h"

#include <uthash.h>

#include <cassert>

namespace kite {

// The actions of one node.
struct ActionHashElement {
    ccArray* actions; // retained; created on the first action
    Node* target;     // retained while the entry exists
    int32_t actionIndex;
    Action* currentAction;
    bool currentActionHeld; // removed during its own step, kept alive by an extra reference
    bool paused;
    UT_hash_handle hh;
};

namespace {

constexpr ssize_t kInitialActionCapacity = 4;

Action* actionAt(const ActionHashElement* element, ssize_t index) {
    return static_cast<Action*>(element->actions->items[index]);
}

ActionHashElement* nextEntry(const ActionHashElement* element) {
    return static_cast<ActionHashElement*>(element->hh.next);
}

bool holds(const ActionHashElement* element, const Action* action) {
    return element != nullptr && element->actions != nullptr &&
           ccArrayContainsObject(element->actions, action);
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
    if (holds(findEntry(action->getOriginalTarget()), action)) {
        log("ActionManager: action %p (tag %d) is already running; not added to node %p",
            static_cast<void*>(action), action->getTag(), static_cast<void*>(target));
        return;
    }
    ActionHashElement* element = findEntry(target);
    if (element == nullptr) {
        element = new ActionHashElement{};
        element->paused = paused;
        target->retain();
        element->target = target;
        HASH_ADD_PTR(_targets, target, element);
    }
    growActionArray(element);
    ccArrayAppendObject(element->actions, action);
    action->startWithTarget(target);
}

void ActionManager::growActionArray(ActionHashElement* element) {
    if (element->actions == nullptr) {
        element->actions = ccArrayNew(kInitialActionCapacity);
    } else if (element->actions->count == element->actions->capacity) {
        ccArrayDoubleCapacity(element->actions);
    }
}

// --- removing ----------------------------------------------------------------------------------

void ActionManager::removeActionAt(ssize_t index, ActionHashElement* element) {
    Action* action = actionAt(element, index);
    if (action == element->currentAction && !element->currentActionHeld) {
        action->retain();
        element->currentActionHeld = true;
    }
    ccArrayRemoveObjectAtIndex(element->actions, index, true);
    // The stepping loop must visit the action that moved into the freed place.
    if (element->actionIndex >= index) --element->actionIndex;
    if (element->actions->count == 0) {
        if (_currentTarget == element) {
            _currentTargetPending = true;
        } else {
            deleteEntry(element);
        }
    }
}

void ActionManager::deleteEntry(ActionHashElement* element) {
    ccArrayFree(element->actions);
    HASH_DEL(_targets, element);
    element->target->release();
    delete element;
}

void ActionManager::removeAllActions() {
    for (ActionHashElement* element = _targets; element != nullptr;) {
        ActionHashElement* next = nextEntry(element);
        removeAllActionsFromTarget(element->target);
        element = next;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target == nullptr) return;
    ActionHashElement* element = findEntry(target);
    if (element == nullptr) return;
    if (holds(element, element->currentAction) && !element->currentActionHeld) {
        element->currentAction->retain();
        element->currentActionHeld = true;
    }
    ccArrayRemoveAllObjects(element->actions);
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
    ssize_t index = ccArrayGetIndexOfObject(element->actions, action);
    if (index != -1) removeActionAt(index, element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    ActionHashElement* element = findEntry(target);
    if (element == nullptr) return;
    for (ssize_t i = 0; i < element->actions->count; ++i) {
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
    if (element == nullptr || element->actions == nullptr) return nullptr;
    for (ssize_t i = 0; i < element->actions->count; ++i) {
        Action* action = actionAt(element, i);
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    ActionHashElement* element = findEntry(target);
    return element != nullptr && element->actions != nullptr ? element->actions->count : 0;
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
    for (ActionHashElement* element = _targets; element != nullptr; element = nextEntry(element)) {
        if (!element->paused) {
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

void ActionManager::update(float dt) {
    for (ActionHashElement* element = _targets; element != nullptr;) {
        _currentTarget = element;
        _currentTargetPending = false;
        if (!element->paused && element->actions->count > 0) stepEntry(element, dt);
        // Entries deleted by the actions are unlinked already; this one waited for its turn to end.
        ActionHashElement* next = nextEntry(element);
        if (_currentTargetPending && element->actions->count == 0) deleteEntry(element);
        element = next;
    }
    _currentTarget = nullptr;
}

void ActionManager::stepEntry(ActionHashElement* element, float dt) {
    // The count is read again after every step: actions may add or remove actions.
    for (element->actionIndex = 0; element->actionIndex < element->actions->count; ++element->actionIndex) {
        Action* action = actionAt(element, element->actionIndex);
        element->currentAction = action;
        if (action == nullptr) continue;
        element->currentActionHeld = false;
        action->step(dt);
        if (!element->currentActionHeld && action->isDone()) {
            action->stop();
            // An action removed while it stopped is held like one removed while it stepped.
            if (!element->currentActionHeld) {
                element->currentAction = nullptr;
                removeAction(action);
            }
        }
        if (element->currentActionHeld) action->release();
        element->currentAction = nullptr;
    }
}

} // namespace kite
