/*
 * Samples keyed timelines and writes the result into a skeleton's bones, slots and draw order.
 * spAnimation::mix wraps the time for loops and runs the timelines in stored order; curve
 * timelines find their frame by binary search and may interpolate, while attachments and draw
 * order switch at once, whatever the alpha. Bone keys are relative to the setup pose, colour keys
 * are absolute. Frames must be in ascending time, since the searches rely on it.
 */
#include "skeleton/runtime/Animation.h"

#include "skeleton/runtime/Pose.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace spine {
namespace {

// The step from a to b in degrees, the short way round.
float shortestTurn(float from, float to) {
    // fmod keeps the sign, so one correction is enough: from 350 to 10 gives -340, then 20.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180)
        turn -= 360;
    else if (turn < -180)
        turn += 360;
    return turn;
}

// The last index whose time is at or before time; -1 before the first.
int lastAtOrBefore(const std::vector<float>& times, float time) {
    // With equal times the last one wins: for 0, 1, 1, 2 and time 1 the index is 2.
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(after - times.begin()) - 1;
}

} // namespace

void spCurveTimeline::addFrame(float time, const float* values, spCurve curve) {
    // Frames lie flat, time first, with a stride of _valueCount + 1: with two values, frame 1
    // starts at index 3. Nothing is sorted here.
    _frames.push_back(time);
    _frames.insert(_frames.end(), values, values + _valueCount);
    _curves.push_back(curve);
}

float spCurveTimeline::lastFrameTime() const {
    return _curves.empty() ? 0 : frameTime(frameCount() - 1);
}

int spCurveTimeline::frameBefore(float time) const {
    int low = 0, high = frameCount();
    // Frames below low are at or before time and frames from high on are later; when the two meet,
    // low - 1 is the answer, or -1 for none.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (frameTime(middle) <= time)
            low = middle + 1;
        else
            high = middle;
    }
    return low - 1;
}

bool spCurveTimeline::valuesAt(float time, float* out) const {
    const int index = frameBefore(time);
    if (index < 0) return false;
    const float* from = frame(index);
    if (index + 1 >= frameCount() || _curves[static_cast<size_t>(index)] == spCurve::Stepped) {
        std::copy(from, from + _valueCount, out);
        return true;
    }
    const float* to = frame(index + 1);
    const float start = frameTime(index), span = frameTime(index + 1) - start;
    // Values 10 at time 1 and 20 at time 3 give 0.25 at time 1.5, so 12.5.
    const float percent = span > 0 ? std::clamp((time - start) / span, 0.0f, 1.0f) : 0.0f;
    for (int i = 0; i < _valueCount; ++i) out[i] = from[i] + (to[i] - from[i]) * percent;
    return true;
}

void spRotateTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<const spEvent*>*,
                             float alpha) const {
    const int index = frameBefore(time);
    if (index < 0) return;
    float angle = *frame(index);
    if (index + 1 < frameCount() && _curves[static_cast<size_t>(index)] == spCurve::Linear) {
        const float start = frameTime(index), span = frameTime(index + 1) - start;
        const float percent = span > 0 ? std::clamp((time - start) / span, 0.0f, 1.0f) : 0.0f;
        // Halfway from 350 to 10 this gives 360, not 180.
        angle += shortestTurn(angle, *frame(index + 1)) * percent;
    }
    spBone& bone = skeleton.bones[static_cast<size_t>(targetIndex)];
    // Only the short turn is added, so the rotation may differ from the target by whole turns: 0
    // stays 0 for a target of 360.
    bone.rotation += shortestTurn(bone.rotation, bone.data->rotation + angle) * alpha;
}

void spTranslateTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<const spEvent*>*,
                                float alpha) const {
    float value[2];
    if (!valuesAt(time, value)) return;
    spBone& bone = skeleton.bones[static_cast<size_t>(targetIndex)];
    // The key is an offset from the setup position; alpha covers that share of the way from the
    // current one.
    bone.x += (bone.data->x + value[0] - bone.x) * alpha;
    bone.y += (bone.data->y + value[1] - bone.y) * alpha;
}

void spScaleTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<const spEvent*>*,
                            float alpha) const {
    float value[2];
    if (!valuesAt(time, value)) return;
    spBone& bone = skeleton.bones[static_cast<size_t>(targetIndex)];
    // The key multiplies the setup scale: setup 2 and key 1.5 aim at 3, and alpha 0.5 moves a
    // current 2 to 2.5.
    bone.scaleX += (bone.data->scaleX * value[0] - bone.scaleX) * alpha;
    bone.scaleY += (bone.data->scaleY * value[1] - bone.scaleY) * alpha;
}

void spColorTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<const spEvent*>*,
                            float alpha) const {
    float value[4];
    if (!valuesAt(time, value)) return;
    spSlot& slot = skeleton.slots[static_cast<size_t>(targetIndex)];
    slot.r += (value[0] - slot.r) * alpha;
    slot.g += (value[1] - slot.g) * alpha;
    slot.b += (value[2] - slot.b) * alpha;
    slot.a += (value[3] - slot.a) * alpha;
}

void spAttachmentTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<const spEvent*>*,
                                 float) const {
    const int index = lastAtOrBefore(times, time);
    if (index < 0) return;
    const std::string& name = names[static_cast<size_t>(index)];
    spSlot& slot = skeleton.slots[static_cast<size_t>(slotIndex)];
    slot.setAttachment(name.empty() ? nullptr : skeleton.getAttachment(slotIndex, name));
}

void spEventTimeline::apply(spSkeleton&, float lastTime, float time, std::vector<const spEvent*>* fired,
                            float) const {
    if (!fired) return;
    // after is exclusive and upTo inclusive, so two ranges that meet at a key's time collect it
    // once.
    const auto collect = [this, fired](float after, float upTo) {
        for (const auto& event : events)
            if (event->time > after && event->time <= upTo) fired->push_back(event.get());
    };
    if (lastTime > time) {
        // Wrapped round a loop: the rest of the last pass, then from the start.
        collect(lastTime, FLT_MAX);
        // Below zero, so that a key at time 0 is included.
        lastTime = -1;
    }
    collect(lastTime, time);
}

void spDrawOrderTimeline::apply(spSkeleton& skeleton, float, float time, std::vector<const spEvent*>*,
                                float) const {
    const int index = lastAtOrBefore(times, time);
    if (index < 0) return;
    // order[i] is the slot drawn at position i: 2, 0, 1 draws slot 2 first.
    const std::vector<int>& order = orders[static_cast<size_t>(index)];
    for (size_t i = 0; i < skeleton.drawOrder.size(); ++i)
        skeleton.drawOrder[i] = &skeleton.slots[order.empty() ? i : static_cast<size_t>(order[i])];
}

void spAnimation::mix(spSkeleton& skeleton, float lastTime, float time, bool loop,
                      std::vector<const spEvent*>* events, float alpha) const {
    if (loop && duration > 0) {
        time = std::fmod(time, duration);
        // A negative lastTime is left alone: with duration 0.5, fmod would turn -1 into -0 and a
        // key at time 0 would be missed.
        if (lastTime > 0) lastTime = std::fmod(lastTime, duration);
    }
    for (const auto& timeline : timelines) timeline->apply(skeleton, lastTime, time, events, alpha);
}

} // namespace spine
