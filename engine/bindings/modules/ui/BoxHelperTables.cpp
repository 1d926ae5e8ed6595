// The boxes (layouts of one fixed type) and the widget-tree searches.
#include "bindings/modules/ui/UiModule.h"

#include "ui/Boxes.h"
#include "ui/UIHelper.h"

namespace kite::bind {

using ui::HBox;
using ui::Helper;
using ui::RelativeBox;
using ui::VBox;

namespace {

template <class Box>
void declareBoxRows(ClassBuilder<UiModule, Box>& c) {
    c.template parent<ui::Layout>();
    c.template constructor<>();
    c.method("initWithSize", KITE_FN(&Box::initWithSize));
    c.initialiser();
    c.ctor();
    c.staticMethod(
        "create", "create",
        overloads(KITE_SELECT(Box * (*)(), &Box::create), KITE_SELECT(Box * (*)(const Size&), &Box::create)));
}

} // namespace

KITE_CLASS(UiModule, HBox, declareHBox) {
    declareBoxRows(c);
}

KITE_CLASS(UiModule, VBox, declareVBox) {
    declareBoxRows(c);
}

KITE_CLASS(UiModule, RelativeBox, declareRelativeBox) {
    declareBoxRows(c);
}

// Static searches only: `new` fails with the framework's TypeError.
KITE_CLASS(UiModule, Helper, declareHelper) {
    c.staticMethod("seekWidgetByTag", KITE_FN(&Self::seekWidgetByTag));
    c.staticMethod("seekActionWidgetByActionTag", KITE_FN(&Self::seekActionWidgetByActionTag));
    c.staticMethod("seekWidgetByName", KITE_FN(&Self::seekWidgetByName));
}

} // namespace kite::bind
