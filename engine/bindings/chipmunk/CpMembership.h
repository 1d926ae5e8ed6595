#pragma once

#include <chipmunk/chipmunk.h>

// Adding and removing members with the checks the library would end the process on. Each gives
// null, or the message of the refusal. A shape or constraint whose body is in no space takes the
// body in with it (the installed library wants it there), and the body leaves with the last such
// shape or constraint; till then the body stays rogue, as the older line kept it. A member's
// script object (the one that owns it, else its latest) is rooted while it is in the space, in
// both styles.
namespace kite::cpbind {

// The refusal of changes while a space steps or runs a query.
extern const char* const kLocked;

// The space a body is a member of, as the older line answered: none for a space's own static
// body and for a body that is in only for its shapes or constraints.
cpSpace* memberSpace(cpBody* body);

const char* addBody(cpSpace* space, cpBody* body);
const char* addShape(cpSpace* space, cpShape* shape);
// A static shape: on a body that is no member of a space.
const char* addStaticShape(cpSpace* space, cpShape* shape);
const char* addConstraint(cpSpace* space, cpConstraint* constraint);
const char* removeBody(cpSpace* space, cpBody* body);
const char* removeShape(cpSpace* space, cpShape* shape);
const char* removeConstraint(cpSpace* space, cpConstraint* constraint);
// Refusals of changes while the space steps or runs a query.
const char* unlocked(cpSpace* space);
void forgetBroughtBodies();

} // namespace kite::cpbind
