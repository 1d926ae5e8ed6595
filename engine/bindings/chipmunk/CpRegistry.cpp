/*
 * Tracks each native physics object by address, with its kind, whether it was destroyed and how
 * many shapes and constraints use it, and decides when its memory may go. Frees come by two ways:
 * explicit ones are refused with a message while the object is in use, and queued ones detach it
 * or wait for its last user. The queue is drained on the main thread or at the end of the
 * outermost step, never during one. Every free cuts the registry entry and the script link before
 * the memory is released, since an address can be handed out again.
 */
#include "bindings/chipmunk/CpRegistry.h"

#include "bindings/HandleTable.h"
#include "bindings/chipmunk/CpHandlers.h"
#include "bindings/chipmunk/CpKeep.h"
#include "bindings/chipmunk/CpMembership.h"

#include "base/Scheduler.h"
#include "core/Director.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace kite::cpbind {

namespace cp = kite::chipmunk;

namespace {

// Pointers to entries stay valid while others are added or erased, but not once their own entry is
// erased.
std::unordered_map<const void*, Entry> g_entries;
// The flag tells a real free (true) from a request that only empties a live space (false).
std::vector<std::pair<void*, bool>> g_queue;
int g_steps = 0;
bool g_drainPosted = false;

const char* const kInSpace = "Cannot free an object that is still in a space. Remove it first.";
const char* const kInUse = "Cannot free a body that shapes or constraints still use.";
const char* const kSpaceBody = "Cannot free the static body of a space.";
const char* const kSpaceMembers = "Cannot destroy a space that still has members.";

void use(cpBody* body, int delta) {
    Entry* entry = body ? find(body) : nullptr;
    if (!entry) return;
    entry->users += delta;
    // This may free the body and erase the entry, so nothing may touch either afterwards. With two
    // shapes on a body waiting to be freed, the count goes 2, 1, 0, and the second release frees
    // it.
    if (entry->users <= 0 && entry->freeWhenUnused) freeNow(body, false);
}

// A destroyed object's storage is gone already: only its memory is left to free.
template <class T>
void release(T* object, bool destroyed, void (*libraryFree)(T*)) {
    // The library's free would destroy the object a second time.
    if (destroyed)
        cpfree(object);
    else
        libraryFree(object);
}

// Erases the entry, so callers copy what they need from it first.
void forget(void* handle) {
    forgetKeeps(handle);
    jsb_unlink_jsobjects_for_proxy(handle);
    g_entries.erase(handle);
}

// The shapes on a space's static body lose it with the space.
void orphanStaticShapes(cpBody* staticBody) {
    // Collected first, so that removing shapes cannot disturb the walk over the entries.
    std::vector<cpShape*> shapes;
    for (auto& [handle, entry] : g_entries)
        if (entry.kind == Kind::Shape && !entry.destroyed &&
            cpShapeGetBody(static_cast<const cpShape*>(handle)) == staticBody)
            shapes.push_back(static_cast<cpShape*>(const_cast<void*>(handle)));
    for (cpShape* shape : shapes) {
        if (cpShapeGetSpace(shape)) removeShape(cpShapeGetSpace(shape), shape);
        // With a null body, a later free of the shape has no count to lower on the vanished static
        // body.
        cpShapeSetBody(shape, nullptr);
    }
}

void emptySpace(cpSpace* space) {
    dropHandlersOf(space);
    std::vector<cpShape*> shapes;
    std::vector<cpConstraint*> constraints;
    std::vector<cpBody*> bodies;
    // The lists are a snapshot, and shapes and bodies are checked again for membership before
    // removal. Constraints leave before the bodies they join. The members are only detached here,
    // not freed.
    cp::spaceMembers(space, &shapes, &constraints, &bodies);
    for (cpShape* shape : shapes)
        if (cpShapeGetSpace(shape) == space) removeShape(space, shape);
    for (cpConstraint* constraint : constraints) removeConstraint(space, constraint);
    for (cpBody* body : bodies)
        if (body != cpSpaceGetStaticBody(space) && cpBodyGetSpace(body) == space) removeBody(space, body);
}

const char* freeSpace(cpSpace* space, Entry& entry, bool explicitFree) {
    if (!entry.destroyed) {
        if (explicitFree && cpSpaceIsLocked(space)) return kLocked;
        emptySpace(space);
    }
    // Read while the space still exists, because the static body's entry has to go along with it.
    cpBody* staticBody = cpSpaceGetStaticBody(space);
    orphanStaticShapes(staticBody);
    cp::bodyForget(staticBody);
    forget(staticBody);
    cp::spaceForget(space);
    const bool destroyed = entry.destroyed;
    forget(space);
    release(space, destroyed, cpSpaceFree);
    return nullptr;
}

const char* freeBody(cpBody* body, Entry& entry, bool explicitFree) {
    // The static body goes only with its space: an explicit free gets a message, a queued one is
    // dropped silently.
    if (entry.ownedBySpace) {
        if (explicitFree) return kSpaceBody;
        return nullptr;
    }
    cpSpace* space = entry.destroyed ? nullptr : memberSpace(body);
    if (space) {
        if (explicitFree) return kInSpace;
        removeBody(space, body);
    }
    if (entry.users > 0) {
        if (explicitFree) return kInUse;
        // The body is already out of its space here; the last call to use that lowers the count
        // then completes the free.
        entry.freeWhenUnused = true;
        return nullptr;
    }
    const bool destroyed = entry.destroyed;
    cp::bodyForget(body);
    forget(body);
    release(body, destroyed, cpBodyFree);
    return nullptr;
}

const char* freeShape(cpShape* shape, Entry& entry, bool explicitFree) {
    cpSpace* space = entry.destroyed ? nullptr : cpShapeGetSpace(shape);
    if (space) {
        if (explicitFree) return kInSpace;
        removeShape(space, shape);
    }
    // Read before the shape's memory goes. A destroyed shape gave up its body in destroyNow, so
    // null here keeps it from being counted down twice.
    cpBody* body = entry.destroyed ? nullptr : cpShapeGetBody(shape);
    const bool destroyed = entry.destroyed;
    cp::shapeForget(shape);
    forget(shape);
    release(shape, destroyed, cpShapeFree);
    // Last, because it may free the body, which must outlive the shape.
    use(body, -1);
    return nullptr;
}

const char* freeConstraint(cpConstraint* constraint, Entry& entry, bool explicitFree) {
    cpSpace* space = entry.destroyed ? nullptr : cpConstraintGetSpace(constraint);
    if (space) {
        if (explicitFree) return kInSpace;
        removeConstraint(space, constraint);
    }
    // As with shapes, the ends are read before release and are null for a destroyed constraint.
    cpBody* a = entry.destroyed ? nullptr : cpConstraintGetBodyA(constraint);
    cpBody* b = entry.destroyed ? nullptr : cpConstraintGetBodyB(constraint);
    const bool destroyed = entry.destroyed;
    forget(constraint);
    release(constraint, destroyed, cpConstraintFree);
    use(a, -1);
    use(b, -1);
    return nullptr;
}

// Users rank before what they use. Bodies come last, so their counts have already dropped.
int freeOrder(Kind kind) {
    switch (kind) {
    case Kind::Space:
        return 0;
    case Kind::Constraint:
        return 1;
    case Kind::Shape:
        return 2;
    default:
        return 3;
    }
}

} // namespace

