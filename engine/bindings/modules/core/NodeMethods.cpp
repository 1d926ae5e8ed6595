// The Node and NodeRGBA script classes: geometry, colour, transforms, drawing, children, actions,
// managers, components, life cycle and the enter/exit callbacks, in the class's table order.
#include "bindings/modules/core/CoreModule.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/Touch.h"
#include "core/Action.h"
#include "core/ActionManager.h"
#include "core/Component.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "physics/PhysicsBody.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

#include <algorithm>

namespace kite::bind {

// No script class wraps the renderer, so no script value names one: an object with a native
// is always of another class and fails as a mismatch.
template <>
struct DefaultArg<Renderer*> {
    using Storage = Renderer*;
    // No path here reports success. Null, undefined, numbers and strings are not objects and give
    // Mismatch, an object whose proxy holds a native gives Mismatch too, and an object without a
    // native gives Abort. The forms of visit and draw that take a renderer are therefore never
    // completed from a script.
    static Read read(JSContext*, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        // Cleared before the first return, so the storage holds a defined value whichever way the
        // read ends.
        s = nullptr;
        if (!v.isObject()) return Read::Mismatch;
        // The proxy links a script object to its native. Both the proxy and its pointer are
        // tested, since either may be null.
        js_proxy* proxy = jsb_get_js_proxy(&v.toObject());
        return proxy && proxy->ptr ? Read::Mismatch : Read::Abort;
    }
    // Hands on what read stored, which is null on every path.
    static Renderer* pass(Storage s) { return s; }
};

namespace {

// The engine keeps a raw parent pointer, which only a parent holding the child clears when it
// lets go: any other parent is refused, so the pointer never outlives its node.
void setParentHeld(Node& node, Node* parent) {
    const auto& children = parent->getChildren();
    // Compares addresses along the whole child list, so the cost grows with the number of children
    // and a node with an equal name or tag does not count.
    if (std::find(children.begin(), children.end(), &node) == children.end()) {
        // A refusal writes to the log and returns normally: the node keeps the parent it had, and
        // the script sees no error from this function.
        log("Node: setParent refused: the parent does not hold the node");
        return;
    }
    node.setParent(parent);
}

// Engine callables have no script form.
Ref* noCallback(Node&) {
    // Stands behind the four getters of the enter and exit callbacks. They answer null even after
    // the matching setter has stored a callable, so a script cannot use them to test whether one
    // is set.
    return nullptr;
}

} // namespace

// The typed half of Node's script class. declareNode calls this function with its own entry and
// adds the constructor and the hand-written natives itself, which is why neither appears here.
KITE_CLASS(CoreModule, Node, declareNodeMethods) {
    // Two of the forms take three arguments, so the type of the third has to tell them apart:
    // addChild(child, 1, 7) gives the tag 7, addChild(child, 1, "hud") gives the name "hud".
    c.method(
        "addChild", "addChild",
        overloads([](Node& n, Node* child) { n.addChild(child); },
                  [](Node& n, Node* child, int z) { n.addChild(child, z); },
                  [](Node& n, Node* child, int z, int tag) { n.addChild(child, z, tag); },
                  [](Node& n, Node* child, int z, const std::string& name) { n.addChild(child, z, name); }));
    c.method("removeComponent", KITE_FN(&Self::removeComponent));
    c.method("setPhysicsBody", KITE_FN(&Self::setPhysicsBody));
    // The program is reached through the node's program state. A node may have no state, and the
    // script then gets null; without the test the call would go through a null pointer.
    c.method("getShaderProgram", "getGLProgram", [](Node& n) {
        GLProgramState* state = n.getGLProgramState();
        return state ? state->getGLProgram() : nullptr;
    });
    c.method("getDescription", KITE_FN(&Self::getDescription));
    c.method("setRotationSkewY", KITE_FN(&Self::setRotationSkewY));
    c.method("setOpacityModifyRGB", KITE_FN(&Self::setOpacityModifyRGB));
    c.method("setCascadeOpacityEnabled", KITE_FN(&Self::setCascadeOpacityEnabled));
    // The explicit return type keeps the result a reference to the node's own list. With a deduced
    // type the lambda would return by value and copy the whole vector on each call.
    c.method(
        "getChildren", [](Node& n) -> const Vector<Node*>& { return n.getChildren(); }, CountWithoutNumbers);
    c.method("setOnExitCallback", KITE_FN(&Self::setOnExitCallback));
    c.method("pause", KITE_FN(&Self::pause));
    c.method("convertToWorldSpaceAR", KITE_FN(&Self::convertToWorldSpaceAR));
    c.method("isIgnoreAnchorPointForPosition", KITE_FN(&Self::isIgnoreAnchorPointForPosition));
    c.method("getChildByName", KITE_FN(&Self::getChildByName));
    c.method("updateDisplayedOpacity", KITE_FN(&Self::updateDisplayedOpacity));
    // declareNode binds init again to js_kite_Node_init after this table has run, so the name has
    // two rows.
    c.method("init", KITE_FN(&Self::init));
    // KITE_SELECT spells out the signature that takes one float, which settles which setRotation
    // is meant. Rotation about three axes has its own row, setRotation3D.
    c.method("setRotation", KITE_SELECT(void(Node::*)(float), &Node::setRotation));
    c.method("setScaleZ", KITE_FN(&Self::setScaleZ));
    c.method("setScaleY", KITE_FN(&Self::setScaleY));
    c.method("setScaleX", KITE_FN(&Self::setScaleX));
    c.method("setRotationSkewX", KITE_FN(&Self::setRotationSkewX));
    // The lower-case "on" follows the C++ name, unlike setOnEnterCallback and setOnExitCallback.
    // Scripts call these exact spellings, so evening them out would break callers.
    c.method("setonEnterTransitionDidFinishCallback", KITE_FN(&Self::setonEnterTransitionDidFinishCallback));
    c.method("removeAllComponents", KITE_FN(&Self::removeAllComponents));
    c.method("_setLocalZOrder", KITE_FN(&Self::_setLocalZOrder));
    c.method("getTag", KITE_FN(&Self::getTag));
    c.method("getonEnterTransitionDidFinishCallback", KITE_FN(&noCallback));
    c.method("getNodeToWorldAffineTransform", KITE_FN(&Self::getNodeToWorldAffineTransform));
    c.method("getNodeToWorldTransform", KITE_FN(&Self::getNodeToWorldTransform));
    c.method("getPosition3D", KITE_FN(&Self::getPosition3D));
    // The default fills in the trailing flag when the script omits it: removeChild(child) acts as
    // removeChild(child, true). A C++ default argument would not survive in a member pointer, so
    // it has to be stated here. The removals by name and by tag do the same.
    c.method("removeChild", "removeChild", KITE_FN(&Self::removeChild), Defaults<1, true>{});
    c.method("convertToWorldSpace", KITE_FN(&Self::convertToWorldSpace));
    c.method("getScene", KITE_FN(&Self::getScene));
    c.method("getEventDispatcher", KITE_FN(&Self::getEventDispatcher));
    c.method("setSkewX", KITE_FN(&Self::setSkewX));
    c.method("setGLProgramState", KITE_FN(&Self::setGLProgramState));
    c.method("setOnEnterCallback", KITE_FN(&Self::setOnEnterCallback));
    c.method("getOpacity", KITE_FN(&Self::getOpacity));
    c.method("setNormalizedPosition", KITE_FN(&Self::setNormalizedPosition));
    c.method("setonExitTransitionDidStartCallback", KITE_FN(&Self::setonExitTransitionDidStartCallback));
    c.method("convertTouchToNodeSpace", KITE_FN(&Self::convertTouchToNodeSpace));
    // The two forms call different C++ methods: without an argument the engine's removeAllChildren
    // decides about cleanup, with one the flag goes to removeAllChildrenWithCleanup. Both report
    // under the longer name.
    c.method("removeAllChildren", "removeAllChildrenWithCleanup",
             overloads([](Node& n) { n.removeAllChildren(); },
                       [](Node& n, bool cleanup) { n.removeAllChildrenWithCleanup(cleanup); }));
    c.method("getNodeToParentAffineTransform", KITE_FN(&Self::getNodeToParentAffineTransform));
    c.method("isCascadeOpacityEnabled", KITE_FN(&Self::isCascadeOpacityEnabled));
    // Bound to the checking helper above and not to Node::setParent. Binding the member directly
    // would let a script name a parent that does not hold the node.
    c.method("setParent", KITE_FN(&setParentHeld));
    c.method("getName", KITE_FN(&Self::getName));
    c.method("getRotation3D", KITE_FN(&Self::getRotation3D));
    c.method("getNodeToParentTransform", KITE_FN(&Self::getNodeToParentTransform));
    c.method("convertTouchToNodeSpaceAR", KITE_FN(&Self::convertTouchToNodeSpaceAR));
    c.method("getOnEnterCallback", KITE_FN(&noCallback));
    c.method("convertToNodeSpace", KITE_FN(&Self::convertToNodeSpace));
    c.method("resume", KITE_FN(&Self::resume));
    c.method("getPhysicsBody", KITE_FN(&Self::getPhysicsBody));
    c.method("stopActionByTag", KITE_FN(&Self::stopActionByTag));
    c.method("reorderChild", KITE_FN(&Self::reorderChild));
    c.method("ignoreAnchorPointForPosition", KITE_FN(&Self::ignoreAnchorPointForPosition));
    c.method("setSkewY", KITE_FN(&Self::setSkewY));
    c.method("setRotation3D", KITE_FN(&Self::setRotation3D));
    // The single-axis setters are typed rows, while setPosition itself is one of the natives that
    // declareNode adds.
    c.method("setPositionX", KITE_FN(&Self::setPositionX));
    c.method("setNodeToParentTransform", KITE_FN(&Self::setNodeToParentTransform));
    c.method("getAnchorPoint", KITE_FN(&Self::getAnchorPoint));
    c.method("getNumberOfRunningActions", KITE_FN(&Self::getNumberOfRunningActions));
    c.method("updateTransform", KITE_FN(&Self::updateTransform));
    c.method("isVisible", KITE_FN(&Self::isVisible));
    c.method("getChildrenCount", KITE_FN(&Self::getChildrenCount));
    c.method("convertToNodeSpaceAR", KITE_FN(&Self::convertToNodeSpaceAR));
    c.method("addComponent", KITE_FN(&Self::addComponent));
    c.method("runAction", KITE_FN(&Self::runAction));
    // Scripts say shader program where the C++ side says GL program. The getter pairs the names in
    // the same way, but goes through the program state.
    c.method("setShaderProgram", "setGLProgram", KITE_FN(&Self::setGLProgram));
    c.method("getRotation", KITE_FN(&Self::getRotation));
    c.method("getAnchorPointInPoints", KITE_FN(&Self::getAnchorPointInPoints));
    // A script call can complete the argument-free form alone, because the second form needs a
    // Renderer and DefaultArg<Renderer*> accepts no value. The same holds for draw further down.
    c.method("visit", "visit",
             overloads([](Node& n) { n.visit(); },
                       [](Node& n, Renderer* r, const Mat4& m, uint32_t flags) { n.visit(r, m, flags); }));
    c.method("removeChildByName", "removeChildByName", KITE_FN(&Self::removeChildByName),
             Defaults<1, true>{});
    // The script name setVertexZ drives setPositionZ, and getVertexZ below reads the same value
    // through getPositionZ, so the two names have to stay a pair.
    c.method("setVertexZ", "setPositionZ", KITE_FN(&Self::setPositionZ));
    c.method("getGLProgramState", KITE_FN(&Self::getGLProgramState));
    c.method("setScheduler", KITE_FN(&Self::setScheduler));
    c.method("stopAllActions", KITE_FN(&Self::stopAllActions));
    c.method("getSkewX", KITE_FN(&Self::getSkewX));
    c.method("getSkewY", KITE_FN(&Self::getSkewY));
    c.method("getDisplayedColor", KITE_FN(&Self::getDisplayedColor));
    c.method("getActionByTag", KITE_FN(&Self::getActionByTag));
    c.method("setName", KITE_FN(&Self::setName));
    // The parameter type of the lambda selects the version that takes an AffineTransform, the one
    // form offered to scripts.
    c.method("setAdditionalTransform", "setAdditionalTransform",
             overloads([](Node& n, const AffineTransform& t) { n.setAdditionalTransform(t); }));
    c.method("getDisplayedOpacity", KITE_FN(&Self::getDisplayedOpacity));
    c.method("getLocalZOrder", KITE_FN(&Self::getLocalZOrder));
    // Calling through a non-const Node& settles which version is used where a getter also has a
    // const one. The position, parent and action manager getters are written the same way.
    c.method(
        "getScheduler", [](Node& n) { return n.getScheduler(); }, CountWithoutNumbers);
    c.method("getParentToNodeAffineTransform", KITE_FN(&Self::getParentToNodeAffineTransform));
    c.method("getOrderOfArrival", KITE_FN(&Self::getOrderOfArrival));
    c.method("setActionManager", KITE_FN(&Self::setActionManager));
    // With no return type given, the lambda returns by value, so the position is handed on as a
    // copy, unlike the child list in getChildren.
    c.method(
        "getPosition", [](Node& n) { return n.getPosition(); }, CountWithoutNumbers);
    c.method("isRunning", KITE_FN(&Self::isRunning));
    c.method(
        "getParent", [](Node& n) { return n.getParent(); }, CountWithoutNumbers);
    c.method("getPositionY", KITE_FN(&Self::getPositionY));
    c.method("getPositionX", KITE_FN(&Self::getPositionX));
    c.method("removeChildByTag", "removeChildByTag", KITE_FN(&Self::removeChildByTag), Defaults<1, true>{});
    c.method("setPositionY", KITE_FN(&Self::setPositionY));
    c.method("updateDisplayedColor", KITE_FN(&Self::updateDisplayedColor));
    c.method("setVisible", KITE_FN(&Self::setVisible));
    c.method("getParentToNodeTransform", KITE_FN(&Self::getParentToNodeTransform));
    c.method("getVertexZ", "getPositionZ", KITE_FN(&Self::getPositionZ));
    c.method("setGlobalZOrder", KITE_FN(&Self::setGlobalZOrder));
    // One argument scales x and y through the engine's single-value setter, two set them apart:
    // setScale(2, 0.5) doubles the width and halves the height of an unscaled node. Depth is left
    // to setScaleZ.
    c.method("setScale", "setScale",
             overloads([](Node& n, float scale) { n.setScale(scale); },
                       [](Node& n, float x, float y) { n.setScale(x, y); }));
    c.method("getOnExitCallback", KITE_FN(&noCallback));
    c.method("getChildByTag", KITE_FN(&Self::getChildByTag));
    c.method("setOrderOfArrival", KITE_FN(&Self::setOrderOfArrival));
    c.method("getScaleZ", KITE_FN(&Self::getScaleZ));
    c.method("getScaleY", KITE_FN(&Self::getScaleY));
    c.method("getScaleX", KITE_FN(&Self::getScaleX));
    c.method("setLocalZOrder", KITE_FN(&Self::setLocalZOrder));
    c.method("getWorldToNodeAffineTransform", KITE_FN(&Self::getWorldToNodeAffineTransform));
    c.method("setCascadeColorEnabled", KITE_FN(&Self::setCascadeColorEnabled));
    c.method("setOpacity", KITE_FN(&Self::setOpacity));
    c.method("cleanup", KITE_FN(&Self::cleanup));
    c.method("getComponent", KITE_FN(&Self::getComponent));
    c.method("getContentSize", KITE_FN(&Self::getContentSize));
    c.method("getColor", KITE_FN(&Self::getColor));
    // Taking the node as const restricts the call to a const getBoundingBox, so this row cannot
    // pick a version that changes the node.
    c.method("getBoundingBox", [](const Node& n) { return n.getBoundingBox(); });
    c.method("setEventDispatcher", KITE_FN(&Self::setEventDispatcher));
    c.method("getGlobalZOrder", KITE_FN(&Self::getGlobalZOrder));
    c.method("draw", "draw",
             overloads([](Node& n) { n.draw(); },
                       [](Node& n, Renderer* r, const Mat4& m, uint32_t flags) { n.draw(r, m, flags); }));
    c.method("setUserObject", KITE_FN(&Self::setUserObject));
    c.method("enumerateChildren", KITE_FN(&Self::enumerateChildren));
    c.method("getonExitTransitionDidStartCallback", KITE_FN(&noCallback));
    // Follows the pattern of removeAllChildren: no argument calls removeFromParent, a flag goes to
    // removeFromParentAndCleanup, and the longer name is the reported one.
    c.method("removeFromParent", "removeFromParentAndCleanup",
             overloads([](Node& n) { n.removeFromParent(); },
                       [](Node& n, bool cleanup) { n.removeFromParentAndCleanup(cleanup); }));
    c.method("setPosition3D", KITE_FN(&Self::setPosition3D));
    c.method("update", KITE_FN(&Self::update));
    c.method("sortAllChildren", KITE_FN(&Self::sortAllChildren));
    c.method("getWorldToNodeTransform", KITE_FN(&Self::getWorldToNodeTransform));
    c.method("getScale", KITE_FN(&Self::getScale));
    c.method("getNormalizedPosition", KITE_FN(&Self::getNormalizedPosition));
    c.method("getRotationSkewX", KITE_FN(&Self::getRotationSkewX));
    c.method("getRotationSkewY", KITE_FN(&Self::getRotationSkewY));
    c.method("setTag", KITE_FN(&Self::setTag));
    c.method("isCascadeColorEnabled", KITE_FN(&Self::isCascadeColorEnabled));
    c.method("isOpacityModifyRGB", KITE_FN(&Self::isOpacityModifyRGB));
    c.method("stopAction", KITE_FN(&Self::stopAction));
    c.method(
        "getActionManager", [](Node& n) { return n.getActionManager(); }, CountWithoutNumbers);
    c.ctor();
    c.staticMethod("create", KITE_FN(&Node::create));
}

// Scripts know the class as NodeRGBA, without the underscores of the C++ type. It declares no
// methods of its own beyond construction, so colour and opacity calls on it resolve to Node's
// rows.
KITE_CLASS(CoreModule, __NodeRGBA, declareNodeRGBA) {
    c.name("NodeRGBA");
    c.parent<Node>();
    c.constructor<>();
    c.ctor();
}

} // namespace kite::bind
