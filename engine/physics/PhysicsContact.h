#pragma once

#include "base/EventCustom.h"
#include "math/Vec2.h"
#include "physics/PhysicsInfo.h"

#include <memory>

namespace kite {

class PhysicsShape;
class PhysicsWorld;

// Contact points of one step, in world coordinates.
struct PhysicsContactData {
    static constexpr int POINT_MAX = 2;
    Vec2 points[POINT_MAX];
    int count = 0;
    // From shape A towards shape B.
    Vec2 normal;
};

// A contact between two shapes, dispatched to the listeners of "PhysicsContactEvent" through
// the scene's event dispatcher as it begins, before and after each solve and as it ends.
class PhysicsContact : public EventCustom {
public:
    enum class EventCode { NONE = 0, BEGIN = 1, PRESOLVE = 2, POSTSOLVE = 3, SEPARATE = 4 };

    static constexpr const char* EVENT_NAME = "PhysicsContactEvent";

    // Null when a shape is missing. Not autoreleased: the world deletes it when the contact ends.
    static PhysicsContact* construct(PhysicsShape* a, PhysicsShape* b);

    ~PhysicsContact() override;

    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    PhysicsWorld* getWorld() const { return _world; }
    void setWorld(PhysicsWorld* world) { _world = world; }
    PhysicsContactInfo* getInfo() const { return _info.get(); }
    bool isNotificationEnabled() const { return _notificationEnable; }
    void setNotificationEnable(bool enable) { _notificationEnable = enable; }
    void* getData() const { return _data; }
    void setData(void* data) { _data = data; }
    // The library arbiter.
    cpArbiter* getContactInfo() const { return _contactInfo; }
    void setContactInfo(cpArbiter* arbiter) { _contactInfo = arbiter; }
    // Points of the current step, and of the step before (null until there are two steps).
    const PhysicsContactData* getContactData() const { return _contactData.get(); }
    const PhysicsContactData* getPreContactData() const { return _preContactData.get(); }
    // Refreshed from the arbiter by the world before each dispatch.
    void generateContactData();

    // What begin and pre-solve answer; back to true after each answer.
    bool resetResult();

protected:
    PhysicsContact();
    bool init(PhysicsShape* a, PhysicsShape* b);

    PhysicsWorld* _world = nullptr;
    PhysicsShape* _shapeA = nullptr;
    PhysicsShape* _shapeB = nullptr;
    EventCode _eventCode = EventCode::NONE;
    std::unique_ptr<PhysicsContactInfo> _info;
    bool _notificationEnable = true;
    bool _result = true;
    void* _data = nullptr;
    cpArbiter* _contactInfo = nullptr;
    std::unique_ptr<PhysicsContactData> _contactData;
    std::unique_ptr<PhysicsContactData> _preContactData;
};

} // namespace kite
