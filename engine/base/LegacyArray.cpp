/*
 * Implements a reference-counted array of Ref pointers over the ccArray C functions, which do the
 * storing and shifting. The storage pointer may be null: readers then see an empty array, removals
 * do nothing, and adding creates the storage through ensureData. The creators return autoreleased
 * arrays whose storage already exists.
 */
#include "base/LegacyArray.h"

#include "base/DataVisitor.h"

#include <algorithm>

namespace kite {

namespace {
constexpr ssize_t kDefaultArrayCapacity = 7;
}

__Array::~__Array() {
    ccArrayFree(data);
}

__Array* __Array::create() {
    return createWithCapacity(kDefaultArrayCapacity);
}

__Array* __Array::createWithCapacity(ssize_t capacity) {
    auto* array = new __Array();
    if (!array->initWithCapacity(capacity)) {
        // The array has not entered the autorelease pool yet, so it is deleted directly.
        delete array;
        return nullptr;
    }
    array->autorelease();
    return array;
}

bool __Array::init() {
    return initWithCapacity(kDefaultArrayCapacity);
}

bool __Array::initWithCapacity(ssize_t capacity) {
    // The old storage is freed first, so a second init starts from an empty array.
    ccArrayFree(data);
    data = ccArrayNew(capacity);
    return data != nullptr;
}

bool __Array::ensureData() {
    return data != nullptr || init();
}

Ref* __Array::objectAtIndex(ssize_t index) const {
    // count() is 0 while data is null, so this test also guards the access below.
    if (index < 0 || index >= count()) return nullptr;
    return data->items[index];
}

Ref* __Array::lastObject() const {
    return count() > 0 ? data->items[data->count - 1] : nullptr;
}

ssize_t __Array::getIndexOfObject(const Ref* object) const {
    return data ? ccArrayGetIndexOfObject(data, object) : -1;
}

bool __Array::containsObject(const Ref* object) const {
    return getIndexOfObject(object) != -1;
}

void __Array::addObject(Ref* object) {
    if (ensureData()) ccArrayAppendObjectWithResize(data, object);
}

void __Array::insertObject(Ref* object, ssize_t index) {
    if (ensureData()) ccArrayInsertObjectAtIndex(data, object, index);
}

void __Array::removeObject(Ref* object, bool releaseObject) {
    if (data) ccArrayRemoveObject(data, object, releaseObject);
}

void __Array::removeObjectAtIndex(ssize_t index, bool releaseObject) {
    if (data) ccArrayRemoveObjectAtIndex(data, index, releaseObject);
}

void __Array::removeAllObjects() {
    if (data) ccArrayRemoveAllObjects(data);
}

void __Array::acceptVisitor(DataVisitor& visitor) const {
    visitor.visit(this);
}

__Array* __Array::clone() const {
    // An empty array asks for room for 1, not 0. Elements that cannot be cloned leave no gap: from
    // A, B, C with B not Clonable, the copy holds the clones of A and C at 0 and 1.
    __Array* copy = createWithCapacity(std::max<ssize_t>(count(), 1));
    if (copy == nullptr) return nullptr;
    for (ssize_t i = 0; i < count(); ++i) {
        const auto* clonable = dynamic_cast<const Clonable*>(data->items[i]);
        if (clonable == nullptr) continue;
        if (auto* element = dynamic_cast<Ref*>(clonable->clone())) copy->addObject(element);
    }
    return copy;
}

} // namespace kite
