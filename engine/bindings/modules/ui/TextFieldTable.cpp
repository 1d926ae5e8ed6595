// The one-line text input: text, placeholder, font, password display, maximum length, touch
// area and the input-method flags.
#include "bindings/modules/ui/UiModule.h"

#include "ui/TextField.h"

namespace kite::bind {

using ui::TextField;

// Builds the script class for TextField over Widget. Apart from create, each row binds one member
// with one signature and no defaults, so arguments cannot be left out.
KITE_CLASS(UiModule, TextField, declareTextField) {
    c.parent<ui::Widget>();
    c.constructor<>();
    // Attach, detach, insert and delete-backward each have a set row and a get row, scattered
    // through the table. attachWithIME below is a different member from this setter, despite the
    // close name.
    c.method("setAttachWithIME", KITE_FN(&Self::setAttachWithIME));
    c.method("getFontSize", KITE_FN(&Self::getFontSize));
    // The text is read through getStringValue but written through setText. The Text widget uses
    // getString and setString, so the names do not carry over between the two.
    c.method("getStringValue", KITE_FN(&Self::getStringValue));
    c.method("getDeleteBackward", KITE_FN(&Self::getDeleteBackward));
    c.method("getPlaceHolder", KITE_FN(&Self::getPlaceHolder));
    c.method("getAttachWithIME", KITE_FN(&Self::getAttachWithIME));
    c.method("setFontName", KITE_FN(&Self::setFontName));
    c.method("getInsertText", KITE_FN(&Self::getInsertText));
    c.method("setInsertText", KITE_FN(&Self::setInsertText));
    c.method("getDetachWithIME", KITE_FN(&Self::getDetachWithIME));
    c.method("setTextVerticalAlignment", KITE_FN(&Self::setTextVerticalAlignment));
    c.method("didNotSelectSelf", KITE_FN(&Self::didNotSelectSelf));
    c.method("getFontName", KITE_FN(&Self::getFontName));
    // The area size and both alignments can only be set here. The Text table has getters for them
    // as well.
    c.method("setTextAreaSize", KITE_FN(&Self::setTextAreaSize));
    c.method("attachWithIME", KITE_FN(&Self::attachWithIME));
    c.method("getStringLength", KITE_FN(&Self::getStringLength));
    c.method("setPasswordEnabled", KITE_FN(&Self::setPasswordEnabled));
    c.method("getPasswordStyleText", KITE_FN(&Self::getPasswordStyleText));
    // The switch and the number are separate rows, and nothing in the table couples them. A script
    // that wants a limit sets both.
    c.method("setMaxLengthEnabled", KITE_FN(&Self::setMaxLengthEnabled));
    c.method("setPasswordStyleText", KITE_FN(&Self::setPasswordStyleText));
    c.method("setDeleteBackward", KITE_FN(&Self::setDeleteBackward));
    c.method("setFontSize", KITE_FN(&Self::setFontSize));
    c.method("setPlaceHolder", KITE_FN(&Self::setPlaceHolder));
    c.method("isPasswordEnabled", KITE_FN(&Self::isPasswordEnabled));
    c.method("setTextHorizontalAlignment", KITE_FN(&Self::setTextHorizontalAlignment));
    c.method("getMaxLength", KITE_FN(&Self::getMaxLength));
    c.method("isMaxLengthEnabled", KITE_FN(&Self::isMaxLengthEnabled));
    c.method("setDetachWithIME", KITE_FN(&Self::setDetachWithIME));
    c.method("setText", KITE_FN(&Self::setText));
    c.method("setTouchAreaEnabled", KITE_FN(&Self::setTouchAreaEnabled));
    // Widget has a hitTest row too. This one is taken through Self, so a hitTest declared in
    // TextField is the one bound.
    c.method("hitTest", KITE_FN(&Self::hitTest));
    c.method("setMaxLength", KITE_FN(&Self::setMaxLength));
    c.method("setTouchSize", KITE_FN(&Self::setTouchSize));
    c.method("getTouchSize", KITE_FN(&Self::getTouchSize));
    c.ctor();
    // Takes no arguments, or two strings and an int. One or two arguments match neither entry.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(TextField * (*)(), &TextField::create),
                             KITE_SELECT(TextField * (*)(const std::string&, const std::string&, int),
                                         &TextField::create)));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

} // namespace kite::bind
