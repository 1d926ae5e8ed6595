#pragma once

#include "base/ObjectFactory.h"
#include "base/Ref.h"
#include "document/Json.h"

#include <string>

namespace kite::studio {

class StudioBinaryLoader;
struct stExpStudioNode;

// What a trigger asks before it runs its actions. Concrete conditions are registered by the
// class name that trigger definitions use; triggers make no other class.
class BaseTriggerCondition : public Ref {
public:
    ~BaseTriggerCondition() override = default;

    virtual bool init() { return true; }
    virtual bool check() { return true; }
    // entry: the definition's element ("classname" and the condition's data).
    virtual void serialize(const rapidjson::Value& /*entry*/) {}
    // node: the element's data node (its second child).
    virtual void serialize(const StudioBinaryLoader* /*loader*/, const stExpStudioNode* /*node*/) {}
    virtual void clearAll() {}

    // Registers creator with the object factory under name and marks the name as a condition.
    static void registerClass(const std::string& name, ObjectFactory::Instance creator);
    static bool isRegisteredClass(const std::string& name);
};

// What a trigger does when its conditions allow. Registered like the conditions.
class BaseTriggerAction : public Ref {
public:
    ~BaseTriggerAction() override = default;

    virtual bool init() { return true; }
    virtual void run() {}
    virtual void serialize(const rapidjson::Value& /*entry*/) {}
    virtual void serialize(const StudioBinaryLoader* /*loader*/, const stExpStudioNode* /*node*/) {}
    virtual void clearAll() {}

    static void registerClass(const std::string& name, ObjectFactory::Instance creator);
    static bool isRegisteredClass(const std::string& name);
};

} // namespace kite::studio
