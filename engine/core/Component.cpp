/*
 * Gives components their default life cycle: enter, exit and update do nothing except pass the
 * event to JavaScript when that engine was installed at construction. The owner link pairs a weak
 * reference with a typed pointer.
 */
#include "core/Component.h"

#include "base/ScriptEngineManager.h"
#include "core/Node.h"

namespace kite {

ComponentOwner& ComponentOwner::operator=(Node* node) {
    // Both members are set together: the weak reference tells whether the node lives, the pointer
    // keeps its type.
    _node.reset(node);
    _object = node;
    return *this;
}

ComponentOwner::operator Node*() const {
    // _object is not cleared when the node dies, so it may be handed out only after this test.
    return _node ? _object : nullptr;
}

Component* Component::create() {
    auto* component = new Component();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    // Not yet autoreleased here, so it is deleted directly.
    delete component;
    return nullptr;
}

Component::Component() {
    ScriptEngineProtocol* engine = ScriptEngineManager::currentEngine();
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;
}

Component::~Component() = default;

bool Component::init() {
    return true;
}

void Component::onEnter() {
    if (_scriptType == kScriptTypeJavascript)
        ScriptEngineManager::sendComponentEventToJS(this, kComponentOnEnter);
}

void Component::onExit() {
    if (_scriptType == kScriptTypeJavascript)
        ScriptEngineManager::sendComponentEventToJS(this, kComponentOnExit);
}

void Component::update(float /*delta*/) {
    if (_scriptType == kScriptTypeJavascript)
        ScriptEngineManager::sendComponentEventToJS(this, kComponentOnUpdate);
}

bool Component::serialize(void* /*data*/) {
    return true;
}

bool Component::isEnabled() const {
    return _enabled;
}

void Component::setEnabled(bool enabled) {
    _enabled = enabled;
}

} // namespace kite
