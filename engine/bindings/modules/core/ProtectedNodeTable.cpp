// Protected nodes: a second list of children, drawn with the others.
#include "bindings/modules/core/CoreModule.h"

#include "2d/nodes/ProtectedNode.h"

namespace kite::bind {

KITE_CLASS(CoreModule, ProtectedNode, declareProtectedNode) {
    c.parent<Node>();
    c.constructor<>();
    // The name has three native forms, so each KITE_SELECT spells out its signature; the bare
    // address would be ambiguous. The number of arguments decides: a child alone, a child and one
    // integer, or a child and two.
    c.method("addProtectedChild", "addProtectedChild",
             overloads(KITE_SELECT(void(ProtectedNode::*)(Node*), &Self::addProtectedChild),
                       KITE_SELECT(void(ProtectedNode::*)(Node*, int, int), &Self::addProtectedChild),
                       KITE_SELECT(void(ProtectedNode::*)(Node*, int), &Self::addProtectedChild)));
    c.method("disableCascadeColor", KITE_FN(&Self::disableCascadeColor));
    // The second argument may be left out and is then true: removeProtectedChildByTag(7) runs as
    // removeProtectedChildByTag(7, true).
    c.method("removeProtectedChildByTag", "removeProtectedChildByTag",
             KITE_FN(&Self::removeProtectedChildByTag), Defaults<1, true>{});
    c.method("reorderProtectedChild", KITE_FN(&Self::reorderProtectedChild));
    // No default is declared here, unlike the two rows that remove a single child.
    c.method("removeAllProtectedChildrenWithCleanup", KITE_FN(&Self::removeAllProtectedChildrenWithCleanup));
    c.method("sortAllProtectedChildren", KITE_FN(&Self::sortAllProtectedChildren));
    c.method("getProtectedChildByTag", KITE_FN(&Self::getProtectedChildByTag));
    // The same default applies when the child itself is given instead of its tag.
    c.method("removeProtectedChild", "removeProtectedChild", KITE_FN(&Self::removeProtectedChild),
             Defaults<1, true>{});
    c.method("removeAllProtectedChildren", KITE_FN(&Self::removeAllProtectedChildren));
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
