/*
 * Holds the script API's registration functions as one ordered table and hands them to the script
 * host. The order of the table is the order in which the host receives them, so a new entry
 * belongs after those it builds on. The array size comes from kAppRegistrationCount: too many
 * entries do not compile, but too few leave null callbacks at the end, so the list and the count
 * must change together.
 */
#include "app/shell/AppRegistrations.h"

#include "app/GameJSBBinding.h"
#include "app/sql/SqlBindings.h"
#include "bindings/modules/builder/BuilderModule.h"
#include "bindings/modules/core/CoreModule.h"
#include "bindings/modules/extension/ExtensionModule.h"
#include "bindings/modules/spine/SpineModule.h"
#include "bindings/modules/studio/StudioModule.h"
#include "bindings/modules/ui/UiModule.h"
#include "bindings/chipmunk/RegisterChipmunk.h"
#include "bindings/manual/BuilderManual.h"
#include "bindings/manual/JavaScriptObjCBridge.h"
#include "bindings/manual/LocalStorageScript.h"
#include "bindings/manual/ManualRegistration.h"
#include "bindings/manual/OpenGLManual.h"
#include "bindings/manual/SpineManual.h"
#include "bindings/manual/StudioManual.h"
#include "bindings/manual/UiManual.h"
#include "bindings/manual/extension/ExtensionManual.h"
#include "bindings/network/NetworkBindings.h"

namespace kite::app {

// Each generated registration before its hand-written one.
const ScriptingCore::RegisterCallback kAppRegistrations[kAppRegistrationCount] = {
    register_all_kite,
    register_all_kite_extension,
    register_all_kite_manual,
    register_all_kite_extension_manual,
    register_all_chipmunk,
    register_all_system,
    register_all_opengl,
    register_all_kite_builder,
    register_all_kite_builder_manual,
    register_all_kite_ui,
    register_all_kite_ui_manual,
    register_all_kite_studio,
    register_all_kite_studio_manual,
    register_all_kite_spine,
    register_all_kite_spine_manual,
    register_all_XMLHttpRequest,
    register_all_websocket,
    register_all_socketio,
    register_all_kite_custom,
    register_all_autogensqlitebindings,
    register_all_javascript_objc_bridge,
};

// Only passes the functions on and calls none of them. The host must not be null; the launch adds
// them right after getting the host.
void addAppRegisterCallbacks(ScriptingCore* host) {
    for (ScriptingCore::RegisterCallback callback : kAppRegistrations) host->addRegisterCallback(callback);
}

} // namespace kite::app
