/*
 * Gives the older line's space queries, settings and polygon sums on top of the library. Several
 * setters write struct fields directly, because the library's own would also wake bodies or reject
 * values. Member lists are gathered by callbacks into vectors, so the space can be changed once
 * the call returns. The contact-graph flag lives in a static map until spaceForget drops it.
 */
#include "physics/ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kite::chipmunk {

namespace {

// Keyed by address: an entry that outlived its space would be picked up by a later space allocated
// at the same place.
std::unordered_map<const cpSpace*, int>& contactGraphFlags() {
    static std::unordered_map<const cpSpace*, int> flags;
    return flags;
}

void collectShape(cpShape* shape, void* list) {
    static_cast<std::vector<cpShape*>*>(list)->push_back(shape);
}
void collectConstraint(cpConstraint* constraint, void* list) {
    static_cast<std::vector<cpConstraint*>*>(list)->push_back(constraint);
}
void collectBody(cpBody* body, void* list) {
    static_cast<std::vector<cpBody*>*>(list)->push_back(body);
}

// The constraints of a sleeping component are off the space's list: they are found through
// their bodies.
void collectSleepingConstraints(cpSpace* space, std::vector<cpConstraint*>* constraints) {
    std::vector<cpBody*> bodies;
    cpSpaceEachBody(space, collectBody, &bodies);
    // The set starts with what is already listed, since a constraint joining two sleeping bodies
    // is met twice, once from each.
    std::unordered_set<const cpConstraint*> listed(constraints->begin(), constraints->end());
    for (cpBody* body : bodies) {
        if (!cpBodyIsSleeping(body)) continue;
        // A constraint is linked into both bodies' lists, through next_a for body A and next_b for
        // body B, so the link to follow depends on which end this body is.
        for (cpConstraint* constraint = body->constraintList; constraint;
             constraint = constraint->a == body ? constraint->next_a : constraint->next_b)
            if (constraint->space == space && listed.insert(constraint).second)
                constraints->push_back(constraint);
    }
}

// The older line kept the last shape its query met.
void pointHit(cpShape* shape, cpVect, cpFloat distance, cpVect, void* data) {
    // Distance is negative inside a shape, so a point exactly on the edge (distance 0) is no hit.
    if (distance < 0 && !cpShapeGetSensor(shape)) *static_cast<cpShape**>(data) = shape;
}

void activateTouching(cpShape* shape, cpContactPointSet*, void*) {
    cpBodyActivate(cpShapeGetBody(shape));
}

} // namespace

unsigned spaceLockCount(const cpSpace* space) {
    return space->locked;
}

int spaceGetEnableContactGraph(const cpSpace* space) {
    auto flag = contactGraphFlags().find(space);
    return flag == contactGraphFlags().end() ? 0 : flag->second;
}

void spaceSetEnableContactGraph(cpSpace* space, int enabled) {
    contactGraphFlags()[space] = enabled;
}

cpShape* spacePointQueryFirst(cpSpace* space, cpVect point, cpBitmask layers, cpGroup group) {
    cpShape* hit = nullptr;
    // The query claims all categories and passes the layers as its mask: layers 1 miss a shape
    // whose categories are 2, since 1 & 2 is 0.
    cpSpacePointQuery(space, point, 0, cpShapeFilterNew(group, CP_ALL_CATEGORIES, layers), pointHit, &hit);
    return hit;
}

void spaceActivateShapesTouchingShape(cpSpace* space, cpShape* shape) {
    if (cpSpaceGetSleepTimeThreshold(space) != INFINITY)
        cpSpaceShapeQuery(space, shape, activateTouching, nullptr);
}

void spaceSetGravity(cpSpace* space, cpVect gravity) {
    // cpSpaceSetGravity would also wake sleeping bodies; the plain write leaves them asleep.
    space->gravity = gravity;
}

void spaceSetIterations(cpSpace* space, int iterations) {
    space->iterations = iterations;
}

void spaceSetDamping(cpSpace* space, cpFloat damping) {
    space->damping = damping;
}

void spaceMembers(cpSpace* space, std::vector<cpShape*>* shapes, std::vector<cpConstraint*>* constraints,
                  std::vector<cpBody*>* bodies) {
    if (shapes) cpSpaceEachShape(space, collectShape, shapes);
    if (constraints) {
        cpSpaceEachConstraint(space, collectConstraint, constraints);
        // Must follow the call above, whose results it reads to avoid duplicates.
        collectSleepingConstraints(space, constraints);
    }
    if (bodies) cpSpaceEachBody(space, collectBody, bodies);
}

void spaceForget(cpSpace* space) {
    spaceForgetPairHandlers(space);
    contactGraphFlags().erase(space);
}

void constraintActivateBodies(cpConstraint* constraint) {
    if (cpBody* a = cpConstraintGetBodyA(constraint)) bodyActivate(a);
    if (cpBody* b = cpConstraintGetBodyB(constraint)) bodyActivate(b);
}

void constraintSetMaxForce(cpConstraint* constraint, cpFloat value) {
    constraintActivateBodies(constraint);
    constraint->maxForce = value;
}

void constraintSetErrorBias(cpConstraint* constraint, cpFloat value) {
    constraintActivateBodies(constraint);
    constraint->errorBias = value;
}

void constraintSetMaxBias(cpConstraint* constraint, cpFloat value) {
    constraintActivateBodies(constraint);
    constraint->maxBias = value;
}

cpFloat areaForPoly(int count, const cpVect* verts) {
    const cpFloat area = cpAreaForPoly(count, verts, 0);
    // The library counts counterclockwise as positive: a unit square wound that way gives 1 there
    // and -1 here. The zero case avoids returning -0.
    return area == 0 ? 0 : -area;
}

cpFloat momentForPoly(cpFloat mass, int count, const cpVect* verts, cpVect offset) {
    return cpMomentForPoly(mass, count, verts, offset, 0);
}

cpFloat momentForSegment(cpFloat mass, cpVect a, cpVect b) {
    return cpMomentForSegment(mass, a, b, 0);
}

} // namespace kite::chipmunk
