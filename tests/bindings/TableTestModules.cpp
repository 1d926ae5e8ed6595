// Test-only table modules, one per policy: "ktest" (the family style: forms, constructor kinds,
// a Node class with ctor), "ccui" and "ccs" (their prefixes and root names), "cptable" (replaced
// namespace, plain messages, handle links with a finalizer, trait overrides) and "gl" (plain
// functions on the namespace). __tm holds probes: the root name of an object's link, the live
// handle objects, and a second run of the registrations.
#include "TableTestModules.h"

#include "ScriptHarness.h"

#include "bindings/modules/core/CoreModule.h"
#include "bindings/table/Module.h"

#include "base/EventAcceleration.h"
#include "base/EventCustom.h"
#include "base/EventMouse.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"
#include "core/Scene.h"

#include <chipmunk/chipmunk.h>

#include <string>

// Natives of the ui and studio test classes, named as their modules' natives are (beside the real
// classes, which share the namespace objects).
namespace kite::ui {
class TestWidget : public Ref {
public:
    int64_t fileSize() const { return 7; }
};
} // namespace kite::ui
namespace kite::studio {
class TableArmature : public Node {};
} // namespace kite::studio
// The test module's node: a type of its own, so that the core's Node class keeps kite::Node.
namespace kite::test::scripted {
class Node : public kite::Node {};

// A native whose rows show the forms; named outside the file's unnamed namespace, as the row
// templates take pointers to its members.
class Sampler : public Ref {
public:
    // The text names the parameter type that was used, so a script can see which form ran:
    // take("a") gives "string a", takeInt(5) gives "int 5".
    std::string take(const std::string& text) { return "string " + text; }
    std::string takeInt(int number) { return "int " + std::to_string(number); }
    // The floats are cut to whole numbers to keep the text exact: (1.9, 2, 3) gives "1,2,3".
    std::string scaled(float a, float b, int c) {
        return std::to_string(int(a)) + "," + std::to_string(int(b)) + "," + std::to_string(c);
    }
    // 4294967301 needs more than 32 bits. A conversion that narrowed it would yield 5, so the
    // value shows whether the upper half survives.
    int64_t fileSize() const { return (int64_t(1) << 32) + 5; }
    Vec2 pair() const { return Vec2(1, 2); }
    // Calls back before returning, with this object and 7, so the callback need not outlive the
    // call; keep is the opposite case.
    bool test(const std::function<bool(Sampler*, int)>& callback) { return callback(this, 7); }
    void keep(const std::function<bool(int)>& callback) { kept() = callback; }
    // One slot shared by all Samplers: a later keep replaces the callback whichever object it is
    // called on. The callback stays after its Sampler is gone, until it is replaced or
    // dropKeptCallback empties the slot.
    static std::function<bool(int)>& kept() {
        static std::function<bool(int)> callback;
        return callback;
    }
    static Sampler* make() {
        auto* made = new Sampler();
        // The creating reference goes to the autorelease pool, so whoever wants the object beyond
        // the pool's next clearing has to retain it.
        made->autorelease();
        return made;
    }
    static std::string describe(int number) { return "static " + std::to_string(number); }
};
} // namespace kite::test::scripted