void track(void* handle, Kind kind, int sub) {
    // Replaces any older entry at the address, which is also how initSpace brings a destroyed
    // space back to life.
    g_entries[handle] = Entry{kind, sub};
}

Entry* find(const void* handle) {
    auto entry = g_entries.find(handle);
    return entry == g_entries.end() ? nullptr : &entry->second;
}

bool isLive(const void* handle, Kind kind) {
    const Entry* entry = find(handle);
    return entry && entry->kind == kind && !entry->destroyed;
}

cpSpace* adoptSpace(cpSpace* space) {
    if (!space) return nullptr;
    // Set before the space is handed out, so it applies from the first step.
    cp::spaceUseOldLinePairs(space);
    track(space, Kind::Space);
    track(cpSpaceGetStaticBody(space), Kind::Body);
    find(cpSpaceGetStaticBody(space))->ownedBySpace = true;
    return space;
}

cpBody* adoptBody(cpBody* body) {
    if (body) track(body, Kind::Body);
    return body;
}

cpShape* adoptShape(cpShape* shape) {
    // A failed creation passes through as null and leaves no entry.
    if (!shape) return nullptr;
    track(shape, Kind::Shape, int(cp::shapeGetKind(shape)));
    use(cpShapeGetBody(shape), 1);
    return shape;
}

