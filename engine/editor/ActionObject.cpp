/*
 * Loads a named set of tracks from JSON or binary data and plays them together. Both loaders give
 * each track the unit time, retain it in _nodes and derive the total time from the longest span.
 * Playing poses the tracks at time zero, starts them and schedules simulationActionUpdate, which
 * polls them; once all are done it runs the callback and either plays again or unschedules itself.
 * The scheduler entry is keyed by this object and kUpdateKey, which is how stop and the destructor
 * find it.
 */
#include "editor/ActionObject.h"

#include "actions/CallFunc.h"
#include "base/Scheduler.h"
#include "base/Timer.h"
#include "core/Director.h"
#include "editor/ActionNode.h"
#include "editor/DocumentPath.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetReader.h"

#include <algorithm>

namespace kite::studio {

namespace {

constexpr const char* kUpdateKey = "simulationActionUpdate";

} // namespace

ActionObject::ActionObject() : _scheduler(Director::getInstance()->getScheduler()) {
    if (_scheduler != nullptr) _scheduler->retain();
}

// The scheduled lambda holds a bare this, so its entry has to be gone before the object is.
ActionObject::~ActionObject() {
    if (_scheduler != nullptr) {
        _scheduler->unschedule(kUpdateKey, this);
        _scheduler->release();
    }
    for (ActionNode* node : _nodes) node->release();
    if (_done != nullptr) _done->release();
}

void ActionObject::setUnitTime(float time) {
    _unitTime = time;
    for (ActionNode* node : _nodes) node->setUnitTime(time);
}

// A span is the last frame index minus the first: a track from frame 10 to 40 counts 30. The
// caller starts largestSpan at 0 and passes it along for every track.
void ActionObject::addNodeForSpan(ActionNode* node, int& largestSpan) {
    node->setUnitTime(_unitTime);
    node->retain();
    _nodes.push_back(node);
    largestSpan = std::max(largestSpan, node->getEndFrameIndex() - node->getStartFrameIndex());
}

void ActionObject::initWithDictionary(const rapidjson::Value& dictionary, Ref* root) {
    DictionaryHelper* d = dict();
    setName(d->getStringValue(dictionary, "name", ""));
    setLoop(d->getBooleanValue(dictionary, "loop", false));
    setUnitTime(d->getFloatValue(dictionary, "unittime", 0.0f));
    int largestSpan = 0;
    int count = d->getArrayCount(dictionary, "actionnodelist", 0);
    for (int i = 0; i < count; ++i) {
        auto* node = new ActionNode();
        node->autorelease();
        node->initWithDictionary(
            d->getDictionaryFromArray(dictionary, "actionnodelist", static_cast<unsigned>(i)), root);
        addNodeForSpan(node, largestSpan);
    }
    // Spans of 30 and 15 at a unit time of 0.1 give a total of 3.
    _totalTime = static_cast<float>(largestSpan) * _unitTime;
}

void ActionObject::initWithBinary(const StudioBinaryLoader* loader, const stExpStudioNode* node, Ref* root) {
    const stExpStudioNode* nodeList = nullptr;
    forEachBinaryEntry(loader, node, [&](const BinaryEntry& e) {
        if (e.key == "name") {
            setName(e.value.c_str());
        } else if (e.key == "loop") {
            setLoop(binaryInt(e.value.c_str()) == 1);
        } else if (e.key == "unittime") {
            setUnitTime(binaryFloat(e.value.c_str()));
        } else if (e.key == "actionnodelist") {
            // Kept for a second pass: entries come in file order, and a "unittime" that follows
            // the list still has to reach the tracks.
            nodeList = e.node;
        }
    });
    if (nodeList == nullptr) return;
    int largestSpan = 0;
    forEachBinaryEntry(loader, nodeList, [&](const BinaryEntry& e) {
        auto* track = new ActionNode();
        track->autorelease();
        track->initWithBinary(loader, e.node, root);
        addNodeForSpan(track, largestSpan);
    });
    _totalTime = static_cast<float>(largestSpan) * _unitTime;
}

void ActionObject::addActionNode(ActionNode* node) {
    if (node == nullptr) return;
    node->retain();
    _nodes.push_back(node);
    node->setUnitTime(_unitTime);
}

void ActionObject::removeActionNode(ActionNode* node) {
    if (node == nullptr) return;
    // A track added twice holds two entries and two references; one call takes away one of each.
    auto it = std::find(_nodes.begin(), _nodes.end(), node);
    if (it == _nodes.end()) return;
    _nodes.erase(it);
    node->release();
}

void ActionObject::play() {
    // Removes an earlier scheduler entry and clears both flags, so a second play restarts the
    // animation.
    stop();
    updateToFrameByTime(0.0f);
    // Copies: a track's play may not change the list, but a callback might.
    std::vector<ActionNode*> nodes = _nodes;
    for (ActionNode* node : nodes) node->play();
    _playing = true;
    if (_scheduler != nullptr)
        _scheduler->schedule([this](float dt) { simulationActionUpdate(dt); }, this, 0.0f, kRepeatForever,
                             0.0f, false, kUpdateKey);
}

void ActionObject::play(CallFunc* done) {
    play();
    // Retained before the old one is released, so passing the same callback again cannot free it.
    // Null drops the earlier callback.
    if (done != nullptr) done->retain();
    if (_done != nullptr) _done->release();
    _done = done;
}

void ActionObject::stop() {
    for (ActionNode* node : _nodes) node->stop();
    if (_scheduler != nullptr) _scheduler->unschedule(kUpdateKey, this);
    _paused = false;
    _playing = false;
}

void ActionObject::updateToFrameByTime(float time) {
    _currentTime = time;
    for (ActionNode* node : _nodes) node->updateToFrameByTime(time);
}

void ActionObject::simulationActionUpdate(float /*dt*/) {
    // One unfinished track keeps the animation going; without tracks it ends at the first tick.
    for (ActionNode* node : _nodes)
        if (!node->isDone()) return;
    // The callback may release this object's last owner.
    retain();
    if (_done != nullptr) _done->execute();
    // Read after the callback, so a callback that calls setLoop(false) ends the repetition here.
    if (_loop) {
        play();
    } else {
        _playing = false;
        if (_scheduler != nullptr) _scheduler->unschedule(kUpdateKey, this);
    }
    // Comes last because it may delete this object, after which no member may be touched.
    release();
}

} // namespace kite::studio
