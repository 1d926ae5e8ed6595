/*
 * Plays the timelines of a document by turning keyframes into engine actions and running them on
 * the document's nodes. A run looks up a sequence and stops what the root and the sequenced nodes
 * were doing. It then puts each property at its first keyframe or base value, and queues the
 * remaining keyframes as one action sequence per track. The root node carries the timing of the
 * run: a delayed call to onSequenceFinished, plus the callback and sound channels. That call
 * starts the chained sequence, if there is one, and then tells the listeners. Base values and
 * objects must be stored for a node before a run, because runs read them back to fill untracked
 * properties and to find position and scale types.
 */
#include "builder/KBAnimationManager.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrame.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Eases.h"
#include "actions/FadeActions.h"
#include "actions/InstantActions.h"
#include "actions/MoveActions.h"
#include "actions/RetainedSlot.h"
#include "actions/ScaleActions.h"
#include "actions/Sequence.h"
#include "actions/SkewActions.h"
#include "actions/TintActions.h"
#include "base/Log.h"
#include "builder/KBTimelineActions.h"
#include "builder/KBUnits.h"
#include "core/Node.h"

#include <algorithm>
#include <unordered_set>

namespace kite::builder {

namespace {

// Reads a list entry without a bounds error: an index past the end gives Value::Null. The result
// may refer into the value passed in, so that value has to outlive it.
const Value& element(const Value& value, size_t index) {
    const ValueVector& list = value.asValueVector();
    return index < list.size() ? list[index] : Value::Null;
}

// A missing channel counts as 0, so a map with only r = 255 and g = 128 gives the colour (255,
// 128, 0).
uint8_t colourEntry(const Value& value, const char* key) {
    const ValueMap& map = value.asValueMap();
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second.asByte();
}

Color3B colourOf(const Value& value) {
    return Color3B(colourEntry(value, "r"), colourEntry(value, "g"), colourEntry(value, "b"));
}

void logNotSprite() {
    log("KBReader: displayFrame needs a sprite; the node is skipped");
}

// Keeps one reference to a Ref for as long as the copies of a callable live.
std::shared_ptr<Ref> holdRef(Ref* object) {
    object->retain();
    // The deleter gives back the one retain taken above when the last copy goes, however often the
    // callable is copied. The object must not be null.
    return std::shared_ptr<Ref>(object, [](Ref* held) { held->release(); });
}

} // namespace

// The shared cell holds this delegate's address. A manager keeps a copy of the shared pointer, so
// the cell outlives the delegate and can still be read afterwards.
KBAnimationManagerDelegate::KBAnimationManagerDelegate()
    : _alive(std::make_shared<KBAnimationManagerDelegate*>(this)) {}

// A copy gets a cell of its own instead of sharing the source's; otherwise the death of either one
// would mark both as gone.
KBAnimationManagerDelegate::KBAnimationManagerDelegate(const KBAnimationManagerDelegate&)
    : KBAnimationManagerDelegate() {}

// Managers that share the cell now read null, which makes getDelegate return null.
KBAnimationManagerDelegate::~KBAnimationManagerDelegate() {
    *_alive = nullptr;
}

// While the constructor runs, the call resolves to this class's init, even when a subclass
// overrides it.
KBAnimationManager::KBAnimationManager() {
    init();
}

KBAnimationManager::~KBAnimationManager() {
    // Ends the pending finish call and the channel actions on the root. Actions on other tracked
    // nodes are not stopped here.
    if (Node* root = _rootNode.get()) root->stopAllActions();
    if (_delegateRef) _delegateRef->release();
    if (_runningSequence) _runningSequence->release();
    if (_completedTarget) _completedTarget->release();
}

bool KBAnimationManager::init() {
    _completedCallback = nullptr;
    assignRetained(_completedTarget, static_cast<Ref*>(nullptr));
    return true;
}

// The running sequence has its own reference in _runningSequence, so replacing the list does not
// end it.
void KBAnimationManager::setSequences(const Vector<KBSequence*>& sequences) {
    _sequences = sequences;
}

KBSequence* KBAnimationManager::getSequence(int sequenceId) {
    for (KBSequence* sequence : _sequences) {
        if (sequence->getSequenceId() == sequenceId) return sequence;
    }
    return nullptr;
}

int KBAnimationManager::getSequenceId(const char* sequenceName) {
    // A null name is looked up as the empty string, because std::string cannot be built from a
    // null pointer.
    const std::string name = sequenceName ? sequenceName : "";
    for (KBSequence* sequence : _sequences) {
        if (name == sequence->getName()) return sequence->getSequenceId();
    }
    return -1;
}

float KBAnimationManager::getSequenceDuration(const char* sequenceName) {
    const std::string name = sequenceName ? sequenceName : "";
    for (KBSequence* sequence : _sequences) {
        if (name == sequence->getName()) return sequence->getDuration();
    }
    return 0.0f;
}

const char* KBAnimationManager::getRunningSequenceName() {
    return _runningSequence ? _runningSequence->getName() : nullptr;
}

// Finds an entry by the node's address and then checks through the weak reference that the node
// there is still the one recorded. Pointers returned stay valid while other entries are added,
// since each entry is its own heap object, but not once the entry is dropped.
KBAnimationManager::NodeEntry* KBAnimationManager::entryFor(Node* node, bool create) {
    if (!node) return nullptr;
    auto it = _entryIndex.find(node);
    if (it != _entryIndex.end()) {
        // An empty weak reference means the recorded node has died and a new node now has its
        // address. The old entry must go, or the new node would inherit its tracks and values.
        if (it->second->node.get()) return it->second;
        dropEntry(node);
    }
    if (!create) return nullptr;
    auto entry = std::make_unique<NodeEntry>();
    // The raw address is kept beside the weak reference because it is still needed to clear the
    // index after the node has died. It is compared, not dereferenced.
    entry->key = node;
    entry->node.reset(node);
    NodeEntry* result = entry.get();
    _entries.push_back(std::move(entry));
    _entryIndex.emplace(node, result);
    return result;
}

// Erases from the index and the list together, since an index entry left behind would point at a
// freed NodeEntry.
void KBAnimationManager::dropEntry(Node* key) {
    _entryIndex.erase(key);
    auto it = std::find_if(_entries.begin(), _entries.end(), [key](const auto& e) { return e->key == key; });
    if (it != _entries.end()) _entries.erase(it);
}

void KBAnimationManager::dropDeadEntries() {
    // The index is cleaned inside the predicate, while the entry and its key still exist; after
    // remove_if the tail elements hold unspecified values.
    auto dead = std::remove_if(_entries.begin(), _entries.end(), [this](const std::unique_ptr<NodeEntry>& e) {
        if (e->node.get()) return false;
        _entryIndex.erase(e->key);
        return true;
    });
    _entries.erase(dead, _entries.end());
}

void KBAnimationManager::addNode(Node* node, const KBNodeSequenceTable& sequences) {
    NodeEntry* entry = entryFor(node, true);
    if (!entry) return;
    // A second call for the same node replaces the whole table instead of merging into it.
    entry->sequences = sequences;
    entry->hasSequences = true;
}

void KBAnimationManager::setBaseValue(const Value& value, Node* node, const std::string& propertyName) {
    NodeEntry* entry = entryFor(node, true);
    if (!entry) return;
    entry->baseValues[propertyName] = value;
    entry->hasBaseValues = true;
}

// The reference points into the node's entry and can dangle once the value is replaced or the
// entry dropped. Callers that may trigger either should copy it, as applyFirstFrame does.
const Value& KBAnimationManager::getBaseValue(Node* node, const std::string& propertyName) {
    NodeEntry* entry = entryFor(node, false);
    if (!entry) return Value::Null;
    auto it = entry->baseValues.find(propertyName);
    return it == entry->baseValues.end() ? Value::Null : it->second;
}

void KBAnimationManager::setObject(Ref* object, Node* node, const std::string& propertyName) {
    NodeEntry* entry = entryFor(node, true);
    if (!entry) return;
    if (object) {
        entry->objects.insert(propertyName, object);
    } else {
        entry->objects.erase(propertyName);
    }
    entry->hasObjects = true;
}

Ref* KBAnimationManager::getObject(Node* node, const std::string& propertyName) {
    NodeEntry* entry = entryFor(node, false);
    return entry ? entry->objects.at(propertyName) : nullptr;
}

// Hands over only the kinds of data the source has: a source with sequences but no base values
// replaces the target's sequences and leaves the target's base values alone. The source entry is
// removed at the end.
void KBAnimationManager::moveAnimationsFromNode(Node* fromNode, Node* toNode) {
    // Without this check, moving a node onto itself would end in dropEntry and lose its data.
    if (fromNode == toNode) return;
    NodeEntry* from = entryFor(fromNode, false);
    if (!from || !toNode) return;
    // This may add an entry to the list; the pointer in from survives that because the list stores
    // unique_ptrs, not the entries themselves.
    NodeEntry* to = entryFor(toNode, true);
    if (from->hasBaseValues) {
        to->baseValues = std::move(from->baseValues);
        to->hasBaseValues = true;
    }
    if (from->hasObjects) {
        to->objects = std::move(from->objects);
        to->hasObjects = true;
    }
    if (from->hasSequences) {
        to->sequences = std::move(from->sequences);
        to->hasSequences = true;
    }
    dropEntry(fromNode);
}

// Callers pass a node's parent, so a node without a parent is measured against the root container
// size.
Size KBAnimationManager::getContainerSize(Node* node) const {
    return node ? node->getContentSize() : _rootContainerSize;
}

void KBAnimationManager::setRootNode(Node* rootNode) {
    _rootNode.reset(rootNode);
    _documentOutletNodes.rootChanged(rootNode);
    _documentCallbackNodes.rootChanged(rootNode);
}

void KBAnimationManager::addDocumentCallbackNode(Node* node) {
    _documentCallbackNodes.add(node, _rootNode.get());
}

void KBAnimationManager::addDocumentCallbackName(const std::string& name) {
    _documentCallbackNames.push_back(Value(name));
}

void KBAnimationManager::addDocumentCallbackControlEvents(extension::Control::EventType eventType) {
    _documentCallbackControlEvents.push_back(Value(static_cast<int>(eventType)));
}

void KBAnimationManager::addDocumentOutletNode(Node* node) {
    _documentOutletNodes.add(node, _rootNode.get());
}

void KBAnimationManager::addDocumentOutletName(const std::string& name) {
    _documentOutletNames.push_back(Value(name));
}

void KBAnimationManager::setDelegate(KBAnimationManagerDelegate* delegate) {
    // The cross-cast finds out whether the delegate is also a Ref. If it is not, nothing is
    // retained and the shared cell alone tells whether it still lives.
    assignRetained(_delegateRef, dynamic_cast<Ref*>(delegate));
    _delegate = delegate;
    _delegateAlive = delegate ? delegate->_alive : nullptr;
}

KBAnimationManagerDelegate* KBAnimationManager::getDelegate() const {
    return _delegateAlive && *_delegateAlive ? _delegate : nullptr;
}

// Target and callback are set as a pair, and onSequenceFinished calls nothing unless both are set.
void KBAnimationManager::setCompletedAnimationCallback(Ref* target, KBCompletedHandler callback) {
    assignRetained(_completedTarget, target);
    _completedCallback = callback;
}

void KBAnimationManager::setCallFunc(CallFunc* callFunc, const std::string& key) {
    if (callFunc) {
        _keyframeCallFuncs.insert(key, callFunc);
    } else {
        _keyframeCallFuncs.erase(key);
    }
}

// The type is the third element of the base value, while x and y are taken from the keyframe. The
// base value must therefore be stored before position actions are made.
int KBAnimationManager::positionTypeOf(Node* node) {
    // Without a stored base value the position counts as bottom-left.
    return element(getBaseValue(node, "position"), 2).asInt();
}

int KBAnimationManager::scaleTypeOf(Node* node) {
    return element(getBaseValue(node, "scale"), 2).asInt();
}

// Builds the unpaced action that leads from one keyframe to the next. The target value comes from
// the later keyframe; the earlier one supplies only its time. Null is returned for a missing
// keyframe or node, a displayFrame on something other than a sprite, or an unknown property.
ActionInterval* KBAnimationManager::makeKeyframeAction(KBKeyframe* from, KBKeyframe* to,
                                                       const std::string& propertyName, Node* node) {
    if (!to || !node) return nullptr;
    // Keyframes at 1.0 and 1.5 give a duration of 0.5. Without an earlier keyframe, the later
    // one's time is the whole duration, which applyProperty uses for tweens.
    const float duration = to->getTime() - (from ? from->getTime() : 0.0f);
    const Value& value = to->getValue();
    if (propertyName == "rotationX") return KBRotateXTo::create(duration, value.asFloat());
    if (propertyName == "rotationY") return KBRotateYTo::create(duration, value.asFloat());
    if (propertyName == "rotation") return KBRotateTo::create(duration, value.asFloat());
    if (propertyName == "opacity") return FadeTo::create(duration, value.asByte());
    if (propertyName == "color") {
        const Color3B colour = colourOf(value);
        return TintTo::create(duration, colour.r, colour.g, colour.b);
    }
    if (propertyName == "visible") {
        FiniteTimeAction* change = value.asBool() ? static_cast<FiniteTimeAction*>(Show::create())
                                                  : static_cast<FiniteTimeAction*>(Hide::create());
        // Visibility cannot be blended, so the action waits out the segment and switches at its
        // end, which is the time of the later keyframe.
        return Sequence::createOfTwo(DelayTime::create(duration), change);
    }
    if (propertyName == "displayFrame") {
        if (!dynamic_cast<Sprite*>(node)) {
            logNotSprite();
            return nullptr;
        }
        // The frame travels as the keyframe's object, not in its value.
        auto* frame = dynamic_cast<SpriteFrame*>(to->getObject());
        return Sequence::createOfTwo(DelayTime::create(duration), KBSetSpriteFrame::create(frame));
    }
    if (propertyName == "position") {
        const Vec2 point(element(value, 0).asFloat(), element(value, 1).asFloat());
        // The position is made absolute when the action is built, so a parent resized during
        // playback does not affect it until the next run.
        return MoveTo::create(duration,
                              getAbsolutePosition(point, positionTypeOf(node),
                                                  getContainerSize(node->getParent()), propertyName));
    }
    if (propertyName == "scale") {
        const int type = scaleTypeOf(node);
        return ScaleTo::create(duration, getAbsoluteScale(element(value, 0).asFloat(), type),
                               getAbsoluteScale(element(value, 1).asFloat(), type));
    }
    if (propertyName == "skew") {
        return SkewTo::create(duration, element(value, 0).asFloat(), element(value, 1).asFloat());
    }
    log("KBReader: Failed to create animation for property: %s", propertyName.c_str());
    return nullptr;
}

// Sets a property at once, or glides to it when tweenDuration is positive. Both ways convert
// position and scale by the node's stored type.
void KBAnimationManager::applyProperty(const std::string& propertyName, Node* node, const Value& value,
                                       Ref* object, float tweenDuration) {
    if (!node) return;
    if (tweenDuration > 0.0f) {
        // A temporary keyframe lets the tween reuse makeKeyframeAction. With no earlier keyframe,
        // a time of 0.3 becomes an action lasting 0.3 seconds.
        auto* keyframe = new KBKeyframe();
        keyframe->autorelease();
        keyframe->setObject(object);
        keyframe->setValue(value);
        keyframe->setTime(tweenDuration);
        keyframe->setEasingType(KBKeyframe::EasingType::LINEAR);
        if (ActionInterval* action = makeKeyframeAction(nullptr, keyframe, propertyName, node)) {
            node->runAction(action);
        }
        return;
    }
    if (propertyName == "position") {
        const Vec2 point(element(value, 0).asFloat(), element(value, 1).asFloat());
        node->setPosition(getAbsolutePosition(point, positionTypeOf(node),
                                              getContainerSize(node->getParent()), propertyName));
    } else if (propertyName == "scale") {
        setRelativeScale(node, element(value, 0).asFloat(), element(value, 1).asFloat(), scaleTypeOf(node),
                         propertyName);
    } else if (propertyName == "skew") {
        node->setSkewX(element(value, 0).asFloat());
        node->setSkewY(element(value, 1).asFloat());
    } else if (propertyName == "rotation") {
        node->setRotation(value.asFloat());
    } else if (propertyName == "rotationX") {
        node->setRotationSkewX(value.asFloat());
    } else if (propertyName == "rotationY") {
        node->setRotationSkewY(value.asFloat());
    } else if (propertyName == "opacity") {
        node->setOpacity(value.asByte());
    } else if (propertyName == "displayFrame") {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (!sprite) {
            logNotSprite();
        } else if (auto* frame = dynamic_cast<SpriteFrame*>(object)) {
            // Reached only with a real frame; a null object leaves the sprite's current frame in
            // place.
            sprite->setSpriteFrame(frame);
        }
    } else if (propertyName == "color") {
        node->setColor(colourOf(value));
    } else if (propertyName == "visible") {
        node->setVisible(value.asBool());
    } else {
        log("unsupported property name is %s", propertyName.c_str());
    }
}

// Brings a node to the start of a track. A track without keyframes falls back on the stored base
// value and object.
void KBAnimationManager::applyFirstFrame(Node* node, KBSequenceProperty* track, float tweenDuration) {
    if (!node || !track) return;
    const std::string name = track->getName();
    const Vector<KBKeyframe*>& keyframes = track->getKeyframes();
    if (!keyframes.empty()) {
        KBKeyframe* first = keyframes.front();
        applyProperty(name, node, first->getValue(), first->getObject(), tweenDuration);
    } else {
        // Copied: the stored value may be replaced while it is applied.
        const Value base = getBaseValue(node, name);
        applyProperty(name, node, base, getObject(node, name), tweenDuration);
    }
}

ActionInterval* KBAnimationManager::applyEasing(ActionInterval* action, int easingType, float easingOption) {
    // Sequences come from the visible and displayFrame properties, which wait and then switch, so
    // there is no gradual change to ease.
    if (!action || dynamic_cast<Sequence*>(action)) return action;
    using E = KBKeyframe::EasingType;
    // The easing option reaches only the plain and elastic eases; bounce and back take none. A
    // number that matches no case leaves the switch, is logged and plays without easing.
    switch (static_cast<E>(easingType)) {
    case E::INSTANT:
        return KBEaseInstant::create(action);
    case E::LINEAR:
        return action;
    case E::EASE_IN:
        return EaseIn::create(action, easingOption);
    case E::EASE_OUT:
        return EaseOut::create(action, easingOption);
    case E::EASE_IN_OUT:
        return EaseInOut::create(action, easingOption);
    case E::ELASTIC_IN:
        return EaseElasticIn::create(action, easingOption);
    case E::ELASTIC_OUT:
        return EaseElasticOut::create(action, easingOption);
    case E::ELASTIC_IN_OUT:
        return EaseElasticInOut::create(action, easingOption);
    case E::BOUNCE_IN:
        return EaseBounceIn::create(action);
    case E::BOUNCE_OUT:
        return EaseBounceOut::create(action);
    case E::BOUNCE_IN_OUT:
        return EaseBounceInOut::create(action);
    case E::BACK_IN:
        return EaseBackIn::create(action);
    case E::BACK_OUT:
        return EaseBackOut::create(action);
    case E::BACK_IN_OUT:
        return EaseBackInOut::create(action);
    }
    log("KBReader: Unkown easing type %d", easingType);
    return action;
}

// Chains the segments between neighbouring keyframes into one sequence on the node. The first
// keyframe's value is not set here, so applyFirstFrame has to come first.
void KBAnimationManager::runPropertyTimeline(Node* node, KBSequenceProperty* track, float tweenDuration) {
    if (!node || !track) return;
    const Vector<KBKeyframe*>& keyframes = track->getKeyframes();
    // A single keyframe has no segment to play, and applyFirstFrame has already applied its value.
    if (keyframes.size() < 2) return;
    const std::string name = track->getName();
    Vector<FiniteTimeAction*> actions;
    // The tween pushes the whole track back. With keyframes at 0.5, 1.0 and 2.0 and a tween of
    // 0.2, the delay is 0.7, the segments last 0.5 and 1.0, and the track ends at 2.2.
    const float start = keyframes.front()->getTime() + tweenDuration;
    if (start > 0.0f) actions.pushBack(DelayTime::create(start));
    for (size_t i = 0; i + 1 < keyframes.size(); ++i) {
        KBKeyframe* from = keyframes.at(i);
        ActionInterval* action = makeKeyframeAction(from, keyframes.at(i + 1), name, node);
        if (!action) continue;
        // Easing belongs to the keyframe a segment starts from, so the last keyframe's easing is
        // not used.
        if (ActionInterval* eased = applyEasing(action, from->getEasingType(), from->getEasingOption())) {
            actions.pushBack(eased);
        }
    }
    if (!actions.empty()) node->runAction(Sequence::create(actions));
}

void KBAnimationManager::runAnimationsForSequenceNamed(const char* name) {
    runAnimationsForSequenceNamedTweenDuration(name, 0.0f);
}

void KBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration) {
    const std::string wanted = name ? name : "";
    for (KBSequence* sequence : _sequences) {
        if (wanted == sequence->getName()) {
            // The run looks the sequence up again by id, so two sequences that share an id would
            // both play the first of them.
            runAnimationsForSequenceIdTweenDuration(sequence->getSequenceId(), tweenDuration);
            return;
        }
    }
    log("KBReader: No sequence named %s", wanted.c_str());
}

void KBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration) {
    KBSequence* sequence = getSequence(sequenceId);
    if (!sequence) {
        log("KBReader: No sequence with id %d", sequenceId);
        // Returns before anything is stopped, so a sequence already playing carries on.
        return;
    }
    // Held for the run: a callback below may replace the sequence list.
    sequence->retain();
    Node* root = _rootNode.get();
    // This also removes the finish call of the previous run, so a sequence that is interrupted
    // does not report completion.
    if (root) root->stopAllActions();

    dropDeadEntries();
    // Loops by index because a setter called below may add entries, and a growing vector would
    // invalidate iterators.
    for (size_t i = 0; i < _entries.size(); ++i) {
        NodeEntry* entry = _entries[i].get();
        // Nodes that have only base values or objects, and no table from addNode, are left
        // untouched by a run.
        if (!entry->hasSequences) continue;
        Node* node = entry->node.get();
        if (!node) continue;
        // Copies: a node's setters may call back into this manager.
        Map<std::string, KBSequenceProperty*> tracks;
        // A node with a table but no tracks for this sequence still goes on: its tracks stay
        // empty, so its stored values are applied again and undo what an earlier sequence left
        // behind.
        auto found = entry->sequences.find(sequenceId);
        if (found != entry->sequences.end()) tracks = found->second;
        const ValueMap baseValues = entry->baseValues;
        const Map<std::string, Ref*> objects = entry->objects;

        node->stopAllActions();
        // Names driven by a track are collected so that the two loops below do not overwrite their
        // first frame with the base value.
        std::unordered_set<std::string> animated;
        for (const auto& [name, track] : tracks) {
            animated.insert(name);
            applyFirstFrame(node, track, tweenDuration);
            runPropertyTimeline(node, track, tweenDuration);
        }
        for (const auto& [name, value] : baseValues) {
            if (!animated.count(name)) applyProperty(name, node, value, nullptr, tweenDuration);
        }
        for (const auto& [name, object] : objects) {
            if (!animated.count(name)) applyProperty(name, node, Value::Null, object, tweenDuration);
        }
    }

    // Read again because the setters above may have led to another root or to its death. The
    // root's actions are added after the loop, since the root may itself be a tracked node whose
    // actions the loop stops.
    root = _rootNode.get();
    if (root) {
        // The action holds the manager weakly: if the manager dies first, the call does nothing.
        WeakRef<KBAnimationManager> self(this);
        auto* finish = CallFunc::create([self] {
            if (KBAnimationManager* manager = self.get()) manager->onSequenceFinished();
        });
        // The tween is added to match the shifted tracks: a duration of 2.0 with a tween of 0.5
        // finishes after 2.5.
        root->runAction(
            Sequence::createOfTwo(DelayTime::create(sequence->getDuration() + tweenDuration), finish));
        if (KBSequenceProperty* channel = sequence->getCallbackChannel()) {
            if (Action* action = actionForCallbackChannel(channel)) root->runAction(action);
        }
        if (KBSequenceProperty* channel = sequence->getSoundChannel()) {
            if (Action* action = actionForSoundChannel(channel)) root->runAction(action);
        }
    }

    // Releasing the old sequence is harmless when the same one is played again, because the new
    // reference was taken at the start.
    if (_runningSequence) _runningSequence->release();
    _runningSequence = sequence; // keeps the reference taken above
}

