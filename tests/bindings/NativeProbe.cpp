/*
 * Makes engine objects for test scripts, and reports native state back to them, through the global
 * __n object. Creators pass their natives through keep, which holds a reference in a shared list,
 * and then give them to the script as proxies; later calls turn those proxies back into natives. A
 * second path registers a bridge class whose methods log their calls in a shared record that
 * scripts read. registerNativeProbe sets up both, and releaseNativeProbe must run when a world is
 * done, to drop the references, the record and the registrations.
 */
#include "NativeProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "support/GLTestContext.h"

#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/Proxy.h"
#include "bindings/manual/FileUtilsScript.h"
#include "bindings/manual/JavaScriptObjCBridge.h"

#include "2d/nodes/DrawNode.h"
#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "2d/tilemaps/TMXLayer.h"
#include "actions/ActionEase.h"
#include "actions/CardinalSpline.h"
#include "actions/Repeat.h"
#include "actions/RepeatForever.h"
#include "actions/Speed.h"
#include "base/LocalStorage.h"
#include "core/Action.h"
#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "renderer/GLProgram.h"
#include "renderer/Grid3D.h"

#include <GLES2/gl2.h>

#include <cxxabi.h>

#include <array>
#include <cmath>
#include <cstdio>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace kite::test {

namespace {

// Holds one reference for each entry, given back by releaseNativeProbe.
std::vector<Ref*> g_made;
// Borrowed from whoever called setNativeProbeContext; never deleted here.
GLTestContext* g_context = nullptr;
// Points at a scene that g_made also holds, so it must be cleared whenever that list is released.
Scene* g_scene = nullptr;
std::vector<std::string> g_bridgeCalls;

// Retains the native so that it outlives the autorelease pool even when nothing but a script
// refers to it. Null passes through without being listed, so a failed creator hands null on. A
// native kept twice is listed twice and released twice, which stays balanced.
template <class T>
T* keep(T* native) {
    if (native) {
        native->retain();
        g_made.push_back(native);
    }
    return native;
}

// An argument the script left out reads as undefined, so callers need no check of the argument
// count.
Ref* nativeArg(const JS::CallArgs& args, unsigned i) {
    return nativeOf(args.get(i));
}

// The readable name of a type, for example "std::runtime_error" from the mangled
// "St13runtime_error". The object is only tested for null; the name comes from the type the caller
// passes, which must be the dynamic one.
std::string nativeClassName(const void* object, const std::type_info& type) {
    if (!object) return "";
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the mangled name is used, so the result is still a usable text.
    std::string name = status == 0 && text ? text : type.name();
    // The demangler allocates its result with malloc, so free and not delete gives it back, after
    // name has copied it. Freeing null after a failure does nothing.
    std::free(text);
    return name;
}

bool fileUtils(JSContext* cx, unsigned argc, JS::Value* vp) {
    auto* files = new script::FileUtilsObject();
    // Gives up the reference that came with new, so that the one keep takes is the probe's only
    // hold on the object.
    files->autorelease();
    return giveNative(cx, JS::CallArgsFromVp(argc, vp), keep(files));
}

bool drawNode(JSContext* cx, unsigned argc, JS::Value* vp) {
    return giveNative(cx, JS::CallArgsFromVp(argc, vp), keep(DrawNode::create()));
}

bool sprite(JSContext* cx, unsigned argc, JS::Value* vp) {
    return giveNative(cx, JS::CallArgsFromVp(argc, vp), keep(Sprite::create()));
}

bool grid(JSContext* cx, unsigned argc, JS::Value* vp) {
    return giveNative(cx, JS::CallArgsFromVp(argc, vp), keep(Grid3D::create(Size(2, 2))));
}

// tmxLayer(width, height, cells or null).
bool tmxLayer(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t width = 0, height = 0;
    if (!JS::ToInt32(cx, args.get(0), &width) || !JS::ToInt32(cx, args.get(1), &height)) return false;
    auto* layer = new TMXLayer();
    layer->autorelease();
    layer->setLayerSize(Size(float(width), float(height)));
    // Without a cell array the layer gets its size but no tiles.
    if (args.get(2).isObject()) {
        JS::RootedObject cells(cx, &args[2].toObject());
        // One zeroed 32-bit entry per cell, read from a flat script array: a layer of 3 by 2 reads
        // the elements 0 to 5.
        auto* tiles = static_cast<uint32_t*>(std::calloc(size_t(width * height), sizeof(uint32_t)));
        JS::RootedValue cell(cx);
        for (int i = 0; i < width * height; ++i) {
            uint32_t value = 0;
            // Reading an element or converting it can run script code and fail. The buffer still
            // belongs to this function then and must be freed; the layer has not been kept yet, so
            // the autorelease pool disposes of it.
            if (!JS_GetElement(cx, cells, uint32_t(i), &cell) || !JS::ToUint32(cx, cell, &value)) {
                std::free(tiles);
                return false;
            }
            tiles[i] = value;
        }
        // Handed over for good: nothing here frees the buffer after this call.
        layer->setTiles(tiles);
    }
    return giveNative(cx, args, keep(layer));
}

bool scene(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // One scene a world: the Director takes it at the next frame.
    if (!g_scene) {
        g_scene = keep(Scene::create());
        Director* director = Director::getInstance();
        // A scene that is already running has to be replaced; runWithScene is for a Director that
        // runs none.
        if (director->getRunningScene())
            director->replaceScene(g_scene);
        else
            director->runWithScene(g_scene);
    }
    return giveNative(cx, args, g_scene);
}

// addChild(parent, child) and run(node, action): the engine side of calls not bound yet.
bool addChild(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* parent = dynamic_cast<Node*>(nativeArg(args, 0));
    auto* child = dynamic_cast<Node*>(nativeArg(args, 1));
    // The casts give null for a missing native and for one of the wrong class alike, so this one
    // test covers both, and the script gets the expected call as the error text.
    if (!parent || !child) {
        JS_ReportErrorUTF8(cx, "addChild(parent, child)");
        return false;
    }
    parent->addChild(child);
    args.rval().setUndefined();
    return true;
}

bool run(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<Node*>(nativeArg(args, 0));
    auto* action = dynamic_cast<Action*>(nativeArg(args, 1));
    if (!node || !action) {
        JS_ReportErrorUTF8(cx, "run(node, action)");
        return false;
    }
    node->runAction(action);
    args.rval().setUndefined();
    return true;
}

bool position(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<Node*>(nativeArg(args, 0));
    if (!node) return false;
    // A coordinate of 99.99999 becomes about 99999.99 after the multiplication, rounds to 100000
    // and reaches the script as 100, which a test can compare exactly.
    const Vec2 p = node->getPosition();
    // Rounded to thousandths: the float path of an action lands near, not on, its end.
    args.rval().set(ccpoint_to_jsval(cx, Vec2(std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000)));
    return true;
}

// What a script object stands for: {cls, inner, duration, speed, rate, period, points,
// opacity, color, size, anchor, tiles}. Null for an object without a native.
bool describeNative(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Ref* native = nativeArg(args, 0);
    if (!native) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx);
    // The setter reads the handle at the time of the call, so the single rooted value can be
    // refilled for one property after another.
    auto set = [&](const char* name, JS::HandleValue v) { return JS_SetProperty(cx, out, name, v); };
    // typeid on the dereferenced pointer gives the dynamic class, so a subclass is reported under
    // its own name and not as Ref.
    value = std_string_to_jsval(cx, nativeClassName(native, typeid(*native)));
    set("cls", value);
    // Stays null for a native that wraps no action, and then both inner and innerHasObject are
    // missing from the result. The casts below are independent tests, since one native can match
    // several of them: an elastic ease, for example, may add an inner action and a period.
    Ref* inner = nullptr;
    if (auto* repeat = dynamic_cast<Repeat*>(native)) inner = repeat->getInnerAction();
    if (auto* forever = dynamic_cast<RepeatForever*>(native)) inner = forever->getInnerAction();
    if (auto* speed = dynamic_cast<Speed*>(native)) {
        inner = speed->getInnerAction();
        value.setDouble(speed->getSpeed());
        set("speed", value);
    }
    if (auto* ease = dynamic_cast<ActionEase*>(native)) inner = ease->getInnerAction();
    if (auto* rate = dynamic_cast<EaseRateAction*>(native)) {
        value.setDouble(rate->getRate());
        set("rate", value);
    }
    if (auto* elastic = dynamic_cast<EaseElastic*>(native)) {
        // Widening a float to double shows its error: 0.3f becomes about 0.3000000119. Times 1000
        // and rounded it is 300, so the script sees 0.3.
        value.setDouble(std::round(double(elastic->getPeriod()) * 1000) / 1000);
        set("period", value);
    }
    if (inner) {
        value = std_string_to_jsval(cx, nativeClassName(inner, typeid(*inner)));
        set("inner", value);
        // Tells a test whether the wrapped action has a script object attached, without creating
        // one by asking.
        value.setBoolean(inner->_scriptObject != nullptr);
        set("innerHasObject", value);
    }
    if (auto* action = dynamic_cast<FiniteTimeAction*>(native)) {
        value.setDouble(action->getDuration());
        set("duration", value);
    }
    if (auto* spline = dynamic_cast<CardinalSplineTo*>(native)) {
        JS::RootedObject points(cx, JS::NewArrayObject(cx, 0));
        const PointArray* array = spline->getPoints();
        // A spline without a point array gives an empty list, because the null test comes before
        // the count.
        for (ssize_t i = 0; array && i < array->count(); ++i) {
            value = ccpoint_to_jsval(cx, array->getControlPoint(i));
            JS_SetElement(cx, points, uint32_t(i), value);
        }
        value.setObject(*points);
        set("points", value);
    }
    if (auto* node = dynamic_cast<Node*>(native)) {
        value.setInt32(node->getOpacity());
        set("opacity", value);
        value = cccolor3b_to_jsval(cx, node->getColor());
        set("color", value);
        value = ccsize_to_jsval(cx, node->getContentSize());
        set("size", value);
        value = ccpoint_to_jsval(cx, node->getAnchorPoint());
        set("anchor", value);
        // Passed on as it is, unlike the result of position(), so a comparison after a finished
        // action may need a tolerance.
        value = ccpoint_to_jsval(cx, node->getPosition());
        set("position", value);
        // Rounded to thousandths, as position() is.
        auto rounded = [&](const char* name, float v) {
            value.setDouble(std::round(double(v) * 1000) / 1000);
            set(name, value);
        };
        rounded("rotationX", node->getRotationSkewX());
        rounded("rotationY", node->getRotationSkewY());
        rounded("scaleX", node->getScaleX());
        rounded("scaleY", node->getScaleY());
        rounded("scaleZ", node->getScaleZ());
        rounded("skewX", node->getSkewX());
        rounded("skewY", node->getSkewY());
        value.setBoolean(node->isVisible());
        set("visible", value);
    }
    if (auto* draw = dynamic_cast<DrawNode*>(native)) {
        value.setInt32(draw->getBufferCount());
        set("vertices", value);
    }
    if (auto* label = dynamic_cast<Label*>(native)) {
        const TTFConfig& config = label->getTTFConfig();
        value = std_string_to_jsval(cx, config.fontFilePath);
        set("font", value);
        value.setInt32(config.fontSize);
        set("fontSize", value);
    }
    args.rval().setObject(*out);
    return true;
}

