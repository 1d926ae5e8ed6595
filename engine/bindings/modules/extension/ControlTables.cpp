// The control base (status, events, touch queries) and the push button.
#include "bindings/modules/extension/ExtensionModule.h"

#include "2d/layers/Layer.h"
#include "2d/sprites/SpriteFrame.h"
#include "base/Touch.h"
#include "extension/ControlButton.h"

namespace kite::bind {

using extension::Control;
using extension::ControlButton;
using extension::Scale9Sprite;

// Parent of the button, the pickers and the potentiometer. They inherit these rows, and some bind
// a few of the same names again, setEnabled above all, for their own class.
KITE_CLASS(ExtensionModule, Control, declareControl) {
    c.parent<Layer>();
    c.constructor<>();
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("getState", KITE_FN(&Self::getState));
    // The events travel as one value of the control's event type, the same type the colour
    // picker's slider callbacks receive.
    c.method("sendActionsForControlEvents", KITE_FN(&Self::sendActionsForControlEvents));
    c.method("setSelected", KITE_FN(&Self::setSelected));
    c.method("isEnabled", KITE_FN(&Self::isEnabled));
    c.method("needsLayout", KITE_FN(&Self::needsLayout));
    c.method("hasVisibleParents", KITE_FN(&Self::hasVisibleParents));
    c.method("isSelected", KITE_FN(&Self::isSelected));
    c.method("isTouchInside", KITE_FN(&Self::isTouchInside));
    c.method("setHighlighted", KITE_FN(&Self::setHighlighted));
    c.method("getTouchLocation", KITE_FN(&Self::getTouchLocation));
    c.method("isHighlighted", KITE_FN(&Self::isHighlighted));
    // The full signature picks the form without arguments, so this is the only create that scripts
    // see on the base class.
    c.staticMethod("create", KITE_SELECT(Control * (*)(), &Control::create));
}

// Three init rows each build the button from different parts, and create has four forms told apart
// by argument count alone. No arguments gives the bare form, one a background sprite, two a label
// node and a sprite, and three a title, font name and size: create("OK", "Arial", 24) takes the
// last. A further form must therefore have a count not yet in use, since argument types are not
// compared.
KITE_CLASS(ExtensionModule, ControlButton, declareControlButton) {
    c.parent<Control>();
    c.constructor<>();
    c.method("isPushed", KITE_FN(&Self::isPushed));
    // Control already has this row. It is bound again to the button's function, as are
    // setHighlighted, setEnabled and needsLayout below.
    c.method("setSelected", KITE_FN(&Self::setSelected));
    c.method("setTitleLabelForState", KITE_FN(&Self::setTitleLabelForState));
    c.method("setAdjustBackgroundImage", KITE_FN(&Self::setAdjustBackgroundImage));
    c.method("setHighlighted", KITE_FN(&Self::setHighlighted));
    c.method("setZoomOnTouchDown", KITE_FN(&Self::setZoomOnTouchDown));
    // The rows ending in ForState work on one control state, passed by the script. Those without
    // it, such as setTitleLabel and getCurrentTitle, take no state in their name and are separate
    // natives, so one cannot replace the other.
    c.method("setTitleForState", KITE_FN(&Self::setTitleForState));
    c.method("setLabelAnchorPoint", KITE_FN(&Self::setLabelAnchorPoint));
    c.method("getLabelAnchorPoint", KITE_FN(&Self::getLabelAnchorPoint));
    c.method("initWithBackgroundSprite", KITE_FN(&Self::initWithBackgroundSprite));
    // Takes no name: it marks the row just above as one that builds the button's parts. A button
    // made with new does nothing until such a row has run, so keep the two lines together when
    // moving rows.
    c.initialiser();
    c.method("getTitleTTFSizeForState", KITE_FN(&Self::getTitleTTFSizeForState));
    c.method("setTitleTTFForState", KITE_FN(&Self::setTitleTTFForState));
    // Font name and font size have separate rows per state, each with its own getter.
    c.method("setTitleTTFSizeForState", KITE_FN(&Self::setTitleTTFSizeForState));
    c.method("setTitleLabel", KITE_FN(&Self::setTitleLabel));
    c.method("setPreferredSize", KITE_FN(&Self::setPreferredSize));
    c.method("getCurrentTitleColor", KITE_FN(&Self::getCurrentTitleColor));
    c.method("setEnabled", KITE_FN(&Self::setEnabled));
    c.method("setBackgroundSprite", KITE_FN(&Self::setBackgroundSprite));
    c.method("getBackgroundSpriteForState", KITE_FN(&Self::getBackgroundSpriteForState));
    c.method("getHorizontalOrigin", KITE_FN(&Self::getHorizontalOrigin));
    c.method("needsLayout", KITE_FN(&Self::needsLayout));
    c.method("initWithTitleAndFontNameAndFontSize", KITE_FN(&Self::initWithTitleAndFontNameAndFontSize));
    // Marks the title, font name and size form. Without the mark this row would be an ordinary
    // method to the table.
    c.initialiser();
    // An overloaded row of one form: its count message has no numbers.
    c.method("getCurrentTitle", KITE_FN(&Self::getCurrentTitle), CountWithoutNumbers);
    c.method("getScaleRatio", KITE_FN(&Self::getScaleRatio));
    c.method("getTitleTTFForState", KITE_FN(&Self::getTitleTTFForState));
    c.method("getBackgroundSprite", KITE_FN(&Self::getBackgroundSprite));
    c.method("getTitleColorForState", KITE_FN(&Self::getTitleColorForState));
    c.method("setTitleColorForState", KITE_FN(&Self::setTitleColorForState));
    c.method("doesAdjustBackgroundImage", KITE_FN(&Self::doesAdjustBackgroundImage));
    c.method("setBackgroundSpriteFrameForState", KITE_FN(&Self::setBackgroundSpriteFrameForState));
    c.method("setBackgroundSpriteForState", KITE_FN(&Self::setBackgroundSpriteForState));
    c.method("setScaleRatio", KITE_FN(&Self::setScaleRatio));
    c.method("initWithLabelAndBackgroundSprite", KITE_FN(&Self::initWithLabelAndBackgroundSprite));
    // Third and last of the building rows, for a label and background the script has already made.
    c.initialiser();
    c.method("getTitleLabel", KITE_FN(&Self::getTitleLabel));
    c.method("getPreferredSize", KITE_FN(&Self::getPreferredSize));
    c.method("getVerticalMargin", KITE_FN(&Self::getVerticalMargin));
    c.method("getTitleLabelForState", KITE_FN(&Self::getTitleLabelForState));
    c.method("setMargins", KITE_FN(&Self::setMargins));
    // The bitmap font has its own pair of rows, apart from the TTF pair above.
    c.method("setTitleBMFontForState", KITE_FN(&Self::setTitleBMFontForState));
    c.method("getTitleBMFontForState", KITE_FN(&Self::getTitleBMFontForState));
    c.method("getZoomOnTouchDown", KITE_FN(&Self::getZoomOnTouchDown));
    c.method("getTitleForState", KITE_FN(&Self::getTitleForState));
    // Adds the ctor row alongside the constructor declared at the top; the plain Control table has
    // none.
    c.ctor();
    // The count picks the form.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(ControlButton * (*)(), &ControlButton::create),
                             KITE_SELECT(ControlButton * (*)(Scale9Sprite*), &ControlButton::create),
                             KITE_SELECT(ControlButton * (*)(Node*, Scale9Sprite*), &ControlButton::create),
                             KITE_SELECT(ControlButton * (*)(const std::string&, const std::string&, float),
                                         &ControlButton::create)));
}

} // namespace kite::bind