cpConstraint* adoptConstraint(cpConstraint* constraint) {
    if (!constraint) return nullptr;
    track(constraint, Kind::Constraint, int(cp::constraintGetKind(constraint)));
    use(cpConstraintGetBodyA(constraint), 1);
    use(cpConstraintGetBodyB(constraint), 1);
    return constraint;
}

void changeShapeBody(cpShape* shape, cpBody* body) {
    cpBody* old = cpShapeGetBody(shape);
    // The new body is counted before the old one is released. If both are the same, the count goes
    // from 1 to 2 and back, never touching zero, where a waiting free would strike.
    use(body, 1);
    cpShapeSetBody(shape, body);
    use(old, -1);
}

const char* freeNow(void* handle, bool explicitFree) {
    Entry* entry = find(handle);
    // An unknown handle counts as freed already, so a repeated free does nothing.
    if (!entry) return nullptr;
    switch (entry->kind) {
    case Kind::Space:
        return freeSpace(static_cast<cpSpace*>(handle), *entry, explicitFree);
    case Kind::Body:
        return freeBody(static_cast<cpBody*>(handle), *entry, explicitFree);
    case Kind::Shape:
        return freeShape(static_cast<cpShape*>(handle), *entry, explicitFree);
    case Kind::Constraint:
        return freeConstraint(static_cast<cpConstraint*>(handle), *entry, explicitFree);
    case Kind::Arbiter:
        return nullptr;
    }
    return nullptr;
}

const char* destroyNow(void* handle) {
    Entry* entry = find(handle);
    // The entry stays after a destroy, marked, until the memory is freed or initialised again.
    if (!entry || entry->destroyed) return nullptr;
    switch (entry->kind) {
    case Kind::Space: {
        auto* space = static_cast<cpSpace*>(handle);
        if (cpSpaceIsLocked(space)) return kLocked;
        std::vector<cpShape*> shapes;
        std::vector<cpConstraint*> constraints;
        std::vector<cpBody*> bodies;
        cp::spaceMembers(space, &shapes, &constraints, &bodies);
        // Unlike a free, a destroy does not empty the space for the caller.
        if (!shapes.empty() || !constraints.empty() || !bodies.empty()) return kSpaceMembers;
        cpBody* staticBody = cpSpaceGetStaticBody(space);
        orphanStaticShapes(staticBody);
        cp::bodyForget(staticBody);
        forget(staticBody);
        dropHandlersOf(space);
        cp::spaceForget(space);
        cpSpaceDestroy(space);
        break;
    }
    case Kind::Body: {
        auto* body = static_cast<cpBody*>(handle);
        if (entry->ownedBySpace) return kSpaceBody;
        if (cpBodyGetSpace(body)) return kInSpace;
        if (entry->users > 0) return kInUse;
        cp::bodyForget(body);
        cpBodyDestroy(body);
        break;
    }
    case Kind::Shape: {
        auto* shape = static_cast<cpShape*>(handle);
        if (cpShapeGetSpace(shape)) return kInSpace;
        // Gives up the body now, since the shape can no longer name it once destroyed.
        use(cpShapeGetBody(shape), -1);
        cp::shapeForget(shape);
        cpShapeDestroy(shape);
        break;
    }
    case Kind::Constraint: {
        auto* constraint = static_cast<cpConstraint*>(handle);
        if (cpConstraintGetSpace(constraint)) return kInSpace;
        use(cpConstraintGetBodyA(constraint), -1);
        use(cpConstraintGetBodyB(constraint), -1);
        cpConstraintDestroy(constraint);
        break;
    }
    case Kind::Arbiter:
        return nullptr;
    }
    // The entry may have moved (a body freed when its last user went).
    if (Entry* again = find(handle)) again->destroyed = true;
    return nullptr;
}

