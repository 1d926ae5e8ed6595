/*
 * Opens and closes the web page overlay, with mWebViewOpen in Global as the guard: opening twice,
 * or closing when nothing is open, ends after the log line.
 */
#include "app/GameLogic.h"

#include "app/DeviceServices.h"
#include "app/Global.h"
#include "app/WebOverlay.h"
#include "base/Log.h"

// The web page overlay, one at a time.
namespace kite::app {

void GameLogic::showWebView(const std::string& text, int type) {
    log("showWebView==%s", text.c_str());
    Global* global = Global::getInstance();
    if (global->mWebViewOpen) return;
    // Set before the native call, so a showWebView made during that call is ignored.
    global->mWebViewOpen = true;
    iosShowWebView(text, type);
}

void GameLogic::closeWebView() {
    log("closeWebView==");
    Global* global = Global::getInstance();
    if (!global->mWebViewOpen) return;
    global->mWebViewOpen = false;
    iosCloseWebView();
}

} // namespace kite::app
