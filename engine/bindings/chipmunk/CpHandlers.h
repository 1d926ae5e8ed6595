#pragma once

#include "bindings/MozJS.h"

#include <chipmunk/chipmunk.h>

namespace kite::cpbind {

// Registers the script functions of a pair of collision types on a space (null or undefined:
// none). Replaces the space's earlier registration of the pair, in either order.
bool addCollisionHandler(JSContext* cx, const JS::CallArgs& args, unsigned first, cpSpace* space,
                         bool objectStyle, const char* function);
bool removeCollisionHandler(JSContext* cx, const JS::CallArgs& args, unsigned first, cpSpace* space,
                            const char* function);
// An ignore asked for by the script pre-solve that runs on the arbiter: it takes effect only when
// that pre-solve drops the contact. False for any other arbiter.
bool ignoreAfterPreSolve(cpArbiter* arbiter);
// Drops the space's records (its script object died or the space is freed).
void dropHandlersOf(cpSpace* space);
void dropAllHandlers();

} // namespace kite::cpbind
