#pragma once

#include "bindings/NativeHandle.h"
#include "bindings/table/Module.h"
#include "bindings/table/StrictArg.h"
#include "bindings/table/ValueTraits.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/Bone.h"
#include "armature/DisplayManager.h"
#include "armature/Tween.h"
#include "base/Map.h"
#include "scene/SceneReader.h"

#include <string>
#include <type_traits>

// The studio module: "ccs", js_kite_studio_ names, the family's messages, proxy links (the
// scene reader, which is no kite::Ref, through a typed handle).
namespace kite::bind {

extern const ModulePolicy kStudioPolicy;

// The scene reader singleton as a result: its one script object while it lives.
struct SceneReaderRef {
    studio::SceneReader* reader;
};

// The script object linked to the live scene reader, made on first need; null when none can be.
JSObject* sceneReaderObject(JSContext* cx, studio::SceneReader* reader);
// The reader linked to an object of the class, or null.
studio::SceneReader* sceneReaderOf(JSObject* object);
// Drops the link (before the reader is deleted).
void unlinkSceneReader();

template <class T>
struct StudioResult : DefaultResult<T> {};
template <>
struct StudioResult<SceneReaderRef> {
    static bool write(JSContext* cx, SceneReaderRef ref, JS::MutableHandleValue out) {
        out.setObjectOrNull(ref.reader ? sceneReaderObject(cx, ref.reader) : nullptr);
        return true;
    }
};
// Maps by name: an object with one property per non-empty key (undefined for natives of no
// script class).
template <class T>
struct StudioResult<Map<std::string, T*>> {
    static bool write(JSContext* cx, const Map<std::string, T*>& map, JS::MutableHandleValue out) {
        JS::RootedObject object(cx, JS_NewPlainObject(cx));
        if (!object) {
            out.setNull();
            return true;
        }
        JS::RootedValue element(cx);
        for (const auto& [key, native] : map) {
            if (key.empty()) continue;
            js_proxy* proxy = native ? js_get_or_create_proxy(cx, native) : nullptr;
            element = proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::UndefinedValue();
            if (!JS_SetProperty(cx, object, key.c_str(), element)) JS_ClearPendingException(cx);
        }
        out.setObject(*object);
        return true;
    }
};

struct StudioModule : ProxyModule {
    template <class T>
    // A native of another class is never taken for the parameter's.
    using Arg = StrictArg<T>;
    template <class T>
    using Result = StudioResult<T>;

    template <class Cls>
    requires std::is_same_v<Cls, studio::SceneReader>
    static Cls* linkedThis(JSObject* object) { return sceneReaderOf(object); }

    // Natives built bare by scripts do nothing in their rows until an init gave them their
    // parts (a bone, an armature, a display manager, an animation).
    template <class T>
    static bool admits(const T* native) {
        if constexpr (std::is_base_of_v<studio::Armature, T> || std::is_base_of_v<studio::Bone, T> ||
                      std::is_base_of_v<studio::DisplayManager, T> || std::is_base_of_v<studio::Tween, T> ||
                      std::is_base_of_v<studio::ArmatureAnimation, T>) {
            return native->isInitialised();
        } else if constexpr (std::is_same_v<T, studio::ProcessBase>) {
            if (auto* tween = dynamic_cast<const studio::Tween*>(native)) return tween->isInitialised();
            if (auto* animation = dynamic_cast<const studio::ArmatureAnimation*>(native))
                return animation->isInitialised();
            return true;
        } else {
            return true;
        }
    }
};

} // namespace kite::bind

// The generated studio module: 25 classes in "ccs", after the ui classes.
void register_all_kite_studio(JSContext* cx, JS::HandleObject global);
