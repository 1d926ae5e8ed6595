// The Texture2D script class: sizes, pixel formats, parameters, program, mipmaps, text
// rendering and the process-wide pixel-format settings.
#include "bindings/modules/core/CoreModule.h"

#include "platform/FontDefinition.h"
#include "renderer/GLProgram.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

namespace kite::bind {

// Mipmap lists have no script form: the row converts the other arguments and then fails.
struct MipmapList {};
// Gives the empty tag type a place in a parameter list, so the row can keep the shape of the
// engine call although no script value fits.
template <>
struct DefaultArg<MipmapList> {
    using Storage = MipmapList;
    // Returns Mismatch without looking at the value, so null, an array and a typed array are
    // treated alike.
    static Read read(JSContext*, const JS::CallArgs&, JS::HandleValue, Storage&) { return Read::Mismatch; }
    static MipmapList pass(Storage s) { return s; }
};

namespace {

using Format = Texture2D::PixelFormat;

// The engine's centred horizontal and top vertical alignments.
bool initText(Texture2D& t, const std::string& text, const std::string& font, float size,
              const Size& dimensions, int h = 1, int v = 0) {
    // The text passes as a C string, so anything after an embedded zero character is cut off. The
    // two integers are cast straight to the alignment enums, so callers must pass values those
    // enums define.
    return t.initWithString(text.c_str(), font, size, dimensions, TextHAlignment(h), TextVAlignment(v));
}

} // namespace

// Adds methods and static functions only; no constructor or parent class is declared here.
KITE_CLASS(CoreModule, Texture2D, declareTexture2DMethods) {
    // Scripts say shader program where the engine says GL program. setShaderProgram below is
    // renamed the same way, and the pair should stay matched.
    c.method("getShaderProgram", "getGLProgram", KITE_FN(&Self::getGLProgram));
    c.method("getMaxT", KITE_FN(&Self::getMaxT));
    c.method("getStringForFormat", KITE_FN(&Self::getStringForFormat));
    // With a format the script chooses the pixel layout; without one the call goes to the engine's
    // form that takes the image alone. The forms differ in argument count, so their order does not
    // decide between them.
    c.method(
        "initWithImage", "initWithImage",
        overloads([](Texture2D& t, Image* image, Format format) { return t.initWithImage(image, format); },
                  [](Texture2D& t, Image* image) { return t.initWithImage(image); }));
    c.method("setShaderProgram", "setGLProgram", KITE_FN(&Self::setGLProgram));
    c.method("getMaxS", KITE_FN(&Self::getMaxS));
    c.method("releaseGLTexture", KITE_FN(&Self::releaseGLTexture));
    c.method("hasPremultipliedAlpha", KITE_FN(&Self::hasPremultipliedAlpha));
    // The body only gives the row its parameter list and bool result. It is not reached, because
    // reading the MipmapList argument never succeeds.
    c.method("initWithMipmaps", [](Texture2D&, MipmapList, int, Format, int, int) { return false; });
    c.method("getPixelsHigh", KITE_FN(&Self::getPixelsHigh));
    // The two forms answer different questions. With a format the texture is ignored and the
    // static function describes that format; without one the texture reports on its own format.
    // Both cast to uint32_t so that the forms share one result type.
    c.method("getBitsPerPixelForFormat", "getBitsPerPixelForFormat",
             overloads([](Texture2D&,
                          Format format) { return uint32_t(Texture2D::getBitsPerPixelForFormat(format)); },
                       [](Texture2D& t) { return uint32_t(t.getBitsPerPixelForFormat()); }));
    c.method("getName", KITE_FN(&Self::getName));
    // Default arguments of initText are not visible to the overload list, so each argument count
    // needs its own lambda. Three arguments run with Size(0, 0), h = 1 and v = 0; five arguments
    // ending in a size and 2 run with h = 2 while v stays 0. The two-argument form skips initText,
    // since the FontDefinition takes the place of the separate font values.
    c.method("initWithString", "initWithString",
             overloads([](Texture2D& t, const std::string& text, const std::string& font,
                          float size) { return initText(t, text, font, size, Size(0, 0)); },
                       [](Texture2D& t, const std::string& text, const FontDefinition& definition) {
                           return t.initWithString(text.c_str(), definition);
                       },
                       [](Texture2D& t, const std::string& text, const std::string& font, float size,
                          const Size& d) { return initText(t, text, font, size, d); },
                       [](Texture2D& t, const std::string& text, const std::string& font, float size,
                          const Size& d, int h) { return initText(t, text, font, size, d, h); },
                       [](Texture2D& t, const std::string& text, const std::string& font, float size,
                          const Size& d, int h, int v) { return initText(t, text, font, size, d, h, v); }));
    c.method("setMaxT", KITE_FN(&Self::setMaxT));
    c.method("drawInRect", KITE_FN(&Self::drawInRect));
    c.method("getContentSize", KITE_FN(&Self::getContentSize));
    c.method("setAliasTexParameters", KITE_FN(&Self::setAliasTexParameters));
    c.method("setAntiAliasTexParameters", KITE_FN(&Self::setAntiAliasTexParameters));
    c.method("generateMipmap", KITE_FN(&Self::generateMipmap));
    c.method("getDescription", KITE_FN(&Self::getDescription));
    c.method("getPixelFormat", KITE_FN(&Self::getPixelFormat));
    c.method("getContentSizeInPixels", KITE_FN(&Self::getContentSizeInPixels));
    c.method("getPixelsWide", KITE_FN(&Self::getPixelsWide));
    c.method("drawAtPoint", KITE_FN(&Self::drawAtPoint));
    c.method("hasMipmaps", KITE_FN(&Self::hasMipmaps));
    c.method("setMaxS", KITE_FN(&Self::setMaxS));
    // These take no texture: the setting is shared by the whole process. A script that needs
    // another format for a while should read getDefaultAlphaPixelFormat first and put that value
    // back afterwards.
    c.staticMethod("setDefaultAlphaPixelFormat", KITE_FN(&Texture2D::setDefaultAlphaPixelFormat));
    c.staticMethod("getDefaultAlphaPixelFormat", KITE_FN(&Texture2D::getDefaultAlphaPixelFormat));
    c.staticMethod("PVRImagesHavePremultipliedAlpha", KITE_FN(&Texture2D::PVRImagesHavePremultipliedAlpha));
}

} // namespace kite::bind
