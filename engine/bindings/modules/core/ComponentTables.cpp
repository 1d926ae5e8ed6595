// Components and their container.
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/modules/core/ComponentContainerObject.h"
#include "bindings/modules/core/CoreModule.h"

#include "bindings/ScriptEvents.h"
#include "bindings/ScriptingCore.h"
#include "core/Component.h"
#include "core/ComponentContainer.h"
#include "core/Node.h"

namespace kite::bind {

namespace {

// update from scripts: the component's own update, with the event not sent back to the script
// object (whose override may be the caller).
struct ComponentUpdateRow {
    void operator()(Component& component, float delta) const {
        ScriptingCore* core = ScriptingCore::getInstance();
        core->setCalledFromScript(true);
        component.update(delta);
        core->setCalledFromScript(false);
    }
};

} // namespace

KITE_CLASS(CoreModule, Component, declareComponent) {
    c.constructor<>();
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("setName", KITE_FN(&Self::setName));
    c.method("isEnabled", KITE_FN(&Self::isEnabled));
    c.method("update", ComponentUpdateRow{});
    c.method("getOwner", KITE_FN(&Self::getOwner));
    c.method("init", KITE_FN(&Self::init));
    c.method("setOwner", KITE_FN(&Self::setOwner));
    c.method("getName", KITE_FN(&Self::getName));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
    // The script host finds a script override of update by this native.
    script::setEventTwin(script::EventTwin::ComponentUpdate,
                         &fixedRow<CoreModule, Component, ComponentUpdateRow, void>);
    c.shared("onEnter", js_kite_Component_onEnter, 0);
    c.shared("onExit", js_kite_Component_onExit, 0);
}

// No binding hands a container out; the class is there for scripts to test against.
KITE_CLASS(CoreModule, ComponentContainerObject, declareComponentContainer) {
    c.name("ComponentContainer");
    c.bindingName("ComponentContainer");
    // Each row acts on the container while its node lives, on nothing after.
    using Object = ComponentContainerObject;
    c.method("visit", [](Object& o, float delta) {
        if (ComponentContainer* container = o.container()) container->visit(delta);
    });
    c.method("remove", [](Object& o, const std::string& name) {
        ComponentContainer* container = o.container();
        return container && container->remove(name);
    });
    c.method("removeAll", [](Object& o) {
        if (ComponentContainer* container = o.container()) container->removeAll();
    });
    c.method("add", [](Object& o, Component* component) {
        ComponentContainer* container = o.container();
        return container && container->add(component);
    });
    c.method("isEmpty", [](Object& o) {
        ComponentContainer* container = o.container();
        return !container || container->isEmpty();
    });
    c.method("getComponent", "get", [](Object& o, const std::string& name) {
        ComponentContainer* container = o.container();
        return container ? container->get(name) : nullptr;
    });
}

} // namespace kite::bind
