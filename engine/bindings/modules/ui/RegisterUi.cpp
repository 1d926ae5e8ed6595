/*
 * Defines the policy of the ui module, builds its table of class registrations and provides the
 * function that installs both. The table comes from expanding the shared class list with a local
 * macro, so a class added to that list is registered here without another edit. The entry function
 * first hands over the cast from engine object to widget, then registers the classes in list
 * order.
 */
#include "bindings/modules/core/CoreModule.h"
#include "bindings/modules/ui/UiModule.h"

#include "ui/Boxes.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LayoutParameter.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/RichText.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "ui/UIHelper.h"

namespace kite::bind {

const ModulePolicy kUiPolicy = {"ccui",
                                NamespaceRule::Reuse,
                                "js_kite_ui_",
                                "frameworks/js-bindings/bindings/auto/jsb_kite_ui_auto",
                                MessageStyle::Family,
                                LinkKind::Proxy,
                                ""};

namespace {

// The module's list (UiClasses.inc), in its order.
const ClassRegistration kUiClasses[] = {
#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_REGISTER(UiModule, ::Namespace::Type, Declare),
#include "bindings/modules/ui/UiClasses.inc"
#undef KITE_BOUND_CLASS
};

// The focus event's widgets: engine objects that are widgets.
ui::Widget* uiWidgetOf(Ref* object) {
    // A null object gives null without reaching refCast.
    return object ? refCast<ui::Widget>(object) : nullptr;
}

} // namespace

} // namespace kite::bind

void register_all_kite_ui(JSContext* cx, JS::HandleObject global) {
    kite::bind::setWidgetCast(&kite::bind::uiWidgetOf);
    kite::bind::registerModule(cx, global, kite::bind::kUiPolicy, kite::bind::kUiClasses,
                               std::size(kite::bind::kUiClasses));
}
