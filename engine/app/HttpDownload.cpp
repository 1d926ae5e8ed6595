/*
 * Downloads packs one at a time, in the order they were added, and tells GameLogic how they ended.
 * addDownload queues a pack, downloadNext takes the front one, startDownload sends the request,
 * and onHttpRequestCompleted saves the body. Success and failure both end in finishCurrent, which
 * frees the slot and calls downloadNext again. mBusy marks the slot as taken, mCurrent holds the
 * pack, and the outcome travels in the pack's state.
 */
#include "app/HttpDownload.h"

#include "app/AppHelpers.h"
#include "app/DownloadPolicy.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/PackUnzip.h"
#include "base/Log.h"
#include "network/HttpClient.h"
#include "platform/DeviceProfile.h"
#include "update/FolderSwitch.h"

#include <cstdio>
#include <memory>

namespace kite::app {

namespace {

// Packs may take long: the whole transfer has half an hour, but no long silence (the profile's
// pack-stall-seconds); other requests keep the client's.
constexpr int kPackReadTimeoutSeconds = 1800;

// Replaces a file of the same name. An empty body gives an empty file and counts as success.
bool writeWholeFile(const std::string& path, const std::vector<char>& bytes) {
    extension::FolderSwitch::step("write");
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb+"), std::fclose);
    if (!file) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return false;
    // Buffered bytes are forced out while an error, such as a full disk, can still be returned;
    // the result of the closing fclose is lost in the deleter.
    return std::fflush(file.get()) == 0;
}

} // namespace

HttpDownload* HttpDownload::create() {
    auto* download = new HttpDownload();
    download->autorelease();
    return download;
}

HttpDownload::~HttpDownload() {
    if (mCurrent) mCurrent->release();
}

void HttpDownload::addDownload(ResVersionInfo* pack) {
    mQueue.pushBack(pack);
    downloadNext();
}

void HttpDownload::downloadNext() {
    // When downloading is switched off, packs stay queued until a later addDownload or
    // finishCurrent comes by with the switch on.
    if (!Global::getInstance()->mCanDownload || mBusy || mQueue.empty()) return;
    ResVersionInfo* pack = mQueue.front();
    // Held across the erase, which may drop the queue's reference, until startDownload has taken
    // its own.
    pack->retain();
    mQueue.erase(0);
    startDownload(pack);
    log("load res3 len=%zd", static_cast<ssize_t>(mQueue.size()));
    pack->release();
}

void HttpDownload::clearQueue() {
    mQueue.clear();
}

void HttpDownload::startDownload(ResVersionInfo* pack) {
    mBusy = true;
    // Retained before the old one is released, in case the same pack is started again.
    pack->retain();
    if (mCurrent) mCurrent->release();
    mCurrent = pack;
    std::printf("-------------\n start load %d \n", pack->currVersion);
    std::fflush(stdout);
    if (GameLogic* logic = Global::getInstance()->mGameLogic) logic->showLoadIndex(pack->index);
    pack->state = ResVersionInfo::kDownloading;
    std::string why;
    if (!isCodeAddressAllowed(pack->url, &why)) {
        // Fails like a transfer without a response, from the main loop.
        log("refused pack %d from %s: %s", pack->currVersion, pack->url.c_str(), why.c_str());
        // Posted rather than called, so startDownload returns before the pack is finished. A
        // direct call would nest finishCurrent, downloadNext and startDownload once for every
        // refused pack in a row. mBusy stays true meanwhile, so no other pack can replace
        // mCurrent.
        postFromMainLoop(this, [this] { onHttpRequestCompleted(nullptr, nullptr); });
        return;
    }
    auto* request = new network::HttpRequest();
    request->setRequestType(network::HttpRequest::Type::GET);
    request->setUrl(pack->url);
    log("url1==%s", pack->url.c_str());
    request->setResponseCallback(this, httpresponse_selector(HttpDownload::onHttpRequestCompleted));
    request->setTag("GET RES");
    request->setTimeoutForRead(kPackReadTimeoutSeconds);
    request->setStallTimeout(platform::deviceProfile().packStallSeconds);
    request->setFollowsRedirects(codeRedirectsAllowed(pack->url));
    request->setMaxBodyBytes(platform::deviceProfile().packMaxBytes);
    network::HttpClient* client = network::HttpClient::getInstance();
    // getLoadedSize reads this counter, so it is set to zero before the send to count this
    // transfer alone.
    client->setReceivedBytes(0);
    client->send(request);
    request->release();
}

// Sets the pack's state before finishCurrent on every path, because the queue decision there
// depends on it. The null response is also how a refused address arrives.
void HttpDownload::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse* response) {
    log("onHttpRequestCompleted－－");
    ResVersionInfo* pack = mCurrent;
    if (!pack) return;
    if (!response) {
        pack->state = ResVersionInfo::kDownloadFailed;
        finishCurrent();
        return;
    }
    log("%s completed", response->getHttpRequest()->getTag().c_str());
    log("response code: %d", static_cast<int>(response->getResponseCode()));
    if (!response->isSucceeded()) {
        log("response failed");
        log("error buffer: %s", response->getErrorBuffer().c_str());
        log("pack %d from %s failed: %s", pack->currVersion, pack->url.c_str(),
            response->getErrorBuffer().c_str());
        pack->state = ResVersionInfo::kDownloadFailed;
        finishCurrent();
        return;
    }
    // Archives wait in the staging folder, which the next start clears, never in a pack folder.
    const std::string folder = getUnpackStagingPath();
    const std::string path = folder + getFileNameFromUrl(pack->url, pack->currVersion);
    log("path: %s", path.c_str());
    if (!makeFolder(folder) || !writeWholeFile(path, *response->getResponseData())) {
        log("can not write %s", path.c_str());
        // A partly written archive must not stay behind under the name of a whole one.
        std::remove(path.c_str());
        pack->state = ResVersionInfo::kDownloadFailed;
        finishCurrent();
        return;
    }
    log("save: ok");
    // Set after the write has succeeded and before finishCurrent, so GameLogic finds the archive's
    // path when it is told of the pack.
    pack->savePath = path;
    pack->state = ResVersionInfo::kDownloaded;
    finishCurrent();
}

