/*
 * Keeps the components of one node in a map and drives their life: add binds and enters a
 * component, remove and removeAll exit and unbind it, and visit hands each frame's time on. No map
 * means no components, so the methods test for it before they use it.
 */
#include "core/ComponentContainer.h"

#include "core/Component.h"
#include "core/Node.h"

namespace kite {

ComponentContainer::ComponentContainer(Node* owner) : _owner(owner) {}

ComponentContainer::~ComponentContainer() {
    delete _components;
}

Component* ComponentContainer::get(const std::string& name) const {
    return _components ? _components->at(name) : nullptr;
}

bool ComponentContainer::add(Component* component) {
    if (_components == nullptr) _components = new Map<std::string, Component*>();
    if (_components->contains(component->getName())) return false;
    component->setOwner(_owner);
    _components->insert(component->getName(), component);
    component->onEnter();
    return true;
}

bool ComponentContainer::remove(const std::string& name) {
    if (_components == nullptr) return false;
    Component* component = _components->at(name);
    if (component == nullptr) return false;
    component->onExit();
    component->setOwner(nullptr);
    // The map's reference keeps the component alive through the two calls above, so the erase
    // comes last.
    _components->erase(name);
    return true;
}

void ComponentContainer::removeAll() {
    if (_components == nullptr) return;
    for (auto& entry : *_components) {
        entry.second->onExit();
        entry.second->setOwner(nullptr);
    }
    delete _components;
    _components = nullptr;
    if (_owner) _owner->unscheduleUpdate();
}

void ComponentContainer::visit(float delta) {
    if (_components == nullptr) return;
    // An update may drop the last other reference to the node that owns this container. The extra
    // one holds both until the loop ends, so nothing here may follow the release.
    if (_owner) _owner->retain();
    for (auto& entry : *_components) entry.second->update(delta);
    if (_owner) _owner->release();
}

bool ComponentContainer::isEmpty() const {
    return _components == nullptr || _components->empty();
}

} // namespace kite
