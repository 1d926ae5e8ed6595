// The text widgets: TrueType or system-font text with effects, character-map text and
// bitmap-font text.
#include "bindings/modules/ui/UiModule.h"

#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace kite::bind {

using ui::Text;
using ui::TextAtlas;
using ui::TextBMFont;

// Builds the script class for Text over Widget. The three text classes in this file are siblings
// that share only Widget, which is why the string rows appear in each table again.
KITE_CLASS(UiModule, Text, declareText) {
    c.parent<ui::Widget>();
    c.constructor<>();
    // The cast picks the init that takes two strings and an int. No Defaults follows, so all three
    // have to be given, in contrast to the init of Button.
    c.method("init", "init",
             KITE_SELECT(bool(Text::*)(const std::string&, const std::string&, int), &Text::init));
    c.initialiser();
    c.method("setString", KITE_FN(&Self::setString));
    c.method("getString", KITE_FN(&Self::getString));
    c.method("getStringLength", KITE_FN(&Self::getStringLength));
    c.method("setFontName", KITE_FN(&Self::setFontName));
    c.method("getFontName", KITE_FN(&Self::getFontName));
    c.method("setFontSize", KITE_FN(&Self::setFontSize));
    c.method("getFontSize", KITE_FN(&Self::getFontSize));
    c.method("getType", KITE_FN(&Self::getType));
    c.method("setTextAreaSize", KITE_FN(&Self::setTextAreaSize));
    c.method("getTextAreaSize", KITE_FN(&Self::getTextAreaSize));
    c.method("setTextHorizontalAlignment", KITE_FN(&Self::setTextHorizontalAlignment));
    c.method("getTextHorizontalAlignment", KITE_FN(&Self::getTextHorizontalAlignment));
    c.method("setTextVerticalAlignment", KITE_FN(&Self::setTextVerticalAlignment));
    c.method("getTextVerticalAlignment", KITE_FN(&Self::getTextVerticalAlignment));
    c.method("setTouchScaleChangeEnabled", KITE_FN(&Self::setTouchScaleChangeEnabled));
    c.method("isTouchScaleChangeEnabled", KITE_FN(&Self::isTouchScaleChangeEnabled));
    // Opaque black, offset (2, -2), no blur when left out.
    c.method("enableShadow", "enableShadow", KITE_FN(&Self::enableShadow),
             Defaults<3, Color4B(0, 0, 0, 255), Size(2.0f, -2.0f), 0>{});
    // The first number in Defaults is how many trailing arguments may be missing, and the values
    // after it are used in their place. Here one may be missing and becomes 1, so
    // enableOutline(color) acts as enableOutline(color, 1). The shadow row above has a count of 3
    // followed by three values; count and values must be changed together.
    c.method("enableOutline", "enableOutline", KITE_FN(&Self::enableOutline), Defaults<1, 1>{});
    // Has no Defaults, so unlike the shadow and the outline it is not callable with its arguments
    // left out.
    c.method("enableGlow", KITE_FN(&Self::enableGlow));
    c.method("disableEffect", KITE_FN(&Self::disableEffect));
    c.ctor();
    // Zero or three arguments, the longer form with the same types as init. Each entry is a real
    // C++ overload, so plain casts do and no lambda is needed.
    c.staticMethod(
        "create", "create",
        overloads(KITE_SELECT(Text * (*)(), &Text::create),
                  KITE_SELECT(Text * (*)(const std::string&, const std::string&, int), &Text::create)));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

// Builds the script class for TextAtlas over Widget. Unlike Text it has no init row and no
// c.initialiser() call.
KITE_CLASS(UiModule, TextAtlas, declareTextAtlas) {
    c.parent<ui::Widget>();
    c.constructor<>();
    c.method("setProperty", KITE_FN(&Self::setProperty));
    c.method("setString", KITE_FN(&Self::setString));
    c.method("getString", KITE_FN(&Self::getString));
    c.method("getStringLength", KITE_FN(&Self::getStringLength));
    c.method("adaptRenderers", KITE_FN(&Self::adaptRenderers));
    c.ctor();
    // The long form takes string, string, int, int, string. All five are needed, because no entry
    // covers a shorter list except the empty one.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(TextAtlas * (*)(), &TextAtlas::create),
                             KITE_SELECT(TextAtlas * (*)(const std::string&, const std::string&, int, int,
                                                         const std::string&),
                                         &TextAtlas::create)));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

// Builds the script class for TextBMFont over Widget, also without an init row. The font file and
// the string have separate setters, which serve a widget made by the create without arguments.
KITE_CLASS(UiModule, TextBMFont, declareTextBMFont) {
    c.parent<ui::Widget>();
    c.constructor<>();
    c.method("setFntFile", KITE_FN(&Self::setFntFile));
    c.method("setString", KITE_FN(&Self::setString));
    c.method("getString", KITE_FN(&Self::getString));
    c.method("getStringLength", KITE_FN(&Self::getStringLength));
    c.ctor();
    // The two strings of the long form have the same type, so the compiler does not notice if a
    // caller swaps them.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(TextBMFont * (*)(), &TextBMFont::create),
                             KITE_SELECT(TextBMFont * (*)(const std::string&, const std::string&),
                                         &TextBMFont::create)));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

} // namespace kite::bind