// The order matters: GameLogic hears of the pack while mBusy is still true, so packs it adds
// during resLoadEnd wait in the queue. A failed game pack then empties the queue, those additions
// included; a failed pack of another type lets the rest go on. Then the slot is freed and the next
// pack starts.
void HttpDownload::finishCurrent() {
    ResVersionInfo* pack = mCurrent;
    pack->retain();
    if (GameLogic* logic = Global::getInstance()->mGameLogic) logic->resLoadEnd(pack);
    if (pack->type == ResVersionInfo::kGamePack && pack->state == ResVersionInfo::kDownloadFailed)
        clearQueue();
    pack->release();
    mBusy = false;
    downloadNext();
}

// Keeps the last part of the address when it is a plain name ending in ".zip", and otherwise
// builds a name from the version. "a/b/p7.zip" gives "p7.zip"; "a/get?id=7" with version 12 gives
// "pack-12.zip". The ending is matched by case, so "P7.ZIP" gets the built name too.
std::string HttpDownload::getFileNameFromUrl(const std::string& url, int currVersion) {
    const size_t slash = url.rfind('/');
    const std::string last = slash == std::string::npos ? url : url.substr(slash + 1);
    const std::string zip = ".zip";
    // The length test must precede compare: for a name shorter than four characters the
    // subtraction would wrap round and compare would throw.
    if (isPlainFileName(last) && last.size() >= zip.size() &&
        last.compare(last.size() - zip.size(), zip.size(), zip) == 0)
        return last;
    return "pack-" + std::to_string(currVersion) + ".zip";
}

int64_t HttpDownload::getLoadedSize() const {
    return network::HttpClient::getInstance()->getReceivedBytes64();
}

// mCurrent is kept after its transfer ends, so a finished game pack is still returned until the
// next one starts; its state tells the difference.
ResVersionInfo* HttpDownload::getGameResDownload() const {
    return mCurrent && mCurrent->type == ResVersionInfo::kGamePack ? mCurrent : nullptr;
}

void HttpDownload::cancelDownload() {
    log("cancelDownload---");
}

} // namespace kite::app
