#pragma once

#include "app/BGameLogic.h"
#include "base/Ref.h"

#include <optional>
#include <string>

namespace kite {

// The scripts' door to the app's native services: each method forwards to the service pointer
// and does nothing (returning its default) while it is null. All instances share the one pointer.
class GameJSB : public Ref {
public:
    GameJSB();
    static GameJSB* sharedGJSB();
    static GameJSB* create();
    bool init() { return true; }

    static app::BGameLogic* service();
    static void setService(app::BGameLogic* service);

    void openSdkView(int kind);
    void loadPic(const std::string& key, const std::string& name, const std::string& url);
    void gotoPay(const std::string& productId, const std::string& text, int n, int zoneId,
                 const std::string& uid);
    // None (the script call fails) when the payment log could not be read.
    std::optional<std::string> getVerifyOrderNos(int zoneId, const std::string& uid);
    void setVPaylogState(const std::string& orderNo, int state);
    void sendLocalPushMsg(const std::string& text);
    void doSomeString(int code, const std::string& s1, const std::string& s2, const std::string& s3,
                      const std::string& s4, const std::string& s5);
    int pixelReadFromRenderTexture(RenderTexture* texture, const Rect& rect);
};

} // namespace kite