namespace kite::test {

// Counts TableHeavyBody objects too, as they go through the base constructor. A copy would be
// destroyed without having been counted, which the deleted copy operations rule out.
int TableBody::alive = 0;

namespace {

// Family style.
const bind::ModulePolicy kTestPolicy = {"ktest",
                                        bind::NamespaceRule::Reuse,
                                        "js_kite_test_",
                                        "tests/ktest_auto",
                                        bind::MessageStyle::Family,
                                        bind::LinkKind::Proxy,
                                        ""};
const bind::ModulePolicy kUiPolicy = {"ccui",
                                      bind::NamespaceRule::Reuse,
                                      "js_kite_ui_",
                                      "tests/ui_auto",
                                      bind::MessageStyle::Family,
                                      bind::LinkKind::Proxy,
                                      ""};
const bind::ModulePolicy kStudioPolicy = {"ccs",
                                          bind::NamespaceRule::Reuse,
                                          "js_kite_studio_",
                                          "tests/studio_auto",
                                          bind::MessageStyle::Family,
                                          bind::LinkKind::Proxy,
                                          "kite::"};
// Plain style.
const bind::ModulePolicy kPhysicsPolicy = {"cptable",
                                           bind::NamespaceRule::Replace,
                                           "JSB_",
                                           "tests/chipmunk_functions",
                                           bind::MessageStyle::Plain,
                                           bind::LinkKind::Handle,
                                           ""};
const bind::ModulePolicy kGlPolicy = {"gl",
                                      bind::NamespaceRule::Reuse,
                                      "JSB_",
                                      "tests/gl_functions",
                                      bind::MessageStyle::Plain,
                                      bind::LinkKind::Proxy,
                                      ""};

// The four tags add nothing to ProxyModule, but as distinct types they give each module its own
// template arguments.
struct TestModule : bind::ProxyModule {};
struct UiModule : bind::ProxyModule {};
struct StudioModule : bind::ProxyModule {};
struct GlModule : bind::ProxyModule {};

// Physics reads booleans as integers and writes them as numbers, and takes vectors as cpVect.
template <class T>
struct PhysicsArg : bind::DefaultArg<T> {};
// The integer stays in Storage between the two steps: read fills it from the script value and pass
// turns it into the native argument, so 2 becomes true and 0 false.
template <>
struct PhysicsArg<bool> {
    using Storage = int32_t;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        return jsval_to_int32(cx, v, &s) ? bind::Read::Ok : bind::Read::Mismatch;
    }
    static bool pass(Storage s) { return s != 0; }
};
template <>
struct PhysicsArg<cpVect> {
    using Storage = cpVect;
    static bind::Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        // The helper is handed the cpVect itself, not a copy made field by field, so its parameter
        // type has to match chipmunk's vector type.
        return jsval_to_CGPoint(cx, v, &s) ? bind::Read::Ok : bind::Read::Mismatch;
    }
    static cpVect pass(Storage s) { return s; }
};
template <class T>
struct PhysicsResult : bind::DefaultResult<T> {};
template <>
struct PhysicsResult<bool> {
    // Script receives the number 1 or 0, so a strict comparison with true fails even when the
    // native result is true.
    static bool write(JSContext*, bool v, JS::MutableHandleValue out) {
        out.setInt32(v ? 1 : 0);
        return true;
    }
};
template <>
struct PhysicsResult<cpVect> {
    static bool write(JSContext* cx, cpVect v, JS::MutableHandleValue out) {
        out.set(CGPoint_to_jsval(cx, v));
        return true;
    }
};
// Unlike the tags above, this module brings its own traits: handle links, conversions that differ
// from the defaults for bool and cpVect, and the way a handle is freed.
struct PhysicsModule {
    static constexpr bind::LinkKind link = bind::LinkKind::Handle;
    template <class T>
    using Arg = PhysicsArg<T>;
    template <class T>
    using Result = PhysicsResult<T>;
    template <class T>
    static void destroy(T* handle) {
        // T has to be the type the object was created as: TableBody's destructor is not virtual,
        // so a TableHeavyBody must not be deleted through a TableBody pointer.
        delete handle;
    }
};

using scripted::Sampler;

// Constructed only inside class set-up.
class Unavailable : public Ref {};

// Has the engine's native signature, so it is bound with raw() and reads the call's arguments and
// result slot itself.
bool rawAnswer(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(42);
    return true;
}

KITE_CLASS(TestModule, scripted::Node, declareTestNode) {
    // Node means kite::Node here, since only Sampler is brought in from the scripted namespace.
    // The core's class therefore has to be registered before this one.
    c.parent<Node>();
    c.constructor<>();
    // KITE_SELECT spells out one signature where the bare member name could mean several
    // overloads. The pointer type names Node, because the methods are members of the base class.
    c.method("addChild", "addChild", KITE_SELECT(void(Node::*)(Node*), &Self::addChild));
    c.method("setPosition", "setPosition", KITE_SELECT(void(Node::*)(float, float), &Self::setPosition));
    c.method("getPositionX", KITE_FN(&Self::getPositionX));
    c.method("getChildrenCount", KITE_FN(&Self::getChildrenCount));
    c.method("getParent", KITE_SELECT(Node * (Node::*)(), &Self::getParent));
    c.ctor();
}

