/*
 * Hands the extension module's script classes to registerModule in one call, made by the single
 * entry function at the end. Two constants feed that call: a policy describing the module, and an
 * ordered table pairing each class with its declare function. The declare functions for
 * ScrollView, TableViewCell, TableView and EditBox have empty bodies in ScrollEditTables.cpp, yet
 * their rows still take part in the order.
 */
#include "bindings/auto/core/CoreModule.h"
#include "bindings/auto/extension/ExtensionModule.h"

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

// The values are matched to ModulePolicy's fields by position, so they must follow the order in
// which that type declares them. The name prefix and the path beside it are both plain strings:
// swapping them would still compile.
const ModulePolicy kExtensionPolicy = {"cc",
                                       NamespaceRule::Reuse,
                                       "js_kite_extension_",
                                       "frameworks/js-bindings/bindings/auto/jsb_kite_extension_auto",
                                       MessageStyle::Family,
                                       LinkKind::Proxy,
                                       ""};

namespace {

// The module order: every class after its parent.
const ClassRegistration kExtensionClasses[] = {
    KITE_REGISTER(ExtensionModule, extension::Control, declareControl),
    KITE_REGISTER(ExtensionModule, extension::ControlHuePicker, declareControlHuePicker),
    KITE_REGISTER(ExtensionModule, extension::TableViewCell, declareTableViewCell),
    KITE_REGISTER(ExtensionModule, extension::Scale9Sprite, declareScale9Sprite),
    KITE_REGISTER(ExtensionModule, extension::AssetsManager, declareAssetsManager),
    KITE_REGISTER(ExtensionModule, extension::ControlColourPicker, declareControlColourPicker),
    KITE_REGISTER(ExtensionModule, extension::EventAssetsManager, declareEventAssetsManager),
    KITE_REGISTER(ExtensionModule, extension::ControlButton, declareControlButton),
    KITE_REGISTER(ExtensionModule, extension::ControlSlider, declareControlSlider),
    KITE_REGISTER(ExtensionModule, extension::ControlSaturationBrightnessPicker,
                  declareControlSaturationBrightnessPicker),
    KITE_REGISTER(ExtensionModule, extension::ScrollView, declareScrollView),
    KITE_REGISTER(ExtensionModule, extension::Manifest, declareManifest),
    KITE_REGISTER(ExtensionModule, extension::ControlPotentiometer, declareControlPotentiometer),
    KITE_REGISTER(ExtensionModule, extension::ControlStepper, declareControlStepper),
    KITE_REGISTER(ExtensionModule, extension::TableView, declareTableView),
    KITE_REGISTER(ExtensionModule, extension::EditBox, declareEditBox),
    KITE_REGISTER(ExtensionModule, extension::EventListenerAssetsManager, declareEventListenerAssetsManager),
    KITE_REGISTER(ExtensionModule, extension::ControlSwitch, declareControlSwitch),
};

} // namespace

} // namespace kite::bind

// Defined at global scope, outside kite::bind, which is why every name in the body is qualified.
// The class table sits in an unnamed namespace, so it can be reached this way from this source
// only.
void register_all_kite_extension(JSContext* cx, JS::HandleObject global) {
    // The array decays to a pointer, so its length travels separately. std::size takes it from the
    // table itself, and a new row needs no count changed here.
    kite::bind::registerModule(cx, global, kite::bind::kExtensionPolicy, kite::bind::kExtensionClasses,
                               std::size(kite::bind::kExtensionClasses));
}
