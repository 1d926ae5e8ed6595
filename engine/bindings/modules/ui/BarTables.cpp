// The loading bar (a float percent) and the slider (an int percent).
#include "bindings/modules/ui/UiModule.h"

#include "ui/LoadingBar.h"
#include "ui/Slider.h"

namespace kite::bind {

using ui::LoadingBar;
using ui::Slider;

// Scripts may use `new` or create. StudioModule's readiness check plays no part, as these rows
// belong to UiModule.
KITE_CLASS(UiModule, LoadingBar, declareLoadingBar) {
    c.parent<ui::Widget>();
    c.constructor<>();
    // The trailing argument may be left out; the texture itself is required.
    c.method("loadTexture", "loadTexture", KITE_FN(&Self::loadTexture), Defaults<1>{});
    c.method("setPercent", KITE_FN(&Self::setPercent));
    c.method("getPercent", KITE_FN(&Self::getPercent));
    c.method("setDirection", KITE_FN(&Self::setDirection));
    c.method("getDirection", KITE_FN(&Self::getDirection));
    c.method("setScale9Enabled", KITE_FN(&Self::setScale9Enabled));
    c.method("isScale9Enabled", KITE_FN(&Self::isScale9Enabled));
    c.method("setCapInsets", KITE_FN(&Self::setCapInsets));
    c.method("getCapInsets", KITE_FN(&Self::getCapInsets));
    c.ctor();
    // Zero, one or two arguments select the form. The middle one is a lambda because it calls
    // create with the texture alone and lets the compiler complete the call, which a function
    // pointer with a fixed signature cannot do.
    c.staticMethod("create", "create",
                   overloads(
                       KITE_SELECT(LoadingBar * (*)(), &LoadingBar::create),
                       [](const std::string& texture) { return LoadingBar::create(texture); },
                       KITE_SELECT(LoadingBar * (*)(const std::string&, float), &LoadingBar::create)));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

// Each texture loader has one optional trailing argument, just like loadTexture of the loading
// bar; the setters take theirs in full.
KITE_CLASS(UiModule, Slider, declareSlider) {
    c.parent<ui::Widget>();
    c.constructor<>();
    c.method("loadBarTexture", "loadBarTexture", KITE_FN(&Self::loadBarTexture), Defaults<1>{});
    c.method("loadProgressBarTexture", "loadProgressBarTexture", KITE_FN(&Self::loadProgressBarTexture),
             Defaults<1>{});
    c.method("loadSlidBallTextures", "loadSlidBallTextures", KITE_FN(&Self::loadSlidBallTextures),
             Defaults<1>{});
    c.method("loadSlidBallTextureNormal", "loadSlidBallTextureNormal",
             KITE_FN(&Self::loadSlidBallTextureNormal), Defaults<1>{});
    c.method("loadSlidBallTexturePressed", "loadSlidBallTexturePressed",
             KITE_FN(&Self::loadSlidBallTexturePressed), Defaults<1>{});
    c.method("loadSlidBallTextureDisabled", "loadSlidBallTextureDisabled",
             KITE_FN(&Self::loadSlidBallTextureDisabled), Defaults<1>{});
    c.method("setPercent", KITE_FN(&Self::setPercent));
    c.method("getPercent", KITE_FN(&Self::getPercent));
    c.method("setScale9Enabled", KITE_FN(&Self::setScale9Enabled));
    c.method("isScale9Enabled", KITE_FN(&Self::isScale9Enabled));
    // Three setters stand side by side: this general one, and one each for the bar and the
    // progress bar renderer, which have getters of their own.
    c.method("setCapInsets", KITE_FN(&Self::setCapInsets));
    c.method("setCapInsetsBarRenderer", KITE_FN(&Self::setCapInsetsBarRenderer));
    c.method("getCapInsetsBarRenderer", KITE_FN(&Self::getCapInsetsBarRenderer));
    // The string is the property name scripts look up, and it matches the native member letter for
    // letter. Changing its spelling would break every script that calls it, and the same goes for
    // the getter below.
    c.method("setCapInsetProgressBarRebderer", KITE_FN(&Self::setCapInsetProgressBarRebderer));
    c.method("getCapInsetsProgressBarRebderer", KITE_FN(&Self::getCapInsetsProgressBarRebderer));
    c.ctor();
    // A single form without Defaults, unlike the three of LoadingBar, so textures are set
    // afterwards through the load rows.
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("createInstance", KITE_FN(&Self::createInstance));
}

} // namespace kite::bind
