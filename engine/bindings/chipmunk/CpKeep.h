#pragma once

#include "bindings/MozJS.h"

#include <functional>

namespace kite {
class Ref;
}

// Script objects the physics bindings keep alive for the library: members of spaces, body user
// data, handler functions, and the bodies and spaces physics nodes hold.
namespace kite::cpbind {

// A space member's script objects stay while it is in the space: the one given, and (linked)
// the object that owns the member, else its latest object. Unrooting drops them all.
void rootMember(void* handle, JSObject* object);
void rootLinkedMember(void* handle);
void unrootMember(void* handle);
bool memberRooted(void* handle);

// A body's user data (null clears it).
void setUserData(void* body, JSObject* object);
JSObject* userData(void* body);

// A node holding a library object: the object's script object (if any) stays while it holds
// it; when the object is freed first, `detach` lets go of it.
void holdFor(Ref* node, void* handle, std::function<void()> detach);
void releaseHolds(Ref* node);

// The object is being freed: drop every keep of it (detaching nodes).
void forgetKeeps(void* handle);
// The world's end.
void forgetAllKeeps();

} // namespace kite::cpbind
