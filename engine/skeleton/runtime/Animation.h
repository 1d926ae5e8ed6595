#pragma once

#include "skeleton/runtime/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace spine {

class spSkeleton;

// An event key as the listener sees it.
struct spEvent {
    const spEventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

enum class spCurve { Linear, Stepped };

// Keyed values over time. Frames are sorted by time; each frame's curve shapes the way to the next.
class spTimeline {
public:
    virtual ~spTimeline() = default;
    // Poses the skeleton at time; events passed in (lastTime, time] are appended to events when
    // given. alpha 1 sets the keyed values, less mixes them into the current pose.
    virtual void apply(spSkeleton& skeleton, float lastTime, float time, std::vector<const spEvent*>* events,
                       float alpha) const = 0;
    virtual float lastFrameTime() const = 0;
};

// Frames of valueCount floats after their time.
class spCurveTimeline : public spTimeline {
public:
    spCurveTimeline(int target, int valueCount) : targetIndex(target), _valueCount(valueCount) {}
    void addFrame(float time, const float* values, spCurve curve);
    int frameCount() const { return static_cast<int>(_curves.size()); }
    float lastFrameTime() const override;

    int targetIndex;

protected:
    // The values at time; false before the first frame.
    bool valuesAt(float time, float* out) const;
    // The raw values of one frame (for rotation, which interpolates the shortest way).
    const float* frame(int index) const {
        return &_frames[static_cast<size_t>(index * (_valueCount + 1) + 1)];
    }
    int frameBefore(float time) const;
    float frameTime(int index) const { return _frames[static_cast<size_t>(index * (_valueCount + 1))]; }

    int _valueCount;
    std::vector<float> _frames;
    std::vector<spCurve> _curves;
};

class spRotateTimeline : public spCurveTimeline {
public:
    explicit spRotateTimeline(int bone) : spCurveTimeline(bone, 1) {}
    void apply(spSkeleton&, float, float, std::vector<const spEvent*>*, float) const override;
};

class spTranslateTimeline : public spCurveTimeline {
public:
    explicit spTranslateTimeline(int bone) : spCurveTimeline(bone, 2) {}
    void apply(spSkeleton&, float, float, std::vector<const spEvent*>*, float) const override;
};

class spScaleTimeline : public spCurveTimeline {
public:
    explicit spScaleTimeline(int bone) : spCurveTimeline(bone, 2) {}
    void apply(spSkeleton&, float, float, std::vector<const spEvent*>*, float) const override;
};

class spColorTimeline : public spCurveTimeline {
public:
    explicit spColorTimeline(int slot) : spCurveTimeline(slot, 4) {}
    void apply(spSkeleton&, float, float, std::vector<const spEvent*>*, float) const override;
};

// The slot's attachment by name from each frame on (an empty name clears it).
class spAttachmentTimeline : public spTimeline {
public:
    explicit spAttachmentTimeline(int slot) : slotIndex(slot) {}
    void apply(spSkeleton&, float, float, std::vector<const spEvent*>*, float) const override;
    float lastFrameTime() const override { return times.empty() ? 0 : times.back(); }

    int slotIndex;
    std::vector<float> times;
    std::vector<std::string> names;
};

class spEventTimeline : public spTimeline {
public:
    void apply(spSkeleton&, float, float, std::vector<const spEvent*>*, float) const override;
    float lastFrameTime() const override { return events.empty() ? 0 : events.back()->time; }

    std::vector<std::unique_ptr<spEvent>> events;
};

// Per frame a permutation of slot indices (empty: the setup order).
class spDrawOrderTimeline : public spTimeline {
public:
    void apply(spSkeleton&, float, float, std::vector<const spEvent*>*, float) const override;
    float lastFrameTime() const override { return times.empty() ? 0 : times.back(); }

    std::vector<float> times;
    std::vector<std::vector<int>> orders;
};

class spAnimation {
public:
    // Poses the skeleton at time (wrapped when looping) and collects the events passed.
    void apply(spSkeleton& skeleton, float lastTime, float time, bool loop,
               std::vector<const spEvent*>* events) const {
        mix(skeleton, lastTime, time, loop, events, 1);
    }
    void mix(spSkeleton& skeleton, float lastTime, float time, bool loop, std::vector<const spEvent*>* events,
             float alpha) const;

    std::string name;
    float duration = 0;
    std::vector<std::unique_ptr<spTimeline>> timelines;
};

} // namespace spine
