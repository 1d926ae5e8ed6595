#include "app/ResData.h"

namespace kite::app {

LoadRes* LoadRes::create(const std::string& name, const std::string& key, const std::string& url) {
    auto* request = new LoadRes();
    request->name = name;
    request->key = key;
    request->url = url;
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

void ResDownload::addDownload(LoadRes*) {}
void ResDownload::downloadNext() {}
void ResDownload::startDownload(LoadRes*) {}
void ResDownload::onHttpRequestCompleted(network::HttpClient*, network::HttpResponse*) {}
void ResDownload::finishCurrent() {}

ResData* ResData::create() {
    auto* data = new ResData();
    data->autorelease();
    return data;
}

void ResData::loadPic(const std::string&, const std::string&, const std::string&) {}
bool ResData::isLoaded(const std::string&) const {
    return false;
}
void ResData::addLoaded(const std::string&) {}

} // namespace kite::app
