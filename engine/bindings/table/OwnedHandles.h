#pragma once

#include <cstddef>

// Library objects owned by handle-kind script objects. The finalizer frees an object when its
// script object is collected; the ones whose script objects are still alive when the world is
// torn down (whose finalizers then find no record) are freed at the teardown.
namespace kite::bind {

using HandleDeleter = void (*)(void* handle);

void ownHandle(void* handle, HandleDeleter deleter);
// Frees the handle when it is still owned.
void releaseOwnedHandle(void* handle);
std::size_t ownedHandleCount();

} // namespace kite::bind
