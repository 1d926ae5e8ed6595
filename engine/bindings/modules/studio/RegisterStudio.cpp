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

// The module order: every class after its parent.
const ClassRegistration kStudioClasses[] = {
    KITE_REGISTER(StudioModule, studio::ProcessBase, declareProcessBase),
    KITE_REGISTER(StudioModule, studio::Tween, declareTween),
    KITE_REGISTER(StudioModule, studio::SceneReader, declareSceneReader),
    KITE_REGISTER(StudioModule, studio::ComAudio, declareComAudio),
    KITE_REGISTER(StudioModule, studio::MovementData, declareMovementData),
    KITE_REGISTER(StudioModule, studio::ArmatureDataManager, declareArmatureDataManager),
    KITE_REGISTER(StudioModule, studio::ColliderBody, declareColliderBody),
    KITE_REGISTER(StudioModule, studio::InputDelegate, declareInputDelegate),
    KITE_REGISTER(StudioModule, studio::ComController, declareComController),
    KITE_REGISTER(StudioModule, studio::DecorativeDisplay, declareDecorativeDisplay),
    KITE_REGISTER(StudioModule, studio::ColliderFilter, declareColliderFilter),
    KITE_REGISTER(StudioModule, studio::ColliderDetector, declareColliderDetector),
    KITE_REGISTER(StudioModule, studio::BatchNode, declareBatchNode),
    KITE_REGISTER(StudioModule, studio::ActionObject, declareActionObject),
    KITE_REGISTER(StudioModule, studio::AnimationData, declareAnimationData),
    KITE_REGISTER(StudioModule, studio::ComRender, declareComRender),
    KITE_REGISTER(StudioModule, studio::DisplayManager, declareDisplayManager),
    KITE_REGISTER(StudioModule, studio::GUIReader, declareGUIReader),
    KITE_REGISTER(StudioModule, studio::ArmatureAnimation, declareArmatureAnimation),
    KITE_REGISTER(StudioModule, studio::Armature, declareArmature),
    KITE_REGISTER(StudioModule, studio::ActionManagerEx, declareActionManagerEx),
    KITE_REGISTER(StudioModule, studio::Bone, declareBone),
    KITE_REGISTER(StudioModule, studio::ComAttribute, declareComAttribute),
    KITE_REGISTER(StudioModule, studio::Skin, declareSkin),
    KITE_REGISTER(StudioModule, studio::BaseData, declareBaseData),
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
