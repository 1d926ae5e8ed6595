/*
 * Registers trigger conditions and actions with the object factory and records their names in two
 * separate sets, so a name can be recognised as one kind or the other without creating an object.
 */
#include "scene/TriggerBase.h"

#include <unordered_set>

namespace kite::studio {
namespace {

// Process-wide, like the factory: registrations made at start-up outlive the trigger manager.
std::unordered_set<std::string>& conditionClasses() {
    // Built on the first call, so registrations from static initializers in other source files
    // find it ready whatever their order.
    static std::unordered_set<std::string> names;
    return names;
}

std::unordered_set<std::string>& actionClasses() {
    static std::unordered_set<std::string> names;
    return names;
}

} // namespace

void BaseTriggerCondition::registerClass(const std::string& name, ObjectFactory::Instance creator) {
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo(name, creator));
    conditionClasses().insert(name);
}

bool BaseTriggerCondition::isRegisteredClass(const std::string& name) {
    return conditionClasses().count(name) != 0;
}

void BaseTriggerAction::registerClass(const std::string& name, ObjectFactory::Instance creator) {
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo(name, creator));
    actionClasses().insert(name);
}

bool BaseTriggerAction::isRegisteredClass(const std::string& name) {
    return actionClasses().count(name) != 0;
}

} // namespace kite::studio
