// The render texture: an off-screen target with its framebuffer, texture and sprite.
#include "bindings/modules/core/CoreModule.h"

#include "2d/nodes/RenderTexture.h"
#include "2d/sprites/Sprite.h"
#include "core/Node.h"
#include "renderer/Image.h"

#include <string>

namespace kite::bind {

namespace {

using RenderTextureText = const std::string&;
using RenderTextureFormat = Texture2D::PixelFormat;

} // namespace

// Several native methods here have more than one form, and their rows pick one by the number of
// arguments. Only saveToFile has two forms of the same length, so there the conversion of the
// second argument decides, and the order of its overloads matters.
KITE_CLASS(CoreModule, RenderTexture, declareRenderTexture) {
    c.parent<Node>();
    c.constructor<>();
    c.method("setVirtualViewport", KITE_FN(&Self::setVirtualViewport));
    c.method("clearStencil", KITE_FN(&Self::clearStencil));
    c.method("getClearDepth", KITE_FN(&Self::getClearDepth));
    c.method("getClearStencil", KITE_FN(&Self::getClearStencil));
    c.method("end", KITE_FN(&Self::end));
    c.method("setClearStencil", KITE_FN(&Self::setClearStencil));
    c.method("setSprite", KITE_FN(&Self::setSprite));
    c.method("getSprite", KITE_FN(&Self::getSprite));
    c.method("isAutoDraw", KITE_FN(&Self::isAutoDraw));
    c.method("setKeepMatrix", KITE_FN(&Self::setKeepMatrix));
    c.method("setClearFlags", KITE_FN(&Self::setClearFlags));
    c.method("begin", KITE_FN(&Self::begin));
    // Of two arguments, one that converts to an integer is the format (alpha stays on); any other
    // is the alpha flag.
    c.method("saveToFile", "saveToFile",
             overloads([](RenderTexture& r, RenderTextureText file) { return r.saveToFile(file, true); },
                       [](RenderTexture& r, RenderTextureText file, int format) {
                           // The script's number is cast to the enum unchanged, so it must already
                           // be a value of Image::Format. saveToFile("a.png", 1) runs as
                           // saveToFile(file, Image::Format(1), true).
                           return r.saveToFile(file, static_cast<Image::Format>(format), true);
                       },
                       [](RenderTexture& r, RenderTextureText file, bool isRGBA) {
                           // No format is passed on here, so the choice is left to the engine's
                           // form that takes only the file and the flag.
                           return r.saveToFile(file, isRGBA);
                       },
                       [](RenderTexture& r, RenderTextureText file, int format, bool isRGBA) {
                           // Three arguments fit only this form, so both the format and the alpha
                           // flag come from the script.
                           return r.saveToFile(file, static_cast<Image::Format>(format), isRGBA);
                       }));
    c.method("setAutoDraw", KITE_FN(&Self::setAutoDraw));
    c.method("setClearColor", KITE_FN(&Self::setClearColor));
    // A second script name for end: it makes the same native call, so a change in end reaches
    // both.
    c.method("endToLua", "endToLua", [](RenderTexture& r) { r.end(); });
    // The forms take four, five or six numbers, each adding one argument to the form before it;
    // the sixth is an integer, the others are floats.
    c.method("beginWithClear", "beginWithClear",
             overloads(KITE_SELECT(void(RenderTexture::*)(float, float, float, float), &Self::beginWithClear),
                       KITE_SELECT(void(RenderTexture::*)(float, float, float, float, float),
                                   &Self::beginWithClear),
                       KITE_SELECT(void(RenderTexture::*)(float, float, float, float, float, int),
                                   &Self::beginWithClear)));
    c.method("clearDepth", KITE_FN(&Self::clearDepth));
    c.method("getClearColor", KITE_FN(&Self::getClearColor));
    c.method("clear", KITE_FN(&Self::clear));
    c.method("getClearFlags", KITE_FN(&Self::getClearFlags));
    // No script class wraps images: the result is null, and the image made for it is freed.
    c.method(
        "newImage", "newImage",
        [](RenderTexture& r, bool flipImage) -> Ref* {
            // The native call still runs, with flipImage true if the script leaves it out. It
            // hands over a reference that this row must release, as nobody else receives the
            // image; a null result is skipped.
            if (Image* image = r.newImage(flipImage)) image->release();
            return nullptr;
        },
        Defaults<1, true>{});
    c.method("setClearDepth", KITE_FN(&Self::setClearDepth));
    // Unlike create below, this has no form with only a width and a height: the pixel format must
    // be given.
    c.method("initWithWidthAndHeight", "initWithWidthAndHeight",
             overloads(KITE_SELECT(bool(RenderTexture::*)(int, int, RenderTextureFormat),
                                   &Self::initWithWidthAndHeight),
                       KITE_SELECT(bool(RenderTexture::*)(int, int, RenderTextureFormat, GLuint),
                                   &Self::initWithWidthAndHeight)));
    // The static forms are plain function pointers, not member pointers, and take two, three or
    // four arguments.
    c.staticMethod(
        "create", "create",
        overloads(KITE_SELECT(RenderTexture * (*)(int, int), &Self::create),
                  KITE_SELECT(RenderTexture * (*)(int, int, RenderTextureFormat), &Self::create),
                  KITE_SELECT(RenderTexture * (*)(int, int, RenderTextureFormat, GLuint), &Self::create)));
    c.ctor();
}

} // namespace kite::bind