KITE_CLASS(TestModule, Sampler, declareSampler) {
    c.constructor<>();
    // take lists the string form first and takeInt the integer form first, over the same two
    // natives, so a script can compare what the order does to a value that both forms could
    // accept.
    c.method("take", "take",
             bind::overloads([](Sampler& s, const std::string& t) { return s.take(t); },
                             [](Sampler& s, int n) { return s.takeInt(n); }));
    c.method("takeInt", "takeInt",
             bind::overloads([](Sampler& s, int n) { return s.takeInt(n); },
                             [](Sampler& s, const std::string& t) { return s.take(t); }));
    // Here the forms differ between an object and a number: a node gives "node" and 3 gives "int
    // 3".
    c.method("takeNode", "takeNode",
             bind::overloads([](Sampler&, Node*) { return std::string("node"); },
                             [](Sampler&, int n) { return "int " + std::to_string(n); }));
    c.method("scaled", "scaled", KITE_FN(&Self::scaled), bind::Defaults<2, 2.0, 3>{});
    c.method("fileSize", "fileSize", KITE_FN(&Self::fileSize));
    // Binds the same native a second time with another result conversion, so 4294967301 can be
    // read in both of its script shapes.
    c.methodWithResult<bind::AsLong>("fileSizeText", "fileSize", KITE_FN(&Self::fileSize));
    c.method("getPair", "pair", KITE_FN(&Self::pair), bind::CountWithoutNumbers);
    c.method("test", KITE_FN(&Self::test));
    // Returning the argument unchanged sends the structure through both conversions. vec3 doubles
    // each component instead, so (1, 2, 3) must come back as (2, 4, 6) and an echoed input is
    // noticed.
    c.method("blend", [](Sampler&, const BlendFunc& blend) { return blend; });
    c.method("vec3", [](Sampler&, const Vec3& v) { return Vec3(v.x * 2, v.y * 2, v.z * 2); });
    c.method("transform", [](Sampler&, const AffineTransform& t) { return t; });
    c.method("keep", KITE_FN(&Self::keep));
    c.unavailable("withPointer", "withPointer", [](Sampler&, int) {});
    c.raw("answer", rawAnswer, 0);
    c.staticMethod("make", KITE_FN(&Self::make));
    // Hands out an object that the Director already holds, whereas make returns one created for
    // the call.
    c.staticMethod("dispatcher", [] { return Director::getInstance()->getEventDispatcher(); });
    // Makes the node the only child of a new running scene (it enters at the next frame).
    c.staticMethod("runNode", [](Node* node) {
        Scene* scene = Scene::create();
        scene->addChild(node);
        Director* director = Director::getInstance();
        // The two calls suit different states: runWithScene starts the very first scene,
        // replaceScene swaps one that is already running. Choosing here lets scripts call runNode
        // repeatedly.
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
    });
    // The forms differ by argument count: describe() gives "static none" and describe(4) gives
    // "static 4".
    c.staticMethod("describe", "describe",
                   bind::overloads([]() { return std::string("static none"); },
                                   [](int n) { return Sampler::describe(n); }));
}

KITE_CLASS(TestModule, Unavailable, declareUnavailable) {
    c.unavailableConstructor();
}

// The policies' own classes.
KITE_CLASS(UiModule, ui::TestWidget, declareUiWidget) {
    c.constructor<>();
    c.method("fileSize", KITE_FN(&Self::fileSize));
}

// No parent is declared although the native derives from Node, so the class needs a row of its own
// for getChildrenCount.
KITE_CLASS(StudioModule, studio::TableArmature, declareStudioArmature) {
    c.constructor<>();
    c.method("getChildrenCount", KITE_FN(&Self::getChildrenCount));
}

KITE_CLASS(PhysicsModule, TableBody, declareBody) {
    c.name("Body");
    c.constructor<double>();
    c.method("getMass", KITE_FN(&Self::getMass));
    // The bool rows pass through PhysicsArg and PhysicsResult: setSleeping(2) stores true, and
    // isSleeping() then answers the number 1.
    c.method("setSleeping", KITE_FN(&Self::setSleeping));
    c.method("isSleeping", KITE_FN(&Self::isSleeping));
    c.method("setPos", KITE_FN(&Self::setPos));
    c.method("getPos", KITE_FN(&Self::getPos));
}

