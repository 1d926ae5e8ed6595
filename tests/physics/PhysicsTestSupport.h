#pragma once

#include "base/AutoreleasePool.h"
#include "base/EventListenerCustom.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <chipmunk/chipmunk.h>

#include <functional>
#include <vector>

namespace kite::test {

// One contact event as a listener heard it.
struct HeardContact {
    PhysicsContact::EventCode code;
    PhysicsShape* shapeA;
    PhysicsShape* shapeB;
};

// A scene made with physics under a headless Director; objects handed to keep() live until the
// fixture ends. Contacts heard on the scene's dispatcher are logged in `heard`; `onContact` runs
// inside the step for each of them.
class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = keep(Scene::createWithPhysics());
        ASSERT_NE(scene, nullptr);
        world = scene->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        listener = EventListenerCustom::create(PhysicsContact::EVENT_NAME, [this](EventCustom* event) {
            auto* contact = static_cast<PhysicsContact*>(event);
            heard.push_back({contact->getEventCode(), contact->getShapeA(), contact->getShapeB()});
            if (onContact) onContact(*contact);
        });
        scene->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void TearDown() override {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        for (auto object = owned.rbegin(); object != owned.rend(); ++object) (*object)->release();
        owned.clear();
        pool.clear();
    }

    template <typename T>
    T* keep(T* object) {
        if (object) {
            object->retain();
            owned.push_back(object);
        }
        return object;
    }

    // A dynamic circle body at the position, registered with the world.
    PhysicsBody* circleAt(const Vec2& position, float radius = 10) {
        PhysicsBody* body = keep(PhysicsBody::createCircle(radius));
        body->setPosition(position);
        world->addBody(body);
        return body;
    }

    // The number of heard contacts with the code.
    int heardCount(PhysicsContact::EventCode code) const {
        int count = 0;
        for (const HeardContact& contact : heard)
            if (contact.code == code) ++count;
        return count;
    }

    cpSpace* space() const { return world->getInfo()->getSpace(); }
    static cpBody* libraryBody(const PhysicsBody* body) { return body->getInfo()->getBody(); }
    bool inSpace(const PhysicsBody* body) const { return cpSpaceContainsBody(space(), libraryBody(body)); }

    FrameStepper stepper; // the Director, ended last
    AutoreleasePool pool{"physics-test"};
    std::vector<Ref*> owned;
    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
    EventListenerCustom* listener = nullptr;
    std::vector<HeardContact> heard;
    std::function<void(PhysicsContact&)> onContact;
};

} // namespace kite::test
