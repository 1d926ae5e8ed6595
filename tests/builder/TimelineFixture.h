/*
 * Gives timeline tests a scene whose time moves only when the test steps it, and an engine that
 * logs sound requests with that clock's time. A test builds its data from the inline helpers, runs
 * actions on nodes under the scene, steps, and then reads the nodes or the recorded effects. The
 * helpers return autoreleased objects, so a caller that needs one beyond the pool's next drain
 * must retain it or hand it to a holder.
 */
#pragma once

#include "audio/SimpleAudioEngine.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBTimelineActions.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/HeadlessScene.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kite::test {

// Records the effects it is asked to play instead of playing them.
class RecordingAudioEngine : public sound::SimpleAudioEngine {
public:
    struct Effect {
        std::string file;
        bool loop;
        float pitch, pan, gain;
        double at; // the stepper's clock when asked
    };

    // A null path is stored as an empty string, and without a clock the time is 0. The returned id
    // is the new count, so the first effect gets 1 and no request returns 0.
    unsigned int playEffect(const char* filePath, bool loop, float pitch, float pan, float gain) override {
        effects.push_back({filePath ? filePath : "", loop, pitch, pan, gain, clock ? clock->now() : 0.0});
        return static_cast<unsigned int>(effects.size());
    }

    const FrameStepper* clock = nullptr;
    std::vector<Effect> effects;
};

// A running 64 x 64 scene stepped by hand; timeline effects go to a recording engine.
class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.isReady());
        scene = runHeadlessScene(context, stepper);
        ASSERT_NE(scene, nullptr);
        audio.clock = &stepper;
        sound::SimpleAudioEngine::setInstance(&audio);
    }
    // googletest calls this even when an assertion in SetUp fails, so it can't rely on the scene.
    // The engine pointer is cleared while audio still exists, and the GL objects go while the
    // context member is alive.
    void TearDown() override {
        sound::SimpleAudioEngine::setInstance(nullptr);
        stepper.purge();
        DrawPrimitives::free();
        GLProgramCache::destroyInstance();
    }

    // Moves the clock by seconds in frames of 1/60 s (the last one shorter when needed).
    void advance(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest whole frame: 0.5 s gives 30 steps and
        // 0.6 s gives 36.
        const int frames = static_cast<int>(seconds / FrameStepper::kFrame + 0.5f);
        stepper.steps(frames);
    }

    // Members are destroyed in reverse order, so the context outlives the rest and the stepper
    // outlives the audio engine that points to it.
    GLTestContext context{64, 64};
    FrameStepper stepper;
    Scene* scene = nullptr;
    RecordingAudioEngine audio;
};

// Timeline building blocks, autoreleased like the reader's.
inline builder::KBKeyframe* keyframe(float time, const Value& value, int easing = 1, float option = 0.0f,
                                     Ref* object = nullptr) {
    auto* k = new builder::KBKeyframe();
    k->autorelease();
    k->setTime(time);
    k->setValue(value);
    k->setEasingType(easing);
    k->setEasingOption(option);
    k->setObject(object);
    return k;
}

inline builder::KBSequenceProperty* track(const std::string& name,
                                          std::initializer_list<builder::KBKeyframe*> keys) {
    auto* t = new builder::KBSequenceProperty();
    t->autorelease();
    t->setName(name.c_str());
    // Keys stay in the order given; nothing here sorts them by time.
    for (builder::KBKeyframe* k : keys) t->getKeyframes().pushBack(k);
    return t;
}

// The default chained id is -1, while a newly constructed sequence has 0.
inline builder::KBSequence* sequence(const char* name, int id, float duration, int chained = -1) {
    auto* s = new builder::KBSequence();
    s->autorelease();
    s->setName(name);
    s->setSequenceId(id);
    s->setDuration(duration);
    s->setChainedSequenceId(chained);
    return s;
}

inline Value list(std::initializer_list<Value> values) {
    return Value(ValueVector(values));
}
inline Value pair(float a, float b) {
    return list({Value(a), Value(b)});
}
inline Value triple(float a, float b, int type) {
    return list({Value(a), Value(b), Value(type)});
}

// One node's tracks for one sequence id.
inline builder::KBNodeSequenceTable tracksFor(int sequenceId,
                                              std::initializer_list<builder::KBSequenceProperty*> tracks) {
    builder::KBNodeSequenceTable table;
    auto& byName = table[sequenceId];
    for (builder::KBSequenceProperty* t : tracks) byName.insert(t->getName(), t);
    return table;
}

} // namespace kite::test
