/*
 * Collects objects whose release is deferred and releases them, one release per entry, when their
 * pool is cleared or destroyed. A new pool borrows two entry vectors from the manager and pushes
 * itself on the stack; its destructor drains the entries, pops the stack and hands both vectors
 * back. The pop takes whatever pool is on top, so pools must be destroyed in the reverse order of
 * their construction.
 */
#include "base/AutoreleasePool.h"

#include <algorithm>

namespace kite {

namespace {
constexpr size_t kPoolReserve = 150;
constexpr size_t kStackReserve = 10;
constexpr size_t kFreeStorageKept = 8;
} // namespace

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    PoolManager* manager = PoolManager::getInstance();
    _managedObjects = manager->takeStorage();
    _spare = manager->takeStorage();
    manager->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    // Late entries made by destructors during the clear are released too, none dropped.
    while (!_managedObjects.empty()) clear();
    PoolManager* manager = PoolManager::getInstance();
    manager->pop();
    manager->giveStorage(std::move(_managedObjects));
    manager->giveStorage(std::move(_spare));
}

void AutoreleasePool::clear() {
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjects);
    // The loop walks a local vector while addObject appends to the former spare one, so an entry
    // added by a destructor cannot invalidate the iteration.
    _managedObjects.swap(_spare);
    for (Ref* object : releasing) object->release();
    releasing.clear();
    // _spare has been empty since the swap unless a nested clear refilled it; the larger storage
    // is kept.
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
    // The pointer stays set during the delete, because each pool's destructor calls getInstance;
    // nulling it first would build a second manager.
    delete s_singleInstance;
    s_singleInstance = nullptr;
}

PoolManager::PoolManager() {
    _poolStack.reserve(kStackReserve);
    _freeStorage.reserve(kFreeStorageKept);
}

PoolManager::~PoolManager() {
    while (!_poolStack.empty()) delete _poolStack.back(); // each pool pops itself
}

std::vector<Ref*> PoolManager::takeStorage() {
    std::vector<Ref*> storage;
    if (_freeStorage.empty()) {
        storage.reserve(kPoolReserve);
        return storage;
    }
    // The largest first: a pool's entries go into the storage taken first.
    auto largest = std::max_element(_freeStorage.begin(), _freeStorage.end(),
                                    [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    storage.swap(*largest);
    _freeStorage.erase(largest);
    return storage;
}

void PoolManager::giveStorage(std::vector<Ref*>&& storage) {
    storage.clear();
    // Beyond eight kept vectors, the storage is simply freed with its owner.
    if (_freeStorage.size() < kFreeStorageKept) _freeStorage.push_back(std::move(storage));
}

bool PoolManager::isObjectInPools(const Ref* object) const {
    return std::any_of(_poolStack.begin(), _poolStack.end(),
                       [object](const AutoreleasePool* pool) { return pool->contains(object); });
}

} // namespace kite
