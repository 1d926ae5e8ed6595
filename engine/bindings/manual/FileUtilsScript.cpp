/*
 * Lets scripts read and change the file search lists, load a file as a value map and fetch a
 * file's bytes. The natives start in fileUtilsOf, which checks `this` and the argument count, then
 * convert the arguments, call the file utilities and convert the result. The four list functions
 * are thin forwards to two templates, which take the FileUtils member to call as a parameter.
 */
#include "bindings/manual/FileUtilsScript.h"

#include "bindings/ArrayWriter.h"
#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/manual/ManualHelpers.h"

#include "base/FileUtils.h"

#include <cstring>

using kite::script::FileUtilsObject;

// Looks the singleton up on each call instead of storing it, so an object made without file
// utilities follows whatever getInstance() returns at that moment.
kite::FileUtils* kite::script::FileUtilsObject::fileUtils() const {
    return _fileUtils ? _fileUtils : FileUtils::getInstance();
}

// The object is made on the first call and held by a pointer that is never deleted, so no
// destructor runs at process exit.
kite::script::FileUtilsObject* kite::script::FileUtilsObject::instance() {
    static FileUtilsObject* const object = new FileUtilsObject();
    return object;
}

// Appends to out without clearing it, so a caller that wants only the new texts passes an empty
// vector. The array ["a", 1, "b"] adds "a" and "b" and still succeeds.
bool jsval_to_string_vector(JSContext* cx, JS::HandleValue value, std::vector<std::string>* out) {
    JS::RootedObject array(cx);
    // Null and undefined convert successfully but to a null object, hence the second test.
    if (!JS_ValueToObject(cx, value, &array) || !array) {
        // The engine's own exception is cleared first, so that the message raised next is the one
        // left pending.
        JS_ClearPendingException(cx);
        return KITE_MANUAL_FAIL(cx, "jsval_to_string_vector", "Error converting value to object");
    }
    bool isArray = false;
    if (!JS::IsArrayObject(cx, array, &isArray) || !isArray) {
        JS_ClearPendingException(cx);
        return KITE_MANUAL_FAIL(cx, "jsval_to_string_vector", "Object must be an array");
    }
    uint32_t length = 0;
    // Here the engine's exception is left pending and nothing is logged.
    if (!JS::GetArrayLength(cx, array, &length)) return false;
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        if (!JS_GetElement(cx, array, i, &element)) {
            // An element whose read throws, as with a throwing getter, is skipped like one that is
            // not a string. The exception has to go before the loop uses the context again.
            JS_ClearPendingException(cx);
            continue;
        }
        if (element.isString()) out->emplace_back(JSStringWrapper(element, cx).get());
    }
    return true;
}

namespace {

using kite::manual::fail;
using kite::manual::failCount;

// The native behind `this` and the count; logs and raises otherwise.
kite::FileUtils* fileUtilsOf(JSContext* cx, const JS::CallArgs& args, unsigned expected, const char* function,
                             int line) {
    // Both failures return null with the error already raised, so callers only need to return
    // false.
    FileUtilsObject* object = kite::manual::thisNative<FileUtilsObject>(cx, args);
    if (!object) {
        fail(cx, function, "Invalid Native Object", kite::manual::kManualFile, line);
        return nullptr;
    }
    if (args.length() != expected) {
        failCount(cx, args.length(), expected);
        return nullptr;
    }
    return object->fileUtils();
}

// The setter is a template argument, which leaves each binding a single forward. function and line
// come from that binding, so errors name it and not this template.
template <void (kite::FileUtils::*Set)(const std::vector<std::string>&)>
bool setList(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::FileUtils* files = fileUtilsOf(cx, args, 1, function, line);
    if (!files) return false;
    // The array is converted into a local list, so a failed conversion leaves the current search
    // list unchanged.
    std::vector<std::string> list;
    // The conversion's own exception is the one the script sees.
    if (!jsval_to_string_vector(cx, args[0], &list))
        return fail(cx, function, "Error processing arguments", kite::manual::kManualFile, line);
    (files->*Set)(list);
    args.rval().setUndefined();
    return true;
}

template <const std::vector<std::string>& (kite::FileUtils::*Get)() const>
bool getList(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::FileUtils* files = fileUtilsOf(cx, args, 0, function, line);
    if (!files) return false;
    // Copied because the getter returns a reference into the file utilities; the copy stays as it
    // is while script values are created from it.
    const std::vector<std::string> list = (files->*Get)();
    // Empty texts use the runtime's shared empty string; the others go through the usual
    // conversion.
    args.rval().set(kite::script::writeArray(cx, list, [&](const std::string& text) {
        return text.empty() ? JS_GetEmptyStringValue(cx) : std_string_to_jsval(cx, text);
    }));
    return true;
}

// The file name argument.
bool fileNameOf(JSContext* cx, const JS::CallArgs& args, std::string* name, const char* function, int line) {
    if (jsval_to_std_string(cx, args[0], name)) return true;
    return fail(cx, function, "Error processing arguments", kite::manual::kManualFile, line);
}

} // namespace

