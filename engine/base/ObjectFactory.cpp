/*
 * Maps class names to creator functions and builds objects through them. Constructing a TInfo with
 * a name registers a copy in the shared factory, which getInstance makes on demand, and
 * createObject looks the creator up by name.
 */
#include "base/ObjectFactory.h"

namespace kite {

namespace {
// Null before any constructor runs, so a TInfo built during static initialisation can already
// register.
ObjectFactory* s_factory = nullptr;
} // namespace

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : _class(type), _fun(ins) {
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::~TInfo() {
    _class.clear();
    _fun = nullptr;
}

ObjectFactory* ObjectFactory::getInstance() {
    if (s_factory == nullptr) s_factory = new ObjectFactory();
    return s_factory;
}

void ObjectFactory::destroyInstance() {
    // The registrations go with the factory; the next getInstance starts with an empty map.
    delete s_factory;
    s_factory = nullptr;
}

ObjectFactory::ObjectFactory() {
    _typeMap.max_load_factor(1.0f);
}

ObjectFactory::~ObjectFactory() {
    _typeMap.clear();
}

void ObjectFactory::registerType(const TInfo& t) {
    _typeMap.emplace(t._class, t);
}

Ref* ObjectFactory::createObject(const std::string& name) const {
    const Instance creator = creatorOf(name);
    return creator ? creator() : nullptr;
}

ObjectFactory::Instance ObjectFactory::creatorOf(const std::string& name) const {
    // A lookup, not an insertion: a miss must not block a later registration.
    auto it = _typeMap.find(name);
    return it == _typeMap.end() ? nullptr : it->second._fun;
}

} // namespace kite
