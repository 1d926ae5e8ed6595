// Class entries of the nodes, textures, programs, components and services that the hand-written
// layer extends: name, parent and constructor kind; their methods come with their own tables.
#include "bindings/auto/core/CoreModule.h"
#include "bindings/manual/FileUtilsScript.h"

#include "2d/text/Label.h"
#include "base/Scheduler.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "renderer/Texture2D.h"

namespace kite::bind {

KITE_CLASS(CoreModule, Node, declareNode) {
    c.constructor<>();
    declareNodeMethods(c);
}

KITE_CLASS(CoreModule, Texture2D, declareTexture2D) {
    c.constructor<>();
    declareTexture2DMethods(c);
}

KITE_CLASS(CoreModule, Label, declareLabel) {
    c.parent<SpriteBatchNode>();
    c.constructor<>();
    declareLabelMethods(c);
}

} // namespace kite::bind
