/*
 * Passes native events and data to script objects looked up by name on the main global. The
 * wrappers turn their arguments into text and end in callScript, whose result they ignore, so a
 * call that finds no object is lost without notice. Those that check scriptsRunning also drop
 * calls made before main.js runs. The others, such as getUUIDEnd and setDataToScript, depend only
 * on callScript finding its object and method.
 */
#include "app/CallJS.h"

#include "app/AppHelpers.h"
#include "app/DeviceServices.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "base/Log.h"
#include "bindings/Conversions.h"
#include "bindings/ScriptingCore.h"

#include <string>

namespace kite::app {

namespace {

constexpr const char* kCppCall = "CppCall";
constexpr const char* kGameConfig = "sGameConfig";

// Gated calls reach the scripts only once main.js runs.
bool scriptsRunning() {
    return Global::getInstance()->mScriptRunning;
}

void callCppCall(const char* method, std::initializer_list<std::string_view> args) {
    CallJS::callScript(kCppCall, method, args);
}

} // namespace

// The new object is left to the autorelease pool, so a caller that keeps it must retain it.
CallJS* CallJS::create() {
    auto* call = new CallJS();
    call->autorelease();
    return call;
}

bool CallJS::callScript(const char* object, const char* method,
                        std::initializer_list<std::string_view> args) {
    if (!ScriptingCore::hasInstance()) return false;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject()) return false;
    // Rooted because the calls below can run the garbage collector, which may move or free an
    // object known only by a raw pointer. The realm has to be entered before the property is read.
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue owner(cx);
    // A missing property is no error here: it reads as undefined and is turned away by the
    // isObject check. False means that the lookup threw, for example in a getter, and the
    // exception is cleared so that it does not surface in later script work.
    if (!JS_GetProperty(cx, global, object, &owner)) {
        JS_ClearPendingException(cx);
        return false;
    }
    if (!owner.isObject()) return false;
    JS::RootedValueVector argv(cx);
    for (std::string_view arg : args) {
        // An empty view may have a null data pointer, so "" stands in for it. The size is passed
        // because a view need not end in a zero byte. The rooted vector keeps earlier strings
        // alive while later ones are made.
        if (!argv.append(
                c_string_to_jsval(cx, arg.empty() ? "" : arg.data(), static_cast<int>(arg.size())))) {
            JS_ClearPendingException(cx);
            return false;
        }
    }
    return core->executeFunctionWithOwner(owner, method, static_cast<unsigned>(argv.length()), argv.begin());
}

void CallJS::init() {
    log("CallJS-init");
    getConfigData();
}

void CallJS::getConfigData() {
    log("---getConfigData---");
    callScript(kGameConfig, "getConfigData", {});
}

void CallJS::setDataToScript() {
    log("---setDataToScript---");
    Global* global = Global::getInstance();
    const HallServer* hall = global->mGameLogic ? global->mGameLogic->mCurHall : nullptr;
    if (!hall) log("no curr hall");
    // The arguments go by position, so their order must match the script method. Without a hall
    // the address is empty and the port is "0". The temporary strings live until this call
    // returns, which is long enough only because the views are not kept.
    callCppCall("getInitdataFromCpp", {global->mInitFlag ? "1" : "0", global->mAgent, global->mVersion,
                                       hall ? hall->serverIp : std::string(),
                                       std::to_string(hall ? hall->webSocketPort : 0), global->mPromoter});
}

void CallJS::payok(const std::string& order, const std::string& message) {
    log("cpp------payok---");
    if (scriptsRunning()) callCppCall("payok", {order, message});
}

void CallJS::getAppBaseVersion() {
    log("cpp------getAppBaseVersion---");
    Global* global = Global::getInstance();
    const std::string version = global->mGameLogic ? global->mGameLogic->getAppBaseVersion() : std::string();
    callCppCall("getAppBaseVersion", {version, iosGetCachesPath()});
}

void CallJS::getPhoneInfoForBatterySignalEnd(int battery, int signal) {
    log("cpp---getPhoneInfoForBatterySignalEnd---");
    if (scriptsRunning())
        callCppCall("getPhoneInfoForBatterySignalEnd", {std::to_string(battery), std::to_string(signal)});
}

void CallJS::getUUIDEnd(const std::string& id) {
    // The guest id stays out of the log.
    log("cpp---getUUIDEnd---%s", byteCountText(id).c_str());
    callCppCall("getUUIDEnd", {id});
}

void CallJS::doDownGameResEnd(int gameId, const std::string& gameInfo, int state) {
    if (scriptsRunning())
        callCppCall("doDownGameResEnd", {std::to_string(gameId), gameInfo, std::to_string(state)});
}

void CallJS::setGameResDownSize(int gameId, const std::string& gameInfo, int64_t bytes) {
    if (scriptsRunning())
        callCppCall("setGameResDownSize", {std::to_string(gameId), gameInfo, std::to_string(bytes)});
}

void CallJS::doDownTestResEnd(int result) {
    if (scriptsRunning()) callCppCall("doDownTestResEnd", {std::to_string(result)});
}

void CallJS::loadPicEnd(const std::string& key, const std::string& name, int code) {
    log("cpp---loadPicEnd---%s=%d", name.c_str(), code);
    if (scriptsRunning()) callCppCall("loadPicEnd", {key, name, std::to_string(code)});
}

void CallJS::choosePicEnd(int code, const std::string& picture) {
    log("cpp---choosePicEnd---%d", code);
    if (scriptsRunning()) callCppCall("choosePicEnd", {std::to_string(code), picture});
}

void CallJS::httpResultForjs(const std::string& tag, const std::string& body) {
    log("cpp---httpResultForjs---%s", tag.c_str());
    if (scriptsRunning()) callCppCall("httpResultForjs", {tag, body});
}

// Only success reaches the scripts: code 1 is passed on as "1", while a failed upload's code 2 is
// logged and goes no further.
void CallJS::upAvatarEnd(int code) {
    log("cpp---upAvatarEnd---%d", code);
    if (code == 1 && scriptsRunning()) callCppCall("upAvatarEnd", {"1"});
}

void CallJS::enterForeBackground(int state) {
    log("cpp---enterForeBackground---%d", state);
    if (scriptsRunning()) callCppCall("enterForeBackground", {std::to_string(state)});
}

// With an empty list the script method is called without arguments.
void CallJS::cleanLocalGameResVersion() {
    log("cpp---cleanLocalGameResVersion--");
    if (scriptsRunning()) callCppCall("cleanLocalGameResVersion", {});
}

} // namespace kite::app
