// The batch node that draws several particle systems from one texture atlas.
#include "bindings/auto/core/CoreModule.h"

#include "2d/ParticleBatchNode.h"
#include "core/Node.h"

namespace kite::bind {

KITE_CLASS(CoreModule, ParticleBatchNode, declareParticleBatchNode) {
    c.parent<Node>();
    c.constructor<>();
    c.ctor();
}

} // namespace kite::bind
