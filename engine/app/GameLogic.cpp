/*
 * Ends and resets the launcher state, and keeps the two references this object counts by hand, the
 * version reply and the chosen hall. The destructor and reset drop both by passing null to the
 * setters.
 */
#include "app/GameLogic.h"

#include "app/GameJSB.h"

namespace kite::app {

GameLogic::GameLogic() = default;

GameLogic::~GameLogic() {
    // Scripts must not reach a service that is gone.
    if (GameJSB::service() == this) GameJSB::setService(nullptr);
    setVersionData(nullptr);
    setCurHall(nullptr);
}

void GameLogic::reset() {
    mVersionReceived = mVersionHandled = mVersionChecked = mGoDownloadCheck = false;
    mStartScript = mHasNewRes = mStartDownload = mDownloading = mLoadError = false;
    mDownloadText.clear();
    mLoadIndex = 0;
    mResAllSize = mResuploadsize = 0;
    mFailedVersions.clear();
    mNetCheckCount = 0;
    mChoosePicData.clear();
    mDownloadList.clear();
    mPaylogList.clear();
    // The chosen hall outlives this clearing because mCurHall holds its own reference until
    // setCurHall(nullptr).
    mHallList.clear();
    setVersionData(nullptr);
    setCurHall(nullptr);
}

void GameLogic::setVersionData(VersionData* data) {
    // Retained before the old one is released, so passing the object already held cannot destroy
    // it.
    if (data) data->retain();
    if (mVersionData) mVersionData->release();
    mVersionData = data;
}

void GameLogic::setCurHall(HallServer* hall) {
    if (hall) hall->retain();
    if (mCurHall) mCurHall->release();
    mCurHall = hall;
}

} // namespace kite::app
