/*
 * Plays animations on numbered tracks, where a current entry can have a queue behind it and one
 * entry being mixed out. update moves the times, starts queued entries and ends finished ones;
 * apply poses the skeleton, reports events and completes, and then moves lastTime, which the next
 * update tests, so the two calls should alternate. Listeners may call back in during a report, so
 * replaced entries are only put aside and are freed when the outermost call ends.
 */
#include "skeleton/runtime/AnimationState.h"

#include "skeleton/runtime/Pose.h"

#include <cmath>

namespace spine {

// Marks a call into the state; the outermost one frees the entries disposed meanwhile.
class spAnimationState::Call {
public:
    explicit Call(spAnimationState& state) : _state(state) { ++_state._depth; }
    ~Call() {
        // A nested call, made by a listener, must not free entries that the outer call still uses.
        if (--_state._depth > 0) return;
        std::vector<spTrackEntry*> disposed;
        disposed.swap(_state._disposed);
        for (spTrackEntry* entry : disposed) delete entry;
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    spAnimationState& _state;
};

void spAnimationStateData::setMix(const spAnimation* from, const spAnimation* to, float duration) {
    // The pair is directed: a mix from A to B says nothing about B to A. Setting it again replaces
    // the duration.
    _mixes[{from, to}] = duration;
}

bool spAnimationStateData::setMix(const std::string& fromName, const std::string& toName, float duration) {
    const spAnimation* from = data->findAnimation(fromName);
    const spAnimation* to = data->findAnimation(toName);
    if (!from || !to) return false;
    setMix(from, to, duration);
    return true;
}

float spAnimationStateData::getMix(const spAnimation* from, const spAnimation* to) const {
    auto found = _mixes.find({from, to});
    return found == _mixes.end() ? defaultMix : found->second;
}

spAnimationState::~spAnimationState() {
    // disposeChain only moves entries to _disposed, so this loop must come before the deleting
    // one. No end is reported.
    for (spTrackEntry* entry : tracks) disposeChain(entry);
    for (spTrackEntry* entry : _disposed) delete entry;
}

void spAnimationState::dispose(spTrackEntry* entry) {
    if (entry) _disposed.push_back(entry);
}

// The entry, the entries queued after it and the one it mixes out.
void spAnimationState::disposeChain(spTrackEntry* entry) {
    while (entry) {
        spTrackEntry* next = entry->next;
        dispose(entry->previous);
        entry->previous = nullptr;
        entry->next = nullptr;
        dispose(entry);
        entry = next;
    }
}

spTrackEntry* spAnimationState::newEntry(spAnimation* animation, bool loop) {
    auto* entry = new spTrackEntry;
    entry->state = this;
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation->duration;
    return entry;
}

void spAnimationState::report(int trackIndex, spTrackEntry* entry, spEventType type, spEvent* event,
                              int loopCount) {
    if (entry->listener) entry->listener(this, trackIndex, type, event, loopCount);
    if (listener) listener(this, trackIndex, type, event, loopCount);
}

// The state changes first, then the reports: end for the entry replaced, start for the new one.
void spAnimationState::setCurrent(int trackIndex, spTrackEntry* entry) {
    if (static_cast<size_t>(trackIndex) >= tracks.size()) tracks.resize(static_cast<size_t>(trackIndex) + 1);
    spTrackEntry* old = tracks[static_cast<size_t>(trackIndex)];
    tracks[static_cast<size_t>(trackIndex)] = entry;
    if (old) {
        // Only one level of mixing is kept: if A is still fading into B when C comes, A is dropped
        // and C mixes from B.
        dispose(old->previous);
        old->previous = nullptr;
        if (old->next != entry) disposeChain(old->next);
        old->next = nullptr;
        entry->mixDuration = data->getMix(old->animation, entry->animation);
        entry->mixTime = 0;
        // While mixing, the old entry lives on as previous, yet its end is reported now, not when
        // the mix is over.
        if (entry->mixDuration > 0)
            entry->previous = old;
        else
            dispose(old);
        report(trackIndex, old, SP_ANIMATION_END, nullptr, 0);
    }
    report(trackIndex, entry, SP_ANIMATION_START, nullptr, 0);
}

spTrackEntry* spAnimationState::setAnimation(int trackIndex, spAnimation* animation, bool loop) {
    if (!animation || trackIndex < 0 || trackIndex >= kMaxTracks) return nullptr;
    Call call(*this);
    spTrackEntry* entry = newEntry(animation, loop);
    setCurrent(trackIndex, entry);
    return entry;
}

spTrackEntry* spAnimationState::addAnimation(int trackIndex, spAnimation* animation, bool loop, float delay) {
    if (!animation || trackIndex < 0 || trackIndex >= kMaxTracks || !std::isfinite(delay)) return nullptr;
    Call call(*this);
    spTrackEntry* entry = newEntry(animation, loop);
    spTrackEntry* last = getCurrent(trackIndex);
    if (!last) {
        setCurrent(trackIndex, entry);
        return entry;
    }
    while (last->next) last = last->next;
    last->next = entry;
    // Zero or less counts from the end of the entry before, minus the mix: end 2 and mix 0.25 turn
    // 0 into 1.75 and -0.5 into 1.25. A positive delay counts from that entry's start.
    if (delay <= 0) delay += last->endTime - data->getMix(last->animation, animation);
    entry->delay = delay;
    return entry;
}

spTrackEntry* spAnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks.size()) return nullptr;
    return tracks[static_cast<size_t>(trackIndex)];
}

