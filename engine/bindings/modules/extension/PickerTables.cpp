// The colour pickers (hue ring, saturation and brightness square, the picker of both) and the
// potentiometer.
#include "bindings/modules/extension/ExtensionModule.h"

#include "2d/nodes/ProgressTimer.h"
#include "2d/sprites/Sprite.h"
#include "extension/ControlColourPicker.h"
#include "extension/ControlPotentiometer.h"

namespace kite::bind {

using extension::Control;
using extension::ControlColourPicker;
using extension::ControlHuePicker;
using extension::ControlPotentiometer;
using extension::ControlSaturationBrightnessPicker;

// The hue can be set and read in two ways, as a hue and as a percentage, each with its own pair of
// rows. Slider and background can also be replaced from scripts, which the saturation and
// brightness picker does not offer.
KITE_CLASS(ExtensionModule, ControlHuePicker, declareControlHuePicker) {
    c.parent<Control>();
    c.constructor<>();
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("initWithTargetAndPos", KITE_FN(&Self::initWithTargetAndPos));
    // Applies to the row just above, the one that builds the picker's parts on a target node; it
    // has to follow that row directly.
    c.initialiser();
    c.method("setHue", KITE_FN(&Self::setHue));
    c.method("getStartPos", KITE_FN(&Self::getStartPos));
    c.method("getHue", KITE_FN(&Self::getHue));
    c.method("getSlider", KITE_FN(&Self::getSlider));
    c.method("setBackground", KITE_FN(&Self::setBackground));
    c.method("setHuePercentage", KITE_FN(&Self::setHuePercentage));
    c.method("getBackground", KITE_FN(&Self::getBackground));
    c.method("getHuePercentage", KITE_FN(&Self::getHuePercentage));
    c.method("setSlider", KITE_FN(&Self::setSlider));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Apart from setEnabled and the init row, the methods here only read. Scripts can get saturation,
// brightness and the four sprites, but this table gives no way to set them.
KITE_CLASS(ExtensionModule, ControlSaturationBrightnessPicker, declareControlSaturationBrightnessPicker) {
    c.parent<Control>();
    c.constructor<>();
    c.method("getShadow", KITE_FN(&Self::getShadow));
    c.method("initWithTargetAndPos", KITE_FN(&Self::initWithTargetAndPos));
    // Marks initWithTargetAndPos as the building row, as in the hue picker.
    c.initialiser();
    c.method("getStartPos", KITE_FN(&Self::getStartPos));
    c.method("getOverlay", KITE_FN(&Self::getOverlay));
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("getSlider", KITE_FN(&Self::getSlider));
    c.method("getBackground", KITE_FN(&Self::getBackground));
    c.method("getSaturation", KITE_FN(&Self::getSaturation));
    c.method("getBrightness", KITE_FN(&Self::getBrightness));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Holds one picker of each kind and offers both for reading and replacing. Its two callback rows
// are typed by sender: one takes the hue picker, the other the saturation and brightness picker.
KITE_CLASS(ExtensionModule, ControlColourPicker, declareControlColourPicker) {
    c.parent<Control>();
    c.constructor<>();
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("getHuePicker", KITE_FN(&Self::getHuePicker));
    // The picker's own colour setter: r, g and b only, an "a" field left alone.
    c.method("setColor", KITE_FN(&Self::setColor));
    // The lambda's parameter type decides what a script may pass: this module does not let a
    // native of another class stand in, so the sender has to be a hue picker.
    c.method("hueSliderValueChanged",
             [](ControlColourPicker& picker, ControlHuePicker* sender, Control::EventType events) {
                 picker.hueSliderValueChanged(sender, events);
             });
    // The lower-case c is part of the name scripts use; the setter below is spelled the same way.
    c.method("getcolourPicker", KITE_FN(&Self::getcolourPicker));
    c.method("setBackground", KITE_FN(&Self::setBackground));
    c.method("setcolourPicker", KITE_FN(&Self::setcolourPicker));
    // Here the sender has to be the saturation and brightness picker. Passing the hue picker is
    // refused, although both are controls.
    c.method("colourSliderValueChanged",
             [](ControlColourPicker& picker, ControlSaturationBrightnessPicker* sender,
                Control::EventType events) { picker.colourSliderValueChanged(sender, events); });
    c.method("setHuePicker", KITE_FN(&Self::setHuePicker));
    c.method("getBackground", KITE_FN(&Self::getBackground));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Value, minimum and maximum each have a getter and a setter, as do the thumb sprite, the progress
// timer and the previous location. The began, moved and ended rows let a script drive the dial
// with locations of its own.
KITE_CLASS(ExtensionModule, ControlPotentiometer, declareControlPotentiometer) {
    c.parent<Control>();
    c.constructor<>();
    c.method("setPreviousLocation", KITE_FN(&Self::setPreviousLocation));
    c.method("setValue", KITE_FN(&Self::setValue));
    c.method("getProgressTimer", KITE_FN(&Self::getProgressTimer));
    c.method("getMaximumValue", KITE_FN(&Self::getMaximumValue));
    // Computations on their arguments, still on a potentiometer.
    c.method(
        "angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint",
        [](ControlPotentiometer&, const Vec2& beginA, const Vec2& endA, const Vec2& beginB,
           const Vec2& endB) {
            // The native is static, so the potentiometer reference is left unnamed and unused. The
            // lambda exists to make it a method on an instance, with the four points passed on in
            // the same order.
            return ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
                beginA, endA, beginB, endB);
        });
    c.method("potentiometerBegan", KITE_FN(&Self::potentiometerBegan));
    c.method("setMaximumValue", KITE_FN(&Self::setMaximumValue));
    c.method("getMinimumValue", KITE_FN(&Self::getMinimumValue));
    c.method("setThumbSprite", KITE_FN(&Self::setThumbSprite));
    c.method("getValue", KITE_FN(&Self::getValue));
    c.method("getPreviousLocation", KITE_FN(&Self::getPreviousLocation));
    // Wrapped for the same reason: a script calls it on a potentiometer, but only the two points
    // affect the result.
    c.method("distanceBetweenPointAndPoint", [](ControlPotentiometer&, const Vec2& a, const Vec2& b) {
        return ControlPotentiometer::distanceBetweenPointAndPoint(a, b);
    });
    c.method("potentiometerEnded", KITE_FN(&Self::potentiometerEnded));
    c.method("setProgressTimer", KITE_FN(&Self::setProgressTimer));
    c.method("setMinimumValue", KITE_FN(&Self::setMinimumValue));
    c.method("getThumbSprite", KITE_FN(&Self::getThumbSprite));
    c.method("initWithTrackSprite_ProgressTimer_ThumbSprite",
             KITE_FN(&Self::initWithTrackSprite_ProgressTimer_ThumbSprite));
    // Marks the three-sprite init row above, which builds the potentiometer; one made with new
    // does nothing before that.
    c.initialiser();
    c.method("potentiometerMoved", KITE_FN(&Self::potentiometerMoved));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
