#pragma once

#include "bindings/table/CallbackTraits.h"
#include "bindings/table/Module.h"
#include "bindings/table/StrictArg.h"

#include <type_traits>

namespace kite::extension {
class Control;
class ControlButton;
class ControlHuePicker;
class ControlSaturationBrightnessPicker;
class ControlColourPicker;
class ControlPotentiometer;
class ControlSlider;
class ControlStepper;
class ControlSwitch;
class Scale9Sprite;
class ScrollView;
class TableView;
class TableViewCell;
class EditBox;
class AssetsManager;
class Manifest;
class EventAssetsManager;
class EventListenerAssetsManager;
} // namespace kite::extension

// The extension module: its classes join the core's in "cc", js_kite_extension_ names, the
// family's messages, proxy links, roots "kite::extension::X".
namespace kite::bind {

extern const ModulePolicy kExtensionPolicy;

// A native of another class never passes for the parameter's; controls, views, edit boxes and
// nine-slice sprites built bare by scripts do nothing until an init row built their parts.
struct ExtensionModule : StrictProxyModule {};

// One table per class, in the files named beside them.
// ControlTables.cpp
KITE_CLASS_DECL(ExtensionModule, extension::Control, declareControl);
KITE_CLASS_DECL(ExtensionModule, extension::ControlButton, declareControlButton);
// PickerTables.cpp
KITE_CLASS_DECL(ExtensionModule, extension::ControlHuePicker, declareControlHuePicker);
KITE_CLASS_DECL(ExtensionModule, extension::ControlSaturationBrightnessPicker,
                declareControlSaturationBrightnessPicker);
KITE_CLASS_DECL(ExtensionModule, extension::ControlColourPicker, declareControlColourPicker);
KITE_CLASS_DECL(ExtensionModule, extension::ControlPotentiometer, declareControlPotentiometer);
// SliderStepperSwitchTables.cpp
KITE_CLASS_DECL(ExtensionModule, extension::ControlSlider, declareControlSlider);
KITE_CLASS_DECL(ExtensionModule, extension::ControlStepper, declareControlStepper);
KITE_CLASS_DECL(ExtensionModule, extension::ControlSwitch, declareControlSwitch);
// Scale9SpriteTable.cpp
KITE_CLASS_DECL(ExtensionModule, extension::Scale9Sprite, declareScale9Sprite);
// AssetsTables.cpp
KITE_CLASS_DECL(ExtensionModule, extension::AssetsManager, declareAssetsManager);
KITE_CLASS_DECL(ExtensionModule, extension::Manifest, declareManifest);
KITE_CLASS_DECL(ExtensionModule, extension::EventAssetsManager, declareEventAssetsManager);
KITE_CLASS_DECL(ExtensionModule, extension::EventListenerAssetsManager, declareEventListenerAssetsManager);
// ScrollViewTables.cpp, TableViewTable.cpp, EditBoxTable.cpp
KITE_CLASS_DECL(ExtensionModule, extension::ScrollView, declareScrollView);
KITE_CLASS_DECL(ExtensionModule, extension::TableViewCell, declareTableViewCell);
KITE_CLASS_DECL(ExtensionModule, extension::TableView, declareTableView);
KITE_CLASS_DECL(ExtensionModule, extension::EditBox, declareEditBox);

} // namespace kite::bind

// The generated extension module: 18 classes in "cc", right after the core classes.
void register_all_kite_extension(JSContext* cx, JS::HandleObject global);
