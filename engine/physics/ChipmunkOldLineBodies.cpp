#include "physics/ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <cmath>
#include <unordered_map>

// Bodies as the older line integrated them, over the installed library's bodies.
namespace kite::chipmunk {

namespace {

// What the older line kept in a body and the installed library has no field for.
struct BodySide {
    cpFloat velLimit = INFINITY;
    cpFloat angVelLimit = INFINITY;
    bool gravity = true;
    bool rogue = false;
};

const BodySide kPlainBody;

std::unordered_map<const cpBody*, BodySide>& bodySides() {
    static std::unordered_map<const cpBody*, BodySide> sides;
    return sides;
}

const BodySide& sideOf(const cpBody* body) {
    auto side = bodySides().find(body);
    return side == bodySides().end() ? kPlainBody : side->second;
}

struct Velocities {
    cpVect v;
    cpFloat w;
};

// The older line's integration; the force and the torque are left as they are.
Velocities integrated(const cpBody& body, cpVect gravity, cpFloat damping, cpFloat dt, const BodySide& side) {
    if (!side.gravity) gravity = cpvzero;
    const cpVect v =
        cpvadd(cpvmult(body.v, damping), cpvmult(cpvadd(gravity, cpvmult(body.f, body.m_inv)), dt));
    const cpFloat w = body.w * damping + body.t * body.i_inv * dt;
    return {cpvclamp(v, side.velLimit), cpfclamp(w, -side.angVelLimit, side.angVelLimit)};
}

// Stored directly: the setters would wake the body every step.
void store(cpBody* body, Velocities velocities) {
    body->v = velocities.v;
    body->w = velocities.w;
}

void plainVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    store(body, integrated(*body, gravity, damping, dt, kPlainBody));
}

// Bodies with limits or without gravity.
void sidedVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    store(body, integrated(*body, gravity, damping, dt, sideOf(body)));
}

void rogueVelocity(cpBody*, cpVect, cpFloat, cpFloat) {}

// Not moved; an idle time that never reaches the threshold keeps the body's component awake.
void roguePosition(cpBody* body, cpFloat) {
    if (cpBodyGetType(body) == CP_BODY_TYPE_DYNAMIC) body->sleeping.idleTime = -INFINITY;
}

void install(cpBody* body) {
    auto side = bodySides().find(body);
    const bool sided = side != bodySides().end();
    if (sided && side->second.rogue) {
        cpBodySetVelocityUpdateFunc(body, rogueVelocity);
        cpBodySetPositionUpdateFunc(body, roguePosition);
        return;
    }
    cpBodySetVelocityUpdateFunc(body, sided ? sidedVelocity : plainVelocity);
    cpBodySetPositionUpdateFunc(body, cpBodyUpdatePosition);
}

BodySide& sideFor(cpBody* body) {
    BodySide& side = bodySides()[body];
    install(body);
    return side;
}

// The installed library's kind of a body follows its mass (infinite: kinematic). A kinematic body
// is never part of a sleeping component, so a body wakes before it changes kind.
void storeMass(cpBody* body, cpFloat mass) {
    body->m = mass;
    body->m_inv = 1 / mass;
}

cpArbiter* nextArbiter(const cpArbiter* arbiter, const cpBody* body) {
    return arbiter->body_a == body ? arbiter->thread_a.next : arbiter->thread_b.next;
}

void makeKinematic(cpBody* body, cpFloat moment) {
    cpBodySetType(body, CP_BODY_TYPE_KINEMATIC);
    if (std::isfinite(moment)) cpBodySetMoment(body, moment);
}

} // namespace

cpBody* bodyNew(cpFloat mass, cpFloat moment) {
    cpBody* body = cpBodyAlloc();
    bodyInitLike(body, mass, moment);
    return body;
}

void bodyInitLike(cpBody* body, cpFloat mass, cpFloat moment) {
    if (std::isinf(mass)) {
        cpBodyInit(body, 0, 0);
        makeKinematic(body, moment);
    } else {
        cpBodyInit(body, mass, moment);
    }
    // Values kept for an earlier body at the same address are not this one's.
    bodyForget(body);
    install(body);
}

void bodyInitStatic(cpBody* body) {
    bodyForget(body);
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

const char* bodyUpdateVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    const Velocities after = integrated(*body, gravity, damping, dt, sideOf(body));
    if (const char* refusal = bodyVelocitiesRefusal(body, after.v, after.w)) return refusal;
    store(body, after);
    return nullptr;
}

void bodySetGravityEnabled(cpBody* body, bool enabled) {
    sideFor(body).gravity = enabled;
}

cpFloat bodyGetVelLimit(const cpBody* body) {
    return sideOf(body).velLimit;
}

void bodySetVelLimit(cpBody* body, cpFloat limit) {
    bodyActivate(body);
    sideFor(body).velLimit = limit;
}

cpFloat bodyGetAngVelLimit(const cpBody* body) {
    return sideOf(body).angVelLimit;
}

void bodySetAngVelLimit(cpBody* body, cpFloat limit) {
    bodyActivate(body);
    sideFor(body).angVelLimit = limit;
}

void bodySetMass(cpBody* body, cpFloat mass) {
    bodyActivate(body);
    storeMass(body, mass);
    // A body that became dynamic starts awake.
    bodyActivate(body);
}

void bodySetMoment(cpBody* body, cpFloat moment) {
    bodyActivate(body);
    body->i = moment;
    body->i_inv = 1 / moment;
}

void bodyActivate(cpBody* body) {
    if (cpBodyGetType(body) == CP_BODY_TYPE_DYNAMIC) {
        cpBodyActivate(body);
        return;
    }
    for (cpArbiter* arbiter = body->arbiterList; arbiter; arbiter = nextArbiter(arbiter, body)) {
        cpBody* other = arbiter->body_a == body ? arbiter->body_b : arbiter->body_a;
        if (cpBodyGetType(other) != CP_BODY_TYPE_STATIC) other->sleeping.idleTime = 0;
    }
}

void bodySetRogue(cpBody* body, bool rogue) {
    if (rogue) {
        sideFor(body).rogue = true;
        install(body);
        return;
    }
    auto side = bodySides().find(body);
    if (side == bodySides().end()) return;
    side->second.rogue = false;
    if (cpBodyGetType(body) == CP_BODY_TYPE_DYNAMIC) body->sleeping.idleTime = 0;
    install(body);
}

bool bodyIsRogue(const cpBody* body) {
    const cpSpace* space = cpBodyGetSpace(body);
    return !space || body == space->staticBody || sideOf(body).rogue;
}

void bodySleepWithGroup(cpBody* body, cpBody* group) {
    cpSpace* space = cpBodyGetSpace(body);
    const cpFloat threshold = space->sleepTimeThreshold;
    // The installed library sleeps bodies only where sleeping is on; a step with the threshold
    // back at infinity wakes nothing, as the older line's did not.
    if (!(threshold < INFINITY)) space->sleepTimeThreshold = 1;
    cpBodySleepWithGroup(body, group);
    space->sleepTimeThreshold = threshold;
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

} // namespace kite::chipmunk
