#pragma once

#include "bindings/MozJS.h"

// The hand-written extension functions, on the prototypes and constructors the generated
// extension module made in "cc", and jsb.loadRemoteImg.
void register_all_kite_extension_manual(JSContext* cx, JS::HandleObject global);

namespace kite::manual {

// The File of their log lines.
inline constexpr const char* kExtensionManualFile =
    "frameworks/js-bindings/bindings/manual/extension/jsb_kite_extension_manual";

// The static functions (cc.TableView.create, jsb.loadRemoteImg): read-only and permanent; the
// prototype functions take the table's attributes.
inline constexpr unsigned kStaticFunctionAttributes = JSPROP_READONLY | JSPROP_PERMANENT;

// One per file, in the order the registration runs them; each defines its functions and gives
// false when one could not be defined (the registration stops there).
// ExtensionManual.cpp: retain and release of the asset managers and manifests.
bool defineAssetsRetainRelease(JSContext* cx, JS::HandleObject global);
// ExtensionDelegates.cpp: the scroll view, table view and edit box delegates and data source.
bool defineExtensionDelegates(JSContext* cx, JS::HandleObject global);
// ControlTargets.cpp: the script targets of every control.
bool defineControlTargets(JSContext* cx, JS::HandleObject global);
// RemoteImage.cpp: jsb.loadRemoteImg.
bool defineRemoteImage(JSContext* cx, JS::HandleObject global);

} // namespace kite::manual
