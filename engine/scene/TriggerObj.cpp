/*
 * Builds one trigger from JSON or from binary nodes and runs it when its events arrive. Both
 * serialize overloads feed addCondition, addAction and listenTo, so the two formats share object
 * creation and listener set-up. An arriving event goes through the listener's callback to
 * checkConditions and, if that returns true, to runActions. Conditions and actions are foreign
 * code that may clear this trigger or end the manager in the middle of a call, so the loops and
 * the callback hold extra references, and clearAll empties the lists before it calls out.
 */
#include "scene/TriggerObj.h"

#include "base/EventListenerCustom.h"
#include "base/WeakRef.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"
#include "scene/TriggerBinaryConverter.h"
#include "scene/TriggerMng.h"

#include <cstring>
#include <string>

namespace kite::studio {
namespace {

// The factory's object for className when the name is registered in the role T and the object
// is a T; anything else the factory makes is left to its autorelease.
template <typename T>
T* makeInRole(const char* className) {
    // The null and empty tests come first so that the role lookup gets a real name. The cast
    // covers a name registered in the role whose object is of another type: the result is null and
    // the caller drops the element.
    if (className == nullptr || className[0] == '\0' || !T::isRegisteredClass(className)) return nullptr;
    return dynamic_cast<T*>(ObjectFactory::getInstance()->createObject(className));
}

// Reads the object's data from whichever source is given, then calls init, so init can rely on the
// fields read. With neither source, as for a binary element without a data node, init still runs.
template <typename T>
void setUp(T* object, const rapidjson::Value* entry, const StudioBinaryLoader* loader,
           const stExpStudioNode* data) {
    if (entry != nullptr)
        object->serialize(*entry);
    else if (data != nullptr)
        object->serialize(loader, data);
    object->init();
}

} // namespace

TriggerObj* TriggerObj::create() {
    auto* trigger = new TriggerObj();
    trigger->autorelease();
    return trigger;
}

TriggerObj::~TriggerObj() {
    // Listeners still registered hold only a weak reference; take them out while a manager
    // is there to do it.
    if (TriggerMng* manager = TriggerMng::currentInstance())
        for (EventListenerCustom* listener : _listeners) manager->removeEventListener(listener);
}

bool TriggerObj::checkConditions() {
    if (!_enabled || _conditions.empty()) return true;
    // By index over the live list: a check may clear this trigger.
    for (size_t i = 0; i < _conditions.size(); ++i) {
        BaseTriggerCondition* condition = _conditions.at(i);
        // If check clears this trigger, the list lets go of the condition; this reference keeps it
        // alive until its own call has returned.
        condition->retain();
        bool holds = condition->check();
        condition->release();
        // One condition is enough: with three of which the second holds, the third is not asked.
        if (holds) return true;
    }
    return false;
}

void TriggerObj::runActions() {
    // This is the test that silences a disabled trigger, since checkConditions returns true for
    // one.
    if (!_enabled) return;
    // The size is read again on each pass. If the first of three actions clears the trigger, the
    // size drops to 0 and the loop ends at index 1.
    for (size_t i = 0; i < _actions.size(); ++i) {
        BaseTriggerAction* action = _actions.at(i);
        action->retain();
        action->run();
        action->release();
    }
}

void TriggerObj::clearAll() {
    // Taken out first, so that what the calls below do to this trigger finds empty lists.
    Vector<BaseTriggerCondition*> conditions = std::move(_conditions);
    Vector<BaseTriggerAction*> actions = std::move(_actions);
    Vector<EventListenerCustom*> listeners = std::move(_listeners);
    // Moving from a list need not be relied on to leave it empty; these calls make sure of it
    // before outside code runs.
    _conditions.clear();
    _actions.clear();
    _listeners.clear();
    for (BaseTriggerCondition* condition : conditions) condition->clearAll();
    for (BaseTriggerAction* action : actions) action->clearAll();
    // Leaving here keeps getInstance from creating a manager when there is no listener to remove.
    if (listeners.empty()) return;
    TriggerMng* manager = TriggerMng::getInstance();
    for (EventListenerCustom* listener : listeners) manager->removeEventListener(listener);
}

// Exactly one of entry and data is meant to carry the content. A class name that is not registered
// as a condition drops the element without a message, and the rest of the trigger is still read.
void TriggerObj::addCondition(const char* className, const rapidjson::Value* entry,
                              const StudioBinaryLoader* loader, const stExpStudioNode* data) {
    BaseTriggerCondition* condition = makeInRole<BaseTriggerCondition>(className);
    if (condition == nullptr) return;
    setUp(condition, entry, loader, data);
    _conditions.pushBack(condition);
}

void TriggerObj::addAction(const char* className, const rapidjson::Value* entry,
                           const StudioBinaryLoader* loader, const stExpStudioNode* data) {
    BaseTriggerAction* action = makeInRole<BaseTriggerAction>(className);
    if (action == nullptr) return;
    setUp(action, entry, loader, data);
    _actions.pushBack(action);
}

void TriggerObj::listenTo(int eventId) {
    if (eventId < 0) return;
    // The trigger holds its listener in _listeners, and the listener holds this callback. A strong
    // reference here would close that circle and keep both alive; the weak one reads as null once
    // the trigger is gone.
    WeakRef<TriggerObj> self(this);
    EventListenerCustom* listener =
        EventListenerCustom::create(std::to_string(eventId), [self](EventCustom*) {
            TriggerObj* trigger = self.get();
            if (trigger == nullptr) return;
            // Kept alive through its own callbacks: a condition or action may clear it or end the manager.
            trigger->retain();
            if (trigger->checkConditions()) trigger->runActions();
            trigger->release();
        });
    if (listener == nullptr) return;
    // Kept so that clearAll and the destructor can find the listener again. Event id 7 listens for
    // the custom event "7".
    _listeners.pushBack(listener);
    TriggerMng::getInstance()->addEventListenerWithFixedPriority(listener, 1);
}

void TriggerObj::serialize(const rapidjson::Value& value) {
    DictionaryHelper* d = DictionaryHelper::getInstance();
    // The cast wraps negative ids: -1 becomes 4294967295, the same value a trigger has before it
    // is read.
    _id = static_cast<unsigned int>(d->getIntValue(value, "id", 0));
    int count = d->getArrayCount(value, "conditions", 0);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& entry =
            d->getDictionaryFromArray(value, "conditions", static_cast<unsigned>(i));
        addCondition(d->getStringValue(entry, "classname"), &entry, nullptr, nullptr);
    }
    count = d->getArrayCount(value, "actions", 0);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& entry = d->getDictionaryFromArray(value, "actions", static_cast<unsigned>(i));
        addAction(d->getStringValue(entry, "classname"), &entry, nullptr, nullptr);
    }
    // Events are read last, so the conditions and actions are in place before the first listener
    // is registered. Reading appends to the lists; a second call on the same trigger would add to
    // what is there.
    count = d->getArrayCount(value, "events", 0);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& entry = d->getDictionaryFromArray(value, "events", static_cast<unsigned>(i));
        listenTo(d->getIntValue(entry, "id", 0));
    }
}

