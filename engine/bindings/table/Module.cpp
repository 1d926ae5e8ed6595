#include "bindings/table/Module.h"

namespace kite::bind {

JSObject* namespaceObject(JSContext* cx, JS::HandleObject global, const ModulePolicy& policy) {
    JS::RootedValue value(cx);
    if (policy.namespaceRule == NamespaceRule::Reuse) {
        if (!JS_GetProperty(cx, global, policy.namespaceName, &value)) return nullptr;
        if (!value.isUndefined()) {
            JS::RootedObject existing(cx);
            return JS_ValueToObject(cx, value, &existing) ? existing.get() : nullptr;
        }
    }
    JS::RootedObject made(cx, JS_NewPlainObject(cx));
    if (!made) return nullptr;
    value.setObject(*made);
    return JS_SetProperty(cx, global, policy.namespaceName, value) ? made.get() : nullptr;
}

bool registerModule(JSContext* cx, JS::HandleObject global, const ModulePolicy& policy,
                    const ClassRegistration* classes, size_t count) {
    JS::RootedObject ns(cx, namespaceObject(cx, global, policy));
    if (!ns) return false;
    ModuleContext module{cx, global, ns, &policy};
    for (size_t i = 0; i < count; ++i)
        if (!classes[i](module)) return false;
    return true;
}

} // namespace kite::bind
