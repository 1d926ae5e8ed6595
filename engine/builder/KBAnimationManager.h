#pragma once

#include "actions/CallFunc.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Value.h"
#include "base/Vector.h"
#include "base/WeakRef.h"
#include "builder/KBOwnerProtocols.h"
#include "builder/KBSequence.h"
#include "core/Node.h"
#include "math/Geometry.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite::builder {

// Hears of each sequence that completes.
class KBAnimationManagerDelegate {
public:
    KBAnimationManagerDelegate();
    KBAnimationManagerDelegate(const KBAnimationManagerDelegate&);
    KBAnimationManagerDelegate& operator=(const KBAnimationManagerDelegate&) { return *this; }
    virtual ~KBAnimationManagerDelegate();

    virtual void animationSequenceCompleted(const char* name) = 0;

private:
    friend class KBAnimationManager;
    // Reads null once the delegate is gone, so a manager never calls a dead one.
    std::shared_ptr<KBAnimationManagerDelegate*> _alive;
};

// A node's tracks: sequence id -> property name -> track.
using KBNodeSequenceTable = std::unordered_map<int, Map<std::string, KBSequenceProperty*>>;

// Plays the timelines of one document on its nodes. The root node and the owner are held
// weakly; tracked nodes too, and a node that has died is forgotten.
class KBAnimationManager : public Ref {
public:
    KBAnimationManager();
    // Stops the root node's actions and releases everything held.
    ~KBAnimationManager() override;

    // Clears the completion callback and its target. True.
    virtual bool init();

    // Sequences.
    Vector<KBSequence*>& getSequences() { return _sequences; }
    void setSequences(const Vector<KBSequence*>& sequences);
    // The first sequence with the id, or null.
    KBSequence* getSequence(int sequenceId);
    // The id of the first sequence with the name, -1 when none.
    int getSequenceId(const char* sequenceName);
    // Its duration, 0 when no sequence has the name.
    float getSequenceDuration(const char* sequenceName);
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }
    void setAutoPlaySequenceId(int autoPlaySequenceId) { _autoPlaySequenceId = autoPlaySequenceId; }
    // Null when none runs.
    const char* getRunningSequenceName();
    const std::string& getLastCompletedSequenceName() const { return _lastCompletedSequenceName; }

    // Nodes and values.
    // Stores a copy of the node's table.
    void addNode(Node* node, const KBNodeSequenceTable& sequences);
    void setBaseValue(const Value& value, Node* node, const std::string& propertyName);
    // Null value when none is stored.
    const Value& getBaseValue(Node* node, const std::string& propertyName);
    // Holds the new object and releases the one stored before under that node and name.
    void setObject(Ref* object, Node* node, const std::string& propertyName);
    // Null when none.
    Ref* getObject(Node* node, const std::string& propertyName);
    void moveAnimationsFromNode(Node* fromNode, Node* toNode);

    Node* getRootNode() const { return _rootNode.get(); }
    void setRootNode(Node* rootNode) { _rootNode.reset(rootNode); }
    const Size& getRootContainerSize() const { return _rootContainerSize; }
    void setRootContainerSize(const Size& rootContainerSize) { _rootContainerSize = rootContainerSize; }
    // The node's content size, or the root container size for null.
    Size getContainerSize(Node* node) const;

    // The document's owner; null once it has died.
    Ref* getOwner() const { return _owner.get(); }
    void setOwner(Ref* owner) { _owner.reset(owner); }
    bool isJSControlled() const { return _jsControlled; }
    void setJSControlled(bool jsControlled) { _jsControlled = jsControlled; }

    // Document bookkeeping: names and events stored as Values, nodes held.
    void setDocumentControllerName(const std::string& name) { _documentControllerName = name; }
    const std::string& getDocumentControllerName() const { return _documentControllerName; }
    void addDocumentCallbackNode(Node* node);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackControlEvents(extension::Control::EventType eventType);
    ValueVector& getDocumentCallbackNames() { return _documentCallbackNames; }
    Vector<Node*>& getDocumentCallbackNodes() { return _documentCallbackNodes; }
    ValueVector& getDocumentCallbackControlEvents() { return _documentCallbackControlEvents; }
    void addDocumentOutletNode(Node* node);
    void addDocumentOutletName(const std::string& name);
    ValueVector& getDocumentOutletNames() { return _documentOutletNames; }
    Vector<Node*>& getDocumentOutletNodes() { return _documentOutletNodes; }
    // Filled by the reader in JS-controlled documents.
    ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }
    void debug() {}

    // Playing. A name or id that no sequence has is logged and changes nothing.
    void runAnimationsForSequenceNamed(const char* name);
    void runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration);
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);

    // Callbacks.
    // Holds the delegate when it is also a Ref (releasing the one held before).
    void setDelegate(KBAnimationManagerDelegate* delegate);
    // Null once a delegate that is not a Ref has died.
    KBAnimationManagerDelegate* getDelegate() const;
    // Holds the new target and releases the previous one.
    void setCompletedAnimationCallback(Ref* target, KBCompletedHandler callback);
    // Stores f under key (script callback keys are "type:name"), holding it.
    void setCallFunc(CallFunc* callFunc, const std::string& key);
    // Null when the channel gives nothing to run.
    Action* actionForCallbackChannel(KBSequenceProperty* channel);
    Action* actionForSoundChannel(KBSequenceProperty* channel);

    // Steps of a run, open for the reader's tools and tests.
    // Null for an unsupported name.
    ActionInterval* makeKeyframeAction(KBKeyframe* from, KBKeyframe* to, const std::string& propertyName,
                                       Node* node);
    void applyProperty(const std::string& propertyName, Node* node, const Value& value, Ref* object,
                       float tweenDuration);
    void applyFirstFrame(Node* node, KBSequenceProperty* track, float tweenDuration);
    ActionInterval* applyEasing(ActionInterval* action, int easingType, float easingOption);
    void runPropertyTimeline(Node* node, KBSequenceProperty* track, float tweenDuration);
    void onSequenceFinished();

