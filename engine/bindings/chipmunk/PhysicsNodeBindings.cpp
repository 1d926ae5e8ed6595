/*
 * Binds two engine nodes to script, a sprite that follows a physics body and a node that draws a
 * space, and registers both classes under the global cc object. Each call finds its native through
 * the proxy of `this`, checks the type, converts the arguments and then acts on the node. A body
 * or space is checked against the registry before the node receives it, and is then registered
 * with holdFor, along with a callback that clears the node's pointer. Natives made here are linked
 * to a script object by a proxy, whether they come from a constructor, a static create function or
 * a script subclass's ctor.
 */
#include "bindings/Conversions.h"
#include "bindings/chipmunk/CpKeep.h"
#include "bindings/chipmunk/CpModule.h"
#include "bindings/table/Constructors.h"

#include "2d/nodes/DrawNode.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrame.h"
#include "physics/PhysicsDebugNode.h"
#include "physics/PhysicsSprite.h"

#include <new>

// cc.PhysicsSprite and cc.PhysicsDebugNode: engine nodes whose body or space crosses as an
// opaque pointer naming a live cp object, held (with its script object) while the node holds it.
namespace kite::cpbind {

namespace {

using extension::PhysicsDebugNode;
using extension::PhysicsSprite;

// The class has no class operations and so no finalizer of its own; the native is reached through
// the proxy, not through the object's slots.
const JSClass kPhysicsSpriteClass = {"PhysicsSprite", JSCLASS_HAS_RESERVED_SLOTS(2), nullptr,
                                     nullptr,         &script::kBoundClassExtension, nullptr};
const JSClass kPhysicsDebugNodeClass = {"PhysicsDebugNode",
                                        JSCLASS_HAS_RESERVED_SLOTS(2),
                                        nullptr,
                                        nullptr,
                                        &script::kBoundClassExtension,
                                        nullptr};

// Null when `this` has no proxy, when the proxy has no native, or when the native is of another
// type: the dynamic_cast keeps a method borrowed onto a different node from using the wrong class.
template <class T>
T* nativeOf(JSContext* cx, const JS::CallArgs& args) {
    JS::RootedObject self(cx);
    if (!args.computeThis(cx, &self) || !self) return nullptr;
    js_proxy* proxy = jsb_get_js_proxy(self);
    return proxy && proxy->ptr ? dynamic_cast<T*>(proxy->ptr) : nullptr;
}

// Returns false so that a native can report and fail in a single return statement.
bool invalidNative(JSContext* cx) {
    JS_ReportErrorUTF8(cx, "Invalid Native Object");
    return false;
}

// A new script object of the type for a new native, rooted under the name.
template <class T>
bool newObjectFor(JSContext* cx, const JS::CallArgs& args, T* native, const char* rootName) {
    // A create function that yields no native gives script null rather than an exception, so
    // callers must be ready for a null result.
    if (!native) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject object(cx, bind::newObjectOfType(cx, typeid(T).name()));
    if (!object) return false;
    jsb_new_proxy(native, object, rootName);
    args.rval().setObject(*object);
    return true;
}

// Backs `new` on either class. The native is autoreleased at once, so an early return on failure
// does not leave it behind.
template <class T>
bool constructNode(JSContext* cx, unsigned argc, JS::Value* vp, const char* rootName) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T* native = new (std::nothrow) T();
    if (!native) return false;
    native->autorelease();
    if (!newObjectFor(cx, args, native, rootName)) return false;
    // toObject is valid here because native is not null, and newObjectFor then either stored an
    // object or failed. Rooting it keeps it alive while the script's ctor runs.
    JS::RootedObject object(cx, &args.rval().toObject());
    bind::runScriptCtor(cx, object, args);
    // Set again after the script's ctor, so that the new object is the result whatever ran in
    // between.
    args.rval().setObject(*object);
    return true;
}

// An opaque pointer naming a live object of the kind, or {0, 0} for none.
bool heldHandle(JSContext* cx, JS::HandleValue v, Kind kind, const char* binding, void** out) {
    // No object is a valid answer and returns before checkHandle, which would refuse it. The sub
    // kind -1 lets any object of the kind through, and a destroyed one is refused.
    if (!jsval_to_opaque(cx, v, out)) return false;
    if (!*out) return true;
    if (const char* refusal = checkHandle(*out, kind, -1)) return JSB_CP_FAIL(cx, binding, refusal);
    return true;
}

// The setter and holdFor belong together: a body set without the hold could be freed while the
// sprite still points at it. The callback captures the bare sprite pointer, so it must not run
// once the sprite is gone. A null body takes the same path.
void holdBody(PhysicsSprite* sprite, cpBody* body) {
    sprite->setCPBody(body);
    holdFor(sprite, body, [sprite] { sprite->setCPBody(nullptr); });
}

// The same pairing as holdBody, for a space and the node that draws it.
void holdSpace(PhysicsDebugNode* node, cpSpace* space) {
    node->setSpace(space);
    holdFor(node, space, [node] { node->setSpace(nullptr); });
}

bool spriteConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    return constructNode<PhysicsSprite>(cx, argc, vp, "kite::extension::PhysicsSprite");
}

