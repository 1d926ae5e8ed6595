#include "bindings/ScriptBindings.h"

#include "bindings/ScriptingCore.h"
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
#include "bindings/modules/builder/BuilderModule.h"
#include "bindings/modules/core/CoreModule.h"
#include "bindings/modules/extension/ExtensionModule.h"
#include "bindings/modules/spine/SpineModule.h"
#include "bindings/modules/studio/StudioModule.h"
#include "bindings/modules/ui/UiModule.h"
#include "bindings/network/NetworkBindings.h"

namespace kite::script {

void addAllRegisterCallbacks(ScriptingCore* core) {
    // After the host's default classes, which are always registered first.
    core->addRegisterCallback(register_all_kite);
    // The extension classes join the core's in "cc".
    core->addRegisterCallback(register_all_kite_extension);
    // The hand-written extensions go on the classes registered above.
    core->addRegisterCallback(register_all_kite_manual);
    core->addRegisterCallback(register_all_kite_extension_manual);
    // "cp", cc.PhysicsSprite and cc.PhysicsDebugNode.
    core->addRegisterCallback(register_all_chipmunk);
    // The scene-file reader's classes in "cc", then its loading functions.
    core->addRegisterCallback(register_all_kite_builder);
    core->addRegisterCallback(register_all_kite_builder_manual);
    // The widget classes in "ccui", then their hand-written listeners and margins.
    core->addRegisterCallback(register_all_kite_ui);
    core->addRegisterCallback(register_all_kite_ui_manual);
    // The studio classes in "ccs", then their callbacks and data fields.
    core->addRegisterCallback(register_all_kite_studio);
    core->addRegisterCallback(register_all_kite_studio_manual);
    // gl and cc.GLNode, sys.localStorage, then the bridge class.
    core->addRegisterCallback(register_all_opengl);
    core->addRegisterCallback(register_all_system);
    // The skeleton nodes in "sp", then their look-ups, tracks and listener.
    core->addRegisterCallback(register_all_kite_spine);
    core->addRegisterCallback(register_all_kite_spine_manual);
    core->addRegisterCallback(register_all_javascript_objc_bridge);
    // The global network classes.
    core->addRegisterCallback(register_all_XMLHttpRequest);
    core->addRegisterCallback(register_all_websocket);
    core->addRegisterCallback(register_all_socketio);
}

} // namespace kite::script
