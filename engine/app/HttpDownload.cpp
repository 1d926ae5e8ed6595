#include "app/HttpDownload.h"

namespace kite::app {

HttpDownload* HttpDownload::create() {
    auto* download = new HttpDownload();
    download->autorelease();
    return download;
}

HttpDownload::~HttpDownload() {
    if (mCurrent) mCurrent->release();
}

void HttpDownload::addDownload(ResVersionInfo*) {}
void HttpDownload::downloadNext() {}
void HttpDownload::clearQueue() {
    mQueue.clear();
}
void HttpDownload::startDownload(ResVersionInfo*) {}
void HttpDownload::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse*) {}
void HttpDownload::finishCurrent() {}
std::string HttpDownload::getFileNameFromUrl(const std::string&, int currVersion) {
    return "pack-" + std::to_string(currVersion) + ".zip";
}
int64_t HttpDownload::getLoadedSize() const {
    return 0;
}
ResVersionInfo* HttpDownload::getGameResDownload() const {
    return nullptr;
}
void HttpDownload::cancelDownload() {}

} // namespace kite::app
