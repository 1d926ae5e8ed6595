/*
 * Adds hand-written functions to the reader and animation-manager classes, so that scripts can
 * load node graphs and scenes and learn when an animation has completed. Registration looks up the
 * reader class and both prototypes, then installs four natives on them, so those classes have to
 * exist first. The two loading natives share one parser, which fills a ReadArguments; they differ
 * in the reader method they call and in how strictly they treat the owner. Results go back to the
 * script through objectValue.
 */
#include "bindings/manual/BuilderManual.h"

#include "bindings/Conversions.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/KBScriptCallbackProxy.h"
#include "bindings/manual/ManualHelpers.h"
#include "bindings/modules/builder/BuilderModule.h"
#include "bindings/table/ClassBuilder.h"
#include "bindings/table/Module.h"

#include "builder/KBAnimationManager.h"
#include "builder/KBReader.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/Director.h"
#include "core/Scene.h"

#include <string>

namespace kite::manual {

namespace {

// Fixed text that argument failures report as their source; it is not derived from where this code
// lives.
constexpr const char* kBuilderManualFile =
    "frameworks/js-bindings/bindings/manual/builder/js_bindings_kbreader";
constexpr const char* kReadName = "js_kite_KBReader_readNodeGraphFromFile";
constexpr const char* kSceneName = "js_kite_KBReader_createSceneWithNodeGraphFromFile";
constexpr const char* kCompletionName = "js_kite_KBAnimationManager_setCompletedAnimationCallback";

// "<binding> : wrong number of arguments", raised at once, unlogged; false.
bool failForms(JSContext* cx, const char* binding) {
    JS_ReportErrorUTF8(cx, "%s : wrong number of arguments", binding);
    return false;
}

// The parent size of a read that names none. Without a director it is a default-constructed Size.
Size builderWindowSize() {
    Director* director = Director::getInstance();
    return director ? director->getWinSize() : Size();
}

// The arguments of a read: the file, the owner's native (the owner itself for a scene, which
// must have one) and the parent size. False once the call has failed.
struct ReadArguments {
    builder::KBReader* reader = nullptr;
    std::string file;
    Ref* owner = nullptr;
    Size parentSize;
};

// Checks run in the order native, count, values. A file name that fails to convert does not end
// the call at once: the owner and the size are still read, so a bad required owner is reported in
// its place.
bool readArguments(JSContext* cx, const JS::CallArgs& args, const char* binding, bool ownerRequired,
                   ReadArguments& out) {
    out.reader = thisNative<builder::KBReader>(cx, args);
    if (!out.reader) return raise(cx, "Invalid Native Object");
    const unsigned argc = args.length();
    if (argc < 1 || argc > 3) return failForms(cx, binding);
    bool ok = jsval_to_std_string(cx, args[0], &out.file);
    // The owner check covers only an owner that was passed. A one-argument call leaves owner null,
    // even with ownerRequired set.
    if (argc >= 2) {
        out.owner = nativeOf<Ref>(args[1]);
        if (ownerRequired && !out.owner) return raise(cx, "Invalid Native Object");
    }
    // Set before the third argument is looked at, so calls with one or two arguments keep the
    // window size.
    out.parentSize = builderWindowSize();
    // The conversion stands left of && so that it runs even when the file name has failed; ok then
    // stays false if either went wrong.
    if (argc == 3) ok = jsval_to_ccsize(cx, args[2], &out.parentSize) && ok;
    if (!ok) return fail(cx, binding, "Error processing arguments", kBuilderManualFile, __LINE__);
    return true;
}

bool readNodeGraph(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ReadArguments read;
    if (!readArguments(cx, args, kReadName, false, read)) return false;
    Node* root = read.reader->readNodeGraphFromFile(read.file.c_str(), read.owner, read.parentSize);
    args.rval().set(objectValue(cx, root));
    return true;
}

// Same path as readNodeGraph, but a second argument without a native behind it raises instead of
// passing as a null owner.
bool readScene(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ReadArguments read;
    if (!readArguments(cx, args, kSceneName, true, read)) return false;
    Scene* scene =
        read.reader->createSceneWithNodeGraphFromFile(read.file.c_str(), read.owner, read.parentSize);
    args.rval().set(objectValue(cx, scene));
    return true;
}

// Takes no account of its arguments. Readers made here share the one library, and the check before
// registering lets repeated calls leave it as it is.
bool createReader(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    builder::NodeLoaderLibrary* library = builder::NodeLoaderLibrary::getInstance();
    // The library keeps the first loader of a name.
    if (!library->getNodeLoader("")) library->registerNodeLoader("", JSLayerLoader::loader());
    auto* reader = new builder::KBReader(library);
    reader->autorelease();
    args.rval().set(objectValue(cx, reader));
    return true;
}

// Takes the target first and the function second. The count is checked before the native, so a
// call without arguments reports the count even on a bad `this`.
bool setCompletedAnimationCallback(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc == 0) return failForms(cx, kCompletionName);
    JS::RootedObject self(cx, script::thisObjectOf(cx, args));
    auto* manager = nativeOf<builder::KBAnimationManager>(self.get());
    if (!manager) return raise(cx, "Invalid Native Object");
    auto* wrapper = new JSKBAnimationWrapper();
    wrapper->autorelease();
    wrapper->setJSCallbackThis(args[0]);
    if (argc >= 2) wrapper->setJSCallbackFunc(args[1]);
    // Wrapper and method go in as a pair; the cast turns the method pointer into the handler type
    // that the manager accepts.
    manager->setCompletedAnimationCallback(
        wrapper, static_cast<builder::KBCompletedHandler>(&JSKBAnimationWrapper::animationCompleteCallback));
    // The manager's object keeps the latest target and function reachable.
    ScriptingCore* core = ScriptingCore::getInstance();
    core->setReservedSlot(0, self, args[0]);
    // get(1) yields undefined when there is no second argument, where args[1] would read past the
    // end. Storing that undefined also drops the function of an earlier call from the slot.
    core->setReservedSlot(1, self, args.get(1));
    args.rval().setUndefined();
    return true;
}

// Defines a function with the attributes of the hand-written reader functions.
bool defineReaderFunction(JSContext* cx, JS::HandleObject target, const char* name, JSNative native) {
    // The 2 only becomes the function's length property and limits nothing: readArguments, for
    // one, accepts one to three arguments. The attributes keep scripts from reassigning or
    // deleting the function.
    return JS_DefineFunction(cx, target, name, native, 2, JSPROP_READONLY | JSPROP_PERMANENT) != nullptr;
}

} // namespace

} // namespace kite::manual

