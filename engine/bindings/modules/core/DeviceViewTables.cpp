#include "bindings/manual/PlistParser.h"
#include "bindings/modules/core/ApplicationObject.h"
#include "bindings/modules/core/CoreModule.h"

#include "core/GLView.h"
#include "platform/Device.h"

namespace kite::bind {

KITE_CLASS(CoreModule, Device, declareDevice) {
    // The rows are static, so there is no device object for a script to hold or construct.
    c.unavailableConstructor();
    c.staticMethod("setAccelerometerEnabled", KITE_FN(&Device::setAccelerometerEnabled));
    c.staticMethod("setAccelerometerInterval", KITE_FN(&Device::setAccelerometerInterval));
    c.staticMethod("getDPI", KITE_FN(&Device::getDPI));
}

// The SAX parser's stand-in; the hand-written layer gives getInstance and parse.
KITE_CLASS(CoreModule, script::PlistParserObject, declarePlistParser) {
    c.name("PlistParser");
    c.bindingName("SAXParser");
    c.refusingConstructor();
    c.method("init", [](script::PlistParserObject& o, const std::string& encoding) {
        return o.parser().init(encoding.c_str());
    });
    c.sharedStatic("getInstance", js_PlistParser_getInstance, 0);
}

// Rows reach the application through the stand-in scripts hold.
using script::ApplicationObject;

KITE_CLASS(CoreModule, ApplicationObject, declareApplication) {
    c.name("Application");
    c.bindingName("Application");
    c.refusingConstructor();
    c.method("getTargetPlatform", [](ApplicationObject& o) { return o.targetPlatform(); });
    c.method("getCurrentLanguage", [](ApplicationObject& o) { return o.currentLanguage(); });
    c.staticMethod("getInstance", []() { return ApplicationObject::instance(); });
}

// The protocol is no Ref: its rows reach the view through the GLView behind the record.
KITE_CLASS(CoreModule, GLViewProtocol, declareGLViewProtocol) {
    // Scripts meet this class as the parent of GLView, so its constructor refuses and the object
    // has to come from one of GLView's creators or from the engine.
    c.refusingConstructor();
    c.method("setFrameSize", KITE_FN(&Self::setFrameSize));
    c.method("getViewPortRect", KITE_FN(&Self::getViewPortRect));
    c.method("setIMEKeyboardState", KITE_FN(&Self::setIMEKeyboardState));
    c.method("getViewName", KITE_FN(&Self::getViewName));
    c.method("isOpenGLReady", KITE_FN(&Self::isOpenGLReady));
    c.method("end", KITE_FN(&Self::end));
    c.method("getScaleY", KITE_FN(&Self::getScaleY));
    c.method("getScaleX", KITE_FN(&Self::getScaleX));
    c.method("getVisibleOrigin", KITE_FN(&Self::getVisibleOrigin));
    c.method("getFrameSize", KITE_FN(&Self::getFrameSize));
    c.method("getDesignResolutionSize", KITE_FN(&Self::getDesignResolutionSize));
    c.method("setDesignResolutionSize", KITE_FN(&Self::setDesignResolutionSize));
    c.method("getResolutionPolicy", KITE_FN(&Self::getResolutionPolicy));
    c.method("setViewPortInPoints", KITE_FN(&Self::setViewPortInPoints));
    c.method("setViewName", KITE_FN(&Self::setViewName));
    c.method("getVisibleRect", KITE_FN(&Self::getVisibleRect));
    c.method("getVisibleSize", KITE_FN(&Self::getVisibleSize));
}

// Headless views of their own, attached to nothing.
KITE_CLASS(CoreModule, GLView, declareGLView) {
    c.parent<GLViewProtocol>();
    c.refusingConstructor();
    // The trailing argument may be left out and is then 1.0, so a call with a name and a rectangle
    // is complete.
    c.staticMethod("createWithRect", "createWithRect", KITE_FN(&Self::createWithRect), Defaults<1, 1.0f>{});
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("createWithFullScreen", KITE_FN(&Self::createWithFullScreen));
}

} // namespace kite::bind