// The store as the app's native code sees it.
bool storeSet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string key, value;
    // Both texts are converted before the store is touched, so a failed conversion writes nothing.
    if (!jsval_to_std_string(cx, args.get(0), &key) || !jsval_to_std_string(cx, args.get(1), &value))
        return false;
    args.rval().setBoolean(localStorageSetItem(key, value));
    return true;
}

bool storeGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string key;
    if (!jsval_to_std_string(cx, args.get(0), &key)) return false;
    args.rval().set(std_string_to_jsval(cx, localStorageGetItem(key)));
    return true;
}

bool storeClose(JSContext*, unsigned argc, JS::Value* vp) {
    localStorageFree();
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

bool bridgeCalls(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(std_vector_string_to_jsval(cx, g_bridgeCalls));
    // Reading empties the record: after two logged calls the first read returns two entries and
    // the next one none. A test therefore sees just what was logged since its last read.
    g_bridgeCalls.clear();
    return true;
}

bool pixel(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t x = 0, y = 0;
    if (!JS::ToInt32(cx, args.get(0), &x) || !JS::ToInt32(cx, args.get(1), &y)) return false;
    std::array<uint8_t, 4> rgba{};
    if (g_context) rgba = g_context->readPixel(x, y);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    // The cast makes each byte a script number from 0 to 255.
    for (uint32_t i = 0; i < 4; ++i) JS_SetElement(cx, array, i, int32_t(rgba[i]));
    args.rval().setObject(*array);
    return true;
}

// uniforms(program): links and uses the program of gl_functions.js, sets its uniforms and
// returns their locations by name.
bool uniforms(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* program = dynamic_cast<GLProgram*>(nativeArg(args, 0));
    if (!program || !program->link()) {
        JS_ReportErrorUTF8(cx, "uniforms(program): the program does not link");
        return false;
    }
    // The glUniform calls below write to the program in use, so this has to come first.
    program->use();
    const GLuint name = program->getProgram();
    // The location is -1 for a name that is not an active uniform. GL ignores writes to -1, so
    // such a uniform shows up in the result and not as a GL error.
    auto at = [&](const char* uniform) { return glGetUniformLocation(name, uniform); };
    glUniform3f(at("u_v3"), 1, 2, 3);
    GLfloat matrix[16];
    for (int i = 0; i < 16; ++i) matrix[i] = GLfloat(i);
    glUniformMatrix4fv(at("u_m4"), 1, GL_FALSE, matrix);
    glUniform3i(at("u_iv3"), 4, 5, 6);
    const GLfloat array[3] = {7, 8, 9};
    // One call fills three elements from the location of the first: u_arr[0] is 7, u_arr[1] is 8
    // and u_arr[2] is 9.
    glUniform1fv(at("u_arr"), 3, array);
    glUniform1i(at("u_tex"), 0);
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx);
    // An array element has a location of its own, so u_arr[2] is asked for besides u_arr, which
    // names the first element.
    for (const char* uniform : {"u_v3", "u_m4", "u_iv3", "u_arr", "u_arr[2]", "u_tex"}) {
        value.setInt32(at(uniform));
        JS_SetProperty(cx, out, uniform, value);
    }
    args.rval().setObject(*out);
    return true;
}