void spAnimationState::clearTracks() {
    // This outer Call keeps the ended entries alive until the whole loop is done.
    Call call(*this);
    for (size_t i = 0; i < tracks.size(); ++i) clearTrack(static_cast<int>(i));
    tracks.clear();
}

void spAnimationState::clearTrack(int trackIndex) {
    spTrackEntry* current = getCurrent(trackIndex);
    if (!current) return;
    // Needed before disposeChain, because current is still used in the report. Queued entries go
    // without one.
    Call call(*this);
    tracks[static_cast<size_t>(trackIndex)] = nullptr;
    disposeChain(current);
    report(trackIndex, current, SP_ANIMATION_END, nullptr, 0);
}

void spAnimationState::update(float delta) {
    Call call(*this);
    delta *= timeScale;
    for (size_t i = 0; i < tracks.size(); ++i) {
        // Read by index on each pass, since a listener may resize tracks.
        spTrackEntry* current = tracks[i];
        if (!current) continue;
        const float step = delta * current->timeScale;
        current->time += step;
        if (current->previous) {
            // The entry mixing out advances by the current entry's step, not by its own timeScale.
            current->previous->time += step;
            current->mixTime += step;
        }
        spTrackEntry* next = current->next;
        // lastTime is the time last applied, so an entry is posed up to the delay before it gives
        // way. With delay 1.75 and times 1.7, 1.8, 1.9, the switch comes at 1.9 and the next entry
        // starts at 0.15.
        if (next && current->lastTime >= next->delay) {
            next->time = current->time - next->delay;
            current->next = nullptr;
            setCurrent(static_cast<int>(i), next);
        } else if (!next && !current->loop && current->lastTime >= current->endTime) {
            clearTrack(static_cast<int>(i));
        }
    }
}

// Complete for each whole duration the entry passed since the last apply (at most one report).
void spAnimationState::reportCompletes(int trackIndex, spTrackEntry* entry) {
    const float duration = entry->endTime;
    int count;
    if (duration > 0) {
        const float passed = std::floor(entry->time / duration);
        const float before = std::floor(entry->lastTime / duration);
        // With duration 2, going from 3.9 to 4.1 gives 1 and 2, so a looping entry reports count
        // 2.
        if (passed < 1 || passed <= before) return;
        if (!entry->loop && before >= 1) return;
        count = entry->loop ? static_cast<int>(std::fmin(passed, 2147483647.0f)) : 1;
    } else {
        // Without a duration, complete is reported only until apply has stored a time of zero or
        // more.
        if (entry->lastTime >= 0) return;
        count = 1;
    }
    report(trackIndex, entry, SP_ANIMATION_COMPLETE, nullptr, count);
}

void spAnimationState::apply(spSkeleton& skeleton) {
    Call call(*this);
    for (size_t i = 0; i < tracks.size(); ++i) {
        spTrackEntry* current = tracks[i];
        if (!current) continue;
        float time = current->time;
        if (!current->loop && time > current->endTime) time = current->endTime;
        _events.clear();
        if (spTrackEntry* previous = current->previous) {
            float previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime) previousTime = previous->endTime;
            // The old animation is posed in full first and the current one mixed over it: mixTime
            // 0.05 of 0.2 gives alpha 0.25. It gets no event list, so it fires none.
            previous->animation->apply(skeleton, previousTime, previousTime, previous->loop, nullptr);
            float alpha = current->mixDuration > 0 ? current->mixTime / current->mixDuration : 1;
            if (alpha >= 1) {
                alpha = 1;
                dispose(previous);
                current->previous = nullptr;
            }
            current->animation->mix(skeleton, current->lastTime, time, current->loop, &_events, alpha);
        } else {
            current->animation->apply(skeleton, current->lastTime, time, current->loop, &_events);
        }
        // Listeners may re-enter and change the tracks: the events go out from a copy.
        const std::vector<const spEvent*> fired = _events;
        for (const spEvent* event : fired)
            report(static_cast<int>(i), current, SP_ANIMATION_EVENT, const_cast<spEvent*>(event), 0);
        reportCompletes(static_cast<int>(i), current);
        // Moved only after the reports, which need the old value. current is still valid if a
        // listener replaced it, as the Call defers deletion.
        current->lastTime = current->time;
    }
}

} // namespace spine
