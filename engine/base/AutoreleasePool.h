#pragma once

#include "base/Ref.h"

#include <string>
#include <vector>

namespace kite {

// Holds pending releases: one entry per autorelease(), no reference of its own.
// Constructing a pool makes it the current one; destroying it clears and closes it.
class AutoreleasePool {
public:
    explicit AutoreleasePool(const std::string& name = "");
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    ~AutoreleasePool();

    void addObject(Ref* object) { _managedObjects.push_back(object); }
    // Releases each entry present when the clear began, in order of entry. Entries added
    // meanwhile (by destructors running during the clear) wait for the next clear.
    void clear();

    bool contains(const Ref* object) const;
    size_t size() const { return _managedObjects.size(); }
    size_t capacity() const { return _managedObjects.capacity(); }
    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjects;
    std::vector<Ref*> _spare; // storage swapped in during a clear, so clears allocate nothing
    std::string _name;
};

// The stack of pools; its top is the current pool. Owns the pools on its stack.
class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _poolStack.back(); }
    bool isObjectInPools(const Ref* object) const;
    size_t getPoolCount() const { return _poolStack.size(); }

private:
    friend class AutoreleasePool;
    PoolManager();
    ~PoolManager();
    void push(AutoreleasePool* pool) { _poolStack.push_back(pool); }
    void pop() { _poolStack.pop_back(); }
    // Entry storage of closed pools, handed to the next pools made: a pool opened per scope
    // grows its storage once, not on every opening.
    std::vector<Ref*> takeStorage();
    void giveStorage(std::vector<Ref*>&& storage);

    std::vector<AutoreleasePool*> _poolStack;
    std::vector<std::vector<Ref*>> _freeStorage;
    static PoolManager* s_singleInstance;
};

} // namespace kite
