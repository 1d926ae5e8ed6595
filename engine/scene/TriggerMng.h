#pragma once

#include "document/Json.h"

#include <unordered_map>

namespace kite {
class EventDispatcher;
class EventListener;
} // namespace kite

namespace kite::studio {

class Armature;
class ArmatureMovementDispatcher;
class StudioBinaryLoader;
class TriggerObj;
struct stExpStudioNode;

// The triggers of the scenes read. With a script engine installed the definitions go to it as
// JSON text (configuration type STUDIO); without one native TriggerObj objects are made, which
// listen for custom events named by their event ids.
class TriggerMng {
public:
    static TriggerMng* getInstance();
    // The manager, or null; never creates it.
    static TriggerMng* currentInstance();
    static void destroyInstance();

    virtual ~TriggerMng();

    // A scene document: its "Triggers" array.
    void parse(const rapidjson::Value& document);
    // A binary scene: the trigger list is the root's child 13. rootChildren must be the child
    // array of the loader's root (its count is taken from there); any other pointer reads
    // nothing.
    void parse(const StudioBinaryLoader* loader, const stExpStudioNode* rootChildren);
    // The same with the root's child count given; a missing child 13 reads nothing.
    void parse(const StudioBinaryLoader* loader, const stExpStudioNode* rootChildren, int rootChildCount);

    // The stored trigger of that id, or null.
    TriggerObj* getTriggerObj(unsigned int id) const;
    size_t getTriggerCount() const { return _triggers.size(); }
    // Clears every stored trigger and forgets it.
    void removeAllTriggers();

    // Forward to the event dispatcher taken at construction.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);

    void removeMovementDispatcher(Armature* armature);
    void removeAllMovementDispatchers();

private:
    TriggerMng();
    // Keeps trigger under its id; one whose id is taken is cleared and dropped.
    void store(TriggerObj* trigger);
    static void sendToScript(const rapidjson::Value& triggers);

    std::unordered_map<unsigned int, TriggerObj*> _triggers;
    std::unordered_map<Armature*, ArmatureMovementDispatcher*>* _movementDispatchers;
    EventDispatcher* _eventDispatcher = nullptr;
};

} // namespace kite::studio
