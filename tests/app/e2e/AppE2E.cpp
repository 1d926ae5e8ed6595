/*
 * Runs the app headless, one launch after another, by swapping process-wide state (folders, device
 * profile, search paths, log sink) for the run's own and putting it back at shutdown. launchWith
 * prepares that state and hands over to a start function, by default the installed shell's;
 * runUntil and runFor then step frames while the log collects. Native lines are gathered in memory
 * through the sink, script lines in a file that is read back on demand. Since the state is shared
 * by the process, runs must not overlap, even between two AppE2E objects.
 */
#include "app/e2e/AppE2E.h"

#include "app/AppHelpers.h"
#include "app/AppServices.h"
#include "app/CallJS.h"
#include "app/GameJSB.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/ResData.h"
#include "app/StartScene.h"
#include "app/WebHttpClient.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/AppRegistrations.h"
#include "app/shell/AppShell.h"
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/ScriptEngineManager.h"
#include "base/UserDefault.h"
#include "bindings/MozJS.h"
#include "bindings/ScriptBindings.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/HeadlessScene.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kite::app::e2e {

namespace {

// Built on first use and shared by the whole process, so setShell can be called before any AppE2E
// exists and affects later launches of all of them.
AppE2E::Shell& installedShell() {
    static AppE2E::Shell shell = AppE2E::defaultShell();
    return shell;
}

} // namespace

std::string hallSampleDir() {
#ifdef KITE_HALL_SAMPLE_DIR
    return KITE_HALL_SAMPLE_DIR;
#else
    return "";
#endif
}

AppE2E::Shell AppE2E::defaultShell() {
    Shell shell;
    shell.registerScripts = [](ScriptingCore* host) { addAppRegisterCallbacks(host); };
    shell.launch = &AppE2E::launchWithDelegate;
    shell.enterBackground = [](AppE2E&) { shell::didEnterBackground(); };
    shell.enterForeground = [](AppE2E&) { shell::willEnterForeground(); };
    return shell;
}

void AppE2E::setShell(Shell shell) {
    installedShell() = std::move(shell);
}

AppE2E::AppE2E()
    : _dataRoot(test::makeTempFolder("kite-app-e2e")), _profile(platform::DeviceProfile::defaults()) {
    // The file name is appended directly, so the temp folder's path has to end in a slash.
    _scriptLogPath = _dataRoot + "script.log";
    // Headless: the notices are answered by the launcher's own default.
    _profile.autoAnswer = "ok";
}

AppE2E::~AppE2E() {
    // The run ends before its folder is deleted, as the stores and the script log still live there
    // until then.
    shutdown();
    if (!_dataRoot.empty()) std::filesystem::remove_all(_dataRoot);
}

std::string AppE2E::cachesDir() const {
    return _dataRoot + "Library/Caches/";
}

// Static because the sink is a plain function with a user pointer, here the run. Text is appended
// as it comes, with no line break added.
void AppE2E::collectNativeLog(void* self, const char* text) {
    auto* run = static_cast<AppE2E*>(self);
    std::lock_guard<std::mutex> hold(run->_lock);
    run->_nativeLog += "kite: ";
    run->_nativeLog += text;
}

bool AppE2E::launchWith(const std::function<bool(AppE2E&)>& start) {
    // Ending an earlier run first restores the outside state. Otherwise the values saved below
    // would be that run's own folders and search paths.
    shutdown();
    // Stops before any shared state is touched, so there is nothing to undo after this failure.
    if (_dataRoot.empty() || hallSampleDir().empty()) return false;
    // Each launch's log is its own.
    {
        std::lock_guard<std::mutex> hold(_lock);
        _nativeLog.clear();
    }
    std::ofstream(_scriptLogPath, std::ios::trunc).close();
    _savedDataRoot = platform::folders().dataRoot;
    _savedBundleRoot = platform::folders().bundleRoot;
    platform::setFolders(_dataRoot, hallSampleDir() + "/bundle/");
    platform::ensureFolders();
    platform::setDeviceProfile(_profile);
    _savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
    // Drops file lookups cached under the previous folders, which could otherwise answer for this
    // run's files.
    FileUtils::getInstance()->purgeCachedEntries();
    _context = std::make_unique<test::GLTestContext>(_profile.screenWidth, _profile.screenHeight);
    _stepper = std::make_unique<test::FrameStepper>();
    // After the Director is made: its console takes the log sink when it is made.
    kite::setLogSink(&AppE2E::collectNativeLog, this);
    // Set before the checks that can still fail, because shutdown does nothing unless a run is
    // marked as going. A failed start is thus undone as well.
    _running = true;
    if (!_context->isReady()) return false;
    return start(*this);
}

bool AppE2E::launch() {
    return launchWith(installedShell().launch);
}

bool AppE2E::setUpView() {
    Director* director = Director::getInstance();
    GLView* view = GLView::createWithPlatformView(_context->view());
    if (!view) return false;
    director->setOpenGLView(view);
    const Size window = director->getWinSize();
    // Keeps the window's aspect at a height of 640 and cuts the fraction: 2048x1536 gives 1.333 *
    // 640 = 853. The window size must be read before the design size replaces it.
    const int designWidth = static_cast<int>(window.width / window.height * 640.0f);
    view->setDesignResolutionSize(static_cast<float>(designWidth), 640.0f, ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 30.0);
    return true;
}

