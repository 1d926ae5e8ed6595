// __files: raw file access past the engine's guards, for scripts that build fixtures outside
// the writable folders and check what a refused call left there.
#include "ScriptHarness.h"

#include "bindings/Conversions.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace kite::test {

namespace {

bool stringArgs(JSContext* cx, const JS::CallArgs& args, unsigned count, std::string* first,
                std::string* second = nullptr) {
    if (args.length() != count || !jsval_to_std_string(cx, args[0], first)) return false;
    return second == nullptr || jsval_to_std_string(cx, args[1], second);
}

// write(path, text): makes the parent folders; true when written.
bool write(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string path, text;
    if (!stringArgs(cx, args, 2, &path, &text)) return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream file(path, std::ios::binary);
    file << text;
    args.rval().setBoolean(bool(file));
    return true;
}

// symlink(target, path): true when made.
bool symlink(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string target, path;
    if (!stringArgs(cx, args, 2, &target, &path)) return false;
    args.rval().setBoolean(::symlink(target.c_str(), path.c_str()) == 0);
    return true;
}

// read(path): the file's text through links, or null.
bool read(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string path;
    if (!stringArgs(cx, args, 1, &path)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file || std::filesystem::is_directory(path)) {
        args.rval().setNull();
        return true;
    }
    args.rval().set(std_string_to_jsval(cx, std::string(std::istreambuf_iterator<char>(file), {})));
    return true;
}

// exists(path): the entry itself, a link counting even when it leads nowhere.
bool exists(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string path;
    if (!stringArgs(cx, args, 1, &path)) return false;
    struct stat st {};
    args.rval().setBoolean(::lstat(path.c_str(), &st) == 0);
    return true;
}

} // namespace

void registerFileProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("write", write, 2, 0), JS_FN("symlink", symlink, 2, 0),
                                               JS_FN("read", read, 1, 0), JS_FN("exists", exists, 1, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__files", functions);
}

} // namespace kite::test
