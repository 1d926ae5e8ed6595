/*
 * Builds contact events for pairs of shapes and copies points and normal out of the library's
 * arbiter, so that listeners read engine types.
 */
#include "physics/PhysicsContact.h"

#include "physics/ChipmunkAdapter.h"

#include <algorithm>

namespace kite {

PhysicsContact* PhysicsContact::construct(PhysicsShape* a, PhysicsShape* b) {
    auto* contact = new PhysicsContact();
    if (contact->init(a, b)) return contact;
    delete contact;
    return nullptr;
}

PhysicsContact::PhysicsContact() : EventCustom(EVENT_NAME) {}

PhysicsContact::~PhysicsContact() = default;

// Refuses before anything is stored; construct then deletes the object and returns null.
bool PhysicsContact::init(PhysicsShape* a, PhysicsShape* b) {
    if (a == nullptr || b == nullptr) return false;
    _info = std::make_unique<PhysicsContactInfo>(this);
    _shapeA = a;
    _shapeB = b;
    return true;
}

void PhysicsContact::generateContactData() {
    if (_contactInfo == nullptr) return;
    // The last set moves back before a new one is built, so the first call leaves _preContactData
    // null.
    if (_contactData) _preContactData = std::move(_contactData);
    auto data = std::make_unique<PhysicsContactData>();
    // One point per contact between the two surfaces.
    data->count = std::min(chipmunk::arbiterGetCount(_contactInfo), int(PhysicsContactData::POINT_MAX));
    for (int i = 0; i < data->count; ++i)
        data->points[i] = chipmunk::toVec2(chipmunk::arbiterGetPoint(_contactInfo, i));
    data->normal = chipmunk::toVec2(chipmunk::arbiterGetNormal(_contactInfo));
    _contactData = std::move(data);
}

// Reading also rearms: a false answer counts once, and the next call returns true unless _result
// is cleared again.
bool PhysicsContact::resetResult() {
    const bool result = _result;
    _result = true;
    return result;
}

} // namespace kite
