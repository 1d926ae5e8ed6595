#pragma once

#include "base/EventListenerCustom.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "document/Json.h"
#include "scene/TriggerBase.h"

namespace kite::studio {

// One trigger: when one of its custom events arrives and one of its conditions holds (or it
// has none), its actions run. Its listeners are registered through the trigger manager.
class TriggerObj : public Ref {
public:
    // Autoreleased; init is not called.
    static TriggerObj* create();

    TriggerObj() = default;
    ~TriggerObj() override;

    virtual bool init() { return true; }
    // True when disabled or without conditions, or when a condition holds; the conditions are
    // asked in order until one does.
    virtual bool checkConditions();
    virtual void runActions();
    // Clears every condition and action, removes the listeners and empties the lists.
    virtual void clearAll();
    // A trigger definition in JSON ("id", "conditions", "actions", "events").
    virtual void serialize(const rapidjson::Value& value);
    // A trigger node of a binary scene.
    virtual void serialize(const StudioBinaryLoader* loader, const stExpStudioNode* node);

    unsigned int getId() const { return _id; }
    bool isEnabled() const { return _enabled; }

    const Vector<BaseTriggerCondition*>& getConditions() const { return _conditions; }
    const Vector<BaseTriggerAction*>& getActions() const { return _actions; }
    const Vector<EventListenerCustom*>& getListeners() const { return _listeners; }

private:
    void addCondition(const char* className, const rapidjson::Value* entry, const StudioBinaryLoader* loader,
                      const stExpStudioNode* data);
    void addAction(const char* className, const rapidjson::Value* entry, const StudioBinaryLoader* loader,
                   const stExpStudioNode* data);
    // A listener for the custom event named by the decimal id; negative ids give none.
    void listenTo(int eventId);
    void readBinaryElements(const StudioBinaryLoader* loader, const stExpStudioNode* list, bool conditions);

    Vector<BaseTriggerCondition*> _conditions;
    Vector<BaseTriggerAction*> _actions;
    Vector<EventListenerCustom*> _listeners;
    unsigned int _id = static_cast<unsigned int>(-1);
    bool _enabled = true;
};

} // namespace kite::studio