// A channel's keyframes in time: a delay before each one that comes later than the one
// before, then what `step` makes of it (nothing for null).
template <typename Step>
static Action* channelAction(KBSequenceProperty* channel, Step&& step) {
    if (!channel) return nullptr;
    float last = 0.0f;
    Vector<FiniteTimeAction*> actions;
    for (KBKeyframe* keyframe : channel->getKeyframes()) {
        // Keyframes at 0.5, 0.5 and 1.5 give a delay of 0.5, two actions back to back, a delay of
        // 1.0 and the third action. A keyframe whose step yields null still adds its delay, so
        // later ones keep their time.
        const float gap = keyframe->getTime() - last;
        last = keyframe->getTime();
        if (gap > 0.0f) actions.pushBack(DelayTime::create(gap));
        if (FiniteTimeAction* action = step(keyframe->getValue())) actions.pushBack(action);
    }
    return actions.empty() ? nullptr : Sequence::create(actions);
}

// The value is a list of selector name and target type: 1 for the root node, 2 for the owner. The
// handler is resolved when the channel is built, not when the keyframe fires.
FiniteTimeAction* KBAnimationManager::callbackKeyframeAction(const Value& value) {
    const std::string selector = element(value, 0).asString();
    const int targetType = element(value, 1).asInt();
    if (_jsControlled) {
        // A value of "jump" and 1 looks up the key "1:jump", the form that setCallFunc expects.
        CallFunc* callFunc = _keyframeCallFuncs.at(std::to_string(targetType) + ":" + selector);
        // A clone is handed out because the stored action may be needed again by another keyframe
        // or a later run, and a running action carries state of its own.
        return callFunc ? callFunc->clone() : nullptr;
    }
    Ref* target = targetType == 1   ? static_cast<Ref*>(_rootNode.get())
                  : targetType == 2 ? _owner.get()
                                    : nullptr;
    if (!target || selector.empty()) return nullptr;
    auto* resolver = dynamic_cast<KBSelectorResolver*>(target);
    if (!resolver) return nullptr;
    KBCallFuncHandler handler = resolver->onResolveCallFuncSelector(target, selector.c_str());
    if (!handler) return nullptr;
    // The action shares ownership of the target, so the handler cannot be called on a dead object.
    std::shared_ptr<Ref> held = holdRef(target);
    return CallFuncN::create([held, handler](Node* sender) { (held.get()->*handler)(sender); });
}