void TriggerObj::readBinaryElements(const StudioBinaryLoader* loader, const stExpStudioNode* list,
                                    bool conditions) {
    int count = list->getChildNum(loader);
    const stExpStudioNode* elements = list->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        const stExpStudioNode* element = elements + i;
        int parts = element->getChildNum(loader);
        if (parts < 1) continue;
        const stExpStudioNode* children = element->getChildArray(loader);
        const char* className = children[0].getValue(loader);
        // The second child holds the data items. Without it data is null, and the object is set up
        // by init alone.
        const stExpStudioNode* data = parts >= 2 ? children + 1 : nullptr;
        if (conditions)
            addCondition(className, nullptr, loader, data);
        else
            addAction(className, nullptr, loader, data);
    }
}

// Parts are taken in the order of the node's children, and unknown names are ignored.
void TriggerObj::serialize(const StudioBinaryLoader* loader, const stExpStudioNode* node) {
    if (loader == nullptr || node == nullptr) return;
    int count = node->getChildNum(loader);
    const stExpStudioNode* children = node->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        const stExpStudioNode* child = children + i;
        const char* name = child->getName(loader);
        if (std::strcmp(name, "id") == 0) {
            _id = static_cast<unsigned int>(triggerTextToInt(child->getValue(loader)));
        } else if (std::strcmp(name, "conditions") == 0) {
            readBinaryElements(loader, child, true);
        } else if (std::strcmp(name, "actions") == 0) {
            readBinaryElements(loader, child, false);
        } else if (std::strcmp(name, "events") == 0) {
            int events = child->getChildNum(loader);
            const stExpStudioNode* list = child->getChildArray(loader);
            for (int j = 0; j < events; ++j) {
                // The id is the value of the event's first child, so an event node without
                // children has nothing to read and is skipped.
                if (list[j].getChildNum(loader) < 1) continue;
                listenTo(triggerTextToInt(list[j].getChildArray(loader)->getValue(loader)));
            }
        }
    }
}

} // namespace kite::studio