// Lets a script class derived from the sprite initialise an object that already exists: `this`
// keeps its identity and receives a fresh native. Any earlier proxy is removed first, so that the
// object is not linked to two natives at once.
bool spriteCtor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!args.computeThis(cx, &self) || !self) return false;
    if (js_proxy* old = jsb_get_js_proxy(self)) jsb_remove_proxy(old, nullptr);
    auto* sprite = new (std::nothrow) PhysicsSprite();
    if (!sprite) return false;
    sprite->autorelease();
    jsb_new_proxy(sprite, self, "kite::extension::PhysicsSprite");
    bind::runScriptCtor(cx, self, args);
    args.rval().setUndefined();
    return true;
}

// A method of a node class: the native behind `this`, else the bare report.
template <class T, class F>
bool withNative(JSContext* cx, unsigned argc, JS::Value* vp, F body) {
    // The native is checked before the body runs, so a wrong `this` is reported ahead of a wrong
    // argument count or type. Counting arguments is left to each body.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T* native = nativeOf<T>(cx, args);
    if (!native) return invalidNative(cx);
    return body(cx, args, native);
}

bool spriteIsDirty(JSContext* cx, unsigned argc, JS::Value* vp) {
    return withNative<PhysicsSprite>(cx, argc, vp,
                                     [](JSContext*, const JS::CallArgs& args, PhysicsSprite* sprite) {
                                         args.rval().setBoolean(sprite->isDirty());
                                         return true;
                                     });
}

// Gives a class object for the body, whereas debugNodeGetSpace gives the opaque form that
// _setSpace reads.
bool spriteGetCPBody(JSContext* cx, unsigned argc, JS::Value* vp) {
    return withNative<PhysicsSprite>(
        cx, argc, vp, [](JSContext* c, const JS::CallArgs& args, PhysicsSprite* sprite) {
            cpBody* body = sprite->getCPBody();
            args.rval().set(body ? classObjectFor(c, body, Kind::Body) : JS::NullValue());
            return true;
        });
}

bool spriteGetIgnoreBodyRotation(JSContext* cx, unsigned argc, JS::Value* vp) {
    return withNative<PhysicsSprite>(cx, argc, vp,
                                     [](JSContext*, const JS::CallArgs& args, PhysicsSprite* sprite) {
                                         args.rval().setBoolean(sprite->getIgnoreBodyRotation());
                                         return true;
                                     });
}

// There is no count check: args.get(0) yields undefined for a missing argument, and the conversion
// decides what that means. When heldHandle refuses, the sprite keeps the body it had.
bool spriteSetCPBody(JSContext* cx, unsigned argc, JS::Value* vp) {
    return withNative<PhysicsSprite>(
        cx, argc, vp, [](JSContext* c, const JS::CallArgs& args, PhysicsSprite* sprite) {
            void* body = nullptr;
            if (!heldHandle(c, args.get(0), Kind::Body, "JSB_CCPhysicsSprite_setCPBody_", &body))
                return false;
            holdBody(sprite, static_cast<cpBody*>(body));
            args.rval().setUndefined();
            return true;
        });
}