// Only the parent and the constructor are declared; getMass and the other methods are reached
// through Body's prototype, and the mass goes to the inherited constructor.
KITE_CLASS(PhysicsModule, TableHeavyBody, declareHeavyBody) {
    c.name("HeavyBody");
    c.parent<TableBody>();
    c.constructor<double>();
}

// Shares no base with TableBody, which gives scripts a handle of the wrong type to use with Body's
// methods.
KITE_CLASS(PhysicsModule, TableJoint, declareJoint) {
    c.name("Joint");
    c.constructor<>();
    c.method("getId", KITE_FN(&Self::getId));
}

void declarePhysicsFunctions(bind::FunctionsBuilder<PhysicsModule>& f) {
    f.staticMethod("vadd", "cpvadd", [](cpVect a, cpVect b) { return cpvadd(a, b); });
    // cpveql returns chipmunk's integer boolean. The comparison turns it into a bool, so
    // PhysicsResult<bool> is chosen and script gets 1 or 0.
    f.staticMethod("veql", "cpveql", [](cpVect a, cpVect b) { return cpveql(a, b) != 0; });
}

void declareGlFunctions(bind::FunctionsBuilder<GlModule>& f) {
    // Neither function touches GL, so no context is needed: the width is dropped and 1 is the one
    // buffer said to exist. The "table" prefix keeps the names apart from the usual lineWidth and
    // isBuffer on a reused object.
    f.staticMethod("tableLineWidth", "glLineWidth", [](float) {});
    f.staticMethod("tableIsBuffer", "glIsBuffer", [](unsigned buffer) { return buffer == 1; });
}

const bind::ClassRegistration kTestClasses[] = {
    KITE_REGISTER(TestModule, scripted::Node, declareTestNode),
    KITE_REGISTER(TestModule, Sampler, declareSampler),
    KITE_REGISTER(TestModule, Unavailable, declareUnavailable),
};
const bind::ClassRegistration kUiClasses[] = {KITE_REGISTER(UiModule, ui::TestWidget, declareUiWidget)};
const bind::ClassRegistration kStudioClasses[] = {
    KITE_REGISTER(StudioModule, studio::TableArmature, declareStudioArmature)};
// TableBody comes before TableHeavyBody, which names it as parent; a class's parent has to be set
// up first.
const bind::ClassRegistration kPhysicsClasses[] = {
    KITE_REGISTER(PhysicsModule, TableBody, declareBody),
    KITE_REGISTER(PhysicsModule, TableHeavyBody, declareHeavyBody),
    KITE_REGISTER(PhysicsModule, TableJoint, declareJoint)};

// The route for functions without a class: find the namespace, tie it to the policy in a context,
// let Declare add its rows to the builder, then finish. Declare is a template argument, so each
// instantiation serves one fixed list.
template <class M, void (*Declare)(bind::FunctionsBuilder<M>&)>
void registerFunctions(JSContext* cx, JS::HandleObject global, const bind::ModulePolicy& policy) {
    JS::RootedObject ns(cx, bind::namespaceObject(cx, global, policy));
    // Null means that the namespace was refused, for instance because the global's property holds
    // 5; nothing is registered then.
    if (!ns) return;
    bind::ModuleContext module{cx, global, ns, &policy};
    bind::FunctionsBuilder<M> builder(module);
    Declare(builder);
    builder.finishFunctions();
}

// __tm probes.
bool rootName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // get(0) yields undefined for a missing argument, so rootName() ends as null like a number
    // does. An object without a proxy and a proxy without a root name give null too.
    js_proxy* proxy = args.get(0).isObject() ? jsb_get_js_proxy(&args[0].toObject()) : nullptr;
    args.rval().set(proxy && proxy->rootName ? std_string_to_jsval(cx, proxy->rootName) : JS::NullValue());
    return true;
}

