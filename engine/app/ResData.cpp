/*
 * Fetches pictures for the scripts, saves them in the image folder and answers each request
 * through outlet::loadPicEnd. ResData::loadPic answers bad names and already loaded pictures
 * itself and passes the rest to ResDownload. There mBusy lets one transfer run at a time:
 * downloadNext starts the front request, onHttpRequestCompleted saves the body, and finishCurrent
 * answers and calls downloadNext again.
 */
#include "app/ResData.h"

#include "app/AppHelpers.h"
#include "app/DownloadPolicy.h"
#include "app/Global.h"
#include "app/NetOutlets.h"
#include "base/Log.h"
#include "network/HttpClient.h"

#include <cstdio>
#include <memory>

namespace kite::app {

namespace {

// The largest picture body accepted.
constexpr uint64_t kPictureMaxBytes = 16ull << 20;

bool savePicture(const std::string& path, const std::vector<char>& bytes) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    // An empty body skips the write and leaves an empty file that counts as saved. The flush is
    // checked because buffered bytes may fail to reach the file only then, as on a full disk.
    return (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size()) &&
           std::fflush(file.get()) == 0;
}

} // namespace

LoadRes* LoadRes::create(const std::string& name, const std::string& key, const std::string& url) {
    auto* request = new LoadRes();
    request->name = name;
    request->key = key;
    request->url = url;
    // The caller gets no reference of its own and must retain the request to keep it.
    request->autorelease();
    return request;
}

ResDownload* ResDownload::create() {
    auto* download = new ResDownload();
    download->autorelease();
    return download;
}

ResDownload::~ResDownload() {
    if (mCurrent) mCurrent->release();
}

void ResDownload::addDownload(LoadRes* request) {
    mQueue.pushBack(request);
    downloadNext();
}

void ResDownload::downloadNext() {
    if (mBusy || mQueue.empty()) return;
    LoadRes* request = mQueue.front();
    // Erasing drops the queue's reference, which may be the last; this one holds the request until
    // startDownload has retained it.
    request->retain();
    mQueue.erase(0);
    startDownload(request);
    request->release();
}

void ResDownload::startDownload(LoadRes* request) {
    mBusy = true;
    // Retaining before the release keeps the request alive even if it is already mCurrent. The
    // reference lasts until the next start or the destructor.
    request->retain();
    if (mCurrent) mCurrent->release();
    mCurrent = request;
    auto* http = new network::HttpRequest();
    http->setRequestType(network::HttpRequest::Type::GET);
    http->setUrl(request->url);
    http->setResponseCallback(this, httpresponse_selector(ResDownload::onHttpRequestCompleted));
    http->setTag("GET avatar");
    http->setMaxBodyBytes(kPictureMaxBytes);
    network::HttpClient::getInstance()->send(http);
    http->release();
}

void ResDownload::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse* response) {
    LoadRes* request = mCurrent;
    if (!request) return;
    // A missing response counts as a failure, so the request is still answered and the queue moves
    // on.
    if (!response) {
        request->state = LoadRes::kFailed;
    } else if (response->isSucceeded()) {
        request->state = savePicture(getImgsPath() + request->name, *response->getResponseData())
                             ? LoadRes::kLoaded
                             : LoadRes::kFailed;
    } else {
        log("resdown:::error http buffer: %s", response->getErrorBuffer().c_str());
        request->state = LoadRes::kFailed;
    }
    finishCurrent();
}

void ResDownload::finishCurrent() {
    LoadRes* request = mCurrent;
    request->retain();
    // Recorded before the outlet call, so a loadPic made in answer to it finds the name loaded.
    // mBusy is still set then, so new requests only join the queue.
    if (request->state == LoadRes::kLoaded) {
        if (ResData* data = Global::getInstance()->mResData) data->addLoaded(request->name);
    }
    outlet::loadPicEnd(request->key, request->name, request->state);
    // Waiting requests for the same name share this answer.
    for (size_t i = 0; i < mQueue.size();) {
        LoadRes* waiting = mQueue.at(i);
        if (!stringEquals(waiting->name, request->name)) {
            ++i;
            continue;
        }
        waiting->state = request->state;
        outlet::loadPicEnd(waiting->key, waiting->name, waiting->state);
        mQueue.erase(i);
    }
    request->release();
    // Must come before downloadNext, which returns at once while busy.
    mBusy = false;
    downloadNext();
}

ResData* ResData::create() {
    auto* data = new ResData();
    data->autorelease();
    return data;
}

void ResData::loadPic(const std::string& key, const std::string& name, const std::string& url) {
    if (!isPlainFileName(name)) {
        log("resload:::bad name==%s", name.c_str());
        outlet::loadPicEnd(key, name, kFailed);
        return;
    }
    // Addresses containing "avatar/" are fetched on every request, replacing the saved file;
    // others only until their name is loaded in this run.
    if (url.find("avatar/") != std::string::npos || !isLoaded(name)) {
        log("resload:::add to load list==%s", name.c_str());
        ResDownload* download = Global::getInstance()->mResDownload;
        if (download) {
            download->addDownload(LoadRes::create(name, key, url));
        } else {
            // Answered as failed, so the scripts are not left waiting.
            outlet::loadPicEnd(key, name, kFailed);
        }
        return;
    }
    log("resload:::has loaded suc==%s", name.c_str());
    outlet::loadPicEnd(key, name, kAlreadyLoaded);
}

bool ResData::isLoaded(const std::string& name) const {
    for (const std::string& loaded : mLoadedNames) {
        if (stringEquals(loaded, name)) return true;
    }
    return false;
}

void ResData::addLoaded(const std::string& name) {
    // Avatars can finish repeatedly under one name, so duplicates are kept out.
    if (!isLoaded(name)) mLoadedNames.push_back(name);
}

} // namespace kite::app
