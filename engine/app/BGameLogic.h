#pragma once

#include "math/Geometry.h"

#include <optional>
#include <string>

namespace kite {
class RenderTexture;
}

namespace kite::app {

// The native services scripts reach through GameJSB, in their fixed slot order.
class BGameLogic {
public:
    virtual void reservedHook() = 0;
    virtual void openSdkView(int kind) = 0;
    virtual void loadPic(const std::string& key, const std::string& name, const std::string& url) = 0;
    virtual void gotoPay(const std::string& productId, const std::string& text, int n, int zoneId,
                         const std::string& uid) = 0;
    // None when the payment log could not be read (never an empty list then).
    virtual std::optional<std::string> getVerifyOrderNos(int zoneId, const std::string& uid) = 0;
    virtual void setVPaylogState(const std::string& orderNo, int state) = 0;
    virtual void sendLocalPushMsg(const std::string& text) = 0;
    virtual void doSomeString(int code, const std::string& s1, const std::string& s2, const std::string& s3,
                              const std::string& s4, const std::string& s5) = 0;
    virtual int pixelReadFromRenderTexture(RenderTexture* texture, const Rect& rect) = 0;

protected:
    virtual ~BGameLogic() = default;
};

} // namespace kite::app