// One line of text for a call's arguments, with the kind in front of each value so that 1 and "1"
// differ. The arguments true, 1 and "a" give "bool:true,number:1,string:a".
std::string describeArguments(const std::vector<script::BridgeArgument>& arguments) {
    std::string text;
    char buffer[64];
    for (const script::BridgeArgument& a : arguments) {
        if (!text.empty()) text += ",";
        switch (a.kind) {
        case script::BridgeArgument::Kind::Boolean:
            text += a.boolean ? "bool:true" : "bool:false";
            break;
        case script::BridgeArgument::Kind::Number:
            // Seventeen significant digits are enough to tell any two doubles apart, at the price
            // of 0.1 being written as 0.10000000000000001. The longest result has 31 characters,
            // well within the buffer.
            std::snprintf(buffer, sizeof buffer, "number:%.17g", a.number);
            text += buffer;
            break;
        case script::BridgeArgument::Kind::String:
            text += "string:" + a.text;
            break;
        }
    }
    return text;
}

// The bridge's test class "Probe".
void registerBridgeMethods() {
    using script::BridgeResult;
    // Makes a method that logs its selector and arguments and returns nothing. Only the pointer to
    // the selector is captured, so it must outlive the registration, as the string literals below
    // do. A call of "record:and:" with 1 and "b" logs "record:and:(number:1,string:b)".
    auto record = [](const char* selector) {
        return [selector](const std::vector<script::BridgeArgument>& a) {
            g_bridgeCalls.push_back(std::string(selector) + "(" + describeArguments(a) + ")");
            return BridgeResult::none();
        };
    };
    script::registerStatic("Probe", "version", [](const auto&) { return BridgeResult::ofString("1.2.3"); });
    script::registerStatic("Probe", "nothing", record("nothing"));
    script::registerStatic("Probe", "record:", record("record:"));
    script::registerStatic("Probe", "record:and:", record("record:and:"));
    script::registerStatic("Probe", "count", [](const auto&) { return BridgeResult::ofInteger(-7); });
    script::registerStatic("Probe", "ratio", [](const auto&) { return BridgeResult::ofFloat(0.5f); });
    script::registerStatic("Probe", "yes", [](const auto&) { return BridgeResult::ofBoolean(true); });
    script::registerStatic("Probe", "big", [](const auto&) {
        // Logged before the unsupported result is returned, so a test can tell that the method
        // itself ran.
        g_bridgeCalls.push_back("big()");
        return BridgeResult::unsupported("q");
    });
    // The return type is spelled out because a body that only throws would be deduced as void.
    script::registerStatic(
        "Probe", "fails", [](const auto&) -> BridgeResult { throw std::runtime_error("the method failed"); });
}

} // namespace

