/*
 * Foresees the checks on which the library would end the process, and returns a message or null
 * instead. Most functions put the proposed values into a copy of the body and run the shared
 * sanity check on it; the force and impulse functions change the real body and roll back on
 * refusal. The step check joins these parts: time step, gravity, bodies in the space, then
 * constraints.
 */
#include "physics/ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <cmath>
#include <initializer_list>

namespace kite::chipmunk {

namespace {

bool finite(cpVect v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The library's sanity check of a body, in its order and with its messages.
const char* insanity(const cpBody& b) {
    // NaN has to be tested before the sign, because NaN < 0 is false and would slip through.
    // Infinite mass and moment pass, as static bodies have them; the position, velocity and force
    // values below must be finite.
    if (std::isnan(b.m) || std::isnan(b.m_inv)) return "Body's mass is NaN.";
    if (std::isnan(b.i) || std::isnan(b.i_inv)) return "Body's moment is NaN.";
    if (b.m < 0) return "Body's mass is negative.";
    if (b.i < 0) return "Body's moment is negative.";
    if (!finite(b.p)) return "Body's position is invalid.";
    if (!finite(b.v)) return "Body's velocity is invalid.";
    if (!finite(b.f)) return "Body's force is invalid.";
    if (!std::isfinite(b.a)) return "Body's angle is invalid.";
    if (!std::isfinite(b.w)) return "Body's angular velocity is invalid.";
    if (!std::isfinite(b.t)) return "Body's torque is invalid.";
    return nullptr;
}

const cpBody* bodyAt(const cpArray* bodies, int i) {
    return static_cast<const cpBody*>(bodies->arr[i]);
}

// The bodies cpSpaceEachBody gives, in its order, read without locking the space (its unlock
// would run post-step callbacks before the step).
const char* firstInsaneBody(const cpSpace* space) {
    for (const cpArray* bodies : {space->dynamicBodies, space->staticBodies})
        for (int i = 0; i < bodies->num; ++i)
            if (const char* message = insanity(*bodyAt(bodies, i))) return message;
    // Each entry is the root body of one sleeping component; the others follow it through
    // sleeping.next until null.
    const cpArray* components = space->sleepingComponents;
    for (int i = 0; i < components->num; ++i)
        for (const cpBody* body = bodyAt(components, i); body; body = body->sleeping.next)
            if (const char* message = insanity(*body)) return message;
    return nullptr;
}

} // namespace

const char* bodyRefusal(const cpBody* body) {
    return insanity(*body);
}

const char* bodySetRefusal(const cpBody* body, BodyValue which, cpVect value) {
    // The check covers the whole copy, so a body that is already insane in another field is
    // refused even when the new value is fine.
    cpBody after = *body;
    switch (which) {
    case BodyValue::POSITION:
        // The field p holds the centre of gravity in world coordinates, while the value is the
        // body's origin. At angle 0 with cog (1, 0), setting (5, 0) gives p = (6, 0).
        after.p = cpvadd(cpTransformVect(after.transform, after.cog), value);
        break;
    case BodyValue::VELOCITY:
        after.v = value;
        break;
    case BodyValue::FORCE:
        after.f = value;
        break;
    case BodyValue::ANGLE:
        after.a = value.x;
        break;
    case BodyValue::ANGULAR_VELOCITY:
        after.w = value.x;
        break;
    case BodyValue::TORQUE:
        after.t = value.x;
        break;
    }
    return insanity(after);
}

const char* bodyApplyForceAt(cpBody* body, cpVect force, cpVect offset) {
    // The library adds to the force and torque already there, so a finite force can still push the
    // sum out of range; these copies allow undoing it. With cog at zero, force (0, 2) at offset
    // (3, 0) adds 6 to the torque.
    const cpVect f = body->f;
    const cpFloat t = body->t;
    cpBodyApplyForceAtWorldPoint(body, force, cpvadd(cpBodyGetPosition(body), offset));
    const char* refusal = insanity(*body);
    if (refusal) body->f = f, body->t = t;
    return refusal;
}

const char* bodyApplyImpulseAt(cpBody* body, cpVect impulse, cpVect offset) {
    // An impulse acts on the velocities at once, so these are what a refusal restores. Impulse (4,
    // 0) on a mass of 2 adds (2, 0) to v.
    const cpVect v = body->v;
    const cpFloat w = body->w;
    cpBodyApplyImpulseAtWorldPoint(body, impulse, cpvadd(cpBodyGetPosition(body), offset));
    const char* refusal = insanity(*body);
    if (refusal) body->v = v, body->w = w;
    return refusal;
}

const char* bodyVelocitiesRefusal(const cpBody* body, cpVect velocity, cpFloat angularVelocity) {
    cpBody after = *body;
    after.v = velocity;
    after.w = angularVelocity;
    return insanity(after);
}

const char* bodyUpdatePositionRefusal(const cpBody* body, cpFloat dt) {
    cpBody after = *body;
    // Repeats the library's position integration, bias velocities included: p.x 1, v.x 2, no bias
    // and dt 0.5 give 2. A dt that is not a number shows up as an invalid position.
    after.p = cpvadd(body->p, cpvmult(cpvadd(body->v, body->v_bias), dt));
    after.a = body->a + (body->w + body->w_bias) * dt;
    return insanity(after);
}

const char* constraintRefusal(const cpConstraint* constraint) {
    const cpBody* a = constraint->a;
    const cpBody* b = constraint->b;
    if (!a || !b) return nullptr;
    // An infinite mass has an inverse of 0, so the sum is 0 only when neither body can be moved;
    // one body of mass 2 already gives 0.5. The moments work the same way for turning.
    const bool noMass = a->m_inv + b->m_inv == 0;
    const bool noMoment = a->i_inv + b->i_inv == 0;
    switch (constraintGetKind(constraint)) {
    case ConstraintKind::PIN:
    case ConstraintKind::SLIDE:
    case ConstraintKind::DAMPED_SPRING:
        return noMass ? "Unsolvable collision or constraint." : nullptr;
    case ConstraintKind::PIVOT:
    case ConstraintKind::GROOVE:
        return noMass ? "Unsolvable constraint." : nullptr;
    case ConstraintKind::DAMPED_ROTARY_SPRING:
        return noMoment ? "Unsolvable spring." : nullptr;
    case ConstraintKind::ROTARY_LIMIT:
    case ConstraintKind::RATCHET:
    case ConstraintKind::GEAR:
    case ConstraintKind::SIMPLE_MOTOR:
        return noMoment ? "Unsolvable constraint." : nullptr;
    case ConstraintKind::OTHER:
        return nullptr;
    }
    return nullptr;
}

const char* spaceStepRefusal(cpSpace* space, cpFloat dt) {
    // Only NaN and infinity are refused here; a zero or negative step passes.
    if (!std::isfinite(dt)) return "The time step must be finite.";
    if (!finite(cpSpaceGetGravity(space))) return "Gravity must be finite.";
    if (const char* message = firstInsaneBody(space)) return message;
    const cpArray* constraints = space->constraints;
    for (int i = 0; i < constraints->num; ++i)
        if (const char* message = constraintRefusal(static_cast<const cpConstraint*>(constraints->arr[i])))
            return message;
    return nullptr;
}

const cpBody* bodySleepGroup(const cpBody* body) {
    // Bodies sleeping in one group share the same root, so comparing two non-null results tells
    // whether they sleep together.
    return body ? body->sleeping.root : nullptr;
}

} // namespace kite::chipmunk
