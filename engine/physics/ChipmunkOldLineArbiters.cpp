#include "physics/ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <utility>

// Arbiters as the older line reported them, read from the installed library's arbiter records
// (its accessors see no contacts in a separate caused by a removal).
namespace kite::chipmunk {

namespace {

// Of two shapes of one kind under a handler of two equal types, the older line put the one at
// the higher address first; the installed library keeps the broad phase's order.
bool flipped(const cpArbiter* arbiter) {
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cpArbiterGetShapes(arbiter, &a, &b);
    return a->type == b->type && a->klass->type == b->klass->type && a < b;
}

// The sign of the normal and of the values along it in the older line's order: the handler's
// order (the library's swap), then the older line's order within it.
cpFloat orderSign(const cpArbiter* arbiter) {
    return (arbiter->swapped ? -1 : 1) * (flipped(arbiter) ? -1 : 1);
}

cpFloat radiusOf(const cpShape* shape) {
    switch (shape->klass->type) {
    case CP_CIRCLE_SHAPE:
        return reinterpret_cast<const cpCircleShape*>(shape)->r;
    case CP_SEGMENT_SHAPE:
        return reinterpret_cast<const cpSegmentShape*>(shape)->r;
    default:
        return reinterpret_cast<const cpPolyShape*>(shape)->r;
    }
}

// The sum of the contacts' impulses, pointing as the installed library's total does in the
// handler's order.
cpVect impulseSum(const cpArbiter* arbiter, bool withFriction) {
    cpVect sum = cpvzero;
    for (int i = 0, count = arbiterGetCount(arbiter); i < count; ++i) {
        const cpContact& contact = arbiter->contacts[i];
        sum = cpvadd(sum, withFriction ? cpvrotate(arbiter->n, cpv(contact.jnAcc, contact.jtAcc))
                                       : cpvmult(arbiter->n, contact.jnAcc));
    }
    return cpvmult(sum, -orderSign(arbiter));
}

int beginOfOldLine(cpArbiter* arbiter, cpSpace*, void*) {
    return !arbiterOldLineSkips(arbiter);
}

} // namespace

int arbiterGetCount(const cpArbiter* arbiter) {
    return arbiter->state == CP_ARBITER_STATE_INVALIDATED ? arbiter->count : cpArbiterGetCount(arbiter);
}

void arbiterGetShapes(const cpArbiter* arbiter, cpShape** a, cpShape** b) {
    cpArbiterGetShapes(arbiter, a, b);
    if (flipped(arbiter)) std::swap(*a, *b);
}

void arbiterGetBodies(const cpArbiter* arbiter, cpBody** a, cpBody** b) {
    cpShape* first = nullptr;
    cpShape* second = nullptr;
    arbiterGetShapes(arbiter, &first, &second);
    *a = cpShapeGetBody(first);
    *b = cpShapeGetBody(second);
}

cpVect arbiterGetNormal(const cpArbiter* arbiter) {
    return cpvmult(arbiter->n, orderSign(arbiter));
}

cpVect arbiterGetPoint(const cpArbiter* arbiter, int index) {
    const cpContact& contact = arbiter->contacts[index];
    cpVect pointA = cpvadd(arbiter->body_a->p, contact.r1);
    cpVect pointB = cpvadd(arbiter->body_b->p, contact.r2);
    const cpFloat radiusA = radiusOf(arbiter->a);
    const cpFloat radiusB = radiusOf(arbiter->b);
    if (radiusA + radiusB == 0) return cpvlerp(pointA, pointB, 0.5);
    return cpvmult(cpvadd(cpvmult(pointA, radiusB), cpvmult(pointB, radiusA)), 1 / (radiusA + radiusB));
}

cpFloat arbiterGetDepth(const cpArbiter* arbiter, int index) {
    const cpContact& contact = arbiter->contacts[index];
    return cpvdot(cpvadd(cpvsub(contact.r2, contact.r1), cpvsub(arbiter->body_b->p, arbiter->body_a->p)),
                  arbiter->n);
}

cpVect arbiterTotalImpulse(const cpArbiter* arbiter) {
    return impulseSum(arbiter, false);
}

cpVect arbiterTotalImpulseWithFriction(const cpArbiter* arbiter) {
    return impulseSum(arbiter, true);
}

cpFloat arbiterTotalKE(const cpArbiter* arbiter) {
    const cpFloat bounce = (1 - arbiter->e) / (1 + arbiter->e);
    cpFloat sum = 0;
    for (int i = 0, count = arbiterGetCount(arbiter); i < count; ++i) {
        const cpContact& contact = arbiter->contacts[i];
        sum += bounce * contact.jnAcc * contact.jnAcc / contact.nMass +
               contact.jtAcc * contact.jtAcc / contact.tMass;
    }
    return sum;
}

cpVect arbiterGetSurfaceVelocity(const cpArbiter* arbiter) {
    return cpvmult(arbiter->surface_vr, orderSign(arbiter));
}

void arbiterSetSurfaceVelocity(cpArbiter* arbiter, cpVect velocity) {
    arbiter->surface_vr = cpvmult(velocity, orderSign(arbiter));
}

bool arbiterOldLineSkips(const cpArbiter* arbiter) {
    if (arbiter->a->klass->type == CP_SEGMENT_SHAPE && arbiter->b->klass->type == CP_SEGMENT_SHAPE)
        return true;
    return arbiter->body_a->m == INFINITY && arbiter->body_b->m == INFINITY;
}

void spaceUseOldLinePairs(cpSpace* space) {
    spaceSetDefaultCollisionHandler(space, beginOfOldLine, nullptr, nullptr, nullptr, nullptr);
}

} // namespace kite::chipmunk
