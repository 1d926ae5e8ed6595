// The image button: three state images, nine-slice, a title label, the zoom while pressed.
#include "bindings/modules/ui/UiModule.h"

#include "ui/Button.h"

namespace kite::bind {

using ui::Button;
using ButtonTexture = ui::Widget::TextureResType;

// Builds the script class for Button on top of the Widget table. Each row ties a script name to a
// member of Self, which is Button here. KITE_FN takes a member that has one signature, while
// KITE_SELECT spells the signature out where the C++ name is overloaded, as with init and create.
KITE_CLASS(UiModule, Button, declareButton) {
    c.parent<ui::Widget>();
    c.constructor<>();
    // Absent images are empty, an absent texture type is a local file.
    c.method("init", "init",
             KITE_SELECT(
                 bool(Button::*)(const std::string&, const std::string&, const std::string&, ButtonTexture),
                 &Button::init),
             Defaults<3>{});
    c.initialiser();
    // The number in Defaults counts the trailing arguments a call may leave out. It is two here
    // and three for init above, so init can do with the normal image alone while loadTextures
    // needs one more argument.
    c.method("loadTextures", "loadTextures", KITE_FN(&Self::loadTextures), Defaults<2>{});
    c.method("loadTextureNormal", "loadTextureNormal", KITE_FN(&Self::loadTextureNormal), Defaults<1>{});
    c.method("loadTexturePressed", "loadTexturePressed", KITE_FN(&Self::loadTexturePressed), Defaults<1>{});
    c.method("loadTextureDisabled", "loadTextureDisabled", KITE_FN(&Self::loadTextureDisabled),
             Defaults<1>{});
    c.method("setScale9Enabled", KITE_FN(&Self::setScale9Enabled));
    c.method("isScale9Enabled", KITE_FN(&Self::isScale9Enabled));
    // This has no matching getCapInsets row. The insets are read back for one state at a time,
    // through the three getters below.
    c.method("setCapInsets", KITE_FN(&Self::setCapInsets));
    c.method("setCapInsetsNormalRenderer", KITE_FN(&Self::setCapInsetsNormalRenderer));
    c.method("setCapInsetsPressedRenderer", KITE_FN(&Self::setCapInsetsPressedRenderer));
    c.method("setCapInsetsDisabledRenderer", KITE_FN(&Self::setCapInsetsDisabledRenderer));
    c.method("getCapInsetsNormalRenderer", KITE_FN(&Self::getCapInsetsNormalRenderer));
    c.method("getCapInsetsPressedRenderer", KITE_FN(&Self::getCapInsetsPressedRenderer));
    c.method("getCapInsetsDisabledRenderer", KITE_FN(&Self::getCapInsetsDisabledRenderer));
    c.method("setTitleText", KITE_FN(&Self::setTitleText));
    c.method("getTitleText", KITE_FN(&Self::getTitleText));
    c.method("setTitleColor", KITE_FN(&Self::setTitleColor));
    c.method("getTitleColor", KITE_FN(&Self::getTitleColor));
    c.method("setTitleFontSize", KITE_FN(&Self::setTitleFontSize));
    c.method("getTitleFontSize", KITE_FN(&Self::getTitleFontSize));
    c.method("setTitleFontName", KITE_FN(&Self::setTitleFontName));
    c.method("getTitleFontName", KITE_FN(&Self::getTitleFontName));
    c.method("setPressedActionEnabled", KITE_FN(&Self::setPressedActionEnabled));
    c.ctor();
    // The five entries take zero, one, two, three and four arguments, so the count alone tells
    // them apart. The shorter forms are lambdas because a function pointer does not carry C++
    // default arguments.
    c.staticMethod("create", "create",
                   overloads(
                       KITE_SELECT(Button * (*)(), &Button::create),
                       [](const std::string& normal) { return Button::create(normal); },
                       [](const std::string& normal, const std::string& selected) {
                           // With two images given, the C++ declaration of create fills in the
                           // disabled image and the texture type. A script that wants its own
                           // texture type has to use the four-argument form.
                           return Button::create(normal, selected);
                       },
                       [](const std::string& normal, const std::string& selected,
                          const std::string& disabled) { return Button::create(normal, selected, disabled); },
                       KITE_SELECT(Button * (*)(const std::string&, const std::string&, const std::string&,
                                                ButtonTexture),
                                   &Button::create)));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

} // namespace kite::bind
