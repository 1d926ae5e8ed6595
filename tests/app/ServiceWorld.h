#pragma once

#include "AppScriptFixture.h"

#include "app/CallJS.h"
#include "app/ChannelSeams.h"
#include "app/GameLogic.h"
#include "app/HttpDownload.h"
#include "app/shell/AppRegistrations.h"
#include "base/ScriptEngineManager.h"

#include <string>
#include <vector>

namespace kite::apptest {

// A test "src/GameConfig.js" and "main.js" whose script objects note every call as
// "name(arg,arg)"; an argument that is not a string notes "non-string" as well.
inline const char* const kNotingScripts = R"JS(
var calls = [];
function noting(name) {
  return function () {
    if (Array.prototype.some.call(arguments, function (a) { return typeof a !== "string"; }))
      calls.push("non-string");
    calls.push(name + "(" + Array.prototype.join.call(arguments, ",") + ")");
  };
}
)JS";
inline const char* const kTestGameConfig = R"JS(
var sGameConfig = { getConfigData: noting("getConfigData") };
var configDefaults = (function (g) {
  return [g.getVerifyOrderNos(1, "u"), g.pixelReadFromRenderTexture(new cc.RenderTexture(), {x: 0, y: 0, width: 1, height: 1}),
          g.init()].join();
})(cc.GameJSB.sharedGJSB());
)JS";
inline const char* const kTestMain = R"JS(
var CppCall = {};
["getInitdataFromCpp", "payok", "getAppBaseVersion", "getPhoneInfoForBatterySignalEnd", "getUUIDEnd",
 "doDownGameResEnd", "setGameResDownSize", "doDownTestResEnd", "loadPicEnd", "choosePicEnd",
 "httpResultForjs", "upAvatarEnd", "enterForeBackground", "cleanLocalGameResVersion"].forEach(function (n) {
  CppCall[n] = noting(n);
});
var mainRan = true;
)JS";

// The calls of the channel entry points as "name(arg,arg)", while it lives.
struct ChannelNotes {
    ChannelNotes() {
        app::setChannelObserver([this](const std::string& name, const std::vector<std::string>& args) {
            std::string text = name + "(";
            for (size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i];
            calls.push_back(text + ")");
        });
    }
    ~ChannelNotes() { app::setChannelObserver(nullptr); }
    ChannelNotes(const ChannelNotes&) = delete;
    ChannelNotes& operator=(const ChannelNotes&) = delete;
    std::vector<std::string> calls;
};

// The app's script world in a fresh data root: its 21 registrations, the test GameConfig.js run,
// then the shared GameJSB connected to a GameLogic with a CallJS in Global, as at start-up.
// startMain() runs main.js as the launcher does. Released at the end of the case.
class ServiceWorldFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        writeFile(bundle() + "src/GameConfig.js", std::string(kNotingScripts) + kTestGameConfig);
        writeFile(bundle() + "main.js", kTestMain);
        ScriptingCore* core = ScriptingCore::getInstance();
        app::addAppRegisterCallbacks(core);
        core->createGlobalContext();
        // Installed as the app does: natives that go free their script objects' links.
        ScriptEngineManager::getInstance()->setScriptEngine(core);
        core->runScript("src/GameConfig.js");
        app::Global* global = app::Global::getInstance();
        global->mGameLogic = logic = new app::GameLogic();
        global->mCallJS = call = app::CallJS::create();
        call->retain();
        global->mHttpDownload = app::HttpDownload::create();
        global->mHttpDownload->retain();
        GameJSB::sharedGJSB();
        GameJSB::setService(logic);
        // The registrations may have taken the log.
        captureLog();
    }
    void TearDown() override {
        // Ends the world and the host with it.
        ScriptEngineManager::getInstance()->removeScriptEngine();
        AppFixture::TearDown();
    }

    static void startMain() {
        app::Global::getInstance()->mScriptRunning = true;
        ScriptingCore::getInstance()->runScript("main.js");
    }
    // The calls noted since the last look.
    static std::string takeCalls() {
        const std::string noted = eval("calls.join(' ')");
        run("calls = [];");
        return noted;
    }
    static std::string eval(const std::string& expression) { return evalScriptText(expression); }
    static void run(const std::string& statements) { runScriptText(statements); }
    // doSomeString from script, as the hall scripts call it.
    static void command(int code, const std::string& s1 = "", const std::string& s2 = "",
                        const std::string& s3 = "", const std::string& s4 = "", const std::string& s5 = "") {
        auto quoted = [](const std::string& text) {
            std::string out = "'";
            for (char c : text) {
                if (c == '\'' || c == '\\') out += '\\';
                out += c;
            }
            return out + "'";
        };
        run("cc.GameJSB.sharedGJSB().doSomeString(" + std::to_string(code) + ", " + quoted(s1) + ", " +
            quoted(s2) + ", " + quoted(s3) + ", " + quoted(s4) + ", " + quoted(s5) + ");");
    }

    app::GameLogic* logic = nullptr;
    app::CallJS* call = nullptr;
};

} // namespace kite::apptest
