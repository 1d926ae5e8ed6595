/*
 * Script natives that create labels from TTF configurations, create shader programs and set their
 * uniforms. Script values are first converted into locals, and the engine is called once every
 * conversion has succeeded, so a bad argument leaves the label or program as it was.
 * Configurations go through readTTFConfig and both program creators share createProgram. The
 * instance functions look up the native before they check the argument count.
 */
#include "bindings/manual/NodeFunctions.h"

#include "bindings/Conversions.h"
#include "bindings/manual/ManualHelpers.h"

#include "2d/text/Label.h"
#include "renderer/GLProgram.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using kite::manual::fail;
using kite::manual::failCount;
using kite::manual::kManualFile;
using kite::manual::raise;
using kite::manual::thisNative;

// Casting a double outside the int32 range is undefined in C++, so the limits are handled before
// the cast. 12.9 gives 12, -12.9 gives -12, 3e9 gives 2147483647 and NaN gives 0.
int32_t truncatedOrZero(double number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (number <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(number);
}

// A TTF configuration from a plain object. The custom glyphs text lives in *glyphs, which must
// outlive the use of the record.
bool readTTFConfig(JSContext* cx, JS::HandleValue value, kite::TTFConfig* config, std::string* glyphs) {
    // No exception is raised here; the callers turn false into their own error.
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    JS::RootedValue path(cx), size(cx), set(cx), custom(cx), distance(cx);
    // A missing property reads as undefined and is no failure. False comes from a getter or proxy
    // that throws, whose exception then stays pending.
    if (!JS_GetProperty(cx, object, "fontFilePath", &path) ||
        !JS_GetProperty(cx, object, "fontSize", &size) || !JS_GetProperty(cx, object, "glyphs", &set) ||
        !JS_GetProperty(cx, object, "customGlyphs", &custom) ||
        !JS_GetProperty(cx, object, "distanceFieldEnable", &distance))
        return false;
    double fontSize = 0, glyphSet = 0;
    std::string fontPath;
    // An undefined fontSize or glyphs converts to NaN without failing, and truncatedOrZero then
    // makes it 0.
    if (!jsval_to_std_string(cx, path, &fontPath) || !JS::ToNumber(cx, size, &fontSize) ||
        !JS::ToNumber(cx, set, &glyphSet) || !jsval_to_std_string(cx, custom, glyphs))
        return false;
    config->fontFilePath = fontPath;
    config->fontSize = truncatedOrZero(fontSize);
    config->glyphSet = kite::GlyphSet(truncatedOrZero(glyphSet));
    // The pointer refers to the caller's string, so that string must be neither changed nor
    // destroyed while config is in use. With another glyph set, or an empty text, it is null.
    config->customGlyphs =
        config->glyphSet == kite::GlyphSet::CUSTOM && !glyphs->empty() ? glyphs->c_str() : nullptr;
    config->distanceFieldEnabled = JS::ToBoolean(distance);
    return true;
}

// This and initFromSources give the two init methods one signature, so that either can be the
// template argument of createProgram.
bool initFromFiles(kite::GLProgram* program, const std::string& vertex, const std::string& fragment) {
    return program->initWithFilenames(vertex, fragment);
}
bool initFromSources(kite::GLProgram* program, const std::string& vertex, const std::string& fragment) {
    return program->initWithByteArrays(vertex.c_str(), fragment.c_str());
}

// The caller passes its own function name and line, so an error names the native the script called
// and not this template.
template <bool (*Init)(kite::GLProgram*, const std::string&, const std::string&)>
bool createProgram(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The exact count is checked first because both arguments are read without a further test.
    if (argc != 2) return failCount(cx, argc, 2);
    std::string first, second;
    if (!jsval_to_std_string(cx, args[0], &first) || !jsval_to_std_string(cx, args[1], &second))
        return fail(cx, function, "Error processing arguments", kManualFile, line);
    // The autorelease pool takes over the count from new, so the early exits above have nothing to
    // free and the script object is made while the program is still alive.
    auto* program = new kite::GLProgram();
    program->autorelease();
    Init(program, first, second);
    args.rval().set(kite::manual::objectValue(cx, program));
    return true;
}

} // namespace

