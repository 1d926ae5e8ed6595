/*
 * Registers the studio classes with the script engine and keeps the script object of the scene
 * reader. Registration walks a table expanded from the class list under one policy. The reader has
 * no proxy, so a single static link pairs it with its object: sceneReaderObject fills the link,
 * sceneReaderOf reads it back, and unlinkSceneReader must empty it before the reader is deleted.
 */
#include "bindings/modules/core/CoreModule.h"
#include "bindings/modules/studio/StudioTables.h"

#include <memory>

namespace kite::bind {

const ModulePolicy kStudioPolicy = {"ccs",
                                    NamespaceRule::Reuse,
                                    "js_kite_studio_",
                                    "frameworks/js-bindings/bindings/auto/jsb_kite_studio_auto",
                                    MessageStyle::Family,
                                    LinkKind::Proxy,
                                    "kite::"};

namespace {

// The module's list (StudioClasses.inc), in its order.
const ClassRegistration kStudioClasses[] = {
#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_REGISTER(StudioModule, ::Namespace::Type, Declare),
#include "bindings/modules/studio/StudioClasses.inc"
#undef KITE_BOUND_CLASS
};

using SceneReaderHandle = script::NativeHandle<studio::SceneReader>;

// The scene reader's one link; cleared by destroyInstance and at the world's end.
std::unique_ptr<SceneReaderHandle>& sceneReaderLink() {
    static std::unique_ptr<SceneReaderHandle> link;
    return link;
}

const JSClass* sceneReaderClass() {
    return &classOf<StudioModule, studio::SceneReader>().jsclass;
}

} // namespace

JSObject* sceneReaderObject(JSContext* cx, studio::SceneReader* reader) {
    std::unique_ptr<SceneReaderHandle>& link = sceneReaderLink();
    if (link && link->get() == reader) return link->object();
    // Reached with no link or one for another reader; the old one goes before a new object is
    // made, so a failure below leaves none.
    link.reset();
    JS::RootedObject object(cx, newObjectOfType(cx, typeid(studio::SceneReader).name()));
    if (!object) return nullptr;
    link = std::make_unique<SceneReaderHandle>(cx, object, reader, "studio::SceneReader");
    return object;
}

studio::SceneReader* sceneReaderOf(JSObject* object) {
    studio::SceneReader* reader = SceneReaderHandle::of(object, sceneReaderClass());
    // A reader deleted from native code leaves the link standing: it names no live reader.
    return reader && reader == studio::SceneReader::existingInstance() ? reader : nullptr;
}

void unlinkSceneReader() {
    sceneReaderLink().reset();
}

} // namespace kite::bind

void register_all_kite_studio(JSContext* cx, JS::HandleObject global) {
    kite::bind::registerModule(cx, global, kite::bind::kStudioPolicy, kite::bind::kStudioClasses,
                               std::size(kite::bind::kStudioClasses));
}
