// The batch node that draws several particle systems from one texture atlas.
#include "bindings/modules/core/CoreModule.h"

#include "2d/particles/ParticleBatchNode.h"
#include "2d/particles/ParticleSystem.h"
#include "core/Node.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite::bind {

// A script can get a batch node through new or through the two factories, create and
// createWithTexture.
KITE_CLASS(CoreModule, ParticleBatchNode, declareParticleBatchNode) {
    c.parent<Node>();
    c.constructor<>();
    c.method("setTexture", KITE_FN(&Self::setTexture));
    c.method("initWithTexture", KITE_FN(&Self::initWithTexture));
    c.method("disableParticle", KITE_FN(&Self::disableParticle));
    c.method("getTexture", KITE_FN(&Self::getTexture));
    // No script class wraps texture atlases: the argument never converts, the result is null.
    c.method("setTextureAtlas", KITE_FN(&Self::setTextureAtlas));
    c.method("initWithFile", KITE_FN(&Self::initWithFile));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("removeAllChildrenWithCleanup", KITE_FN(&Self::removeAllChildrenWithCleanup));
    // This lambda stands in for the native getter. It never reads the node, so a script gets null
    // whether or not the node holds an atlas, and a test for null says nothing about the node's
    // state.
    c.method("getTextureAtlas", [](ParticleBatchNode&) -> Ref* { return nullptr; });
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("insertChild", KITE_FN(&Self::insertChild));
    c.method("removeChildAtIndex", KITE_FN(&Self::removeChildAtIndex));
    // A script may leave out the last argument, and Defaults then supplies it: create(file) runs
    // as create(file, DEFAULT_CAPACITY).
    c.staticMethod("create", "create", KITE_FN(&Self::create),
                   Defaults<1, ParticleBatchNode::DEFAULT_CAPACITY>{});
    // The same default serves the texture factory, so both start from one capacity when the script
    // names none.
    c.staticMethod("createWithTexture", "createWithTexture", KITE_FN(&Self::createWithTexture),
                   Defaults<1, ParticleBatchNode::DEFAULT_CAPACITY>{});
    c.ctor();
}

} // namespace kite::bind
