#pragma once

#include "app/BGameLogic.h"
#include "app/ResVersionInfo.h"
#include "app/VersionData.h"
#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite::app {

// The app's one native service object: the launcher state the launcher scene polls, the local
// game data, the version bookkeeping and the services scripts reach through GameJSB. Main
// thread only.
class GameLogic : public Ref, public BGameLogic {
public:
    GameLogic();
    ~GameLogic() override;

    // Back to the state of a new launcher pass (the address order is kept).
    void reset();

    // Start-up: old folders, service objects, pack folders, stored versions.
    void initGameData();
    void initAppVersion();
    void initFirstRun();
    void cleanUpdateRes();
    bool deletePath(const std::string& path);

    // Version bookkeeping.
    int compareAppVersion(const std::string& target);
    void checkVersion();
    HallServer* getBestHallServer();
    void savePortalUrl(const std::vector<std::string>& urls);
    std::string getPortalUrl(int index);
    void httpVisitFail(const std::string& tag);

    // Search paths: in front, or at a position (clamped to the current list).
    void addSearchPathFront(const std::string& path);
    void addSearchPathAt(const std::string& path, int index);

    // Pack update.
    void startUpdateRes();
    void resLoadEnd(ResVersionInfo* pack);
    void resLoadError();
    void setGameResVersion(ResVersionInfo* pack);
    void downloadGameRes(const std::string& gameId, const std::string& gameInfo, const std::string& url,
                         const std::string& version);
    void downloadLocalTestUpdataRes(const std::string& url);

    void showSysNotice(const std::string& text);
    void showLoadIndex(int index);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // Device wrappers.
    int getNetState();
    void gotoUrl(const std::string& url);
    std::string getAppBaseVersion();
    std::string getMyUUID();
    // The web page overlay (one at a time).
    void showWebView(const std::string& text, int type);
    void closeWebView();

    void getHttpSignResult(const std::string& body);

    // Payments: recorded here, handed to the channels.
    void gotoPay_Upmp(const std::string& eInfo, const std::string& orderNo);
    void gotoPayByType(const std::string& type, const std::string& orderNo, const std::string& eInfo,
                       int money, const std::string& extra);
    void paynew(int kind, const std::string& info, const std::string& orderNo, const std::string& payData);
    void showWxPayResult(int code);
    // The same under a payment's own order number, zone and user.
    void showWxPayResult(int code, const std::string& orderNo, int32_t zoneId, int64_t uid);

    // The chosen picture: shown 0.8 s after the report, 210 points high, tag 989898.
    static constexpr int kChoosePicActionTag = 98765;
    static constexpr int kChoosePicTag = 989898;
    void choosePicEnd(int code, const std::string& picture);
    void showChoosePic();
    void removeChoosePic();
    void setAvatarImg(int showType, int source);

    // The dispatcher's device commands.
    void sendLocalPushMsg(int type, const std::string& text, int repeatKind, int first, int second);
    void getPhoneInfoForBatterySignal();
    void showScoreWall(int64_t id, const std::string& kind);
    void showScoreManagerForScoreWall(int64_t id, const std::string& kind);
    void showBannerAD(const std::string& text, double value);
    void hiddenBannerAD(const std::string& text);
    void reload();

    // The service slots.
    void reservedHook() override;
    void openSdkView(int kind) override;
    void loadPic(const std::string& key, const std::string& name, const std::string& url) override;
    void gotoPay(const std::string& productId, const std::string& text, int n, int zoneId,
                 const std::string& uid) override;
    std::optional<std::string> getVerifyOrderNos(int zoneId, const std::string& uid) override;
    void setVPaylogState(const std::string& orderNo, int state) override;
    void sendLocalPushMsg(const std::string& text) override;
    void doSomeString(int code, const std::string& s1, const std::string& s2, const std::string& s3,
                      const std::string& s4, const std::string& s5) override;
    int pixelReadFromRenderTexture(RenderTexture* texture, const Rect& rect) override;

    bool mVersionReceived = false;
    bool mVersionHandled = false;
    bool mVersionChecked = false;
    bool mGoDownloadCheck = false;
    VersionData* mVersionData = nullptr; // retained
    bool mStartScript = false;
    Vector<ResVersionInfo*> mDownloadList;
    bool mHasNewRes = false;
    bool mStartDownload = false;
    bool mDownloading = false;
    std::string mDownloadText;
    int mLoadIndex = 0;
    int64_t mResAllSize = 0;
    int64_t mResuploadsize = 0;
    std::vector<int> mFailedVersions;
    Vector<Ref*> mPaylogList;
    bool mLoadError = false;
    int mNetCheckCount = 0;
    std::string mChoosePicData;
    Vector<HallServer*> mHallList;
    HallServer* mCurHall = nullptr; // retained

    // Replaces the retained reply / chosen hall.
    void setVersionData(VersionData* data);
    void setCurHall(HallServer* hall);
};

} // namespace kite::app
