#pragma once

#include "skeleton/runtime/Animation.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spine {

class spAnimationState;
class spSkeleton;

enum spEventType {
    SP_ANIMATION_START = 0,
    SP_ANIMATION_END = 1,
    SP_ANIMATION_COMPLETE = 2,
    SP_ANIMATION_EVENT = 3
};

using spAnimationStateListener = void (*)(spAnimationState* state, int trackIndex, spEventType type,
                                          spEvent* event, int loopCount);

struct spTrackEntry {
    spAnimationState* state = nullptr;
    spTrackEntry* next = nullptr;
    // The entry being mixed out.
    spTrackEntry* previous = nullptr;
    spAnimation* animation = nullptr;
    bool loop = false;
    float delay = 0, time = 0, lastTime = -1, endTime = 0, timeScale = 1;
    float mixTime = 0, mixDuration = 0;
    // Called before the state's listener.
    spAnimationStateListener listener = nullptr;
    void* rendererObject = nullptr;
};

// Cross-fade durations between pairs of animations of one skeleton data.
class spAnimationStateData {
public:
    explicit spAnimationStateData(const spSkeletonData& skeletonData) : data(&skeletonData) {}

    void setMix(const spAnimation* from, const spAnimation* to, float duration);
    // False when either animation is missing.
    bool setMix(const std::string& fromName, const std::string& toName, float duration);
    float getMix(const spAnimation* from, const spAnimation* to) const;

    const spSkeletonData* data;
    float defaultMix = 0;

private:
    std::map<std::pair<const spAnimation*, const spAnimation*>, float> _mixes;
};

// Numbered tracks, each with a current entry and a queue. Reports go to the entry's listener, then
// the state's. Listeners may change the tracks; entries they may still hold live until the
// outermost call into the state returns.
class spAnimationState {
public:
    static constexpr int kMaxTracks = 1000;

    spAnimationState(const spAnimationStateData& stateData, void* owner,
                     spAnimationStateListener stateListener)
        : data(&stateData), context(owner), listener(stateListener) {}
    ~spAnimationState();
    spAnimationState(const spAnimationState&) = delete;
    spAnimationState& operator=(const spAnimationState&) = delete;

    void update(float delta);
    void apply(spSkeleton& skeleton);

    // Null for a track index out of 0..kMaxTracks-1 or a null animation.
    spTrackEntry* setAnimation(int trackIndex, spAnimation* animation, bool loop);
    // Queued after the track's last entry; a delay of 0 or less counts from that entry's end,
    // less the mix between the two.
    spTrackEntry* addAnimation(int trackIndex, spAnimation* animation, bool loop, float delay);
    spTrackEntry* getCurrent(int trackIndex) const;
    void clearTracks();
    void clearTrack(int trackIndex);

    const spAnimationStateData* data;
    float timeScale = 1;
    void* context;
    spAnimationStateListener listener;
    std::vector<spTrackEntry*> tracks;

private:
    class Call;
    spTrackEntry* newEntry(spAnimation* animation, bool loop);
    void setCurrent(int trackIndex, spTrackEntry* entry);
    void report(int trackIndex, spTrackEntry* entry, spEventType type, spEvent* event, int loopCount);
    void reportCompletes(int trackIndex, spTrackEntry* entry);
    void dispose(spTrackEntry* entry);
    void disposeChain(spTrackEntry* entry);

    int _depth = 0;
    std::vector<spTrackEntry*> _disposed;
    std::vector<const spEvent*> _events;
};

} // namespace spine
