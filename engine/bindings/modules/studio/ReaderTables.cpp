// The readers: UI layouts into widget trees, scene files into node trees.
#include "bindings/modules/studio/StudioTables.h"

#include "editor/GUIReader.h"
#include "ui/Widget.h"

namespace kite::bind {

using studio::GUIReader;
using studio::SceneReader;

KITE_CLASS(StudioModule, GUIReader, declareGUIReader) {
    c.method("setFilePath", KITE_FN(&Self::setFilePath));
    c.method("widgetFromJsonFile", KITE_FN(&Self::widgetFromJsonFile));
    c.method("getFilePath", KITE_FN(&Self::getFilePath));
    c.method("widgetFromBinaryFile", KITE_FN(&Self::widgetFromBinaryFile));
    c.method("getVersionInteger", KITE_FN(&Self::getVersionInteger));
    c.staticMethod("destroyInstance", KITE_FN(&Self::destroyInstance));
    c.staticMethod("getInstance", KITE_FN(&Self::getInstance));
}

KITE_CLASS(StudioModule, SceneReader, declareSceneReader) {
    c.method("createNodeWithSceneFile", "createNodeWithSceneFile", KITE_FN(&Self::createNodeWithSceneFile),
             Defaults<1>{});
    c.method("getAttachComponentType", KITE_FN(&Self::getAttachComponentType));
    c.method("getNodeByTag", KITE_FN(&Self::getNodeByTag));
    // The reader is no kite::Ref: its script object goes with it, before it is deleted.
    c.staticMethod("destroyInstance", "destroyInstance", [] {
        unlinkSceneReader();
        SceneReader::destroyInstance();
    });
    c.staticMethod("sceneReaderVersion", KITE_FN(&Self::sceneReaderVersion));
    c.staticMethod("getInstance", "getInstance", [] { return SceneReaderRef{SceneReader::getInstance()}; });
}

} // namespace kite::bind
