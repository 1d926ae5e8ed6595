#include "bindings/manual/extension/ExtensionManual.h"

#include "bindings/Conversions.h"
#include "bindings/ScriptReference.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ManualHelpers.h"
#include "bindings/table/Module.h"

#include "core/Director.h"
#include "platform/DeviceProfile.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "update/Downloader.h"

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* kLoadRemoteImage = "js_load_remote_image";

// One jsb.loadRemoteImg: the size asked at once, the bytes transferred on the downloader's
// thread into a buffer of that size, the image decoded on the main thread. It keeps itself
// (and so the buffer the transfer writes into) until one of its reports ran; after a world
// restart the transfer still ends into its buffer, and the report calls nothing.
class __JSDownloaderDelegator : public kite::Ref {
public:
    // The callback is null, undefined or a function; the global is its this.
    __JSDownloaderDelegator(JS::HandleValue callback, JS::HandleValue global, const std::string& url)
        : _url(url), _downloader(std::make_shared<kite::extension::Downloader>()) {
        if (callback.isObject()) _callback.emplace(callback, global);
        _downloader->setConnectionTimeout(8);
        _downloader->setErrorCallback([this](const kite::extension::Downloader::Error&) { finish(false); });
        _downloader->setSuccessCallback(
            [this](const std::string&, const std::string&, const std::string&) { finish(true); });
    }

    ~__JSDownloaderDelegator() override {
        if (_downloader) {
            _downloader->setErrorCallback(nullptr);
            _downloader->setSuccessCallback(nullptr);
        }
    }

    // A size that is unknown, zero or above the profile's limit ends in the callback at once.
    void start() {
        const long size = _downloader->getContentSize(_url);
        const uint64_t limit = kite::platform::deviceProfile().remoteImageMaxBytes;
        if (size <= 0 || static_cast<uint64_t>(size) > limit) {
            finish(false);
            return;
        }
        _size = size;
        _buffer = std::make_unique<unsigned char[]>(static_cast<size_t>(size));
        _downloader->downloadToBufferAsync(_url, _buffer.get(), _size, "");
    }

private:
    // Decodes on success, calls back (true, texture) or (false), and lets itself go.
    void finish(bool transferred) {
        if (_finished) return;
        _finished = true;
        kite::Texture2D* texture = nullptr;
        if (transferred && _buffer) {
            auto* image = new kite::Image();
            if (image->initWithImageData(_buffer.get(), _size))
                texture = kite::Director::getInstance()->getTextureCache()->addImage(image, _url);
            image->release();
        }
        callBack(texture);
        // Gone at the end of the frame, after the report that called this.
        autorelease();
    }

    void callBack(kite::Texture2D* texture) {
        if (!_callback || _callback->isNeutered() || !ScriptingCore::hasInstance()) return;
        ScriptingCore* core = ScriptingCore::getInstance();
        JSContext* cx = core->getGlobalContext();
        JSObject* global = core->getGlobalObject();
        if (!cx || !global) return;
        JSAutoRealm realm(cx, global);
        JS::RootedValueArray<2> args(cx);
        args[0].setBoolean(texture != nullptr);
        args[1].set(kite::manual::objectValue(cx, texture));
        JS::RootedValue ignored(cx);
        _callback->call(JS::HandleValueArray::subarray(args, 0, texture ? 2 : 1), &ignored);
        _callback.reset();
    }

    std::string _url;
    std::shared_ptr<kite::extension::Downloader> _downloader;
    std::optional<kite::script::ScriptCallback> _callback;
    std::unique_ptr<unsigned char[]> _buffer;
    long _size = 0;
    bool _finished = false;
};

// jsb.loadRemoteImg(url, callback): callback(true, texture) or callback(false).
bool js_load_remote_image(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2) return kite::manual::raise(cx, "js_load_remote_image : wrong number of arguments");
    // Nothing starts on arguments that are not what they must be.
    const JS::HandleValue callback = args[1];
    if (!callback.isNullOrUndefined() && !(callback.isObject() && JS::IsCallable(&callback.toObject())))
        return kite::manual::fail(cx, kLoadRemoteImage, "Error processing arguments",
                                  kite::manual::kExtensionManualFile, __LINE__);
    std::string url;
    if (!jsval_to_std_string(cx, args[0], &url))
        return kite::manual::fail(cx, kLoadRemoteImage, "Error processing arguments",
                                  kite::manual::kExtensionManualFile, __LINE__);
    JS::RootedValue global(cx, JS::ObjectValue(*JS::CurrentGlobalOrNull(cx)));
    auto* delegator = new __JSDownloaderDelegator(callback, global, url);
    delegator->start();
    args.rval().setUndefined();
    return true;
}

} // namespace

namespace kite::manual {

bool defineRemoteImage(JSContext* cx, JS::HandleObject global) {
    // The global's "jsb", made when it is undefined.
    static const bind::ModulePolicy kJsb = {"jsb",
                                            bind::NamespaceRule::Reuse,
                                            "",
                                            kExtensionManualFile,
                                            bind::MessageStyle::Family,
                                            bind::LinkKind::Proxy,
                                            ""};
    JS::RootedObject jsb(cx, bind::namespaceObject(cx, global, kJsb));
    return jsb && JS_DefineFunction(cx, jsb, "loadRemoteImg", &js_load_remote_image, 2,
                                    kStaticFunctionAttributes) != nullptr;
}

} // namespace kite::manual
