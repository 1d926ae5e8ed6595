/*
 * Runs text in the engine's script global and gives results back as strings, and builds that
 * global anew around each test that derives from the fixture. Both free functions work on the
 * current ScriptingCore, so they also serve tests whose script world comes from an app launch.
 */
#pragma once

#include "AppTestFixture.h"

#include "app/GameJSBBinding.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/ScriptingCore.h"
#include "bindings/modules/core/CoreModule.h"

#include <string>

namespace kite::apptest {

// The expression's value as text; "<threw>" when it threw.
inline std::string evalScriptText(const std::string& expression) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // A run-time error is caught inside the script and keeps its message; text that does not parse
    // yields no string and ends in the plain "<threw>" below.
    const std::string text =
        "(function () { try { return String(" + expression +
        "); } catch (e) { return '<threw> ' + (e && e.message !== undefined ? e.message : e); } })()";
    JS::RootedValue value(cx, js_evaluate_string(cx, global, text.c_str()));
    if (!value.isString()) return "<threw>";
    JSStringWrapper wrapper(value, cx);
    return wrapper.get();
}
// Runs statements in the main global.
inline void runScriptText(const std::string& statements) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedValue ignored(cx, js_evaluate_string(cx, global, statements.c_str()));
}

// AppFixture with a fresh script world holding the core classes and GameJSB.
class AppScriptFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ScriptingCore* core = ScriptingCore::getInstance();
        // Added before the global is made, so that its creation finds them.
        core->addRegisterCallback(register_all_kite);
        core->addRegisterCallback(register_all_kite_custom);
        core->createGlobalContext();
    }
    void TearDown() override {
        // The script world goes first, while the app state it calls into still stands.
        ScriptingCore::getInstance()->cleanup();
        AppFixture::TearDown();
    }

    static std::string eval(const std::string& expression) { return evalScriptText(expression); }
    static void run(const std::string& statements) { runScriptText(statements); }
};

} // namespace kite::apptest