bool js_kite_Label_createWithTTF(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 2 || argc > 4) return raise(cx, "js_kite_Label_createWithTTF : wrong number of arguments");
    kite::TTFConfig config;
    // glyphs is declared beside config because config may point into it until createWithTTF
    // returns.
    std::string glyphs, text;
    int32_t alignment = 0, maxLineWidth = 0;
    bool ok = readTTFConfig(cx, args[0], &config, &glyphs) && jsval_to_std_string(cx, args[1], &text);
    // Optional arguments are converted when present; otherwise alignment and maxLineWidth keep 0.
    if (ok && argc >= 3) ok = jsval_to_int32(cx, args[2], &alignment);
    if (ok && argc == 4) ok = jsval_to_int32(cx, args[3], &maxLineWidth);
    if (!ok)
        return fail(cx, __func__, "js_kite_Label_createWithTTF : Error processing arguments", kManualFile,
                    __LINE__);
    kite::Label* label =
        kite::Label::createWithTTF(config, text, kite::TextHAlignment(alignment), maxLineWidth);
    // A null label reaches the script as null and not as an error.
    args.rval().set(kite::manual::objectValue(cx, label));
    return true;
}

bool js_kite_Label_setTTFConfig(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Label* label = thisNative<kite::Label>(cx, args);
    if (!label)
        return fail(cx, __func__, "js_kite_Label_setTTFConfig : Invalid Native Object", kManualFile,
                    __LINE__);
    if (argc != 1) return raise(cx, "js_kite_Label_setTTFConfig : wrong number of arguments");
    kite::TTFConfig config;
    std::string glyphs;
    if (!readTTFConfig(cx, args[0], &config, &glyphs))
        return fail(cx, __func__, "js_kite_Label_setTTFConfig : Error processing arguments", kManualFile,
                    __LINE__);
    label->setTTFConfig(config);
    args.rval().setUndefined();
    return true;
}

bool js_kite_GLProgram_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    return createProgram<initFromFiles>(cx, argc, vp, __func__, __LINE__);
}

bool js_kite_GLProgram_createWithString(JSContext* cx, unsigned argc, JS::Value* vp) {
    return createProgram<initFromSources>(cx, argc, vp, __func__, __LINE__);
}

bool js_kite_CCGLProgram_setUniformLocationWith4f(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::GLProgram* program = thisNative<kite::GLProgram>(cx, args);
    if (!program) return fail(cx, __func__, "Invalid Native Object", kManualFile, __LINE__);
    // Another count is ignored quietly: the call succeeds with undefined and sets no uniform.
    if (argc < 2 || argc > 5) {
        args.rval().setUndefined();
        return true;
    }
    int32_t location = 0;
    double v[4] = {};
    bool ok = jsval_to_int32(cx, args[0], &location);
    // Argument i goes to v[i - 1]. With at most 5 arguments the last index is 3, which just fits
    // the array.
    for (unsigned i = 1; i < argc && ok; ++i) ok = JS::ToNumber(cx, args[i], &v[i - 1]);
    if (!ok) return fail(cx, __func__, "Error processing arguments", kManualFile, __LINE__);
    const float f[4] = {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
    // argc includes the location, so 3 arguments mean two floats: (loc, 0.5, 1) calls the 2f
    // setter with 0.5 and 1.
    switch (argc) {
    case 2:
        program->setUniformLocationWith1f(location, f[0]);
        break;
    case 3:
        program->setUniformLocationWith2f(location, f[0], f[1]);
        break;
    case 4:
        program->setUniformLocationWith3f(location, f[0], f[1], f[2]);
        break;
    default:
        program->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]);
        break;
    }
    args.rval().setUndefined();
    return true;
}

bool js_kite_CCGLProgram_getProgram(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::GLProgram* program = thisNative<kite::GLProgram>(cx, args);
    if (!program) return fail(cx, __func__, "Invalid Native Object", kManualFile, __LINE__);
    if (argc != 0) return failCount(cx, argc, 0);
    // As an unsigned value, a handle above 2147483647 reaches the script as a positive number.
    args.rval().setNumber(uint32_t(program->getProgram()));
    return true;
}
