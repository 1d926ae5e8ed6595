#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite::app {

class CallJS;
class GameLogic;
class HttpDownload;
class ResData;
class ResDownload;
class SqliteManager;
class StartScene;
class WebHttpClient;

// The app's process-wide state, made with these defaults on first use and kept to the end.
// Main thread only.
class Global {
public:
    static Global* getInstance();
    // Tests only: drops the record (the service objects it points to are not released).
    static void resetForTest();

    // Reads the agent, device type and promoter from the information property list.
    void initData();

    std::string mAgent = "apple";
    std::string mPromoter;
    std::string mDevicePlatfrom = "iphone";
    std::string mShowVersion = "v0.1.0";
    std::string mVersion = "0.1.0";
    std::string mResVersion = "0";
    std::string mClientVersion = "0.1";
    std::string mVersionInfo;
    std::string mAppCppVersion = "1.0";
    std::string mAppCppbuild = "0";
    // 0 none, 1 offered, 2 forced.
    int mUpdateMode = 0;
    std::string mOpenUrlData;
    std::string mUpdateDir = "updatefiles_v10100/";
    std::string mResDir = "gameres_v10100/";
    std::vector<std::string> mOldResDirs{"gameres_v10000/", "updatefiles_v10000/"};
    bool mCanDownload = true;
    int32_t mPayZoneId = 0;
    int64_t mPayUid = 0;
    bool mWebViewOpen = false;
    // From the start of main.js on, native results reach the scripts.
    bool mScriptRunning = false;
    bool mNewUpdateDir = false;
    int64_t mAvatarUid = 0;
    bool mIsLocal = false;
    bool mUsePortal = false;
    int mPortalIndex = 0;
    bool mUseServerUrl = true;
    std::string mServerUrl;
    std::string mLoginUrl;
    std::string mVersionPath = "version.do";
    std::string mAvatarUrl = "avatar/";
    std::string mUpAvatarUrl = "upAvatar.do";
    std::string mPayInfo;
    // Set at construction, never changed: the first text of the scripts' init data.
    const bool mInitFlag = true;

    StartScene* mStartScene = nullptr;
    ResDownload* mResDownload = nullptr;
    ResData* mResData = nullptr;
    GameLogic* mGameLogic = nullptr;
    HttpDownload* mHttpDownload = nullptr;
    WebHttpClient* mWebHttpClient = nullptr;
    SqliteManager* mSqliteManager = nullptr;
    CallJS* mCallJS = nullptr;

private:
    Global();
};

} // namespace kite::app
