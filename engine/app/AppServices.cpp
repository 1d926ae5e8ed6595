/*
 * Tears down the app's service objects. The script binding loses its service pointer first, so it
 * no longer points at an object released further down; the objects in Global follow, then the
 * overlays, pay channels and avatar pickers.
 */
#include "app/AppServices.h"

#include "app/AvatarPicker.h"
#include "app/CallJS.h"
#include "app/GameJSB.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/PayChannels.h"
#include "app/ResData.h"
#include "app/WebHttpClient.h"
#include "app/WebOverlay.h"
#include "app/sql/SqliteManager.h"

namespace kite::app {

namespace {
// Clearing the pointer after the release means a second teardown finds nothing left to release.
template <typename T>
void releaseService(T*& object) {
    if (object) object->release();
    object = nullptr;
}
} // namespace

void releaseAppServices() {
    GameJSB::setService(nullptr);
    Global* global = Global::getInstance();
    releaseService(global->mCallJS);
    releaseService(global->mHttpDownload);
    releaseService(global->mWebHttpClient);
    releaseService(global->mResData);
    releaseService(global->mResDownload);
    releaseService(global->mSqliteManager);
    releaseService(global->mGameLogic);
    releaseWebOverlays();
    releasePayChannels();
    releaseAvatarPickers();
    global->mWebViewOpen = false;
}

} // namespace kite::app
