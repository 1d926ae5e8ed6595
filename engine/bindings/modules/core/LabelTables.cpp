// The labels: the general label's rows, the system-font label and the bitmap-font label, in
// their classes' table order. Alignments pass as integers.
#include "bindings/modules/core/CoreModule.h"

#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "2d/text/LabelBMFont.h"
#include "2d/text/LabelTTF.h"
#include "renderer/Texture2D.h"

#include <string>

namespace kite::bind {

using LabelText = const std::string&;

// The rows of the landed Label entry (its class, parent and constructor sit with the nodes).
KITE_CLASS_DECL(CoreModule, Label, declareLabelMethods) {
    using L = Label;
    c.method("isClipMarginEnabled", KITE_FN(&L::isClipMarginEnabled));
    // All three arguments are optional and fill in from the right. enableShadow() uses opaque
    // black, an offset of (2, -2) and 0; enableShadow(color) replaces only the black.
    c.method("enableShadow", "enableShadow", KITE_FN(&L::enableShadow),
             Defaults<3, Color4B(0, 0, 0, 255), Size(2, -2), 0>{});
    c.method("setDimensions", KITE_FN(&L::setDimensions));
    c.method("getString", KITE_FN(&L::getString));
    c.method("getHeight", KITE_FN(&L::getHeight));
    c.method("disableEffect", KITE_FN(&L::disableEffect));
    c.method("getTextColor", KITE_FN(&L::getTextColor));
    c.method("setWidth", KITE_FN(&L::setWidth));
    c.method("getMaxLineWidth", KITE_FN(&L::getMaxLineWidth));
    c.method("getHorizontalAlignment", KITE_FN(&L::getHorizontalAlignment));
    c.method("setClipMarginEnabled", KITE_FN(&L::setClipMarginEnabled));
    c.method("setString", KITE_FN(&L::setString));
    c.method("setSystemFontName", KITE_FN(&L::setSystemFontName));
    // The 1 counts the trailing arguments that may be omitted, so the path alone is enough.
    c.method("setBMFontFilePath", "setBMFontFilePath", KITE_FN(&L::setBMFontFilePath), Defaults<1>{});
    c.method("setLineHeight", KITE_FN(&L::setLineHeight));
    c.method("setSystemFontSize", KITE_FN(&L::setSystemFontSize));
    c.method("updateContent", KITE_FN(&L::updateContent));
    c.method("getStringLength", KITE_FN(&L::getStringLength));
    c.method("setLineBreakWithoutSpace", KITE_FN(&L::setLineBreakWithoutSpace));
    c.method("getStringNumLines", KITE_FN(&L::getStringNumLines));
    // Only the colour is required: enableOutline(color) runs as enableOutline(color, -1).
    c.method("enableOutline", "enableOutline", KITE_FN(&L::enableOutline), Defaults<1, -1>{});
    c.method("getAdditionalKerning", KITE_FN(&L::getAdditionalKerning));
    // The texture first; a first argument that is no object falls to the file name.
    c.method("setCharMap", "setCharMap",
             overloads([](L& l, Texture2D* texture, int width, int height,
                          int first) { return l.setCharMap(texture, width, height, first); },
                       [](L& l, LabelText plist) { return l.setCharMap(plist); },
                       [](L& l, LabelText file, int width, int height, int first) {
                           // Once the first argument is a string, the count separates the last two
                           // forms: one argument is a plist, four are an image file with width,
                           // height and first character.
                           return l.setCharMap(file, width, height, first);
                       }));
    c.method("getDimensions", KITE_FN(&L::getDimensions));
    c.method("setMaxLineWidth", KITE_FN(&L::setMaxLineWidth));
    c.method("getSystemFontName", KITE_FN(&L::getSystemFontName));
    c.method("setVerticalAlignment", KITE_FN(&L::setVerticalAlignment));
    c.method("getLineHeight", KITE_FN(&L::getLineHeight));
    // The TrueType configuration has no script form here.
    c.method("getTTFConfig", [](L&) -> Ref* { return nullptr; });
    c.method("getVerticalAlignment", KITE_FN(&L::getVerticalAlignment));
    c.method("setTextColor", KITE_FN(&L::setTextColor));
    c.method("setHeight", KITE_FN(&L::setHeight));
    c.method("getWidth", KITE_FN(&L::getWidth));
    c.method("enableGlow", KITE_FN(&L::enableGlow));
    c.method("getLetter", KITE_FN(&L::getLetter));
    c.method("setAdditionalKerning", KITE_FN(&L::setAdditionalKerning));
    c.method("getSystemFontSize", KITE_FN(&L::getSystemFontSize));
    c.method("getTextAlignment", KITE_FN(&L::getTextAlignment));
    c.method("getBMFontFilePath", KITE_FN(&L::getBMFontFilePath));
    c.method("setHorizontalAlignment", KITE_FN(&L::setHorizontalAlignment));
    // The count selects the native overload: setAlignment(h) passes on the horizontal value alone,
    // and setAlignment(h, v) passes both. The horizontal value comes first in either case.
    c.method("setAlignment", "setAlignment",
             overloads([](L& l, TextHAlignment h) { l.setAlignment(h); },
                       [](L& l, TextHAlignment h, TextVAlignment v) { l.setAlignment(h, v); }));
    // The last three arguments are optional; those before them have to be given.
    c.staticMethod("createWithBMFont", "createWithBMFont", KITE_FN(&L::createWithBMFont), Defaults<3>{});
    // The lambda fixes the call without arguments. A label with text comes from one of the
    // creators named after its font source, or from setString afterwards.
    c.staticMethod("create", [] { return Label::create(); });
    // Keeps the order of forms used by setCharMap: texture, plist, then file. The two should stay
    // alike so that the same arguments mean the same thing when creating a label and when changing
    // one.
    c.staticMethod(
        "createWithCharMap", "createWithCharMap",
        overloads([](Texture2D* texture, int width, int height,
                     int first) { return Label::createWithCharMap(texture, width, height, first); },
                  [](LabelText plist) { return Label::createWithCharMap(plist); },
                  [](LabelText file, int width, int height, int first) {
                      return Label::createWithCharMap(file, width, height, first);
                  }));
    // As with the bitmap-font creator, three trailing arguments may be left out, for example when
    // the text needs no box or alignment.
    c.staticMethod("createWithSystemFont", "createWithSystemFont", KITE_FN(&L::createWithSystemFont),
                   Defaults<3>{});
}

// create centres by default, initWithString aligns left and top (0, 0).
KITE_CLASS(CoreModule, LabelTTF, declareLabelTTF) {
    // The parent is Node, not Label, so none of the Label rows above are inherited. That is why
    // text, size and alignment methods are listed again here, and likewise for LabelBMFont below.
    c.parent<Node>();
    c.constructor<>();
    // The trailing flag defaults to true. enableStroke, disableShadow, disableStroke and
    // setFontFillColor follow the same rule, so a script has to pass false explicitly to turn it
    // off.
    c.method("enableShadow", "enableShadow", KITE_FN(&Self::enableShadow), Defaults<1, true>{});
    c.method("setDimensions", KITE_FN(&Self::setDimensions));
    c.method("getFontSize", KITE_FN(&Self::getFontSize));
    c.method("getString", KITE_FN(&Self::getString));
    c.method("setFlippedY", KITE_FN(&Self::setFlippedY));
    c.method("setFlippedX", KITE_FN(&Self::setFlippedX));
    c.method("setTextDefinition", KITE_FN(&Self::setTextDefinition));
    c.method("setFontName", KITE_FN(&Self::setFontName));
    c.method("getHorizontalAlignment", KITE_FN(&Self::getHorizontalAlignment));
    // Takes text and a font definition together; createWithFontDefinition is its static
    // counterpart.
    c.method("initWithStringAndTextDefinition", KITE_FN(&Self::initWithStringAndTextDefinition));
    c.method("setString", KITE_FN(&Self::setString));
    // Three arguments are enough: initWithString(text, font, 20) runs with the box Size(0, 0) and
    // both alignments 0. The same three arguments given to create come out centred, so the two are
    // not interchangeable.
    c.method("initWithString", "initWithString", KITE_FN(&Self::initWithString),
             Defaults<3, Size(0, 0), 0, 0>{});
    c.method("setFontFillColor", "setFontFillColor", KITE_FN(&Self::setFontFillColor), Defaults<1, true>{});
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("enableStroke", "enableStroke", KITE_FN(&Self::enableStroke), Defaults<1, true>{});
    c.method("getDimensions", KITE_FN(&Self::getDimensions));
    c.method("setVerticalAlignment", KITE_FN(&Self::setVerticalAlignment));
    c.method("setFontSize", KITE_FN(&Self::setFontSize));
    c.method("getVerticalAlignment", KITE_FN(&Self::getVerticalAlignment));
    c.method("getTextDefinition", KITE_FN(&Self::getTextDefinition));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("getFontName", KITE_FN(&Self::getFontName));
    c.method("setHorizontalAlignment", KITE_FN(&Self::setHorizontalAlignment));
    c.method("disableShadow", "disableShadow", KITE_FN(&Self::disableShadow), Defaults<1, true>{});
    c.method("disableStroke", "disableStroke", KITE_FN(&Self::disableStroke), Defaults<1, true>{});
    // Accepts no arguments or three to six; one or two match no form. Each lambda passes on only
    // what the script gave, which leaves the remaining values to the engine's own defaults.
    // Folding the forms into one row with listed defaults would mean copying those values here.
    c.staticMethod("create", "create",
                   overloads([] { return LabelTTF::create(); },
                             [](LabelText text, LabelText font, float size) {
                                 return LabelTTF::create(text, font, size);
                             },
                             [](LabelText text, LabelText font, float size, const Size& box) {
                                 return LabelTTF::create(text, font, size, box);
                             },
                             [](LabelText text, LabelText font, float size, const Size& box,
                                TextHAlignment h) { return LabelTTF::create(text, font, size, box, h); },
                             [](LabelText text, LabelText font, float size, const Size& box, TextHAlignment h,
                                TextVAlignment v) { return LabelTTF::create(text, font, size, box, h, v); }));
    c.staticMethod("createWithFontDefinition", KITE_FN(&Self::createWithFontDefinition));
}

KITE_CLASS(CoreModule, LabelBMFont, declareLabelBMFont) {
    c.parent<Node>();
    c.constructor<>();
    c.method("setLineBreakWithoutSpace", KITE_FN(&Self::setLineBreakWithoutSpace));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("isOpacityModifyRGB", KITE_FN(&Self::isOpacityModifyRGB));
    c.method("getLetter", KITE_FN(&Self::getLetter));
    c.method("getString", KITE_FN(&Self::getString));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("setString", KITE_FN(&Self::setString));
    // Needs the text and the font file; the three arguments after them are optional, which covers
    // the same range as the longer forms of create.
    c.method("initWithString", "initWithString", KITE_FN(&Self::initWithString), Defaults<3>{});
    c.method("setOpacityModifyRGB", KITE_FN(&Self::setOpacityModifyRGB));
    c.method("getFntFile", KITE_FN(&Self::getFntFile));
    // Only the file is required; the one argument after it may be omitted.
    c.method("setFntFile", "setFntFile", KITE_FN(&Self::setFntFile), Defaults<1>{});
    c.method("setAlignment", KITE_FN(&Self::setAlignment));
    c.method("setWidth", KITE_FN(&Self::setWidth));
    // Works like the LabelTTF creator, but the steps are no arguments or two to five: text and
    // font file, then width, alignment and image offset. Text alone matches no form. Since
    // arguments are read by position, an alignment can only be given together with a width.
    c.staticMethod(
        "create", "create",
        overloads(
            [] { return LabelBMFont::create(); },
            [](LabelText text, LabelText fnt) { return LabelBMFont::create(text, fnt); },
            [](LabelText text, LabelText fnt, float width) { return LabelBMFont::create(text, fnt, width); },
            [](LabelText text, LabelText fnt, float width, TextHAlignment h) {
                return LabelBMFont::create(text, fnt, width, h);
            },
            [](LabelText text, LabelText fnt, float width, TextHAlignment h, const Vec2& offset) {
                // The full form, for a font image that does not start at the origin of its
                // texture; shorter calls leave the offset to the engine.
                return LabelBMFont::create(text, fnt, width, h, offset);
            }));
}

} // namespace kite::bind