// A missing argument reads as undefined, which converts to false.
bool spriteSetIgnoreBodyRotation(JSContext* cx, unsigned argc, JS::Value* vp) {
    return withNative<PhysicsSprite>(cx, argc, vp,
                                     [](JSContext*, const JS::CallArgs& args, PhysicsSprite* sprite) {
                                         sprite->setIgnoreBodyRotation(JS::ToBoolean(args.get(0)));
                                         args.rval().setUndefined();
                                         return true;
                                     });
}

// Takes a file name, or a file name and a rectangle; the count is checked first, so args[0] and
// args[1] exist where they are read.
bool spriteCreate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSPROXY_CCPhysicsSprite_spriteWithFile_rect__static";
    if (argc != 1 && argc != 2) return JSB_CP_FAIL(cx, binding, "Invalid number of arguments");
    std::string file;
    Rect rect;
    bool ok = jsval_to_std_string(cx, args[0], &file);
    // The conversion stands before `&& ok` so that it runs even when the file name failed. A bad
    // name with a good rectangle gives true && false, and the call is still refused.
    if (argc == 2) ok = jsval_to_ccrect(cx, args[1], &rect) && ok;
    if (!ok) return JSB_CP_FAIL(cx, binding, "Error processing arguments");
    PhysicsSprite* sprite = argc == 1 ? PhysicsSprite::create(file) : PhysicsSprite::create(file, rect);
    return newObjectFor(cx, args, sprite, "CCPhysicsSprite");
}

// args.get(0) copes with a missing argument, and args[0] is touched only once that test has found
// an object. No argument, a plain object and a proxy for some other type all end in the same
// report.
bool spriteCreateWithSpriteFrame(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    js_proxy* proxy = args.get(0).isObject() ? jsb_get_js_proxy(&args[0].toObject()) : nullptr;
    auto* frame = proxy && proxy->ptr ? dynamic_cast<SpriteFrame*>(proxy->ptr) : nullptr;
    if (!frame) return invalidNative(cx);
    return newObjectFor(cx, args, PhysicsSprite::createWithSpriteFrame(frame), "CCPhysicsSprite");
}

bool spriteCreateWithSpriteFrameName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) {
        JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d", int(argc), 1);
        return false;
    }
    std::string name;
    // A name that cannot be converted does not fail the call. The pending exception must be
    // cleared because the native goes on and may return true, and the name is reset in case the
    // conversion left something in it.
    if (!jsval_to_std_string(cx, args[0], &name)) {
        JS_ClearPendingException(cx);
        name.clear();
    }
    return newObjectFor(cx, args, PhysicsSprite::createWithSpriteFrameName(name), "CCPhysicsSprite");
}

bool debugNodeConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    return constructNode<PhysicsDebugNode>(cx, argc, vp, "PhysicsDebugNode");
}

// Exactly one argument is required, and null handles are allowed, which detaches the node from its
// space. The node changes only after the handle has passed its check.
bool debugNodeSetSpace(JSContext* cx, unsigned argc, JS::Value* vp) {
    return withNative<PhysicsDebugNode>(cx, argc, vp,
                                        [](JSContext* c, const JS::CallArgs& args, PhysicsDebugNode* node) {
                                            const char* binding = "JSB_CCPhysicsDebugNode_setSpace_";
                                            if (args.length() != 1)
                                                return JSB_CP_FAIL(c, binding, "Invalid number of arguments");
                                            void* space = nullptr;
                                            if (!heldHandle(c, args[0], Kind::Space, binding, &space))
                                                return JSB_CP_FAIL(c, binding, "Error processing arguments");
                                            holdSpace(node, static_cast<cpSpace*>(space));
                                            args.rval().setUndefined();
                                            return true;
                                        });
}

bool debugNodeGetSpace(JSContext* cx, unsigned argc, JS::Value* vp) {
    return withNative<PhysicsDebugNode>(
        cx, argc, vp, [](JSContext* c, const JS::CallArgs& args, PhysicsDebugNode* node) {
            if (args.length() != 0)
                return JSB_CP_FAIL(c, "JSB_CCPhysicsDebugNode_space", "Invalid number of arguments");
            args.rval().set(opaque_to_jsval(c, node->getSpace()));
            return true;
        });
}

