/*
 * Puts bodies, shapes and constraints into a space and takes them out, testing every refusal
 * before changing anything, so a returned message means nothing was altered. Adding a shape or
 * constraint goes through bring(), which may pull its body in and counts that use; removing it
 * goes through release(), which counts down and takes the body out at zero. The rogue flag and the
 * g_brought record together mark a body that is present only for its users, and addBody() clears
 * both to make it a full member.
 */
#include "bindings/chipmunk/CpMembership.h"

#include "bindings/chipmunk/CpKeep.h"
#include "bindings/chipmunk/CpRegistry.h"

#include <unordered_map>

namespace kite::cpbind {

namespace cp = kite::chipmunk;

const char* const kLocked = "This operation cannot be done safely during a call to cpSpaceStep() or during a "
                            "query. Put these calls into a post-step callback.";

namespace {

// Bodies that came into a space with their shapes or constraints: how many of those are in it.
std::unordered_map<cpBody*, int> g_brought;

// The null test comes first, then the registry is asked, so a pointer to a body that is no longer
// live is refused before the library reads it.
bool bodyUsable(cpBody* body) {
    return body && isLive(body, Kind::Body);
}

// A body in no space goes in, rogue, with the first shape or constraint that uses it (the
// installed library integrates and sleeps only bodies in the space).
void bring(cpSpace* space, cpBody* body) {
    if (!cpBodyGetSpace(body)) {
        cpSpaceAddBody(space, body);
        cp::bodySetRogue(body, true);
        rootLinkedMember(body);
        // Starts at zero because the increment below counts the current user. Two shapes on a
        // fresh body give 2; removing them gives 1, then 0, and the body leaves.
        g_brought[body] = 0;
    }
    auto brought = g_brought.find(body);
    // A body that is a member in its own right has no record and is not counted, so release()
    // leaves it in the space.
    if (brought != g_brought.end()) ++brought->second;
}

// And leaves with the last one.
void release(cpSpace* space, cpBody* body) {
    auto brought = g_brought.find(body);
    if (brought == g_brought.end() || --brought->second > 0) return;
    g_brought.erase(brought);
    cp::bodySetRogue(body, false);
    if (cpBodyGetSpace(body) == space) cpSpaceRemoveBody(space, body);
    unrootMember(body);
}

} // namespace

// Non-null means the space is locked, so callers return the message as it stands and go on only
// with null.
const char* unlocked(cpSpace* space) {
    return cpSpaceIsLocked(space) ? kLocked : nullptr;
}

cpSpace* memberSpace(cpBody* body) {
    return cp::bodyIsRogue(body) ? nullptr : cpBodyGetSpace(body);
}

const char* addBody(cpSpace* space, cpBody* body) {
    if (const char* locked = unlocked(space)) return locked;
    if (cp::bodyIsStatic(body))
        return "Do not add static bodies to a space. Static bodies do not move and should not be simulated.";
    // A body brought in by its shapes is rogue, so memberSpace() gives null and it passes this
    // test, to be promoted below.
    if (memberSpace(body) == space)
        return "You have already added this body to this space. You must not add it a second time.";
    if (cpBodyGetSpace(body) && cpBodyGetSpace(body) != space)
        return "You have already added this body to another space. You cannot add it to a second.";
    // Erasing the record ends the counting, so the body now stays when its last shape goes. It is
    // already in the library's space, so cpSpaceAddBody must not run again.
    if (g_brought.erase(body)) {
        // In with its shapes already: from now on a member of its own.
        cp::bodySetRogue(body, false);
    } else {
        cpSpaceAddBody(space, body);
    }
    rootLinkedMember(body);
    return nullptr;
}

const char* addStaticShape(cpSpace* space, cpShape* shape) {
    cpBody* body = cpShapeGetBody(shape);
    // Applies only to a shape that is in no space and has a live body; other cases fall through to
    // addShape(), whose messages fit them better.
    if (!cpShapeGetSpace(shape) && bodyUsable(body) && memberSpace(body))
        return "You are adding a static shape to a dynamic body. Did you mean to attach it to a static or "
               "rogue body? See the documentation for more information.";
    return addShape(space, shape);
}

const char* addShape(cpSpace* space, cpShape* shape) {
    if (const char* locked = unlocked(space)) return locked;
    if (cpShapeGetSpace(shape) == space)
        return "You have already added this shape to this space. You must not add it a second time.";
    if (cpShapeGetSpace(shape))
        return "You have already added this shape to another space. You cannot add it to a second.";
    cpBody* body = cpShapeGetBody(shape);
    if (!bodyUsable(body)) return "The shape has no body.";
    cpSpace* bodySpace = cpBodyGetSpace(body);
    // After this test the body is either in this space or in none, which are the two cases bring()
    // handles.
    if (bodySpace && bodySpace != space) return "The shape's body is in another space.";
    // The body goes in before the shape, and only once no refusal is left, so a refused shape
    // leaves no body behind.
    bring(space, body);
    cpSpaceAddShape(space, shape);
    rootLinkedMember(shape);
    return nullptr;
}

const char* addConstraint(cpSpace* space, cpConstraint* constraint) {
    if (const char* locked = unlocked(space)) return locked;
    if (cpConstraintGetSpace(constraint) == space)
        return "You have already added this constraint to this space. You must not add it a second time.";
    if (cpConstraintGetSpace(constraint))
        return "You have already added this constraint to another space. You cannot add it to a second.";
    if (!bodyUsable(cpConstraintGetBodyA(constraint)) || !bodyUsable(cpConstraintGetBodyB(constraint)))
        return "Constraint is attached to a NULL body.";
    // Asked before bring(), so a constraint that is refused here pulls neither body into the
    // space.
    if (const char* unsolvable = cp::constraintRefusal(constraint)) return unsolvable;
    cpBody* a = cpConstraintGetBodyA(constraint);
    cpBody* b = cpConstraintGetBodyB(constraint);
    bring(space, a);
    // A constraint with the same body at both ends counts as one use; removeConstraint() makes the
    // same test, which keeps the count balanced.
    if (b != a) bring(space, b);
    cpSpaceAddConstraint(space, constraint);
    rootLinkedMember(constraint);
    return nullptr;
}

const char* removeBody(cpSpace* space, cpBody* body) {
    if (const char* locked = unlocked(space)) return locked;
    // A body that is in only for its shapes or constraints is refused too, since memberSpace()
    // gives null for it; it leaves through release().
    if (memberSpace(body) != space)
        return "Cannot remove a body that was not added to the space. (Removed twice maybe?)";
    cpSpaceRemoveBody(space, body);
    g_brought.erase(body);
    unrootMember(body);
    return nullptr;
}

const char* removeShape(cpSpace* space, cpShape* shape) {
    if (const char* locked = unlocked(space)) return locked;
    if (cpShapeGetSpace(shape) != space)
        return "Cannot remove a shape that was not added to the space. (Removed twice maybe?)";
    cpSpaceRemoveShape(space, shape);
    unrootMember(shape);
    // Comes after the shape is out, because this may remove the body as well.
    release(space, cpShapeGetBody(shape));
    return nullptr;
}

const char* removeConstraint(cpSpace* space, cpConstraint* constraint) {
    if (const char* locked = unlocked(space)) return locked;
    if (cpConstraintGetSpace(constraint) != space)
        return "Cannot remove a constraint that was not added to the space. (Removed twice maybe?)";
    cpSpaceRemoveConstraint(space, constraint);
    unrootMember(constraint);
    cpBody* a = cpConstraintGetBodyA(constraint);
    cpBody* b = cpConstraintGetBodyB(constraint);
    release(space, a);
    if (b != a) release(space, b);
    return nullptr;
}

// Clears the counts only: bodies stay in their spaces, and a later release() finds no record and
// does nothing.
void forgetBroughtBodies() {
    g_brought.clear();
}

} // namespace kite::cpbind