const char* initSpace(cpSpace* space) {
    // On refusal the space is left as it was. The entry must exist, as it is read without a test.
    if (!find(space)->destroyed)
        if (const char* refusal = destroyNow(space)) return refusal;
    cp::spaceInit(space);
    adoptSpace(space);
    return nullptr;
}

void drainQueue() {
    // Objects may still be in use by the running step; its StepScope drains later.
    if (g_steps > 0) return;
    while (!g_queue.empty()) {
        // Moved out so that frees queued meanwhile land in a fresh list, which the loop then picks
        // up.
        auto queued = std::move(g_queue);
        g_queue.clear();
        // With a body queued before its shape, the shape (2) still goes before the body (3), so
        // the body's count is down when its turn comes. Unknown handles rank 4.
        std::stable_sort(queued.begin(), queued.end(), [](const auto& a, const auto& b) {
            const Entry* ea = find(a.first);
            const Entry* eb = find(b.first);
            return (ea ? freeOrder(ea->kind) : 4) < (eb ? freeOrder(eb->kind) : 4);
        });
        for (auto [handle, freeIt] : queued) {
            // Looked up again, since an earlier free in this batch may have taken the handle
            // along.
            Entry* entry = find(handle);
            if (!entry) continue;
            if (freeIt)
                freeNow(handle, false);
            else if (entry->kind == Kind::Space && !entry->destroyed)
                emptySpace(static_cast<cpSpace*>(handle));
        }
    }
}

void queueFree(void* handle, bool freeIt) {
    g_queue.emplace_back(handle, freeIt);
    // One posted drain serves everything queued until it runs.
    if (g_drainPosted) return;
    g_drainPosted = true;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        g_drainPosted = false;
        drainQueue();
    });
}

StepScope::StepScope() {
    ++g_steps;
}

StepScope::~StepScope() {
    // Only the outermost scope drains.
    if (--g_steps == 0) drainQueue();
}

bool stepping() {
    return g_steps > 0;
}

ArbiterScope::ArbiterScope(cpArbiter* a) : arbiter(a) {
    // An arbiter is known only while this scope lives, so it fails isLive afterwards.
    track(arbiter, Kind::Arbiter);
}

ArbiterScope::~ArbiterScope() {
    // Its script object stays linked (a later arbiter at the address gets it again), unusable.
    g_entries.erase(arbiter);
}

void freeAll() {
    g_queue.clear();
    // A drain posted to a scheduler that goes with the world never runs: the next world posts its own.
    g_drainPosted = false;
    // Copied out because freeing erases entries from the map.
    std::vector<void*> all;
    for (auto& [handle, entry] : g_entries) all.push_back(const_cast<void*>(handle));
    std::stable_sort(all.begin(), all.end(),
                     [](void* a, void* b) { return freeOrder(find(a)->kind) < freeOrder(find(b)->kind); });
    for (void* handle : all) {
        Entry* entry = find(handle);
        if (!entry || entry->ownedBySpace || entry->kind == Kind::Arbiter) continue;
        // No body may wait for users now: a count left above zero would only postpone its free.
        entry->users = 0;
        freeNow(handle, false);
    }
    // Clears what the loop skipped, such as arbiters.
    g_entries.clear();
    dropAllHandlers();
    forgetAllKeeps();
}

} // namespace kite::cpbind
