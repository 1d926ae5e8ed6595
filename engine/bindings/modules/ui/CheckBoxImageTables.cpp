// The check box (five images and a selected state) and the image widget.
#include "bindings/modules/ui/UiModule.h"

#include "ui/CheckBox.h"
#include "ui/ImageView.h"

namespace kite::bind {

using ui::CheckBox;
using ui::ImageView;
using CheckBoxTexture = ui::Widget::TextureResType;

// Builds the script class for CheckBox over Widget. Button's rows are not reached from here,
// because both classes have Widget as parent and neither has the other.
KITE_CLASS(UiModule, CheckBox, declareCheckBox) {
    c.parent<ui::Widget>();
    c.constructor<>();
    // Only the texture type may be left out, so a call brings at least five strings. Button's init
    // is looser and asks for one.
    c.method("init", "init",
             KITE_SELECT(bool(CheckBox::*)(const std::string&, const std::string&, const std::string&,
                                           const std::string&, const std::string&, CheckBoxTexture),
                         &CheckBox::init),
             Defaults<1>{});
    c.initialiser();
    // As with init, Defaults<1> covers the last argument alone. The single-image loaders below use
    // the same count.
    c.method("loadTextures", "loadTextures", KITE_FN(&Self::loadTextures), Defaults<1>{});
    c.method("loadTextureBackGround", "loadTextureBackGround", KITE_FN(&Self::loadTextureBackGround),
             Defaults<1>{});
    c.method("loadTextureBackGroundSelected", "loadTextureBackGroundSelected",
             KITE_FN(&Self::loadTextureBackGroundSelected), Defaults<1>{});
    c.method("loadTextureFrontCross", "loadTextureFrontCross", KITE_FN(&Self::loadTextureFrontCross),
             Defaults<1>{});
    c.method("loadTextureBackGroundDisabled", "loadTextureBackGroundDisabled",
             KITE_FN(&Self::loadTextureBackGroundDisabled), Defaults<1>{});
    c.method("loadTextureFrontCrossDisabled", "loadTextureFrontCrossDisabled",
             KITE_FN(&Self::loadTextureFrontCrossDisabled), Defaults<1>{});
    c.method("setSelectedState", KITE_FN(&Self::setSelectedState));
    c.method("getSelectedState", KITE_FN(&Self::getSelectedState));
    c.ctor();
    // Accepts zero, five or six arguments and nothing in between. The five-string entry is a
    // lambda so that the C++ default for the texture type applies, which a function pointer could
    // not carry.
    c.staticMethod(
        "create", "create",
        overloads(
            KITE_SELECT(CheckBox * (*)(), &CheckBox::create),
            [](const std::string& background, const std::string& selected, const std::string& cross,
               const std::string& disabled, const std::string& crossDisabled) {
                // The images go by position: background, selected, cross, disabled, disabled
                // cross. All five are strings, so a swapped pair would still compile and would
                // only show on screen.
                return CheckBox::create(background, selected, cross, disabled, crossDisabled);
            },
            KITE_SELECT(CheckBox * (*)(const std::string&, const std::string&, const std::string&,
                                       const std::string&, const std::string&, CheckBoxTexture),
                        &CheckBox::create)));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

KITE_CLASS(UiModule, ImageView, declareImageView) {
    c.parent<ui::Widget>();
    c.constructor<>();
    // CheckBoxTexture is just this file's alias for Widget::TextureResType, so the image widget
    // uses the same enum as the check box. The two name strings differ here, as they do in the
    // init row of the Widget table; Button and CheckBox give init twice.
    c.method("_init", "init",
             KITE_SELECT(bool(ImageView::*)(const std::string&, CheckBoxTexture), &ImageView::init),
             Defaults<1>{});
    c.initialiser();
    c.method("loadTexture", "loadTexture", KITE_FN(&Self::loadTexture), Defaults<1>{});
    c.method("setScale9Enabled", KITE_FN(&Self::setScale9Enabled));
    c.method("isScale9Enabled", KITE_FN(&Self::isScale9Enabled));
    c.method("setCapInsets", KITE_FN(&Self::setCapInsets));
    c.method("getCapInsets", KITE_FN(&Self::getCapInsets));
    c.method("setTextureRect", KITE_FN(&Self::setTextureRect));
    c.ctor();
    // Zero, one or two arguments. create(file) goes through the lambda and gets the texture type
    // from the C++ default, while the last entry passes the script's own.
    c.staticMethod(
        "create", "create",
        overloads(
            KITE_SELECT(ImageView * (*)(), &ImageView::create),
            [](const std::string& file) { return ImageView::create(file); },
            KITE_SELECT(ImageView * (*)(const std::string&, CheckBoxTexture), &ImageView::create)));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

} // namespace kite::bind
