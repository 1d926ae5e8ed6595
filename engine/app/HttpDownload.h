#pragma once

#include "app/ResVersionInfo.h"
#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>
#include <string>

namespace kite::network {
class HttpClient;
class HttpResponse;
} // namespace kite::network

namespace kite::app {

// Downloads resource packs one at a time on the shared HTTP client's worker and hands each to
// GameLogic::resLoadEnd. Main thread only.
class HttpDownload : public Ref {
public:
    static HttpDownload* create();
    ~HttpDownload() override;

    void addDownload(ResVersionInfo* pack);
    void downloadNext();
    void clearQueue();
    void startDownload(ResVersionInfo* pack);
    void onHttpRequestCompleted(network::HttpClient* client, network::HttpResponse* response);
    void finishCurrent();
    // The archive's file name: a plain name ending in ".zip", else "pack-<currVersion>.zip".
    static std::string getFileNameFromUrl(const std::string& url, int currVersion);
    // Bytes received by the transfer under way.
    int64_t getLoadedSize() const;
    ResVersionInfo* getGameResDownload() const;
    void cancelDownload();

    bool mBusy = false;
    ResVersionInfo* mCurrent = nullptr; // retained
    Vector<ResVersionInfo*> mQueue;
};

} // namespace kite::app
