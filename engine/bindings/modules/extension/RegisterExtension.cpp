/*
 * Registers the extension classes with a script context in one call. ExtensionClasses.inc is
 * expanded through KITE_BOUND_CLASS into a constant table with one registration per entry, and
 * register_all_kite_extension hands that table to registerModule together with the module's
 * policy. An entry added to the list lengthens the table, and the count passed along follows by
 * itself.
 */
#include "bindings/modules/core/CoreModule.h"
#include "bindings/modules/extension/ExtensionModule.h"

#include "2d/nodes/Scale9Sprite.h"
#include "extension/ControlButton.h"
#include "extension/ControlColourPicker.h"
#include "extension/ControlPotentiometer.h"
#include "extension/ControlSlider.h"
#include "extension/ControlStepper.h"
#include "extension/ControlSwitch.h"
#include "extension/EditBox.h"
#include "extension/ScrollView.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "update/AssetsManager.h"
#include "update/EventAssetsManager.h"
#include "update/Manifest.h"

namespace kite::bind {

// The values are given by position, so their order must follow that of ModulePolicy's members.
const ModulePolicy kExtensionPolicy = {"cc",
                                       NamespaceRule::Reuse,
                                       "js_kite_extension_",
                                       "frameworks/js-bindings/bindings/auto/jsb_kite_extension_auto",
                                       MessageStyle::Family,
                                       LinkKind::Proxy,
                                       ""};

namespace {

// The module's list (ExtensionClasses.inc), in its order.
const ClassRegistration kExtensionClasses[] = {
#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_REGISTER(ExtensionModule, ::Namespace::Type, Declare),
#include "bindings/modules/extension/ExtensionClasses.inc"
#undef KITE_BOUND_CLASS
};

} // namespace

} // namespace kite::bind

void register_all_kite_extension(JSContext* cx, JS::HandleObject global) {
    // The table's unnamed namespace lies inside kite::bind, so the qualified name finds it here,
    // though other files cannot reach it.
    kite::bind::registerModule(cx, global, kite::bind::kExtensionPolicy, kite::bind::kExtensionClasses,
                               std::size(kite::bind::kExtensionClasses));
}
