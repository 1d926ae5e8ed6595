/*
 * Lets scripts drive a simulated device and see what the engine made of it. Profile settings and
 * accelerometer samples go in through the platform layer, while the accelerometer's state and the
 * recorded keyboard notices come back as plain script values. The sample and the notice recorder
 * live in globals, because the native functions carry no state of their own. releaseDeviceProbe()
 * resets these and the platform's side, but leaves the application object in place.
 */
#include "DeviceProbe.h"

#include "ScriptHarness.h"

#include "bindings/Conversions.h"

#include "base/IMEDelegate.h"
#include "core/Application.h"
#include "platform/Accelerometer.h"
#include "platform/DeviceProfile.h"

#include <memory>
#include <string>
#include <vector>

namespace kite::test {

namespace {

// The smallest concrete Application: launching reports success and the background and foreground
// changes do nothing.
class DeviceProbeApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Records each keyboard notice as "<kind> <end height> <duration>".
class DeviceProbeNotices : public IMEDelegate {
public:
    std::vector<std::string> notices;
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override { note("willShow", info); }
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override { note("didShow", info); }
    void keyboardWillHide(IMEKeyboardNotificationInfo& info) override { note("willHide", info); }
    void keyboardDidHide(IMEKeyboardNotificationInfo& info) override { note("didHide", info); }

private:
    // Both numbers are cut to integers so that scripts can compare plain text, with the duration
    // multiplied by 1000 first. An end height of 216.5 and a duration of 0.25 for keyboardWillShow
    // give "willShow 216 250".
    void note(const char* kind, const IMEKeyboardNotificationInfo& info) {
        notices.push_back(std::string(kind) + " " + std::to_string(int(info.end.size.height)) + " " +
                          std::to_string(int(info.duration * 1000)));
    }
};

// Null until the first notices() call, so that call starts the recording and returns an empty
// array. Notices sent before it are not listed.
std::unique_ptr<DeviceProbeNotices> g_deviceProbeNotices;
platform::AccelerometerSample g_deviceProbeSample;
bool g_deviceProbeHasSample = false;

// profile(key, value): one profile setting; true when it was taken.
bool deviceProbeProfile(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string key, value;
    if (!jsval_to_std_string(cx, args.get(0), &key) || !jsval_to_std_string(cx, args.get(1), &value))
        return false;
    // The setting is tried on a copy, and the copy becomes the active profile only if it was
    // taken. A refused key or value therefore leaves the device as it was.
    platform::DeviceProfile profile = platform::deviceProfile();
    const bool ok = profile.set(key, value);
    if (ok) platform::setDeviceProfile(profile);
    args.rval().setBoolean(ok);
    return true;
}

// app(): makes the process's application object once (it lives to the end of the process).
bool deviceProbeApp(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The new object is not stored here; it is found again through getInstance(). The check before
    // it keeps a second call, or an application made elsewhere, from leading to another object.
    if (!Application::getInstance()) new DeviceProbeApplication();
    args.rval().setBoolean(Application::getInstance() != nullptr);
    return true;
}

// accelerometer(): {enabled, interval}.
bool deviceProbeAccelerometer(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* dispatcher = platform::AccelerometerDispatcher::getInstance();
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    if (!out) return false;
    JS::RootedValue value(cx, JS::BooleanValue(dispatcher->isAccelerometerEnabled()));
    JS_SetProperty(cx, out, "enabled", value);
    value.setDouble(double(dispatcher->getAccelerometerInterval()));
    JS_SetProperty(cx, out, "interval", value);
    args.rval().setObject(*out);
    return true;
}

// sample(x, y, z): the sample source gives this sample from now on.
bool deviceProbeSample(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!JS::ToNumber(cx, args.get(0), &g_deviceProbeSample.x) ||
        !JS::ToNumber(cx, args.get(1), &g_deviceProbeSample.y) ||
        !JS::ToNumber(cx, args.get(2), &g_deviceProbeSample.z))
        return false;
    g_deviceProbeHasSample = true;
    // The source captures nothing and reads the globals at each request. Clearing the flag is
    // therefore enough to make it report that there is no sample, even where it is still
    // installed.
    platform::AccelerometerDispatcher::getInstance()->setSampleSource([](platform::AccelerometerSample& s) {
        s = g_deviceProbeSample;
        return g_deviceProbeHasSample;
    });
    args.rval().setUndefined();
    return true;
}

// notices(): the keyboard notices since the last call.
bool deviceProbeNotices(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!g_deviceProbeNotices) g_deviceProbeNotices = std::make_unique<DeviceProbeNotices>();
    std::vector<std::string> notices;
    // Swapping empties the recorder in one step, so each notice is handed out once and the next
    // call starts from an empty list.
    notices.swap(g_deviceProbeNotices->notices);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array) return false;
    for (size_t i = 0; i < notices.size(); ++i) {
        JS::RootedValue text(cx, std_string_to_jsval(cx, notices[i]));
        if (!JS_DefineElement(cx, array, uint32_t(i), text, JSPROP_ENUMERATE)) return false;
    }
    args.rval().setObject(*array);
    return true;
}

} // namespace

void registerDeviceProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("profile", deviceProbeProfile, 2, 0),
                                               JS_FN("app", deviceProbeApp, 0, 0),
                                               JS_FN("accelerometer", deviceProbeAccelerometer, 0, 0),
                                               JS_FN("sample", deviceProbeSample, 3, 0),
                                               JS_FN("notices", deviceProbeNotices, 0, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__dv", functions);
}

// Meant for the end of a test world, so that the next one starts without leftovers. The sample's
// coordinates keep their old values, but the cleared flag marks them as not valid until sample()
// is called again.
void releaseDeviceProbe() {
    g_deviceProbeNotices.reset();
    g_deviceProbeHasSample = false;
    platform::AccelerometerDispatcher::destroyInstance();
    platform::resetDeviceProfile();
}

} // namespace kite::test