// The count falls when a finalizer deletes the native, so a body that script has let go of is
// still counted until the collector has run.
bool bodiesAlive(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(TableBody::alive);
    return true;
}

bool registerAgain(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    // The rules act differently on a second run: ktest, ccui, ccs and gl are reused, while cptable
    // is replaced, so a reference to cptable taken before this call is not the new object.
    registerTableTestModules(cx, global);
    args.rval().setUndefined();
    // The registration returns nothing, so a pending exception is the sign of failure left to
    // check. Returning false passes it on to the calling script.
    return !JS_IsExceptionPending(cx);
}

// A module whose class is listed before its parent.
KITE_CLASS(TestModule, EventCustom, declareOrphan) {
    // kOrphanClasses has no row for Acceleration, so this module does not supply the parent that
    // the class asks for.
    c.parent<Acceleration>();
    c.constructor<std::string>();
}
const bind::ClassRegistration kOrphanClasses[] = {KITE_REGISTER(TestModule, EventCustom, declareOrphan)};

bool registerOrphan(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    // Static storage keeps the policy's address valid after the call, as a ModuleContext holds a
    // pointer to its policy and not a copy.
    static const bind::ModulePolicy orphanPolicy = {
        "korphan", bind::NamespaceRule::Reuse, "js_kite_orphan_",
        "x",       bind::MessageStyle::Family, bind::LinkKind::Proxy,
        ""};
    // The outcome goes to script as a boolean, so a refused registration can be checked without
    // catching anything; a pending exception still takes precedence below.
    const bool ok = bind::registerModule(cx, global, orphanPolicy, kOrphanClasses, std::size(kOrphanClasses));
    args.rval().setBoolean(ok);
    return !JS_IsExceptionPending(cx);
}

} // namespace

// Also run by registerAgain, so every step has to stand being repeated on a global that already
// has the modules.
void registerTableTestModules(JSContext* cx, JS::HandleObject global) {
    bind::registerModule(cx, global, kTestPolicy, kTestClasses, std::size(kTestClasses));
    bind::registerModule(cx, global, kUiPolicy, kUiClasses, std::size(kUiClasses));
    bind::registerModule(cx, global, kStudioPolicy, kStudioClasses, std::size(kStudioClasses));
    bind::registerModule(cx, global, kPhysicsPolicy, kPhysicsClasses, std::size(kPhysicsClasses));
    JS::RootedValue cp(cx);
    // Without a usable "cptable" just the physics functions are left out; the gl functions below
    // are still registered.
    if (JS_GetProperty(cx, global, "cptable", &cp) && cp.isObject()) {
        // The physics functions go into the "cptable" just made.
        static const bind::ModulePolicy reuseCp = [] {
            // The copy differs in its namespace rule alone. With the original Replace, this second
            // pass would put another new object in place and lose Body, HeavyBody and Joint,
            // registered a moment ago.
            bind::ModulePolicy p = kPhysicsPolicy;
            p.namespaceRule = bind::NamespaceRule::Reuse;
            return p;
        }();
        registerFunctions<PhysicsModule, declarePhysicsFunctions>(cx, global, reuseCp);
    }
    registerFunctions<GlModule, declareGlFunctions>(cx, global, kGlPolicy);
}

void registerTableProbe(JSContext* cx, JS::HandleObject global) {
    // The number after each native is the length script sees. It does not enforce an argument
    // count, so rootName copes with a missing argument itself.
    static const JSFunctionSpec functions[] = {JS_FN("rootName", rootName, 1, 0),
                                               JS_FN("bodiesAlive", bodiesAlive, 0, 0),
                                               JS_FN("registerAgain", registerAgain, 0, 0),
                                               JS_FN("registerOrphan", registerOrphan, 0, 0), JS_FS_END};
    defineTestObject(cx, global, "__tm", functions);
}

// The first test guards the call, since calling an empty std::function throws. False can therefore
// also mean that the kept callback ran and answered false.
bool fireKeptCallback() {
    return Sampler::kept() && Sampler::kept()(1);
}

// Emptying the slot destroys the stored callable and whatever it holds. As a static it would
// otherwise live until the program exits.
void dropKeptCallback() {
    Sampler::kept() = nullptr;
}

} // namespace kite::test
