#pragma once

#include "base/Ref.h"
#include "base/Vector.h"

#include <string>
#include <vector>

namespace kite::network {
class HttpClient;
class HttpResponse;
} // namespace kite::network

namespace kite::app {

// One picture request of the scripts.
class LoadRes : public Ref {
public:
    enum State { kQueued = 0, kLoaded = 1, kFailed = 2 };
    static LoadRes* create(const std::string& name, const std::string& key, const std::string& url);
    std::string name;
    std::string key;
    std::string url;
    int state = kQueued;
};

// Pictures for the scripts, one transfer at a time, into the caches' "imgs/".
class ResDownload : public Ref {
public:
    static ResDownload* create();
    ~ResDownload() override;

    void addDownload(LoadRes* request);
    void downloadNext();
    void startDownload(LoadRes* request);
    void onHttpRequestCompleted(network::HttpClient* client, network::HttpResponse* response);
    void finishCurrent();

    bool mBusy = false;
    LoadRes* mCurrent = nullptr; // retained
    Vector<LoadRes*> mQueue;
};

// The names downloaded in this run, and the scripts' picture requests.
class ResData : public Ref {
public:
    static ResData* create();

    // Result codes to the scripts.
    static constexpr int kLoaded = 1, kFailed = 2, kAlreadyLoaded = 10;

    void loadPic(const std::string& key, const std::string& name, const std::string& url);
    bool isLoaded(const std::string& name) const;
    void addLoaded(const std::string& name);

    std::vector<std::string> mLoadedNames;
};

} // namespace kite::app
