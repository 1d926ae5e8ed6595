#include "base/AutoreleasePool.h"

#include <algorithm>

namespace kite {

namespace {
constexpr size_t kPoolReserve = 150;
constexpr size_t kStackReserve = 10;
} // namespace

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjects.reserve(kPoolReserve);
    _spare.reserve(kPoolReserve);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    // Late entries made by destructors during the clear are released too, none dropped.
    while (!_managedObjects.empty()) clear();
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjects);
    _managedObjects.swap(_spare);
    for (Ref* object : releasing) object->release();
    releasing.clear();
    if (releasing.capacity() > _spare.capacity()) _spare.swap(releasing);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::s_singleInstance = nullptr;

PoolManager* PoolManager::getInstance() {
    if (s_singleInstance == nullptr) {
        s_singleInstance = new PoolManager();
        // The first pool pushes itself, finding the singleton already set.
        new AutoreleasePool("kite autorelease pool");
    }
    return s_singleInstance;
}

void PoolManager::destroyInstance() {
    delete s_singleInstance;
    s_singleInstance = nullptr;
}

PoolManager::PoolManager() {
    _poolStack.reserve(kStackReserve);
}

PoolManager::~PoolManager() {
    while (!_poolStack.empty()) delete _poolStack.back(); // each pool pops itself
}

bool PoolManager::isObjectInPools(const Ref* object) const {
    return std::any_of(_poolStack.begin(), _poolStack.end(),
                       [object](const AutoreleasePool* pool) { return pool->contains(object); });
}

} // namespace kite
