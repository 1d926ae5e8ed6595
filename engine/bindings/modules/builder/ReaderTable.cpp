// The binary scene-file reader: its constructor forms and the records of script-controlled files.
#include "bindings/modules/builder/BuilderModule.h"

#include "builder/KBReader.h"
#include "builder/KBSequence.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/Node.h"

#include <new>

namespace kite::bind {

using builder::KBReader;

namespace {

// A new reader with the parts of another: library, callbacks, root path, document source and
// loaded sprite sheets.
KBReader* copiedReader(KBReader* from) {
    // The library and the three callback objects are passed on as the same pointers, so both
    // readers work with the same ones; the root path, document source and sprite sheets are
    // carried over one by one below.
    auto* reader =
        new (std::nothrow) KBReader(from->getNodeLoaderLibrary(), from->getKBMemberVariableAssigner(),
                                    from->getKBSelectorResolver(), from->getNodeLoaderListener());
    // The nothrow form gives null when memory runs out, and the null travels up to
    // readerConstructor, which turns it into a script error.
    if (!reader) return nullptr;
    reader->setKBRootPath(from->getKBRootPath().c_str());
    reader->setDocumentSource(from->getDocumentSource());
    // The assignment goes through the getter and so depends on it returning a reference: with a
    // getter that returned by value, the sheets would land in a temporary and be lost.
    reader->getLoadedSpriteSheet() = from->getLoadedSpriteSheet();
    return reader;
}

// The reader that the arguments' natives make: another reader or a library alone, or a library
// with an assigner, a resolver and a listener. Null when a native is not of its place's class.
KBReader* readerFromParts(Ref* const* parts, unsigned count) {
    // This case has to come first, because the code below takes parts[0] as given.
    if (count == 0) return new (std::nothrow) KBReader();
    // A single argument is tried as a reader before it is tried as a library. For a lone library
    // this cast gives null, and the code falls through to the library form with the three
    // callbacks left null.
    if (count == 1)
        if (auto* other = refCast<KBReader>(parts[0])) return copiedReader(other);
    auto* library = refCast<builder::NodeLoaderLibrary>(parts[0]);
    builder::KBMemberVariableAssigner* assigner = nullptr;
    builder::KBSelectorResolver* resolver = nullptr;
    builder::NodeLoaderListener* listener = nullptr;
    // Each place is cast only if the count reaches it, and the first mismatch ends the chain. With
    // two arguments the library and the assigner are checked, while the resolver and the listener
    // keep their null and are passed on so.
    if (!library || (count > 1 && !(assigner = refCast<builder::KBMemberVariableAssigner>(parts[1]))) ||
        (count > 2 && !(resolver = refCast<builder::KBSelectorResolver>(parts[2]))) ||
        (count > 3 && !(listener = refCast<builder::NodeLoaderListener>(parts[3]))))
        return nullptr;
    return new (std::nothrow) KBReader(library, assigner, resolver, listener);
}

// Checks the arguments in two passes before anything is made: first that there are at most four
// and that they are objects, then that each has a native. Only then does readerFromParts choose
// the form, so an early return has no reader to free.
bool readerConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const ClassDescriptor& cls = classOf<BuilderModule, KBReader>();
    Ref* parts[4] = {};
    // This bound also protects parts, which has four places: with five arguments fits starts out
    // false and neither loop runs.
    bool fits = argc <= 4;
    for (unsigned i = 0; fits && i < argc; ++i) fits = args[i].isObject();
    if (!fits) {
        // An argument that is not an object is reported with the same message as a fifth one.
        JS_ReportErrorUTF8(cx, "%s : wrong number of arguments", constructorName(cls).c_str());
        return false;
    }
    for (unsigned i = 0; i < argc; ++i) {
        // A plain script object has no proxy, and a proxy may have lost its native; both are
        // stopped here, so readerFromParts gets no null among the first argc parts.
        js_proxy* proxy = jsb_get_js_proxy(&args[i].toObject());
        if (!proxy || !proxy->ptr) return failObjectWithoutNative(cx, cls);
        parts[i] = proxy->ptr;
    }
    KBReader* reader = readerFromParts(parts, argc);
    // Null stands for a native of the wrong class as well as for a failed allocation, and both
    // give the same script error.
    if (!reader) return failObjectWithoutNative(cx, cls);
    return linkConstructed(cx, args, cls, reader);
}

} // namespace

KITE_CLASS(BuilderModule, KBReader, declareKBReader) {
    c.name("_Reader");
    // The constructor is written by hand because the form depends on the class of the argument and
    // not just on the count: one argument may be a reader or a library.
    c.constructorNative(&readerConstructor);
    c.method("getAnimationManager", KITE_FN(&Self::getAnimationManager));
    c.method("setAnimationManager", KITE_FN(&Self::setAnimationManager));
    c.method("addOwnerOutletName", KITE_FN(&Self::addOwnerOutletName));
    c.method("getOwnerCallbackNames", KITE_FN(&Self::getOwnerCallbackNames));
    c.method("addDocumentCallbackControlEvents", KITE_FN(&Self::addDocumentCallbackControlEvents));
    c.method("setKBRootPath", KITE_FN(&Self::setKBRootPath));
    c.method("addOwnerOutletNode", KITE_FN(&Self::addOwnerOutletNode));
    c.method("getOwnerCallbackNodes", KITE_FN(&Self::getOwnerCallbackNodes));
    c.method("readSoundKeyframesForSeq", KITE_FN(&Self::readSoundKeyframesForSeq));
    c.method("getKBRootPath", KITE_FN(&Self::getKBRootPath));
    c.method("getOwnerCallbackControlEvents", KITE_FN(&Self::getOwnerCallbackControlEvents));
    c.method("getOwnerOutletNodes", KITE_FN(&Self::getOwnerOutletNodes));
    c.method("readUTF8", KITE_FN(&Self::readUTF8));
    c.method("addOwnerCallbackControlEvents", KITE_FN(&Self::addOwnerCallbackControlEvents));
    c.method("getOwnerOutletNames", KITE_FN(&Self::getOwnerOutletNames));
    c.method("readCallbackKeyframesForSeq", KITE_FN(&Self::readCallbackKeyframesForSeq));
    c.method("getAnimationManagersForNodes", KITE_FN(&Self::getAnimationManagersForNodes));
    c.method("getNodesWithAnimationManagers", KITE_FN(&Self::getNodesWithAnimationManagers));
    // Bound on the class, so scripts set the scale without having a reader.
    c.staticMethod("setResolutionScale", KITE_FN(&KBReader::setResolutionScale));
}

} // namespace kite::bind
