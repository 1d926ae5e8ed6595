// The edit box: a single-line text input over a control button. Its delegate is hand-written.
#include "bindings/modules/extension/ExtensionModule.h"

#include "extension/EditBox.h"

namespace kite::bind {

using extension::EditBox;

KITE_CLASS(ExtensionModule, EditBox, declareEditBox) {
    c.parent<extension::ControlButton>();
    c.constructor<>();
    // Scripts use getString and setString, while the engine's functions are getText and setText.
    // The second string keeps the engine's name, so both must be kept in step with the native.
    c.method("getString", "getText", KITE_FN(&Self::getText));
    c.method("setFontSize", KITE_FN(&Self::setFontSize));
    c.method("setPlaceholderFontName", KITE_FN(&Self::setPlaceholderFontName));
    c.method("getPlaceHolder", KITE_FN(&Self::getPlaceHolder));
    c.method("setFontName", KITE_FN(&Self::setFontName));
    c.method("setString", "setText", KITE_FN(&Self::setText));
    c.method("setPlaceholderFontSize", KITE_FN(&Self::setPlaceholderFontSize));
    c.method("setInputMode", KITE_FN(&Self::setInputMode));
    c.method("setPlaceholderFontColor", KITE_FN(&Self::setPlaceholderFontColor));
    c.method("setFontColor", KITE_FN(&Self::setFontColor));
    c.method("setPlaceholderFont", KITE_FN(&Self::setPlaceholderFont));
    c.method("initWithSizeAndBackgroundSprite", KITE_FN(&Self::initWithSizeAndBackgroundSprite));
    // Marks the row above as the one that builds the edit box. One made with new does nothing
    // until it has run.
    c.initialiser();
    c.method("setPlaceHolder", KITE_FN(&Self::setPlaceHolder));
    c.method("setReturnType", KITE_FN(&Self::setReturnType));
    c.method("setInputFlag", KITE_FN(&Self::setInputFlag));
    c.method("getMaxLength", KITE_FN(&Self::getMaxLength));
    c.method("setMaxLength", KITE_FN(&Self::setMaxLength));
    c.method("setFont", KITE_FN(&Self::setFont));
    // The first two arguments are required and the last two become null when left out, so
    // create(size, sprite) reaches the native as create(size, sprite, null, null).
    c.staticMethod("create", "create", KITE_FN(&Self::create), Defaults<2, nullptr, nullptr>{});
}

} // namespace kite::bind
