#pragma once

#include "bindings/MozJS.h"

#include "base/Ref.h"

#include <string>
#include <vector>

namespace kite {
class FileUtils;
}

namespace kite::script {

// The native that scripts hold as a cc.FileUtils object: the engine's file utilities have no
// reference count of their own, so this stands for them. Null file utilities mean the singleton.
class FileUtilsObject : public Ref {
public:
    explicit FileUtilsObject(FileUtils* fileUtils = nullptr) : _fileUtils(fileUtils) {}
    FileUtils* fileUtils() const;
    // The one stand-in of the singleton, alive for the process (scripts' getInstance).
    static FileUtilsObject* instance();

private:
    FileUtils* _fileUtils;
};

} // namespace kite::script

// An array of texts into a vector: other elements are skipped; a value that is not an array
// fails with "Object must be an array" (or "Error converting value to object"), logged.
bool jsval_to_string_vector(JSContext* cx, JS::HandleValue value, std::vector<std::string>* out);

// The hand-written functions of the FileUtils prototype.
bool js_kite_CCFileUtils_setSearchResolutionsOrder(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCFileUtils_setSearchPaths(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCFileUtils_getSearchPaths(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCFileUtils_getSearchResolutionsOrder(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_FileUtils_createDictionaryWithContentsOfFile(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCFileUtils_getByteArrayFromFile(JSContext* cx, unsigned argc, JS::Value* vp);
