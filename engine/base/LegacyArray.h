#pragma once

#include "base/CArray.h"
#include "base/Clonable.h"
#include "base/Ref.h"

namespace kite {

class DataVisitor;

// The legacy reference-counted array of Ref pointers; each element is retained once.
class __Array : public Ref, public Clonable {
public:
    __Array() = default;
    ~__Array() override;

    // A new autoreleased array, already initialised (capacity 7).
    static __Array* create();
    static __Array* createWithCapacity(ssize_t capacity);

    // (Re)creates the storage with capacity 7, releasing any elements held before.
    bool init();
    bool initWithCapacity(ssize_t capacity);

    ssize_t count() const { return data ? data->count : 0; }
    ssize_t capacity() const { return data ? data->capacity : 0; }
    // Null for an index out of range.
    Ref* objectAtIndex(ssize_t index) const;
    // Null when empty.
    Ref* lastObject() const;
    // The first index holding the pointer, or -1.
    ssize_t getIndexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const;

    // Retain and store, growing as needed. insertObject takes 0 <= index <= count.
    void addObject(Ref* object);
    void insertObject(Ref* object, ssize_t index);
    // Removals of missing objects or indices are ignored.
    void removeObject(Ref* object, bool releaseObject = true);
    void removeObjectAtIndex(ssize_t index, bool releaseObject = true);
    void removeAllObjects();

    virtual void acceptVisitor(DataVisitor& visitor) const;
    // The clones of the Clonable elements, in order; other elements are left out.
    __Array* clone() const override;

    // Null until init; elements are readable directly as data->items[0 .. data->count).
    ccArray* data = nullptr;

private:
    bool ensureData();
};

} // namespace kite