void setNativeProbeContext(GLTestContext* context) {
    g_context = context;
}

void releaseNativeProbe() {
    // Gives back the references taken by keep. The list is cleared right after, so a second call
    // releases nothing twice.
    for (Ref* native : g_made) native->release();
    g_made.clear();
    // The next scene() call then makes a new scene instead of returning a pointer whose reference
    // is gone.
    g_scene = nullptr;
    g_bridgeCalls.clear();
    script::clearBridgeRegistry();
}

void registerNativeProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("fileUtils", fileUtils, 0, 0),
                                               JS_FN("drawNode", drawNode, 0, 0),
                                               JS_FN("grid", grid, 0, 0),
                                               JS_FN("sprite", sprite, 0, 0),
                                               JS_FN("tmxLayer", tmxLayer, 3, 0),
                                               JS_FN("scene", scene, 0, 0),
                                               JS_FN("addChild", addChild, 2, 0),
                                               JS_FN("run", run, 2, 0),
                                               JS_FN("position", position, 1, 0),
                                               JS_FN("describe", describeNative, 1, 0),
                                               JS_FN("storeSet", storeSet, 2, 0),
                                               JS_FN("storeGet", storeGet, 1, 0),
                                               JS_FN("storeClose", storeClose, 0, 0),
                                               JS_FN("bridgeCalls", bridgeCalls, 0, 0),
                                               JS_FN("pixel", pixel, 2, 0),
                                               JS_FN("uniforms", uniforms, 1, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__n", functions);
    // Repeated for each registration of the probe, since releaseNativeProbe clears the bridge
    // registry.
    registerBridgeMethods();
}

} // namespace kite::test