Action* KBAnimationManager::actionForCallbackChannel(KBSequenceProperty* channel) {
    return channelAction(channel, [this](const Value& value) { return callbackKeyframeAction(value); });
}

Action* KBAnimationManager::actionForSoundChannel(KBSequenceProperty* channel) {
    return channelAction(channel, [](const Value& value) -> FiniteTimeAction* {
        return KBSoundEffect::create(element(value, 0).asString());
    });
}

// Closes the finished run, starts the chained sequence and then notifies. With no running sequence
// it does nothing, so a stray call has no effect.
void KBAnimationManager::onSequenceFinished() {
    if (!_runningSequence) return;
    // A listener below may drop the last reference to this manager.
    retain();
    // Copied before the release below, which may free the sequence that owns the characters.
    const std::string name = _runningSequence->getName();
    const int next = _runningSequence->getChainedSequenceId();
    _runningSequence->release();
    // Must be cleared before the chained run, which releases whatever _runningSequence points to
    // and would otherwise release this sequence twice.
    _runningSequence = nullptr;
    _lastCompletedSequenceName = name;

    // The chained sequence starts before the listeners are told, so they see it as the running
    // one, and a sequence they start themselves replaces it.
    if (next != -1) runAnimationsForSequenceIdTweenDuration(next, 0.0f);
    if (KBAnimationManagerDelegate* delegate = getDelegate()) {
        Ref* held = _delegateRef;
        // The listener may set another delegate during the call, which drops the manager's
        // reference; this one keeps the object alive until it returns.
        if (held) held->retain();
        delegate->animationSequenceCompleted(name.c_str());
        if (held) held->release();
    }
    if (_completedTarget && _completedCallback) {
        // Kept in a local because the callback may set a new target; the release after the call
        // must go to the object retained here.
        Ref* target = _completedTarget;
        target->retain();
        (target->*_completedCallback)();
        target->release();
    }
    // This may destroy the manager, so no member may be used after it.
    release();
}

} // namespace kite::builder
