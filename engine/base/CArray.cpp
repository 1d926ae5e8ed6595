/*
 * Implements two growable pointer arrays on C allocation: one retains the Ref objects it holds,
 * the other stores bare pointers and leaves their ownership to the caller. Both are made by the
 * same template and grow through realloc, so any insertion that grows can move the storage and
 * invalidate pointers into it. Insertions return nothing: when memory runs out or the index is out
 * of range, the array stays as it was, and only an unchanged count shows it.
 */
#include "base/CArray.h"

#include "base/Ref.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace kite {

namespace {

constexpr ssize_t kDefaultCapacity = 7;

// Resizes `storage` to `capacity` entries; false (storage untouched) when out of memory.
template <class T>
bool resizeStorage(T*& storage, ssize_t capacity) {
    // Kept apart from `storage` because a failed realloc returns null while the old block stays
    // valid and still has to be freed.
    auto* grown = static_cast<T*>(realloc(storage, static_cast<size_t>(capacity) * sizeof(T)));
    if (grown == nullptr) return false;
    storage = grown;
    return true;
}

// Both array kinds: count, capacity (0 or less becomes 7) and zero-filled storage.
template <class Array>
Array* newArray(ssize_t capacity) {
    if (capacity < 1) capacity = kDefaultCapacity;
    auto* arr = static_cast<Array*>(malloc(sizeof(Array)));
    if (arr == nullptr) return nullptr;
    using Item = std::remove_pointer_t<decltype(arr->items)>;
    arr->items = static_cast<decltype(arr->items)>(calloc(static_cast<size_t>(capacity), sizeof(Item)));
    if (arr->items == nullptr) {
        free(arr);
        return nullptr;
    }
    arr->count = 0;
    arr->capacity = capacity;
    return arr;
}

} // namespace

ccArray* ccArrayNew(ssize_t capacity) {
    return newArray<ccArray>(capacity);
}

void ccArrayFree(ccArray*& arr) {
    if (arr == nullptr) return;
    ccArrayRemoveAllObjects(arr);
    free(arr->items);
    free(arr);
    arr = nullptr;
}

void ccArrayRemoveAllObjects(ccArray* arr) {
    // The count drops before each release, so a destructor that looks at the array no longer finds
    // the object being released. Anything appended meanwhile is released too, since the loop
    // rereads the count.
    while (arr->count > 0) {
        Ref* object = arr->items[--arr->count];
        if (object) object->release();
    }
}

bool ccArrayDoubleCapacity(ccArray* arr) {
    if (!resizeStorage(arr->items, arr->capacity * 2)) return false;
    arr->capacity *= 2;
    return true;
}

bool ccArrayEnsureExtraCapacity(ccArray* arr, ssize_t extra) {
    // With count 7, capacity 7 and 10 extra, the capacity goes to 14 and then 28, where 17 fits.
    // Doublings made before a failed one remain.
    while (arr->count + extra > arr->capacity) {
        if (!ccArrayDoubleCapacity(arr)) return false;
    }
    return true;
}

ssize_t ccArrayGetIndexOfObject(const ccArray* arr, const Ref* object) {
    for (ssize_t i = 0; i < arr->count; ++i) {
        if (arr->items[i] == object) return i;
    }
    return -1;
}

bool ccArrayContainsObject(const ccArray* arr, const Ref* object) {
    return ccArrayGetIndexOfObject(arr, object) != -1;
}

void ccArrayAppendObject(ccArray* arr, Ref* object) {
    // A null entry is stored and counted like any other, just not retained.
    if (object) object->retain();
    arr->items[arr->count++] = object;
}

void ccArrayAppendObjectWithResize(ccArray* arr, Ref* object) {
    if (!ccArrayEnsureExtraCapacity(arr, 1)) return;
    ccArrayAppendObject(arr, object);
}

void ccArrayInsertObjectAtIndex(ccArray* arr, Ref* object, ssize_t index) {
    if (index < 0 || index > arr->count) return;
    if (!ccArrayEnsureExtraCapacity(arr, 1)) return;
    // Growing comes first because it may replace `items`. At index == count this moves zero bytes
    // and the insert is an append.
    memmove(arr->items + index + 1, arr->items + index,
            static_cast<size_t>(arr->count - index) * sizeof(Ref*));
    if (object) object->retain();
    arr->items[index] = object;
    ++arr->count;
}

void ccArrayRemoveObjectAtIndex(ccArray* arr, ssize_t index, bool releaseObject) {
    if (index < 0 || index >= arr->count) return;
    Ref* object = arr->items[index];
    // Lowered first, so that count - index is the number of later entries: removing index 1 of 5
    // moves 4 - 1 = 3.
    --arr->count;
    memmove(arr->items + index, arr->items + index + 1,
            static_cast<size_t>(arr->count - index) * sizeof(Ref*));
    // Released only once the array is consistent again: the destructor may look at it.
    if (releaseObject && object) object->release();
}

void ccArrayRemoveObject(ccArray* arr, Ref* object, bool releaseObject) {
    // Duplicates after the first occurrence stay in the array, each with its own retain.
    ssize_t index = ccArrayGetIndexOfObject(arr, object);
    if (index != -1) ccArrayRemoveObjectAtIndex(arr, index, releaseObject);
}

ccCArray* ccCArrayNew(ssize_t capacity) {
    return newArray<ccCArray>(capacity);
}

// The pointer comes by value, so unlike with ccArrayFree the caller's own copy is left dangling.
// The stored values are not freed.
void ccCArrayFree(ccCArray* arr) {
    if (arr == nullptr) return;
    free(arr->items);
    free(arr);
}

void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, ssize_t index) {
    if (index < 0 || index > arr->count) return;
    // Grows one place early: with capacity 7, inserting at count 6 raises the capacity to 14,
    // while at count 5 it stays.
    if (arr->count + 1 >= arr->capacity) {
        ssize_t capacity = 2 * (arr->count + 1);
        if (!resizeStorage(arr->items, capacity)) return;
        arr->capacity = capacity;
    }
    memmove(arr->items + index + 1, arr->items + index,
            static_cast<size_t>(arr->count - index) * sizeof(void*));
    arr->items[index] = value;
    ++arr->count;
}

void ccCArrayRemoveValueAtIndex(ccCArray* arr, ssize_t index) {
    if (index < 0 || index >= arr->count) return;
    --arr->count;
    memmove(arr->items + index, arr->items + index + 1,
            static_cast<size_t>(arr->count - index) * sizeof(void*));
}

} // namespace kite