bool js_kite_CCFileUtils_setSearchResolutionsOrder(JSContext* cx, unsigned argc, JS::Value* vp) {
    return setList<&kite::FileUtils::setSearchResolutionsOrder>(cx, argc, vp, __func__, __LINE__);
}

bool js_kite_CCFileUtils_setSearchPaths(JSContext* cx, unsigned argc, JS::Value* vp) {
    return setList<&kite::FileUtils::setSearchPaths>(cx, argc, vp, __func__, __LINE__);
}

bool js_kite_CCFileUtils_getSearchPaths(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getList<&kite::FileUtils::getSearchPaths>(cx, argc, vp, __func__, __LINE__);
}

bool js_kite_CCFileUtils_getSearchResolutionsOrder(JSContext* cx, unsigned argc, JS::Value* vp) {
    return getList<&kite::FileUtils::getSearchResolutionsOrder>(cx, argc, vp, __func__, __LINE__);
}

// The native behind `this` is fetched only for the checks on it and on the argument count; its
// result is not kept.
bool js_kite_FileUtils_createDictionaryWithContentsOfFile(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!fileUtilsOf(cx, args, 1, __func__, __LINE__)) return false;
    std::string name;
    if (!fileNameOf(cx, args, &name, __func__, __LINE__)) return false;
    // The singleton reads, whatever the native behind `this`.
    const kite::ValueMap map = kite::FileUtils::getInstance()->getValueMapFromFile(name);
    args.rval().set(ccvaluemap_to_jsval(cx, map));
    return true;
}

// Unlike the dictionary function, this one reads through the file utilities behind `this`. The
// bytes are copied into a new Uint8Array, so the result does not depend on data, which dies on
// return.
bool js_kite_CCFileUtils_getByteArrayFromFile(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::FileUtils* files = fileUtilsOf(cx, args, 1, __func__, __LINE__);
    if (!files) return false;
    std::string name;
    if (!fileNameOf(cx, args, &name, __func__, __LINE__)) return false;
    const kite::Data data = files->getDataFromFile(name);
    JS::RootedObject array(cx);
    // The array stays null both when no data was read and when the allocation fails, so the two
    // cases share one error.
    if (!data.isNull()) array = JS_NewUint8Array(cx, size_t(data.getSize()));
    if (!array) {
        // Clears a possible allocation error before raising. For a file "a.bin" the script sees
        // "get file(a.bin) data fails".
        JS_ClearPendingException(cx);
        const std::string message = "get file(" + name + ") data fails";
        return kite::manual::raise(cx, message.c_str());
    }
    {
        // The raw pointer into the array is valid only while no collection can move its storage.
        // The block keeps that ban to the copy alone.
        JS::AutoCheckCannotGC nogc;
        bool shared = false;
        std::memcpy(JS_GetUint8ArrayData(array, &shared, nogc), data.getBytes(), size_t(data.getSize()));
    }
    args.rval().setObject(*array);
    return true;
}
