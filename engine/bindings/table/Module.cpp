/*
 * Finds or makes a module's namespace object on the global, then runs the class registrations in
 * list order, stopping at the first that fails; nothing here undoes the earlier ones.
 */
#include "bindings/table/Module.h"

#include "base/Log.h"

namespace kite::bind {

JSObject* namespaceObject(JSContext* cx, JS::HandleObject global, const ModulePolicy& policy) {
    JS::RootedValue value(cx);
    if (policy.namespaceRule == NamespaceRule::Reuse) {
        if (!JS_GetProperty(cx, global, policy.namespaceName, &value)) return nullptr;
        // Returned unrooted, so the caller must root it before anything that can collect.
        if (value.isObject()) return &value.toObject();
        if (!value.isUndefined()) {
            // null, a number or a text would turn into a throwaway wrapper: keep away from it.
            kite::log("the global's \"%s\" is not an object; its classes are not registered",
                      policy.namespaceName);
            return nullptr;
        }
    }
    // Reached under Replace without reading the old value, or under Reuse when it is undefined.
    JS::RootedObject made(cx, JS_NewPlainObject(cx));
    if (!made) return nullptr;
    value.setObject(*made);
    return JS_SetProperty(cx, global, policy.namespaceName, value) ? made.get() : nullptr;
}

bool registerModule(JSContext* cx, JS::HandleObject global, const ModulePolicy& policy,
                    const ClassRegistration* classes, size_t count) {
    JS::RootedObject ns(cx, namespaceObject(cx, global, policy));
    if (!ns) return false;
    // Lives for the whole loop, so function objects kept in it stay rooted from one class to the
    // next.
    SharedFunctions shared(cx);
    ModuleContext module{cx, global, ns, &policy, false, &shared};
    for (size_t i = 0; i < count; ++i)
        if (!classes[i](module)) return false;
    return true;
}

} // namespace kite::bind
