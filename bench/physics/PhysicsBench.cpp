// 1,000 boxes dropped in rows onto a floor, 180 frames of 1/60 s from a fresh drop per
// iteration: the time per frame of a physics scene's update (the world's step, its collision
// callbacks and the 1,000 node updates) beside the same space stepped by Chipmunk alone, by thread
// CPU time; the target is taken from the two in paired rounds. A third run has every shape report
// its contacts, each dispatched as an event (no target: what it costs).
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/PhysicsHooks.h"
#include "core/Scene.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "math/Geometry.h"
#include "math/Vec2.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <vector>

namespace physics_bench {

constexpr int kBoxes = 1000;
constexpr int kColumns = 40;
constexpr float kBoxSize = 10;
constexpr float kSpacing = 14;
constexpr int kFrames = 180;
constexpr float kGravity = -98;

kite::Vec2 boxPosition(int i) {
    return kite::Vec2(100 + float(i % kColumns) * kSpacing, 50 + float(i / kColumns) * kSpacing);
}

// A node that drives a body.
class BodyNode : public kite::Node {
public:
    static BodyNode* create(kite::PhysicsBody* body) {
        auto* node = new BodyNode();
        node->init();
        node->autorelease();
        node->setPhysicsBody(body);
        return node;
    }
};

kite::PhysicsBody* withContactTests(kite::PhysicsBody* body, bool report) {
    if (report)
        for (kite::PhysicsShape* shape : body->getShapes()) shape->setContactTestBitmask(-1);
    return body;
}

kite::Scene* makeScene(bool report) {
    kite::Scene* scene = kite::Scene::createWithPhysics();
    kite::PhysicsBody* floor = kite::PhysicsBody::createStatic();
    floor->addShape(kite::PhysicsShape::createSegment(kite::Vec2(-1000, 0), kite::Vec2(2000, 0)));
    scene->addChild(BodyNode::create(withContactTests(floor, report)));
    for (int i = 0; i < kBoxes; ++i) {
        kite::PhysicsBody* box = kite::PhysicsBody::createBox(kite::Size(kBoxSize, kBoxSize));
        kite::Node* node = BodyNode::create(withContactTests(box, report));
        node->setPosition(boxPosition(i));
        scene->addChild(node);
    }
    return scene;
}

// A fresh scene dropped and updated kFrames times; the seconds of the updates by the thread's CPU
// clock, and where the first box ends.
double sceneSeconds(bool report, float* landed) {
    auto* pool = new kite::AutoreleasePool("physics-bench");
    kite::Scene* scene = makeScene(report);
    scene->retain();
    delete pool;
    const double start = kite::bench::threadCpuSeconds();
    for (int frame = 0; frame < kFrames; ++frame) scene->update(kite::bench::kFrameSeconds);
    const double seconds = kite::bench::threadCpuSeconds() - start;
    *landed = scene->getPhysicsWorld()->getAllBodies().at(1)->getPosition().y;
    scene->release();
    return seconds;
}

// The same space on Chipmunk alone.
double bareSeconds(float* landed) {
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0, kGravity));
    std::vector<cpShape*> shapes;
    std::vector<cpBody*> bodies;
    shapes.push_back(cpSpaceAddShape(
        space, cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(-1000, 0), cpv(2000, 0), 0)));
    for (int i = 0; i < kBoxes; ++i) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(1, cpMomentForBox(1, kBoxSize, kBoxSize)));
        const kite::Vec2 p = boxPosition(i);
        cpBodySetPosition(body, cpv(p.x, p.y));
        bodies.push_back(body);
        shapes.push_back(cpSpaceAddShape(space, cpBoxShapeNew(body, kBoxSize, kBoxSize, 0)));
    }
    const double start = kite::bench::threadCpuSeconds();
    for (int frame = 0; frame < kFrames; ++frame) cpSpaceStep(space, kite::bench::kFrameSeconds);
    const double seconds = kite::bench::threadCpuSeconds() - start;
    *landed = float(cpBodyGetPosition(bodies.front()).y);
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    for (cpBody* body : bodies) {
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
    cpSpaceFree(space);
    return seconds;
}

// The first box rests on the floor (its centre at 5) once the drop has been simulated.
bool rests(float y) {
    return y > 4 && y < 6;
}

void runScene(benchmark::State& state, bool report) {
    kite::Director::getInstance();
    float landed = 0;
    for (auto _ : state) state.SetIterationTime(sceneSeconds(report, &landed));
    state.counters["items"] = kFrames;
    // Where the first box ends: 5 when it rests on the floor.
    state.counters["box0_y"] = landed;
}

void BM_PhysicsSceneStep(benchmark::State& state) {
    runScene(state, false);
}
BENCHMARK(BM_PhysicsSceneStep)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PhysicsSceneStepReportingContacts(benchmark::State& state) {
    runScene(state, true);
}
BENCHMARK(BM_PhysicsSceneStepReportingContacts)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChipmunkSpaceStep(benchmark::State& state) {
    float landed = 0;
    for (auto _ : state) state.SetIterationTime(bareSeconds(&landed));
    state.counters["items"] = kFrames;
    state.counters["box0_y"] = landed;
}
BENCHMARK(BM_ChipmunkSpaceStep)->UseManualTime()->Unit(benchmark::kMillisecond);

// The scene and the bare space in the same rounds (PairedRounds.h): measured apart, load that came
// and went between the two runs moved their ratio by more than the scene's own share.
void BM_PhysicsSceneStepVsBareChipmunk(benchmark::State& state) {
    kite::Director::getInstance();
    kite::bench::PairedRounds rounds(
        [] {
            float landed = 0;
            const double seconds = sceneSeconds(false, &landed);
            return rests(landed) ? seconds : -1;
        },
        [] {
            float landed = 0;
            const double seconds = bareSeconds(&landed);
            return rests(landed) ? seconds : -1;
        });
    rounds.run(state, kFrames);
}
BENCHMARK(BM_PhysicsSceneStepVsBareChipmunk)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// The scene's machinery over the bare step: at most 1.2 times its time per frame.
const bool kPhysicsTarget = kite::bench::addRatioTarget(
    {"BM_PhysicsSceneStepVsBareChipmunk/iterations:7/manual_time", "", 1.2, 0, true});

} // namespace physics_bench