void register_all_kite_builder_manual(JSContext* cx, JS::HandleObject global) {
    using namespace kite;
    using namespace kite::manual;
    JS::RootedObject ns(cx, bind::namespaceObject(cx, global, bind::kBuilderPolicy));
    if (!ns) return;
    // The reader's constructor is fetched by evaluating script because create and loadScene go on
    // the class itself, while load goes on the prototype.
    JS::RootedValue readerClass(cx, js_evaluate_string(cx, ns, "(function () { return cc._Reader; })()"));
    JS::RootedObject readerProto(cx, bind::prototypeOf<builder::KBReader>());
    JS::RootedObject managerProto(cx, bind::prototypeOf<builder::KBAnimationManager>());
    // All three targets are checked before the first definition, so a missing one leaves the
    // classes untouched. It also guards toObject() below, which requires an object value.
    if (!readerClass.isObject() || !readerProto || !managerProto) return;
    JS::RootedObject readerObject(cx, &readerClass.toObject());
    // The && chain stops at the first definition that fails; functions defined before it stay in
    // place.
    defineReaderFunction(cx, readerObject, "create", &createReader) &&
        defineReaderFunction(cx, readerObject, "loadScene", &readScene) &&
        defineReaderFunction(cx, readerProto, "load", &readNodeGraph) &&
        defineReaderFunction(cx, managerProto, "setCompletedAnimationCallback",
                             &setCompletedAnimationCallback);
}
