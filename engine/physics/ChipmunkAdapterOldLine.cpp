#include "physics/ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kite::chipmunk {

namespace {

struct BodySide {
    cpFloat velLimit = INFINITY;
    cpFloat angVelLimit = INFINITY;
};

std::unordered_map<const cpBody*, BodySide>& bodySides() {
    static std::unordered_map<const cpBody*, BodySide> sides;
    return sides;
}

std::unordered_map<const cpSpace*, int>& contactGraphFlags() {
    static std::unordered_map<const cpSpace*, int> flags;
    return flags;
}

std::unordered_map<const cpShape*, int>& sensorFlags() {
    static std::unordered_map<const cpShape*, int> flags;
    return flags;
}

// The older integration: v = v * damping + (g + f / m) * dt, then the limits. Kinematic bodies
// (an infinite mass) integrate the same way, so they fall.
void limitedVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    const cpVect force = cpBodyGetForce(body);
    const cpFloat mass = cpBodyGetMass(body);
    const cpFloat moment = cpBodyGetMoment(body);
    const cpFloat massInverse = std::isfinite(mass) && mass > 0 ? 1.0 / mass : 0.0;
    const cpFloat momentInverse = std::isfinite(moment) && moment > 0 ? 1.0 / moment : 0.0;
    cpVect v = cpvadd(cpvmult(cpBodyGetVelocity(body), damping),
                      cpvmult(cpvadd(gravity, cpvmult(force, massInverse)), dt));
    cpFloat w = cpBodyGetAngularVelocity(body) * damping + cpBodyGetTorque(body) * momentInverse * dt;
    auto side = bodySides().find(body);
    if (side != bodySides().end()) {
        v = cpvclamp(v, side->second.velLimit);
        w = cpfclamp(w, -side->second.angVelLimit, side->second.angVelLimit);
    }
    // Stored directly: the setters would wake the body every step.
    body->v = v;
    body->w = w;
    body->f = cpvzero;
    body->t = 0;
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

struct FirstHit {
    cpShape* shape = nullptr;
};

void pointHit(cpShape* shape, cpVect, cpFloat distance, cpVect, void* data) {
    auto* hit = static_cast<FirstHit*>(data);
    if (!hit->shape && distance <= 0 && !cpShapeGetSensor(shape)) hit->shape = shape;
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
    FirstHit hit;
    cpSpacePointQuery(space, point, 0, cpShapeFilterNew(group, layers, layers), pointHit, &hit);
    return hit.shape;
}

void spaceActivateShapesTouchingShape(cpSpace* space, cpShape* shape) {
    cpSpaceShapeQuery(space, shape, activateTouching, nullptr);
}

void spaceMembers(cpSpace* space, std::vector<cpShape*>* shapes, std::vector<cpConstraint*>* constraints,
                  std::vector<cpBody*>* bodies) {
    if (shapes) cpSpaceEachShape(space, collectShape, shapes);
    if (constraints) cpSpaceEachConstraint(space, collectConstraint, constraints);
    if (bodies) cpSpaceEachBody(space, collectBody, bodies);
}

void spaceForget(cpSpace* space) {
    spaceForgetPairHandlers(space);
    contactGraphFlags().erase(space);
}

cpBody* bodyNew(cpFloat mass, cpFloat moment) {
    if (std::isinf(mass)) {
        cpBody* body = cpBodyNewKinematic();
        cpBodySetVelocityUpdateFunc(body, limitedVelocity);
        return body;
    }
    return cpBodyNew(mass, moment);
}

void bodyInitLike(cpBody* body, cpFloat mass, cpFloat moment) {
    if (std::isinf(mass)) {
        cpBodyInit(body, 0, 0);
        cpBodySetType(body, CP_BODY_TYPE_KINEMATIC);
        cpBodySetVelocityUpdateFunc(body, limitedVelocity);
        return;
    }
    cpBodyInit(body, mass, moment);
}

void bodyInitStatic(cpBody* body) {
    cpBodyInit(body, 0, 0);
    cpBodySetType(body, CP_BODY_TYPE_STATIC);
}

cpVect bodyGetForce(const cpBody* body) {
    return cpBodyGetForce(body);
}

void bodyResetForces(cpBody* body) {
    cpBodySetForce(body, cpvzero);
    cpBodySetTorque(body, 0);
}

cpFloat bodyGetVelLimit(const cpBody* body) {
    auto side = bodySides().find(body);
    return side == bodySides().end() ? INFINITY : side->second.velLimit;
}

void bodySetVelLimit(cpBody* body, cpFloat limit) {
    bodySides()[body].velLimit = limit;
    if (cpBodyGetType(body) != CP_BODY_TYPE_STATIC) cpBodySetVelocityUpdateFunc(body, limitedVelocity);
}

cpFloat bodyGetAngVelLimit(const cpBody* body) {
    auto side = bodySides().find(body);
    return side == bodySides().end() ? INFINITY : side->second.angVelLimit;
}

void bodySetAngVelLimit(cpBody* body, cpFloat limit) {
    bodySides()[body].angVelLimit = limit;
    if (cpBodyGetType(body) != CP_BODY_TYPE_STATIC) cpBodySetVelocityUpdateFunc(body, limitedVelocity);
}

cpVect bodyWorld2Local(const cpBody* body, cpVect point) {
    return cpBodyWorldToLocal(body, point);
}

cpVect bodyGetVelAtWorldPoint(const cpBody* body, cpVect point) {
    return cpBodyGetVelocityAtWorldPoint(body, point);
}

cpVect bodyGetVelAtLocalPoint(const cpBody* body, cpVect point) {
    return cpBodyGetVelocityAtLocalPoint(body, point);
}

void bodyForget(cpBody* body) {
    bodySides().erase(body);
}

cpShape* boxShapeNew(cpBody* body, cpFloat width, cpFloat height) {
    return cpBoxShapeNew(body, width, height, 0);
}

cpShape* boxShapeNew2(cpBody* body, cpBB box) {
    return cpBoxShapeNew2(body, box, 0);
}

cpShape* polyShapeNew(cpBody* body, int count, const cpVect* verts, cpVect offset) {
    return cpPolyShapeNew(body, count, verts, cpTransformTranslate(offset), 0);
}

int shapeGetSensor(const cpShape* shape) {
    auto flag = sensorFlags().find(shape);
    return flag == sensorFlags().end() ? int(cpShapeGetSensor(shape)) : flag->second;
}

void shapeSetSensor(cpShape* shape, int sensor) {
    sensorFlags()[shape] = sensor;
    cpShapeSetSensor(shape, sensor != 0);
}

cpBB shapeUpdate(cpShape* shape, cpVect position, cpVect rotation) {
    return cpShapeUpdate(
        shape, cpTransformNew(rotation.x, rotation.y, -rotation.y, rotation.x, position.x, position.y));
}

bool shapePointQuery(const cpShape* shape, cpVect point) {
    return cpShapePointQuery(shape, point, nullptr) < 0;
}

void shapeForget(cpShape* shape) {
    sensorFlags().erase(shape);
}

cpVect arbiterGetPoint(const cpArbiter* arbiter, int index) {
    return cpvlerp(cpArbiterGetPointA(arbiter, index), cpArbiterGetPointB(arbiter, index), 0.5);
}

cpVect arbiterTotalImpulse(const cpArbiter* arbiter) {
    const cpVect n = cpArbiterGetNormal(arbiter);
    return cpvmult(n, cpvdot(n, cpArbiterTotalImpulse(arbiter)));
}

void constraintActivateBodies(cpConstraint* constraint) {
    if (cpBody* a = cpConstraintGetBodyA(constraint)) cpBodyActivate(a);
    if (cpBody* b = cpConstraintGetBodyB(constraint)) cpBodyActivate(b);
}

cpFloat areaForPoly(int count, const cpVect* verts) {
    const cpFloat area = cpAreaForPoly(count, verts, 0);
    return area == 0 ? 0 : -area;
}

cpFloat momentForPoly(cpFloat mass, int count, const cpVect* verts, cpVect offset) {
    return cpMomentForPoly(mass, count, verts, offset, 0);
}

cpFloat momentForSegment(cpFloat mass, cpVect a, cpVect b) {
    return cpMomentForSegment(mass, a, b, 0);
}

} // namespace kite::chipmunk
