#pragma once

#include <sys/types.h>

namespace kite {

class Ref;

// A growable array of Ref pointers; each element is retained once by the array.
struct ccArray {
    ssize_t count;
    ssize_t capacity;
    Ref** items; // calloc'd storage of `capacity` entries
};

// A new array; a capacity below 1 becomes 7. The storage is zero-filled. Null when out of memory.
ccArray* ccArrayNew(ssize_t capacity);
// Releases every element, frees the storage and the array, and sets `arr` to null. Null is ignored.
void ccArrayFree(ccArray*& arr);
// Releases the elements from the last to the first; the capacity stays.
void ccArrayRemoveAllObjects(ccArray* arr);
// Doubles the capacity; false (and nothing changed) when out of memory.
bool ccArrayDoubleCapacity(ccArray* arr);
// Doubles the capacity until count + extra fits; false when out of memory.
bool ccArrayEnsureExtraCapacity(ccArray* arr, ssize_t extra);
// The first index holding the pointer, or -1.
ssize_t ccArrayGetIndexOfObject(const ccArray* arr, const Ref* object);
bool ccArrayContainsObject(const ccArray* arr, const Ref* object);
// Retains and appends without growing: the caller makes room first.
void ccArrayAppendObject(ccArray* arr, Ref* object);
// Grows when full, then retains and appends.
void ccArrayAppendObjectWithResize(ccArray* arr, Ref* object);
// Retains and inserts at 0 <= index <= count, growing when full; other indices are ignored.
void ccArrayInsertObjectAtIndex(ccArray* arr, Ref* object, ssize_t index);
// Removes the element at the index, keeping the order of the rest, and releases it when
// `releaseObject` is set. An index out of range is ignored.
void ccArrayRemoveObjectAtIndex(ccArray* arr, ssize_t index, bool releaseObject = true);
// Removes the first occurrence of the object, if any.
void ccArrayRemoveObject(ccArray* arr, Ref* object, bool releaseObject = true);

// A growable array of plain pointer-sized values; nothing is retained. Inserting keeps at
// least one free place.
struct ccCArray {
    ssize_t count;
    ssize_t capacity;
    void** items;
};

// A new array; a capacity below 1 becomes 7. Null when out of memory.
ccCArray* ccCArrayNew(ssize_t capacity);
// Frees the storage and the array. Null is ignored.
void ccCArrayFree(ccCArray* arr);
// Stores the value at 0 <= index <= count, moving the later values up; when count + 1 reaches
// the capacity, the capacity first becomes 2 * (count + 1). Other indices are ignored.
void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, ssize_t index);
// Removes the value at the index, moving the later values down. An index out of range is ignored.
void ccCArrayRemoveValueAtIndex(ccCArray* arr, ssize_t index);

} // namespace kite
