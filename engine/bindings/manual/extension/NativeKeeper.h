#pragma once

#include "base/Ref.h"

#include <cstddef>
#include <vector>

// What the binding keeps for a native's life (control targets, delegate and data-source
// bridges): retained here and released when the native dies or the world goes, never stored in
// the native's user object, which scripts and documents replace at will. Main thread only.
// Whoever calls into a kept object holds its own reference for the call (a replaced or dropped
// object may be released at once).
namespace kite::script {

// Keeps the object under the key (one per key), releasing the one kept there before.
void keepWithNative(Ref* native, const void* key, Ref* kept);
// The object kept under the key; null when none.
Ref* keptWithNative(Ref* native, const void* key);
// Keeps one more object without a key (several per native).
void addKeptWithNative(Ref* native, Ref* kept);
// The objects kept for the native without a key, in the order they were added.
std::vector<Ref*> keptListWithNative(Ref* native);
// Releases the object kept for the native (keyed or not); false when it was not kept there.
bool dropKeptWithNative(Ref* native, Ref* kept);
// Objects kept for live natives (tests).
size_t keptWithNativeCount();

} // namespace kite::script
