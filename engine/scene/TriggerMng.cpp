/*
 * Reads a scene's trigger definitions and either forwards them as JSON text to the script engine
 * or keeps them as native trigger objects by id. Both parse paths, JSON and binary, make that
 * choice once per call and end in sendToScript or store. The manager is also the triggers' way to
 * the event dispatcher: they register and remove their listeners through it while being read and
 * cleared. That makes teardown order matter, since clearing a trigger calls back into the current
 * manager.
 */
#include "scene/TriggerMng.h"

#include "base/ScriptEngineManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"
#include "scene/TriggerBinaryConverter.h"
#include "scene/TriggerObj.h"

namespace kite::studio {

// Carries one armature's movement events to triggers; nothing in the engine makes one yet.
class ArmatureMovementDispatcher {
public:
    // Deleted through this type by the manager, hence the virtual destructor. The definition
    // stands ahead of those deletes because the header only declares the class.
    virtual ~ArmatureMovementDispatcher() = default;
};

namespace {

TriggerMng* s_instance = nullptr;

// The binary scene root's child that holds the trigger list.
constexpr int kTriggerListChild = 13;

} // namespace

TriggerMng* TriggerMng::getInstance() {
    // A call after destroyInstance makes a fresh manager, which takes the dispatcher the director
    // has at that moment.
    if (s_instance == nullptr) s_instance = new TriggerMng();
    return s_instance;
}

TriggerMng* TriggerMng::currentInstance() {
    return s_instance;
}

void TriggerMng::destroyInstance() {
    TriggerMng* manager = s_instance;
    if (manager == nullptr) return;
    // Cleared while still current, so the triggers remove their listeners through it.
    manager->removeAllTriggers();
    // With the pointer still set, the clearing above finds this manager; with it null, getInstance
    // inside a trigger's clearAll would create a second one. From here on, a trigger that dies
    // late sees no manager and skips removing listeners.
    s_instance = nullptr;
    delete manager;
}

TriggerMng::TriggerMng()
    : _movementDispatchers(new std::unordered_map<Armature*, ArmatureMovementDispatcher*>()) {
    _eventDispatcher = Director::getInstance()->getEventDispatcher();
    // Our own reference keeps the dispatcher usable until the last listener is removed; the
    // destructor gives it back.
    if (_eventDispatcher != nullptr) _eventDispatcher->retain();
}

TriggerMng::~TriggerMng() {
    // Triggers go before the dispatcher is released, because clearing them removes their listeners
    // through it. After destroyInstance the list is normally empty already.
    removeAllTriggers();
    removeAllMovementDispatchers();
    delete _movementDispatchers;
    _movementDispatchers = nullptr;
    if (_eventDispatcher != nullptr) _eventDispatcher->release();
    _eventDispatcher = nullptr;
}

void TriggerMng::sendToScript(const rapidjson::Value& triggers) {
    ScriptEngineProtocol* engine = ScriptEngineManager::currentEngine();
    if (engine == nullptr) return;
    std::string text = compactJsonText(triggers);
    engine->parseConfig(ConfigType::STUDIO, text.c_str());
}

// With a script engine the whole array goes over in one text and nothing is stored, so
// getTriggerObj does not find these triggers.
void TriggerMng::parse(const rapidjson::Value& document) {
    DictionaryHelper* d = DictionaryHelper::getInstance();
    int count = d->getArrayCount(document, "Triggers", 0);
    if (ScriptEngineManager::currentEngine() != nullptr) {
        if (count > 0) sendToScript(d->getSubDictionary(document, "Triggers"));
        return;
    }
    for (int i = 0; i < count; ++i) {
        TriggerObj* trigger = TriggerObj::create();
        // Must come before store, which files the trigger under the id read here. Reading also
        // registers its listeners, which is why a rejected duplicate needs clearing.
        trigger->serialize(d->getDictionaryFromArray(document, "Triggers", static_cast<unsigned>(i)));
        store(trigger);
    }
}

void TriggerMng::parse(const StudioBinaryLoader* loader, const stExpStudioNode* rootChildren) {
    if (loader == nullptr || rootChildren == nullptr) return;
    const stExpStudioNode* root = loader->getRootNode();
    // The root's child count is valid for the root's own array alone, so any other pointer is
    // turned away before it could be indexed with that count.
    if (root == nullptr || root->getChildArray(loader) != rootChildren) return;
    parse(loader, rootChildren, root->getChildNum(loader));
}

void TriggerMng::parse(const StudioBinaryLoader* loader, const stExpStudioNode* rootChildren,
                       int rootChildCount) {
    // Index 13 needs at least 14 children: a count of 13 ends at index 12 and is refused.
    if (loader == nullptr || rootChildren == nullptr || rootChildCount <= kTriggerListChild) return;
    const stExpStudioNode* list = rootChildren + kTriggerListChild;
    int count = list->getChildNum(loader);
    if (ScriptEngineManager::currentEngine() != nullptr) {
        if (count == 0) return;
        rapidjson::Document triggers;
        convertBinaryTriggers(loader, list, triggers);
        sendToScript(triggers);
        return;
    }
    const stExpStudioNode* nodes = list->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        TriggerObj* trigger = TriggerObj::create();
        trigger->serialize(loader, nodes + i);
        store(trigger);
    }
}

void TriggerMng::store(TriggerObj* trigger) {
    // The first trigger with an id wins: if 5 is stored, a second trigger 5 is cleared and left to
    // its autorelease.
    if (_triggers.count(trigger->getId()) != 0) {
        // Its listeners would otherwise stay registered with nobody to remove them.
        trigger->clearAll();
        return;
    }
    // Balances the autorelease from create; removeAllTriggers releases this reference.
    trigger->retain();
    _triggers.emplace(trigger->getId(), trigger);
}

TriggerObj* TriggerMng::getTriggerObj(unsigned int id) const {
    auto it = _triggers.find(id);
    return it == _triggers.end() ? nullptr : it->second;
}

void TriggerMng::removeAllTriggers() {
    // Taken out first: a trigger's clearAll may come back here.
    std::unordered_map<unsigned int, TriggerObj*> triggers;
    triggers.swap(_triggers);
    // Two passes, so that all the triggers are still alive while any of them is being cleared.
    for (auto& [id, trigger] : triggers) trigger->clearAll();
    for (auto& [id, trigger] : triggers) trigger->release();
}

void TriggerMng::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (_eventDispatcher != nullptr)
        _eventDispatcher->addEventListenerWithFixedPriority(listener, fixedPriority);
}

void TriggerMng::removeEventListener(EventListener* listener) {
    if (_eventDispatcher != nullptr) _eventDispatcher->removeEventListener(listener);
}

void TriggerMng::removeMovementDispatcher(Armature* armature) {
    if (armature == nullptr || _movementDispatchers == nullptr) return;
    auto it = _movementDispatchers->find(armature);
    if (it == _movementDispatchers->end()) return;
    ArmatureMovementDispatcher* dispatcher = it->second;
    // The entry leaves the map before the delete, so the map does not hold a dangling pointer
    // while the destructor runs.
    _movementDispatchers->erase(it);
    delete dispatcher;
}

void TriggerMng::removeAllMovementDispatchers() {
    if (_movementDispatchers == nullptr) return;
    std::unordered_map<Armature*, ArmatureMovementDispatcher*> dispatchers;
    dispatchers.swap(*_movementDispatchers);
    for (auto& [armature, dispatcher] : dispatchers) delete dispatcher;
}

} // namespace kite::studio