ScriptingCore* AppE2E::startScriptHost() {
    ScriptingCore* host = ScriptingCore::getInstance();
    // Registrations and the log file are in place before start, so the script world comes up with
    // them and its first lines are collected.
    installedShell().registerScripts(host);
    script::configureScriptLogSink(_scriptLogPath.c_str());
    host->start();
    return host->getGlobalContext() ? host : nullptr;
}

bool AppE2E::launchWithDelegate(AppE2E& run) {
    Director* director = Director::getInstance();
    GLView* view = GLView::createWithPlatformView(run._context->view());
    if (!view) return false;
    director->setOpenGLView(view);
    script::configureScriptLogSink(run._scriptLogPath.c_str());
    // Stored in the run before launching, so shutdown also destroys a delegate whose launch
    // failed.
    run._delegate = std::make_unique<AppDelegate>();
    if (!run._delegate->applicationDidFinishLaunching()) return false;
    // The first frame after the interval was set has no time and draws nothing; the second
    // shows the launcher.
    run._stepper->steps(2, 1.0f / 30.0f);
    return director->getRunningScene() != nullptr;
}

// Takes things down in order of use: the Director and scenes first, then the script engine, then
// the app's records. The GL context goes after those that may still hold GL objects, and the log
// sink after that, so lines written on the way down are still collected. Calling it again does
// nothing.
void AppE2E::shutdown() {
    if (!_running) return;
    _running = false;
    _stepper.reset();
    test::purgeAnyDirector();
    GameJSB::setService(nullptr);
    // The delegate ends the script engine it installed.
    _delegate.reset();
    ScriptEngineManager::getInstance()->removeScriptEngine();
    // Asks first, since getInstance would otherwise make a host only to delete it.
    if (ScriptingCore::hasInstance()) delete ScriptingCore::getInstance();
    script::configureScriptLogSink(nullptr);
    releaseAppServices();
    Global::resetForTest();
    UserDefault::destroyInstance();
    FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
    FileUtils::getInstance()->purgeCachedEntries();
    _context.reset();
    kite::setLogSink(nullptr, nullptr);
    platform::resetDeviceProfile();
    platform::setFolders(_savedDataRoot, _savedBundleRoot);
}

bool AppE2E::runUntil(const std::string& text, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The whole log of the launch is searched, so text that was logged earlier returns true
    // without stepping a frame. Waiting for a repeated event needs text that is new.
    while (_running && !logged(text)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        _stepper->step(1.0f / 30.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return logged(text);
}

void AppE2E::runFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (_running && std::chrono::steady_clock::now() < end) {
        _stepper->step(1.0f / 30.0f);
        // A step advances the app by 33 ms and the sleep takes 30, leaving the rest for the
        // frame's work, so both clocks move at about the same pace. 0.2 seconds makes at most 7
        // steps.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

void AppE2E::enterBackground() {
    if (_running) installedShell().enterBackground(*this);
}

void AppE2E::enterForeground() {
    if (_running) installedShell().enterForeground(*this);
}

std::string AppE2E::readScriptLog() const {
    std::ifstream file(_scriptLogPath, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

std::string AppE2E::nativeLog() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _nativeLog;
}

std::string AppE2E::log() const {
    // Native lines come first and script lines after them, so the position of a line says nothing
    // about the order in time between the two kinds.
    return nativeLog() + readScriptLog();
}

size_t AppE2E::countLogged(const std::string& text) const {
    const std::string all = log();
    size_t count = 0;
    // Moves on by the length of the text, so matches do not overlap, and the text must not be
    // empty.
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++count;
    return count;
}

std::string AppE2E::evaluate(const std::string& code) {
    if (!_running || !ScriptingCore::hasInstance()) return "";
    ScriptingCore* host = ScriptingCore::getInstance();
    JSContext* cx = host->getGlobalContext();
    if (!cx) return "";
    JSAutoRealm realm(cx, host->getGlobalObject());
    JS::CompileOptions options(cx);
    options.setFileAndLine("e2e-check", 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    // The source borrows the bytes of the given string without copying, so that string must stay
    // alive until evaluation is done.
    if (!source.init(cx, code.data(), code.size(), JS::SourceOwnership::Borrowed)) return "";
    JS::RootedValue result(cx);
    if (!JS::Evaluate(cx, options, source, &result)) {
        // A pending exception left on the context would surface in the next script call, so a
        // failed check clears it.
        JS_ClearPendingException(cx);
        return "";
    }
    // Converting an object can run its own toString, which may throw, hence the second check.
    JS::RootedString text(cx, JS::ToString(cx, result));
    if (!text) {
        JS_ClearPendingException(cx);
        return "";
    }
    JS::UniqueChars bytes = JS_EncodeStringToUTF8(cx, text);
    return bytes ? std::string(bytes.get()) : std::string();
}

} // namespace kite::app::e2e
