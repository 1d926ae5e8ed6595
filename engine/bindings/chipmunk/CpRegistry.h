#pragma once

#include "physics/ChipmunkAdapter.h"

#include <cstdint>

// Every library object the physics bindings make or meet, with its kind: a handle from a script
// is used only when it names a live object of the kind expected.
namespace kite::cpbind {

enum class Kind : uint8_t { Space, Body, Shape, Constraint, Arbiter };

struct Entry {
    Kind kind;
    // The shape's or constraint's own kind (chipmunk::ShapeKind, chipmunk::ConstraintKind).
    int sub = 0;
    // After destroy: only init and free take it.
    bool destroyed = false;
    // A space's own static body: freed with the space.
    bool ownedBySpace = false;
    // Shapes and constraints made on a body; a body freed while used waits for the last one.
    int users = 0;
    bool freeWhenUnused = false;
};

void track(void* handle, Kind kind, int sub = 0);
// The live or destroyed object, or null.
Entry* find(const void* handle);
// A live (not destroyed) object of the kind.
bool isLive(const void* handle, Kind kind);

// Made through the bindings: tracked, and their bodies' users counted.
cpSpace* adoptSpace(cpSpace* space);
cpBody* adoptBody(cpBody* body);
cpShape* adoptShape(cpShape* shape);
cpConstraint* adoptConstraint(cpConstraint* constraint);

// Moves a shape to another body, counting the bodies' users.
void changeShapeBody(cpShape* shape, cpBody* body);

// Frees an object the bindings hold: takes it out of its space, unlinks its script objects and
// what holds it; a space also loses its members, handlers and static body. False with a
// message when the object is in use in a way that forbids it (explicit frees).
const char* freeNow(void* handle, bool explicitFree);
// destroy: the object's storage goes, its record stays until free.
const char* destroyNow(void* handle);
// init of a space: a live one without members is destroyed first, then the storage is
// initialised afresh (its static body a new object).
const char* initSpace(cpSpace* space);

// Freeing from finalizers waits here until the collection is over and no space steps.
// A Space object's death without ownership only empties the space (freeIt false).
void queueFree(void* handle, bool freeIt = true);
void drainQueue();
// Steps in progress (collision callbacks run inside).
struct StepScope {
    StepScope();
    ~StepScope();
};
bool stepping();

// Arbiters are live only while their callback runs.
struct ArbiterScope {
    explicit ArbiterScope(cpArbiter* arbiter);
    ~ArbiterScope();
    cpArbiter* arbiter;
};

// The world's end: everything still held is freed (spaces first), the queue emptied.
void freeAll();

} // namespace kite::cpbind
