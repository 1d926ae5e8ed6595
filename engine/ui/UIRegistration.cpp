/*
 * Gives the object factory a creator for each widget class under its class name, so that widgets
 * can be made from a string. The list runs by itself during static initialisation through a
 * constant at the end.
 */
#include "ui/UIRegistration.h"

#include "base/ObjectFactory.h"
#include "ui/Boxes.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "ui/Widget.h"

namespace kite::ui {

namespace {

// T needs a static create(); the cast makes every creator return the common Ref base, whatever T
// is.
template <typename T>
void registerClass(const char* name) {
    // A registration entry registers itself as it is made.
    ObjectFactory::TInfo info(name, [] { return static_cast<Ref*>(T::create()); });
}

} // namespace

void registerWidgetClasses() {
    registerClass<Widget>("Widget");
    registerClass<Layout>("Layout");
    registerClass<HBox>("HBox");
    registerClass<VBox>("VBox");
    registerClass<RelativeBox>("RelativeBox");
    registerClass<Button>("Button");
    registerClass<CheckBox>("CheckBox");
    registerClass<ImageView>("ImageView");
    registerClass<Text>("Text");
    registerClass<TextAtlas>("TextAtlas");
    registerClass<TextBMFont>("TextBMFont");
    registerClass<LoadingBar>("LoadingBar");
    registerClass<Slider>("Slider");
    registerClass<TextField>("TextField");
    registerClass<ScrollView>("ScrollView");
    registerClass<ListView>("ListView");
    registerClass<PageView>("PageView");
}

} // namespace kite::ui

// Linked into every program that links the library (see engine/ui/CMakeLists.txt).
extern "C" {
// C linkage keeps the symbol's name unmangled, so a link option can refer to it by this plain
// name.
int kite_ui_registration_anchor = 0;
}

namespace {
// The comma expression runs the registration for its effect and yields true for the constant.
const bool s_registered = (kite::ui::registerWidgetClasses(), true);
} // namespace