// The handle is checked before the node exists, so a refusal creates nothing.
bool debugNodeCreate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* binding = "JSB_CCPhysicsDebugNode_debugNodeForCPSpace__static";
    if (argc != 1) return JSB_CP_FAIL(cx, binding, "Invalid number of arguments");
    void* space = nullptr;
    if (!heldHandle(cx, args[0], Kind::Space, binding, &space))
        return JSB_CP_FAIL(cx, binding, "Error processing arguments");
    // Created without a space, so that the space arrives through holdSpace and is held from the
    // moment it is set.
    PhysicsDebugNode* node = PhysicsDebugNode::create(nullptr);
    if (node) holdSpace(node, static_cast<cpSpace*>(space));
    return newObjectFor(cx, args, node, "CCDebugNode");
}

// The numbers become the functions' script-visible length and are not enforced; each native checks
// its own arguments. PERMANENT keeps scripts from deleting or redefining a method on the
// prototype.
const JSFunctionSpec kSpriteMethods[] = {
    JS_FN("isDirty", spriteIsDirty, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("getCPBody", spriteGetCPBody, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("getIgnoreBodyRotation", spriteGetIgnoreBodyRotation, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("_setCPBody", spriteSetCPBody, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("setIgnoreBodyRotation", spriteSetIgnoreBodyRotation, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("ctor", spriteCtor, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FS_END};
const JSFunctionSpec kSpriteStatics[] = {
    JS_FN("create", spriteCreate, 2, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("createWithSpriteFrame", spriteCreateWithSpriteFrame, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("createWithSpriteFrameName", spriteCreateWithSpriteFrameName, 1,
          JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FS_END};
const JSFunctionSpec kDebugNodeMethods[] = {
    JS_FN("_setSpace", debugNodeSetSpace, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT),
    JS_FN("getSpace", debugNodeGetSpace, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};
const JSFunctionSpec kDebugNodeStatics[] = {
    JS_FN("_create", debugNodeCreate, 1, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};

// The parent class must have been registered already, since its prototype becomes the new one's
// parent; without it the class is left undefined and no error is raised. Registering under T is
// what ties the C++ type to its prototype.
template <class T, class Parent>
void registerNode(JSContext* cx, JS::HandleObject cc, const JSClass* jsclass, JSNative constructor,
                  const JSFunctionSpec* methods, const JSFunctionSpec* statics) {
    js_type_class* parent = jsb_find_type_class(typeid(Parent).name());
    if (!parent) return;
    JS::RootedObject parentProto(cx, parent->proto);
    JS::RootedObject proto(
        cx, JS_InitClass(cx, cc, parentProto, jsclass, constructor, 0, nullptr, methods, nullptr, statics));
    if (proto) jsb_register_type_class<T>(jsclass, proto, parentProto);
}

// An existing cc object is reused, so that what other bindings put there survives. Any value that
// is not an object is replaced by a new plain object. Null means that a property access or the
// allocation failed.
JSObject* ccObject(JSContext* cx, JS::HandleObject global) {
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, global, "cc", &value)) return nullptr;
    if (value.isObject()) return &value.toObject();
    JS::RootedObject made(cx, JS_NewPlainObject(cx));
    if (!made) return nullptr;
    value.setObject(*made);
    return JS_SetProperty(cx, global, "cc", value) ? made.get() : nullptr;
}

} // namespace

// The two registrations are independent: a missing parent for one does not stop the other.
void registerPhysicsNodes(JSContext* cx, JS::HandleObject global) {
    JS::RootedObject cc(cx, ccObject(cx, global));
    if (!cc) return;
    registerNode<PhysicsSprite, Sprite>(cx, cc, &kPhysicsSpriteClass, spriteConstructor, kSpriteMethods,
                                        kSpriteStatics);
    registerNode<PhysicsDebugNode, DrawNode>(cx, cc, &kPhysicsDebugNodeClass, debugNodeConstructor,
                                             kDebugNodeMethods, kDebugNodeStatics);
}

} // namespace kite::cpbind
