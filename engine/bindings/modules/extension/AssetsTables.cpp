// The hot updater: the manager, its manifests, its events and their listener.
#include "bindings/modules/extension/ExtensionModule.h"

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "update/AssetsManager.h"
#include "update/EventAssetsManager.h"
#include "update/Manifest.h"

namespace kite::bind {

using extension::AssetsManager;
using extension::EventAssetsManager;
using extension::EventListenerAssetsManager;

// The manager has no parent table, so what a script can call on it is what is listed here.
KITE_CLASS(ExtensionModule, AssetsManager, declareAssetsManager) {
    // The constructor takes two strings and gives neither a default in this table.
    c.constructor<std::string, std::string>();
    c.method("getState", KITE_FN(&Self::getState));
    c.method("checkUpdate", KITE_FN(&Self::checkUpdate));
    c.method("getStoragePath", KITE_FN(&Self::getStoragePath));
    c.method("update", KITE_FN(&Self::update));
    // Both manifest getters hand out the class bound in the next table, which is how scripts come
    // to hold a manifest.
    c.method("getLocalManifest", KITE_FN(&Self::getLocalManifest));
    c.method("getRemoteManifest", KITE_FN(&Self::getRemoteManifest));
    c.method("downloadFailedAssets", KITE_FN(&Self::downloadFailedAssets));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Views of a manager's manifests: scripts never make one (a TypeError).
KITE_CLASS(ExtensionModule, extension::Manifest, declareManifest) {
    // All the rows are getters and there is no constructor row, so through this table a script can
    // read a manifest but not change it.
    c.method("getManifestFileUrl", KITE_FN(&Self::getManifestFileUrl));
    c.method("isVersionLoaded", KITE_FN(&Self::isVersionLoaded));
    c.method("isLoaded", KITE_FN(&Self::isLoaded));
    c.method("getPackageUrl", KITE_FN(&Self::getPackageUrl));
    c.method("getVersion", KITE_FN(&Self::getVersion));
    c.method("getVersionFileUrl", KITE_FN(&Self::getVersionFileUrl));
}

KITE_CLASS(ExtensionModule, EventAssetsManager, declareEventAssetsManager) {
    c.parent<EventCustom>();
    // Name, manager, code; percents 0, texts empty, curl codes 0.
    c.constructor<std::string, AssetsManager*, EventAssetsManager::EventCode>();
    // Returns the manager given as the constructor's second argument.
    c.method("getAssetsManager", KITE_FN(&Self::getAssetsManager));
    c.method("getAssetId", KITE_FN(&Self::getAssetId));
    // The two curl codes are separate rows, CURLE for a single transfer and CURLM for libcurl's
    // multi interface; an event built by a script has 0 in both, which is libcurl's OK value.
    c.method("getCURLECode", KITE_FN(&Self::getCURLECode));
    c.method("getMessage", KITE_FN(&Self::getMessage));
    c.method("getCURLMCode", KITE_FN(&Self::getCURLMCode));
    c.method("getPercentByFile", KITE_FN(&Self::getPercentByFile));
    // Returns the constructor's third argument, so it is the one event detail besides the name and
    // manager that a script can choose.
    c.method("getEventCode", KITE_FN(&Self::getEventCode));
    c.method("getPercent", KITE_FN(&Self::getPercent));
}

KITE_CLASS(ExtensionModule, EventListenerAssetsManager, declareEventListenerAssetsManager) {
    // Rows of the custom listener stay reachable, with init and create bound to this class's own
    // versions.
    c.parent<EventListenerCustom>();
    c.constructor<>();
    // The callback's this: the listener's object for init, the static call's for create.
    c.method("init", KITE_FN(&Self::init));
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
