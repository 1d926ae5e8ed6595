#pragma once

#include "base/Ref.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace kite::app {

// Native calls into the scripts' CppCall and sGameConfig objects, with text arguments. Gated
// calls are dropped until main.js runs (Global::mScriptRunning). Main thread only.
class CallJS : public Ref {
public:
    static CallJS* create();

    // Calls object.method(args...) on the main global; skipped without a message when the object
    // or the method is missing. False when nothing ran or the method threw.
    static bool callScript(const char* object, const char* method,
                           std::initializer_list<std::string_view> args);

    void init();
    void getConfigData();
    void setDataToScript();
    void payok(const std::string& order, const std::string& message);
    void getAppBaseVersion();
    void getPhoneInfoForBatterySignalEnd(int battery, int signal);
    void getUUIDEnd(const std::string& id);
    void doDownGameResEnd(int gameId, const std::string& gameInfo, int state);
    void setGameResDownSize(int gameId, const std::string& gameInfo, int64_t bytes);
    void doDownTestResEnd(int result);
    void loadPicEnd(const std::string& key, const std::string& name, int code);
    void choosePicEnd(int code, const std::string& picture);
    void httpResultForjs(const std::string& tag, const std::string& body);
    void upAvatarEnd(int code);
    void enterForeBackground(int state);
    void cleanLocalGameResVersion();
};

} // namespace kite::app
