// The slider, the stepper and the switch.
#include "bindings/modules/extension/ExtensionModule.h"

#include "2d/sprites/Sprite.h"
#include "2d/text/Label.h"
#include "base/Touch.h"
#include "extension/ControlSlider.h"
#include "extension/ControlStepper.h"
#include "extension/ControlSwitch.h"

namespace kite::bind {

using extension::Control;
using extension::ControlSlider;
using extension::ControlStepper;
using extension::ControlSwitch;

// Sprites3 and Sprites4 name the two initWithSprites signatures, which differ only in a fourth
// sprite. The static create doubles them with file name forms. There the sprite forms must stay
// ahead of the text forms: since an object can also be read as its text, a text form placed first
// would accept three Sprite objects as three file names. With create("a.png", "b.png", "c.png")
// the sprite form does not fit and the text form after it is used.
KITE_CLASS(ExtensionModule, ControlSlider, declareControlSlider) {
    using Sprites3 = bool (ControlSlider::*)(Sprite*, Sprite*, Sprite*);
    using Sprites4 = bool (ControlSlider::*)(Sprite*, Sprite*, Sprite*, Sprite*);
    c.parent<Control>();
    c.constructor<>();
    c.method("getSelectedThumbSprite", KITE_FN(&Self::getSelectedThumbSprite));
    c.method("locationFromTouch", KITE_FN(&Self::locationFromTouch));
    c.method("setSelectedThumbSprite", KITE_FN(&Self::setSelectedThumbSprite));
    c.method("setProgressSprite", KITE_FN(&Self::setProgressSprite));
    // The allowed limits are bound separately from the plain minimum and maximum, each with its
    // own getter and setter, so a script that changes one pair must not assume it has set the
    // other.
    c.method("getMaximumAllowedValue", KITE_FN(&Self::getMaximumAllowedValue));
    c.method("getMinimumAllowedValue", KITE_FN(&Self::getMinimumAllowedValue));
    c.method("getMinimumValue", KITE_FN(&Self::getMinimumValue));
    c.method("setThumbSprite", KITE_FN(&Self::setThumbSprite));
    c.method("setMinimumValue", KITE_FN(&Self::setMinimumValue));
    c.method("setMinimumAllowedValue", KITE_FN(&Self::setMinimumAllowedValue));
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("setValue", KITE_FN(&Self::setValue));
    c.method("setMaximumValue", KITE_FN(&Self::setMaximumValue));
    c.method("needsLayout", KITE_FN(&Self::needsLayout));
    c.method("getBackgroundSprite", KITE_FN(&Self::getBackgroundSprite));
    // Only sprites are accepted here, three or four of them; file names are taken by create alone.
    c.method("initWithSprites", "initWithSprites",
             overloads(KITE_SELECT(Sprites3, &ControlSlider::initWithSprites),
                       KITE_SELECT(Sprites4, &ControlSlider::initWithSprites)));
    // Belongs to the initWithSprites row directly above and covers both of its forms.
    c.initialiser();
    c.method("getMaximumValue", KITE_FN(&Self::getMaximumValue));
    c.method("isTouchInside", KITE_FN(&Self::isTouchInside));
    c.method("getValue", KITE_FN(&Self::getValue));
    c.method("getThumbSprite", KITE_FN(&Self::getThumbSprite));
    c.method("getProgressSprite", KITE_FN(&Self::getProgressSprite));
    c.method("setBackgroundSprite", KITE_FN(&Self::setBackgroundSprite));
    c.method("setMaximumAllowedValue", KITE_FN(&Self::setMaximumAllowedValue));
    c.ctor();
    // Sprites first, then files (objects by their texts), three and four alike.
    c.staticMethod(
        "create", "create",
        overloads(
            KITE_SELECT(ControlSlider * (*)(Sprite*, Sprite*, Sprite*), &ControlSlider::create),
            KITE_SELECT(ControlSlider * (*)(const char*, const char*, const char*), &ControlSlider::create),
            KITE_SELECT(ControlSlider * (*)(Sprite*, Sprite*, Sprite*, Sprite*), &ControlSlider::create),
            KITE_SELECT(ControlSlider * (*)(const char*, const char*, const char*, const char*),
                        &ControlSlider::create)));
}

// Every row here has a single native form, so nothing needs selecting. A stepper is given its
// minus and plus sprites either through create or through initWithMinusSpriteAndPlusSprite after a
// bare construction. This table binds setters without getters for the minimum, the maximum, the
// step and the wrapping, so a script that needs those values later should keep them itself.
KITE_CLASS(ExtensionModule, ControlStepper, declareControlStepper) {
    c.parent<Control>();
    c.constructor<>();
    c.method("setMinusSprite", KITE_FN(&Self::setMinusSprite));
    c.method("getMinusLabel", KITE_FN(&Self::getMinusLabel));
    c.method("setWraps", KITE_FN(&Self::setWraps));
    c.method("isContinuous", KITE_FN(&Self::isContinuous));
    c.method("getMinusSprite", KITE_FN(&Self::getMinusSprite));
    c.method("updateLayoutUsingTouchLocation", KITE_FN(&Self::updateLayoutUsingTouchLocation));
    // A separate row from setValue, with its own arguments; the two are not overloads of one name.
    c.method("setValueWithSendingEvent", KITE_FN(&Self::setValueWithSendingEvent));
    c.method("getPlusLabel", KITE_FN(&Self::getPlusLabel));
    // Paired with startAutorepeat further down; both are open to scripts, which can therefore
    // begin or end the repeating themselves.
    c.method("stopAutorepeat", KITE_FN(&Self::stopAutorepeat));
    c.method("setMinimumValue", KITE_FN(&Self::setMinimumValue));
    c.method("getPlusSprite", KITE_FN(&Self::getPlusSprite));
    c.method("setPlusSprite", KITE_FN(&Self::setPlusSprite));
    c.method("setMinusLabel", KITE_FN(&Self::setMinusLabel));
    c.method("setValue", KITE_FN(&Self::setValue));
    c.method("setStepValue", KITE_FN(&Self::setStepValue));
    c.method("setMaximumValue", KITE_FN(&Self::setMaximumValue));
    c.method("update", KITE_FN(&Self::update));
    c.method("startAutorepeat", KITE_FN(&Self::startAutorepeat));
    c.method("initWithMinusSpriteAndPlusSprite", KITE_FN(&Self::initWithMinusSpriteAndPlusSprite));
    c.initialiser();
    c.method("getValue", KITE_FN(&Self::getValue));
    c.method("setPlusLabel", KITE_FN(&Self::setPlusLabel));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Init4 takes four sprites and Init6 the same four followed by two labels. The labels come as a
// pair: a call with four sprites and one label has five arguments and fits neither form. create
// offers the same two shapes, so what can be built in one step can also be built by construction
// and initWithMaskSprite.
KITE_CLASS(ExtensionModule, ControlSwitch, declareControlSwitch) {
    using Init4 = bool (ControlSwitch::*)(Sprite*, Sprite*, Sprite*, Sprite*);
    using Init6 = bool (ControlSwitch::*)(Sprite*, Sprite*, Sprite*, Sprite*, Label*, Label*);
    c.parent<Control>();
    c.constructor<>();
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    // setOn(true) reaches the form with one flag and setOn(true, false) the form with two. The
    // counts differ, so the longer form may stand first.
    c.method("setOn", "setOn",
             overloads(KITE_SELECT(void(ControlSwitch::*)(bool, bool), &ControlSwitch::setOn),
                       KITE_SELECT(void(ControlSwitch::*)(bool), &ControlSwitch::setOn)));
    c.method("isOn", KITE_FN(&Self::isOn));
    c.method("initWithMaskSprite", "initWithMaskSprite",
             overloads(KITE_SELECT(Init4, &ControlSwitch::initWithMaskSprite),
                       KITE_SELECT(Init6, &ControlSwitch::initWithMaskSprite)));
    // Applies to initWithMaskSprite above, with or without labels.
    c.initialiser();
    c.method("hasMoved", KITE_FN(&Self::hasMoved));
    c.method("locationFromTouch", KITE_FN(&Self::locationFromTouch));
    c.ctor();
    c.staticMethod(
        "create", "create",
        overloads(
            KITE_SELECT(ControlSwitch * (*)(Sprite*, Sprite*, Sprite*, Sprite*, Label*, Label*),
                        &ControlSwitch::create),
            KITE_SELECT(ControlSwitch * (*)(Sprite*, Sprite*, Sprite*, Sprite*), &ControlSwitch::create)));
}

} // namespace kite::bind