private:
    // What the manager knows of one node; the node itself is held weakly.
    struct NodeEntry {
        Node* key = nullptr;
        WeakRef<Node> node;
        bool hasSequences = false;
        KBNodeSequenceTable sequences;
        bool hasBaseValues = false;
        ValueMap baseValues;
        bool hasObjects = false;
        Map<std::string, Ref*> objects;
    };

    // The live entry of the node; with create, a new one when there is none. A dead node's
    // entry (also one left at a reused address) is dropped first.
    NodeEntry* entryFor(Node* node, bool create);
    void dropDeadEntries();
    void dropEntry(Node* key);
    // The action of one callback keyframe, or null when it calls nothing.
    FiniteTimeAction* callbackKeyframeAction(const Value& value);
    int positionTypeOf(Node* node);
    int scaleTypeOf(Node* node);
    void callCompletion(const std::string& name);

    bool _jsControlled = false;
    WeakRef<Ref> _owner;
    Vector<KBSequence*> _sequences;
    std::vector<std::unique_ptr<NodeEntry>> _entries; // in the order nodes were first seen
    std::unordered_map<Node*, NodeEntry*> _entryIndex;
    int _autoPlaySequenceId = 0;
    WeakRef<Node> _rootNode;
    Size _rootContainerSize;
    KBAnimationManagerDelegate* _delegate = nullptr;
    Ref* _delegateRef = nullptr; // the delegate held, when it is a Ref
    std::shared_ptr<KBAnimationManagerDelegate*> _delegateAlive;
    KBSequence* _runningSequence = nullptr; // held
    ValueVector _documentOutletNames;
    Vector<Node*> _documentOutletNodes;
    ValueVector _documentCallbackNames;
    Vector<Node*> _documentCallbackNodes;
    ValueVector _documentCallbackControlEvents;
    ValueVector _keyframeCallbacks;
    Map<std::string, CallFunc*> _keyframeCallFuncs;
    std::string _documentControllerName;
    std::string _lastCompletedSequenceName;
    KBCompletedHandler _completedCallback = nullptr;
    Ref* _completedTarget = nullptr; // held
};

} // namespace kite::builder
