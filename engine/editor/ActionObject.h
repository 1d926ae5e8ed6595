/*
 * Declares the object that holds a UI animation's tracks and drives them as one. Fill it through
 * one of the init methods or add tracks by hand, then play; the scheduler calls
 * simulationActionUpdate to find the end.
 */
#pragma once

#include "base/Ref.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"

#include <string>
#include <vector>

namespace kite {
class CallFunc;
class Scheduler;
} // namespace kite

namespace kite::studio {

class ActionNode;

// One named UI animation: its tracks, timing, playback and end detection.
class ActionObject : public Ref {
public:
    ActionObject();
    ~ActionObject() override;

    void setName(const char* name) { _name = name ? name : ""; }
    const char* getName() const { return _name.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    void setUnitTime(float time);
    float getUnitTime() const { return _unitTime; }
    // Stores the time without moving the tracks; updateToFrameByTime does both.
    void setCurrentTime(float time) { _currentTime = time; }
    float getCurrentTime() const { return _currentTime; }
    // Computed by the init methods as the longest track span times the unit time.
    float getTotalTime() const { return _totalTime; }
    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _paused; }
    const std::vector<ActionNode*>& getActionNodes() const { return _nodes; }

    void initWithDictionary(const rapidjson::Value& dictionary, Ref* root);
    void initWithBinary(const StudioBinaryLoader* loader, const stExpStudioNode* node, Ref* root);
    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);

    void play();
    // Plays and keeps done (retained) to call at every end.
    void play(CallFunc* done);
    void pause() { _paused = true; }
    void stop();
    void updateToFrameByTime(float time);
    void simulationActionUpdate(float dt);

private:
    void addNodeForSpan(ActionNode* node, int& largestSpan);

    // Each entry owns one reference, given up on removal or destruction.
    std::vector<ActionNode*> _nodes;
    std::string _name;
    bool _loop = false;
    bool _paused = false;
    bool _playing = false;
    float _unitTime = 0.1f;
    float _currentTime = 0.0f;
    // Retained for this object's lifetime. When null, play still starts the tracks but schedules
    // no end check.
    Scheduler* _scheduler = nullptr;
    // Stays set between plays, so a later play() without an argument still calls it.
    CallFunc* _done = nullptr;
    float _totalTime = 0.0f;
};

} // namespace kite::studio
