/*
 * Builds a script engine on top of the network fixture for each test and routes the log into a
 * list of lines that tests can count in. Setup has to go in order: registrations, context,
 * scripts, then the bridge's connection to the logic. Teardown silences the log first and cleans
 * up the scripting core last, once the base fixture is down.
 */
#pragma once

#include "AppScriptFixture.h"
#include "NetAppFixture.h"
#include "ServiceWorld.h"

#include "app/CallJS.h"
#include "app/shell/AppRegistrations.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace kite::test {

// The network side's services with the app's script world: main.js run (CppCall notes its
// calls), a CallJS in Global, GameJSB connected, the log captured.
class NetScriptWorldFixture : public NetAppFixture {
protected:
    void SetUp() override {
        NetAppFixture::SetUp();
        ScriptingCore* core = ScriptingCore::getInstance();
        app::addAppRegisterCallbacks(core);
        core->createGlobalContext();
        apptest::runScriptText(std::string(apptest::kNotingScripts) + apptest::kTestMain);
        global()->mCallJS = keep(app::CallJS::create());
        global()->mScriptRunning = true;
        GameJSB::sharedGJSB();
        GameJSB::setService(logic);
        // The line list is shared by the whole process, so what an earlier test left is dropped
        // before the sink is attached.
        clearLog();
        setLogSink(&apptest::AppLogLines::sink, nullptr);
    }
    void TearDown() override {
        setLogSink(nullptr, nullptr);
        // The bridge lets go of the logic before the last steps and the base teardown run.
        GameJSB::setService(nullptr);
        stepper.steps(3);
        if (global()->mCallJS) global()->mCallJS->release();
        global()->mCallJS = nullptr;
        NetAppFixture::TearDown();
        ScriptingCore::getInstance()->cleanup();
    }

    static void clearLog() {
        std::lock_guard<std::mutex> lock(apptest::AppLogLines::get().mutex);
        apptest::AppLogLines::get().lines.clear();
    }
    // Counts whole lines equal to the text; a line that merely contains it does not count.
    static int linesEqual(const std::string& text) {
        std::lock_guard<std::mutex> lock(apptest::AppLogLines::get().mutex);
        const std::vector<std::string>& lines = apptest::AppLogLines::get().lines;
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};

} // namespace kite::test
